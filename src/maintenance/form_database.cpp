/*
 * Shows the database's tables in a list, with the record count and a description for each.
 * OpenForm_Database loads the entries into tables_, fills the list, shows the window and selects
 * the first row. Choosing a row puts its description, kept in a hidden third column, into the text
 * box below. The buttons print a report from tables_, run an integrity check followed by a check
 * for stray share numbers, or repair the database. None of them reload tables_, so the list keeps
 * the counts from when the window opened.
 */
#include "maintenance/form_database.h"
#include "maintenance/database_checks.h"
#include "maintenance/database_tables.h"
#include "maintenance/form_help.h"
#include "maintenance/maintenance_window.h"

#include "documents/database_report.h"
#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/list_setup.h"
#include "foundation/ui/long_step.h"
#include "foundation/ui/windows.h"
#include "platform/platform.h"

#include <QDir>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <vector>

namespace DatabaseInfo {

namespace {

using Languages::Language;

// The layout below is placed against these sizes; the button bar's top of 610 - s is Height - 40 -
// s.
constexpr int Width = 600;
constexpr int Height = 650;

class DatabaseWindow final : public Maintenance::ToolWindow {
public:
    DatabaseWindow();

    bool LoadRecords() { return LoadTableList(tables_); }
    void FillTableList();
    void SelectFirstRow();

private:
    void ShowTableInfo();
    void CheckDatabase();
    void RepairDatabase();
    void PrintDatabaseReport();

    // The tables as counted when the window opened; the actions leave them so.
    std::vector<DatabaseTableEntry> tables_;
    QTreeWidget* list_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    QLineEdit* count_ = nullptr;
    QPushButton* report_ = nullptr;
    QPushButton* check_ = nullptr;
    QPushButton* repair_ = nullptr;
};

// Makes a three-column list whose third column, at width 0 and hidden, carries the description.
// The two visible columns split the width less 4: at 540 wide, each gets 268.
QTreeWidget* TableList(QWidget* parent, const QRect& at)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QStringLiteral("TableList"));
    list->setGeometry(at);
    list->setColumnCount(3);
    list->setHeaderLabels(
        {Language("Database", "TableName"), Language("Shared", "Records"), QString()});
    Lib::SetUpList(list, {.stretchLastColumn = false});
    const int half = (at.width() - 4) / 2;
    list->setColumnWidth(0, half);
    list->setColumnWidth(1, half);
    // The description rides along with its row, unseen.
    list->setColumnWidth(2, 0);
    list->setColumnHidden(2, true);
    return list;
}

DatabaseWindow::DatabaseWindow()
    : ToolWindow(Windows::Database, QStringLiteral("DatabaseWindow"),
                 Language("Database", "WindowCaption"), Width, Height)
{
    const int s = StatusHeight();
    // With a status height of 20, h is 575. The list then runs from 40 to 510, and the description
    // box from 515 to 570.
    const int h = Height - s - 55;
    QWidget* panel = AddPanel(Body(), "MainPanel", QRect(10, 10, 580, h));
    AddLabel(panel, "TitleLabel", Language("Database", "WindowCaption"), QRect(20, 10, 300, 25))
        ->setFont(Lib::FontBoldLarge());
    list_ = TableList(panel, QRect(20, 40, 540, h - 105));
    // Every change of selection refreshes the description box.
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { ShowTableInfo(); });
    description_ = new QPlainTextEdit(panel);
    description_->setObjectName(QStringLiteral("DescriptionBox"));
    description_->setGeometry(20, h - 60, 540, 55);
    description_->setReadOnly(true);
    description_->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    // The panel ends at 10 + h = 605 - s, so the bar starts 5 pixels below it.
    QWidget* bar = AddPanel(Body(), "ButtonBar", QRect(10, 610 - s, 580, 35));
    AddLabel(bar, "CountLabel", Language("Database", "Tables"), QRect(20, 8, 60, 25));
    count_ = new QLineEdit(QStringLiteral("0"), bar);
    count_->setObjectName(QStringLiteral("CountField"));
    count_->setGeometry(80, 5, 60, 25);
    count_->setReadOnly(true);
    count_->setValidator(new QIntValidator(0, 1000000, count_));
    report_ = AddButton(bar, "DBReportButton", Language("Database", "DBReport"),
                        Language("Shared", "HintPrint"), QRect(160, 5, 100, 25),
                        [this] { PrintDatabaseReport(); });
    check_ = AddButton(bar, "CheckDBButton", Language("Database", "CheckDB"),
                       Language("Database", "HintCheck"), QRect(260, 5, 100, 25),
                       [this] { CheckDatabase(); });
    repair_ = AddButton(bar, "RepairDBButton", Language("Database", "RepairDB"),
                        Language("Database", "HintRepair"), QRect(360, 5, 100, 25),
                        [this] { RepairDatabase(); });
    AddButton(bar, "HelpButton", Language("Shared", "Help"), Language("Shared", "HintHelp"),
              QRect(460, 5, 100, 25), [] { Help::ShowHelp(QStringLiteral("Database")); });
}

void DatabaseWindow::FillTableList()
{
    // The list is cleared first, so refilling it never doubles rows. Each row's three cells get
    // the colour ListRowColour gives for the row's index.
    list_->clear();
    int row = 0;
    for (const DatabaseTableEntry& table : tables_) {
        auto* item = new QTreeWidgetItem(list_, {table.TableName, table.RecordCount, table.Info});
        const QColor colour = Lib::ListRowColour(row++);
        for (int column = 0; column < 3; ++column)
            item->setBackground(column, colour);
    }
    // Shows the number of entries loaded, not the number of rows drawn.
    count_->setText(QString::number(tables_.size()));
}

void DatabaseWindow::SelectFirstRow()
{
    if (QTreeWidgetItem* first = list_->topLevelItem(0)) {
        // The signal is blocked while the row is set, and ShowTableInfo is then called once
        // directly. That also clears the description when the list is empty.
        const QSignalBlocker quiet(list_);
        list_->setCurrentItem(first);
    }
    list_->setFocus();
    ShowTableInfo();
}

void DatabaseWindow::ShowTableInfo()
{
    // Uses the first selected row. A blank description shows the NoInfoFound text instead.
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty()) {
        description_->clear();
        return;
    }
    const QString info = selected.front()->text(2).trimmed();
    description_->setPlainText(info.isEmpty() ? Language("Database", "NoInfoFound") : info);
}

void DatabaseWindow::CheckDatabase()
{
    SetStatus(QStringLiteral(" ..."));
    const Lib::LongStep step({check_});
    // With no result, the status stays " ...".
    const std::optional<QString> result = IntegrityCheck();
    if (!result)
        return;
    SetStatus(QLatin1Char(' ') + Language("Database", "IntCheckReturn") + *result);
    // A sound file may still hold a share whose number bills nothing, or one that an earlier
    // invoice has and the next preparation bills.
    if (*result != QLatin1String("ok"))
        return;
    // No list, or an empty one, ends the check quietly. Otherwise the box's damaged flag picks a
    // warning or an information box.
    const auto stray = StrayShareNumbers();
    if (!stray || stray->empty())
        return;
    const StrayShareBox box = StrayShareNumbersBox(*stray);
    Platform::ShowMessage(Language("Shared", box.damaged ? "Warning" : "Information"), box.text,
                          box.damaged ? Platform::Icon::Warning : Platform::Icon::Information);
}

void DatabaseWindow::RepairDatabase()
{
    SetStatus(QStringLiteral(" ..."));
    const Lib::LongStep step({repair_});
    const RepairResult result = Repair();
    // Each outcome sets its own status. NotRepairable also shows where the copy was kept, while
    // FileKeptBusy and Failed leave the status at " ...".
    switch (result.outcome) {
    case RepairOutcome::Rebuilt:
        SetStatus(QLatin1Char(' ') + Language("Database", "DBRebuilt"));
        break;
    case RepairOutcome::NotRepairable:
        SetStatus(QLatin1Char(' ') + Language("Database", "NotRepaired"));
        Platform::ShowMessage(Language("Shared", "Warning"),
                              Language("Database", "NotRepaired") + QStringLiteral("\r\n\r\n") +
                                  Language("Database", "CopyKept") +
                                  QDir::toNativeSeparators(result.copy),
                              Platform::Icon::Warning);
        break;
    case RepairOutcome::NoCopy:
        SetStatus(QLatin1Char(' ') + Language("Database", "RepairNoCopy"));
        break;
    case RepairOutcome::ChangedMeanwhile:
        SetStatus(QLatin1Char(' ') + Language("Database", "NotRebuilt"));
        Platform::ShowMessage(Language("Shared", "Warning"),
                              Language("Database", "RepairChangedMeanwhile"),
                              Platform::Icon::Warning);
        break;
    // No fault: the plain words of every write that meets a busy file; the status keeps
    // waiting, as after a failure.
    case RepairOutcome::FileKeptBusy:
        Platform::ShowMessage(Language("Shared", "Warning"),
                              Language("Database", "RepairFileKeptBusy"), Platform::Icon::Warning);
        break;
    // Told in its box.
    case RepairOutcome::RestoredMeanwhile:
        SetStatus(QLatin1Char(' ') + Language("Database", "NotRebuilt"));
        break;
    case RepairOutcome::Failed:
        // Reported in its box; the status keeps waiting.
        break;
    }
}

void DatabaseWindow::PrintDatabaseReport()
{
    const Lib::LongStep step({report_});
    // The report gets the table entries from the window's opening, and writes its progress to the
    // status line through the callback.
    Reports::PrintDatabaseReport(tables_, [this](const QString& text) { SetStatus(text); });
}

} // namespace

void OpenForm_Database()
{
    if (Windows::BringToFront(Windows::Database))
        return;
    auto* window = new DatabaseWindow;
    // A failure has been reported; the window opens with an empty list all the same.
    window->LoadRecords();
    window->FillTableList();
    window->show();
    // Selecting comes after show, so the list can take the focus.
    window->SelectFirstRow();
}

} // namespace DatabaseInfo
