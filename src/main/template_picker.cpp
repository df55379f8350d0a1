/*
 * Builds the template picker window afresh on each open: OpenTemplatePicker closes any open
 * picker, builds the grid and three buttons, then fills the grid from the database. The window and
 * grid live in file-wide QPointers that turn null when Qt deletes the window on close, so loading,
 * selecting and closing check them first. gridRead notes which database file the rows came from,
 * and ApplyTemplate reloads instead of applying when a restore has replaced that file. A chosen
 * row's texts are read back by SelectedTemplate and passed to ApplyTemplateToSessionForm, whose
 * result decides whether the picker closes.
 */
#include "main/template_picker.h"
#include "foundation/lib.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/list_setup.h"

#include "forms/form_templates.h"
#include "foundation/file_seen.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/ui/tab_order.h"
#include "foundation/ui/windows.h"
#include "main/form_select.h"
#include "main/session_validation.h"
#include "platform/platform.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

namespace Main {

namespace {

// A short name for the language lookup that every caption and tip here goes through.
QString T(const char* group, const char* key)
{
    return Languages::Language(group, key);
}

// Pixel layout of the fixed-size window: the grid fills it above one row of buttons, with the
// margin around both.
constexpr int Margin = 10;
constexpr int WindowWidth = 550;
constexpr int WindowHeight = 300;
constexpr int ButtonWidth = 100;
constexpr int ButtonHeight = 25;

// The grid's column order; ColTypeID is hidden and holds the session type's ID that
// SelectedTemplate reads back.
enum Column : int { ColID = 0, ColName, ColSessionType, ColStart, ColDuration, ColTypeID };

// Unregisters itself when closed, so the window registry stops returning a picker that Qt then
// deletes (WA_DeleteOnClose).
class PickerWindow final : public Lib::TabByLayout<QWidget> {
public:
    PickerWindow(QWidget* owner) : TabByLayout(owner, Qt::Window) {}

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->accept();
        Windows::Unregister(Windows::TemplatePicker);
    }
};

// QPointer turns null when the window is destroyed; the grid, a child of the window, is destroyed
// with it.
QPointer<PickerWindow> window;
QPointer<QTreeWidget> grid;
// The file the grid was read from: its templates' IDs are that file's.
DBLib::FileSeen gridRead;

// Puts a button on the bottom row at x: with a height of 300, a half margin of 5 and a button 25
// high, its top is at 300 - 30 = 270.
QPushButton* Button(const char* name, const QString& caption, const QString& tip, int x,
                    void (*action)())
{
    auto* button = new QPushButton(caption, window);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(x, WindowHeight - (Margin / 2 + ButtonHeight), ButtonWidth, ButtonHeight);
    button->setToolTip(tip);
    // The button is the connection's context, so the connection ends when the button is destroyed.
    QObject::connect(button, &QPushButton::clicked, button, [action] { action(); });
    return button;
}

// Needs the window built first. The grid is 550 - 20 = 530 wide and 300 - (20 + 25) = 255 high.
void BuildGrid()
{
    grid = new QTreeWidget(window);
    grid->setObjectName(QStringLiteral("TemplateGrid"));
    grid->setGeometry(Margin, Margin, WindowWidth - 2 * Margin,
                      WindowHeight - (2 * Margin + ButtonHeight));
    Lib::SetUpList(grid, {.gridLines = true, .stretchLastColumn = false, .movableColumns = true});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->header()->setSectionsClickable(false);
    grid->setHeaderLabels({T("Shared", "ID"), T("Shared", "Name") + QStringLiteral(" *"),
                           T("Shared", "SessionType"), T("Shared", "StartTime"),
                           T("Shared", "Duration"), QStringLiteral("SessionTypeID")});
    // Percentage shares of the width less 4: with a grid 530 wide, w = 526, which gives 52, 157,
    // 131 and 78 after integer division.
    const int w = grid->width() - 4;
    grid->setColumnWidth(ColID, w * 10 / 100);
    grid->setColumnWidth(ColName, w * 30 / 100);
    grid->setColumnWidth(ColSessionType, w * 25 / 100);
    grid->setColumnWidth(ColStart, w * 15 / 100);
    // Duration takes whatever is left, so rounding leaves no gap: 526 - 418 = 108.
    int used = 0;
    for (int column = ColID; column <= ColStart; ++column)
        used += grid->columnWidth(column);
    grid->setColumnWidth(ColDuration, w - used);
    grid->setColumnWidth(ColTypeID, 0);
    grid->setColumnHidden(ColTypeID, true);
    QObject::connect(grid, &QTreeWidget::itemDoubleClicked, grid,
                     [](QTreeWidgetItem*, int) { TemplateGridDoubleClick(); });
}

} // namespace

QString TemplateStartText(int64_t startMinutes)
{
    return Lib::StartTimeText(startMinutes);
}

QWidget* TemplatePickerWindow()
{
    return window;
}
QTreeWidget* TemplateGrid()
{
    return grid;
}

// The warning box comes before the window opens, and the window opens whatever the user does with
// the box.
void OpenTemplatePicker(bool editMode)
{
    if (editMode)
        Platform::ShowMessage(T("Shared", "Warning"), T("Main", "SelectWarning"),
                              Platform::Icon::Warning);
    // The old picker is deleted at once rather than later, so it and its grid are gone before the
    // new ones take the file-wide pointers.
    if (window) {
        window->close();
        delete window.data();
    }
    window = new PickerWindow(Windows::Find(Windows::Main));
    window->setAttribute(Qt::WA_DeleteOnClose, true);
    window->setObjectName(QStringLiteral("SelectTemplateWindow"));
    window->setWindowTitle(T("Main", "SelectTemplate"));
    window->setFixedSize(WindowWidth, WindowHeight);
    Lib::CentreOnScreen(window, WindowWidth, WindowHeight);
    // Registered before its contents are built, so the registry knows the new window from here on.
    Windows::Register(Windows::TemplatePicker, window);
    BuildGrid();
    // Buttons from the right edge: Select at 550 - 110 = 440, Help at 340 and Templates at 240.
    Button("TemplatesButton", T("Main", "Templates"), T("Main", "OpenTemplateForm"),
           WindowWidth - (3 * ButtonWidth + Margin), OpenTemplatesForm);
    Button("HelpButton", T("Shared", "Help"), T("Shared", "HintHelp"),
           WindowWidth - (2 * ButtonWidth + Margin), HelpSelectTemplate);
    QPushButton* select =
        Button("SelectButton", T("Shared", "Select"), T("Shared", "SelectHighlight"),
               WindowWidth - (ButtonWidth + Margin), ApplyTemplate);
    // Enter picks the highlighted template, as a double click does.
    Lib::PressOnEnter(window, select);
    // The grid is filled only after the window is shown; when the database cannot be opened, the
    // window stays open with an empty grid.
    window->show();
    LoadSessionTemplateGrid();
}

void LoadSessionTemplateGrid()
{
    if (!grid)
        return;
    // Cleared first, so a failed open or query never leaves rows from an earlier load.
    grid->clear();
    // The file is noted before the read, even when the open then fails.
    gridRead = DBLib::FileSeen::Now();
    {
        // The block ends the unit of work before the first row is made current.
        DBLib::UnitOfWork work({QStringLiteral("Main"), QStringLiteral("LoadSessionTemplateGrid")});
        if (!work.Open())
            return;
        // The inner join leaves out any template whose session type has no Lookups row; rows come
        // ordered by name.
        DBLib::Query query(
            work.Connection(),
            QStringLiteral("select t.ID, SessionTypeID, StartMinutes, DurationMinutes, "
                           "l.Description as SessionType, Name from Templates t join "
                           "Lookups l on (l.ID = SessionTypeID) order by Name"));
        int row = 0;
        while (query.Next()) {
            auto* item = new QTreeWidgetItem(grid);
            item->setText(ColID, QString::number(query.Integer("ID")));
            item->setText(ColName, TrimBlanks(query.Text("Name")));
            item->setText(ColSessionType, TrimBlanks(query.Text("SessionType")));
            item->setText(ColStart, TemplateStartText(query.Integer("StartMinutes")));
            item->setText(ColDuration, QString::number(query.Integer("DurationMinutes")));
            item->setText(ColTypeID, QString::number(query.Integer("SessionTypeID")));
            // Rows are banded: even rows (0, 2, ...) are tinted and odd rows white, counting only
            // rows that were added.
            const QColor colour = row++ % 2 == 0 ? QColor(0xE6, 0xF0, 0xFA) : QColor(Qt::white);
            for (int column = ColID; column <= ColTypeID; ++column)
                item->setBackground(column, colour);
        }
        // Rows read before a failure stay listed, and the failure is reported as well.
        if (query.Failed())
            work.Report(T("Main", "ErrorLoadingTemp"), QString());
    }
    // The first row is made current and focused, so Enter selects it at once.
    if (grid->topLevelItemCount() > 0) {
        grid->setCurrentItem(grid->topLevelItem(0));
        grid->setFocus();
    }
}

std::optional<TemplateChoice> SelectedTemplate()
{
    if (!grid)
        return std::nullopt;
    // Only the first selected row counts.
    const QList<QTreeWidgetItem*> selected = grid->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    const QTreeWidgetItem* item = selected.first();
    bool idOk = false;
    bool typeOk = false;
    TemplateChoice choice;
    choice.id = item->text(ColID).trimmed().toLongLong(&idOk);
    choice.sessionTypeId = item->text(ColTypeID).trimmed().toLongLong(&typeOk);
    // A row whose ID is not positive, or whose ID or type text is not a whole number, counts as no
    // choice.
    if (!idOk || !typeOk || choice.id <= 0)
        return std::nullopt;
    choice.durationText = item->text(ColDuration).trimmed();
    choice.startText = item->text(ColStart).trimmed();
    return choice;
}

void TemplateGridDoubleClick()
{
    ApplyTemplate();
}

void ApplyTemplate()
{
    const std::optional<TemplateChoice> choice = SelectedTemplate();
    if (!choice)
        return;
    // After a restore the template's ID and its type's may name others in the file in place.
    if (!gridRead.IsInPlace()) {
        DBLib::TellReplaced(T("Shared", "RestoredBeforeChange"));
        LoadSessionTemplateGrid();
        return;
    }
    // Applied closes the picker; Nothing tells the user nothing was taken; Declined and Failed
    // keep the picker open so the user can choose again.
    switch (ApplyTemplateToSessionForm(*choice)) {
    case TemplateApplied::Applied:
        CloseTemplateSelection();
        break;
    case TemplateApplied::Nothing:
        SelectPerson::TellNothingTaken();
        break;
    case TemplateApplied::Declined:
    case TemplateApplied::Failed:
        break;
    }
}

void OpenTemplatesForm()
{
    Templates::OpenForm_Templates();
}

void CloseTemplateSelection()
{
    // Closing runs closeEvent, which unregisters the picker; Qt then deletes it and the pointers
    // turn null.
    if (window)
        window->close();
}

} // namespace Main
