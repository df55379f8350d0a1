/*
 * Builds the button bar shared by the record windows from widgets at fixed pixel positions and
 * binds each button to its action from BarActions. Apply enables the buttons from a ButtonStates.
 * Place lays the bar out again for a new width, keeping Help and Save at the right edge. Build
 * calls Place and then SetTexts; SetTexts can be called again when the language changes.
 */
#include "foundation/ui/record_form_bars.h"

#include "foundation/images.h"
#include "foundation/languages.h"
#include "foundation/ui/lib_widgets.h"

#include <QColor>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

#include <algorithm>

namespace RecordForm {

namespace {

// Both arrays are indexed First, Prior, Next, Last, the order of Build's moves and of
// NavigationPicture.
const char* const NavigationNames[4] = {"FirstButton", "PriorButton", "NextButton", "LastButton"};
const char* const NavigationHints[4] = {"HintFirst", "HintPrior", "HintNext", "HintLast"};

using Languages::Shared;

// Geometry is in absolute pixels inside the parent; no layout moves the widget later.
template <class W> W* Make(QWidget* parent, const char* name, int x, int y, int w, int h)
{
    auto* widget = new W(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

template <class B> B* Bind(B* button, const std::function<void()>& action)
{
    // The lambda holds its own copy of the action, so the BarActions need not outlive the bar, and
    // an empty action makes the click do nothing. With the button as context, the connection ends
    // with the button.
    QObject::connect(button, &B::clicked, button, [action] {
        if (action)
            action();
    });
    return button;
}

} // namespace

ButtonBar ButtonBar::Build(QWidget* parent, const QRect& at, const BarActions& actions)
{
    ButtonBar b;
    b.bar = Make<QWidget>(parent, "ButtonBar", at.x(), at.y(), at.width(), at.height());
    const std::function<void()>* moves[4] = {&actions.first, &actions.prior, &actions.next,
                                             &actions.last};
    for (int i = 0; i < 4; ++i) {
        // The four tool buttons are 25 pixels wide at x = 10, 40, 70 and 100.
        b.navigation[i] =
            Bind(Make<QToolButton>(b.bar, NavigationNames[i], 10 + 30 * i, 5, 25, 25), *moves[i]);
        b.navigation[i]->setIcon(Images::Pixmap(NavigationPicture(i, true)));
        b.navigation[i]->setIconSize(QSize(16, 16));
    }
    b.newButton = Bind(Make<QPushButton>(b.bar, "NewButton", 130, 5, 60, 25), actions.create);
    b.editButton = Bind(Make<QPushButton>(b.bar, "EditButton", 195, 5, 60, 25), actions.edit);
    b.deleteButton = Bind(Make<QPushButton>(b.bar, "DeleteButton", 260, 5, 80, 25), actions.remove);
    b.cancelButton = Bind(Make<QPushButton>(b.bar, "CancelButton", 345, 5, 80, 25), actions.cancel);
    b.recordsLabel = Make<QLabel>(b.bar, "RecordsLabel", 445, 8, 80, 20);
    b.recordsLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    b.recordCount = Make<QLineEdit>(b.bar, "RecordCountField", 530, 5, 55, 25);
    b.recordCount->setReadOnly(true);
    // Read-only, the count field only shows numbers set by SetRecordCount; the validator admits 0
    // to 2^30.
    b.recordCount->setValidator(new QIntValidator(0, 1 << 30, b.recordCount));
    b.recordCount->setText(QStringLiteral("0"));
    // Help and Save are built at x = 0; the Place call below moves them to the right edge.
    b.helpButton = Bind(Make<QPushButton>(b.bar, "HelpButton", 0, 5, 60, 25), actions.help);
    b.saveButton = Bind(Make<QPushButton>(b.bar, "SaveButton", 0, 5, 80, 25), actions.save);
    b.Place(at);
    b.SetTexts();
    return b;
}

void ButtonBar::SetTexts() const
{
    // Each navigation button has only a tooltip; it shows a picture, not a caption.
    for (int i = 0; i < 4; ++i)
        navigation[i]->setToolTip(Shared(NavigationHints[i]));
    const struct {
        QPushButton* button;
        const char* caption;
        const char* hint;
    } buttons[] = {{newButton, "New", "HintNew"},          {editButton, "Edit", "HintEdit"},
                   {deleteButton, "Delete", "HintDelete"}, {cancelButton, "Cancel", "HintCancel"},
                   {helpButton, "Help", "HintHelp"},       {saveButton, "Save", "HintSave"}};
    for (const auto& b : buttons) {
        b.button->setText(Shared(b.caption));
        b.button->setToolTip(Shared(b.hint));
    }
    recordsLabel->setText(Shared("Records"));
}

void ButtonBar::Apply(const ButtonStates& states) const
{
    for (int i = 0; i < 4; ++i) {
        // The picture is replaced along with the enabled state, because the disabled look comes
        // from a picture of its own and not from Qt's greying.
        const bool enabled = states.Navigation(i);
        navigation[i]->setEnabled(enabled);
        navigation[i]->setIcon(Images::Pixmap(NavigationPicture(i, enabled)));
    }
    newButton->setEnabled(states.New);
    editButton->setEnabled(states.Edit);
    deleteButton->setEnabled(states.Delete);
    cancelButton->setEnabled(states.Cancel);
    saveButton->setEnabled(states.Save);
}

void ButtonBar::SetRecordCount(int count) const
{
    recordCount->setText(QString::number(count));
}

void ButtonBar::Place(const QRect& at) const
{
    bar->setGeometry(at);
    // Example: a bar 800 pixels wide puts Help at 650 and Save, 80 wide, at 710, ending 10 pixels
    // short of the edge.
    helpButton->move(at.width() - 150, 5);
    saveButton->move(at.width() - 90, 5);
    // On a bar cut to a narrow screen what a window added (the clients' sort box) gives way
    // to Help and Save, and takes its built width again when the bar is wide enough.
    static const char* const BuiltWidth = "builtWidth";
    // Only the bar's direct children are fitted. Help, Save and any child whose left edge is at or
    // past Help keep their width.
    for (QWidget* child : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child == helpButton || child == saveButton || child->x() >= helpButton->x())
            continue;
        // The width at the first Place is stored on the child, so later calls can widen it back to
        // it.
        if (!child->property(BuiltWidth).isValid())
            child->setProperty(BuiltWidth, child->width());
        const int room = helpButton->x() - 5 - child->x();
        // Example: a bar 600 wide puts Help at 450, so the records label at 445, 80 wide, gets 450
        // - 5 - 445 = 0 pixels.
        child->resize(std::max(0, std::min(child->property(BuiltWidth).toInt(), room)),
                      child->height());
    }
    // Raised last, so Help and Save are drawn above any child still reaching under them.
    helpButton->raise();
    saveButton->raise();
}

void AddStatusFields(QStatusBar* bar, QLabel*& messages, QLabel*& mode)
{
    messages = new QLabel(bar);
    messages->setObjectName(QStringLiteral("StatusField0"));
    mode = new QLabel(bar);
    mode->setObjectName(QStringLiteral("StatusField1"));
    mode->setFixedWidth(300);
    Lib::KeepStatusFieldWidth(messages);
    // Stretch 1 gives the messages field all width left over; the mode field sits at the right as
    // a permanent widget.
    bar->addWidget(messages, 1);
    bar->addPermanentWidget(mode);
}

} // namespace RecordForm
