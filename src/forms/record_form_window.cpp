/*
 * Builds the shared widgets of a record window and serves Form's view members on them. The
 * constructor adds a two-field status bar, then the button bar, whose buttons call Form's record
 * procedures, then the tab panel with a form page, a list page and, with withAudit, an audit page.
 * LayoutFrame places the bar and the panel from the window's size, and each Page then places its
 * own contents through its onResize callback, which on the form page ends in the derived window's
 * LayoutForm. Two pieces of state tie the members together: typingIn_, kept up to date from the
 * application's focus changes and given the keyboard back by ShowTab, and suppressTabEvent_, which
 * keeps ShowTab's own tab switches from reaching TabChosen.
 */
#include "forms/record_form_window.h"
#include "foundation/upward_calls.h"

#include "forms/form_lookups.h"
#include "foundation/audit_log.h"
#include "foundation/images.h"
#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/ui/date_entry.h"
#include "foundation/ui/deflicker.h"
#include "foundation/ui/form_entries.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/text_box.h"
#include "foundation/ui/windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeView>
#include <QTreeWidget>

namespace RecordForm {

// The base handling runs first; the owner's callback then gets the new size, and a page whose
// callback is unset only resizes.
void Page::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (onResize)
        onResize(width(), height());
}

namespace {

// The constructor calls this twice with the same arguments, once for the frame's title and once
// for caption_, which the heading shows, so the two always agree.
QString CaptionOf(const QString& module, const QString& caption)
{
    return caption.isEmpty() ? Languages::Language(module, "WindowCaption") : caption;
}

} // namespace

// The frame is named after the module, so a module "Clients" gives "ClientsWindow". The order
// below matters: LayoutFrame places bar_ and panel_, so both must be built before it runs.
Window::Window(Cursor& records, int number, const QString& module, int width, int height,
               bool withAudit, const QString& caption, bool owned)
    : Frame({.number = number,
             .name = module + QStringLiteral("Window"),
             .caption = CaptionOf(module, caption),
             .width = width,
             .height = height,
             .ownedByMain = owned,
             .onTop = Windows::OnTop::WhenStickyIsOne}),
      Form(records), module_(module), caption_(CaptionOf(module, caption)), withAudit_(withAudit)
{
    AddStatusBar(2, 300);
    // Status field 1 holds the mode; it starts in browse mode, and ApplyMode rewrites it on each
    // change of mode.
    SetStatus(ModeStatusText(BrowseMode), 1);
    BuildButtonBar();
    BuildPanel();
    LayoutFrame();
}

// Lifting the maximum to Qt's largest size is what makes the window sizeable; ResizeForm tells a
// sizeable window from a fixed one by whether the minimum and maximum sizes still match.
void Window::AllowResize(int minimumWidth, int minimumHeight)
{
    setMinimumSize(minimumWidth, minimumHeight);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void Window::ReachPanelToButtonBar()
{
    // The layout runs again at once, so a window that calls this after construction gets the
    // longer panel immediately.
    panelToButtonBar_ = true;
    LayoutFrame();
}

void Window::LayoutFrame()
{
    const int w = width();
    const int h = height();
    const int statusHeight = StatusHeight();
    PlaceStatusBar();
    // The 35-pixel bar sits right above the status bar, measured from the window's own height;
    // with a 600-high window and a 20-pixel status bar it spans y 545 to 580.
    bar_.Place(QRect(0, h - statusHeight - 35, w, 35));
    // On a screen smaller than the window the panel keeps its size and scrolls.
    const QSize body = Windows::LaidOutSize(this);
    // The panel starts at y 10. With the flag it ends at 10 + height − status − 45 = height −
    // status − 35, the bar's top edge, when the laid-out height equals the window's; without it,
    // the panel is 70 pixels shorter than the laid-out height.
    const int below = panelToButtonBar_ ? statusHeight + 45 : 70;
    panel_->setGeometry(0, 10, body.width(), body.height() - below);
}

void Window::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A resize can arrive before BuildPanel has made the panel, and LayoutFrame would then use a
    // null panel.
    if (panel_)
        ResizeForm();
}

void Window::ResizeForm()
{
    // Minimum equal to maximum means the user cannot size the window, so there is no stream of
    // size changes to hold back from painting.
    if (minimumSize() == maximumSize()) {
        LayoutFrame();
        return;
    }
    Deflicker::BeginUpdate(Number());
    LayoutFrame();
    Deflicker::EndUpdate(true);
}

Window::~Window()
{
    // audit_ is the only member deleted by hand here; it stays null for a window without the audit
    // view, and deleting null does nothing.
    delete audit_;
}

// --- building ---

void Window::BuildButtonBar()
{
    // Each button calls the Form procedure of the same name. The rectangle at y 0 only starts the
    // bar off; LayoutFrame moves it above the status bar.
    bar_ = ButtonBar::Build(this, QRect(0, 0, width(), 35),
                            {.first = [this] { FirstRecord(); },
                             .prior = [this] { PriorRecord(); },
                             .next = [this] { NextRecord(); },
                             .last = [this] { LastRecord(); },
                             .create = [this] { NewRecord(); },
                             .edit = [this] { EditRecord(); },
                             .remove = [this] { DeleteRecord(); },
                             .cancel = [this] { CancelEdit(); },
                             .help = [this] { ShowHelp(); },
                             .save = [this] { SaveRecord(); }});
    // With tab focus only, a click on a bar button leaves the keyboard in the field being typed
    // in; only the Tab key reaches the buttons.
    for (QAbstractButton* button : bar_.bar->findChildren<QAbstractButton*>())
        button->setFocusPolicy(Qt::TabFocus);
    // Save takes the focus when clicked, so the field being typed in is left, and tidied,
    // before its text is read.
    bar_.saveButton->setFocusPolicy(Qt::StrongFocus);
}

void Window::BuildPanel()
{
    // The tabs go in as form, list and then, with withAudit_, audit, so a page's tab index is
    // fixed by this order.
    panel_ = new QTabWidget(this);
    panel_->setObjectName(QStringLiteral("Panel"));

    auto* formPage = new Page;
    formPage->setObjectName(QStringLiteral("FormPage"));
    formContainer_ = GreyFrame(formPage, "FormContainer");
    // Browse mode locks the whole form; its texts stay as readable as in edit mode.
    Lib::KeepTextReadableWhenLocked(formContainer_);
    auto* frame = new QFrame(formContainer_);
    frame->setObjectName(QStringLiteral("FormFrame"));
    frame->setFrameShape(QFrame::StyledPanel);
    formFrame_ = frame;
    heading_ = new QLabel(caption_, formFrame_);
    heading_->setObjectName(QStringLiteral("HeadingLabel"));
    heading_->setFont(Lib::FontBoldLarge());
    heading_->setGeometry(20, 10, 300, 25);
    modeImage_ = new QLabel(formFrame_);
    modeImage_->setObjectName(QStringLiteral("ModeImage"));
    // Recording the picture shown lets ApplyMode skip loading the pixmap again when the mode's
    // picture has not changed.
    modeImage_->setPixmap(Images::Pixmap(PictureBrowseMode));
    shownModePicture_ = PictureBrowseMode;
    // A 600 by 400 page gives the frame 580 by 380 at (10, 10) and the mode image x 532, so the
    // image's right edge (532 + 48 = 580) stays 20 pixels inside the page's. LayoutForm gets the
    // frame's own size.
    formPage->onResize = [this](int iw, int ih) {
        formContainer_->setGeometry(0, 0, iw, ih);
        formFrame_->setGeometry(10, 10, iw - 20, ih - 20);
        modeImage_->setGeometry(iw - 68, 5, 48, 48);
        LayoutForm(iw - 20, ih - 20);
    };
    panel_->addTab(formPage, Languages::Language("Shared", "FormView"));

    auto* listPage = new Page;
    listPage->setObjectName(QStringLiteral("ListPage"));
    QFrame* listContainer = GreyFrame(listPage, "ListContainer");
    list_ = new QTreeView(listContainer);
    list_->setObjectName(QStringLiteral("ListView"));
    // The model is parented to the list view, so Qt frees it with the view.
    listRows_ = new ListModel(list_);
    list_->setModel(listRows_);
    MakeReportList(list_);
    listPage->onResize = [this, listContainer](int iw, int ih) {
        listContainer->setGeometry(0, 0, iw, ih);
        // ListArea is virtual; by default it leaves a 10-pixel margin on every side of the page.
        list_->setGeometry(ListArea(iw, ih));
    };
    connect(list_, &QTreeView::doubleClicked, this, [this] { ListViewDoubleClick(); });
    panel_->addTab(listPage, Languages::Language("Shared", "ListView"));

    if (withAudit_) {
        auto* auditPage = new Page;
        auditPage->setObjectName(QStringLiteral("AuditPage"));
        // Without the audit view audit_ stays null, and every audit member below checks it before
        // use.
        audit_ = BuildAuditView(auditPage);
        panel_->addTab(auditPage, Languages::Language("Shared", "AuditView"));
    }

    // Only focus that lands inside the form container is remembered, so moving to the list or the
    // bar keeps the last field. Being a QPointer, typingIn_ turns null if that field is destroyed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && formContainer_->isAncestorOf(now))
            typingIn_ = now;
    });
    // This is connected after the tabs are added, so the currentChanged that adding the first tab
    // emits never reaches TabChosen. Later switches from code go through ShowTab, which raises
    // suppressTabEvent_ around them.
    connect(panel_, &QTabWidget::currentChanged, this, [this](int) {
        if (!suppressTabEvent_)
            TabChosen();
    });
}

// --- helpers for the window's controls ---

QLabel* Window::AddLabel(const char* name, const QString& text, int x, int y, int w, int h,
                         bool rightAligned, QWidget* parent)
{
    // Labels default to the form frame and the normal font, while the controls made by Place use
    // the bold font.
    auto* label = new QLabel(text, parent ? parent : formFrame_);
    label->setObjectName(QLatin1String(name));
    label->setFont(Lib::FontNormal());
    label->setAlignment((rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    label->setGeometry(x, y, w, h);
    // A label's box may reach under a control beside its text (the templates window's ID label
    // under the duration box); clicks go through it to the control.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QLineEdit* Window::AddLineEdit(const char* name, int x, int y, int w, int h)
{
    // This overload always puts the edit on the form frame, since it passes no parent.
    return AddLineEdit(QLatin1String(name), QRect(x, y, w, h));
}

namespace {

// One template for every factory below: it names, styles and places the control and returns it as
// its own type, so callers need no cast.
template <class W> W* Place(W* control, const QString& name, const QRect& at)
{
    control->setObjectName(name);
    control->setFont(Lib::FontBold());
    control->setGeometry(at);
    return control;
}

} // namespace

QLineEdit* Window::AddLineEdit(const QString& name, const QRect& at, QWidget* parent)
{
    return Place(new QLineEdit(parent ? parent : formFrame_), name, at);
}

QComboBox* Window::AddCombo(const QString& name, const QRect& at, QWidget* parent)
{
    auto* combo = Place(new QComboBox(parent ? parent : formFrame_), name, at);
    Lib::StyleCombo(combo);
    return combo;
}

QDateEdit* Window::AddDateEdit(const QString& name, const QRect& at, QWidget* parent)
{
    // The minimum date doubles as "no date": at the minimum, the special value text is shown
    // instead of a date. IsBlank, ReadValues and ClearForm in the record table rely on this.
    auto* edit = Place(new Lib::DateEntry(parent ? parent : formFrame_), name, at);
    // The minimum date stands for "no date".
    edit->setMinimumDate(QDate(1900, 1, 1));
    // Qt shows a special value only when its text is not empty, so a single space is what makes
    // "no date" appear blank.
    edit->setSpecialValueText(QStringLiteral(" "));
    // A new control starts at the minimum, so it shows no date until a record is loaded.
    edit->setDate(edit->minimumDate());
    return edit;
}

QTextEdit* Window::AddTextEditor(const QString& name, const QRect& at, QWidget* parent)
{
    return Place(new Lib::TextBox(parent ? parent : formFrame_), name, at);
}

QCheckBox* Window::AddCheckBox(const QString& name, const QRect& at, const QString& text,
                               QWidget* parent)
{
    return Place(new QCheckBox(text, parent ? parent : formFrame_), name, at);
}

QPushButton* Window::AddButton(const QString& name, const QRect& at, const QString& text,
                               const QString& tooltip, std::function<void()> clicked,
                               QWidget* parent)
{
    auto* button = new QPushButton(text, parent ? parent : formFrame_);
    button->setObjectName(name);
    button->setToolTip(tooltip);
    button->setFont(Lib::FontNormal());
    button->setGeometry(at);
    // The button is the context of the connection, so the connection ends when the button is
    // destroyed.
    connect(button, &QPushButton::clicked, button, std::move(clicked));
    return button;
}

QPushButton* Window::AddLookupButton(const QString& name, const QRect& at, const QString& text,
                                     const QString& tooltip, const QString& lookupType,
                                     QWidget* parent)
{
    // The lookup type is captured by value, so the button keeps its own copy after this call
    // returns.
    return AddButton(
        name, at, text, tooltip, [lookupType] { Lookups::OpenForm_LookupType(lookupType); },
        parent);
}

void Window::SetListColumns(const std::vector<ListColumn>& columns)
{
    QStringList titles;
    for (const ListColumn& column : columns)
        titles << column.title;
    // The headers go in first so that the columns exist before their widths are set; a column with
    // a negative width keeps the width the view gives it.
    listRows_->SetHeaders(titles);
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].width >= 0)
            list_->setColumnWidth(static_cast<int>(i), columns[i].width);
}

void Window::SetListSource(ListModel::RowCount count, ListModel::CellText text)
{
    listRows_->SetSource(std::move(count), std::move(text));
}

void Window::ShowCreation(const QString& createdOn, const QString& createdBy)
{
    // A window without the audit view ignores these calls.
    if (!audit_)
        return;
    audit_->createdOn->setText(createdOn);
    audit_->createdBy->setText(createdBy);
}

void Window::ShowModificationFields(const QString& modifiedOn, const QString& modifiedBy)
{
    if (!audit_)
        return;
    audit_->modifiedOn->setText(modifiedOn);
    audit_->modifiedBy->setText(modifiedBy);
}

QPushButton* Window::Button(const char* name) const
{
    // The button is found by its object name among the bar's children; an unknown name gives null.
    return bar_.bar->findChild<QPushButton*>(QLatin1String(name));
}

// --- the view members of the pattern ---

void Window::ApplyMode(int mode, const ButtonStates& buttons)
{
    SetStatus(ModeStatusText(mode), 1);
    // Locking the outer frame of the form makes every field of it inert.
    Lib::LockGadgets({QPointer<QWidget>(formContainer_)},
                     (mode == EditMode || mode == InsertMode) ? 0 : 1);
    const int picture = ModePicture(mode);
    if (picture != shownModePicture_) {
        modeImage_->setPixmap(Images::Pixmap(picture));
        shownModePicture_ = picture;
    }
    bar_.Apply(buttons);
}

int Window::CurrentTab() const
{
    return panel_->currentIndex();
}

int Window::SelectedRow() const
{
    // This gives -1 when nothing is selected; otherwise the row of the first selected cell.
    const QModelIndexList selected = list_->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.front().row();
}

void Window::SelectRowAndFocus(int row)
{
    MarkListRow(row);
    list_->setFocus();
}

void Window::MarkListRow(int row)
{
    // Clearing first means an index the model does not have, such as row -1 or a row past the
    // last, leaves nothing selected.
    list_->clearSelection();
    const QModelIndex index = listRows_->index(row, 0);
    if (!index.isValid())
        return;
    // Making the row current as well as selected, across all its columns, lets the keyboard start
    // moving from it.
    list_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
    list_->scrollTo(index);
}

void Window::ShowTab(int tab)
{
    // setCurrentIndex emits currentChanged itself; the flag keeps this switch by the program from
    // reaching TabChosen.
    suppressTabEvent_ = true;
    panel_->setCurrentIndex(tab);
    suppressTabEvent_ = false;
    // Hiding the form view took the keyboard from the field being typed in; back on it, the
    // next key lands there again.
    if (tab == FormTab && typingIn_ && typingIn_->isEnabled())
        typingIn_->setFocus(Qt::OtherFocusReason);
}

void Window::FocusFirstField()
{
    if (firstField_)
        firstField_->setFocus();
}

void Window::SetStatusText(const QString& text)
{
    SetStatus(text);
}

void Window::SetRecordCount(int count)
{
    bar_.SetRecordCount(count);
}

void Window::LoadAuditRecords()
{
    // Without a current record the history is asked for ID -1.
    auditRecords_ = Audit::LoadAuditRecords(module_, AuditTableName(),
                                            Records().HasCurrent() ? CurrentRecordID() : -1);
}

void Window::FillAuditGrid()
{
    if (audit_)
        RecordForm::FillAuditGrid(audit_->grid, auditRecords_);
}

void Window::ClearAuditGrid()
{
    if (audit_)
        audit_->grid->clear();
}

QStringList Window::FormEntries() const
{
    // The entries are gathered from everything under the form container, the group frames
    // included.
    return EntriesOf({formContainer_});
}

void Window::ShowAuditSubject()
{
    if (audit_)
        audit_->historyHeading->setText(
            HistoryHeading(Records().HasCurrent() ? CurrentRecordID() : -1, CurrentRecordName()));
}

void Window::ShowHelp()
{
    Upward::ShowHelp(module_);
}

} // namespace RecordForm
