// The window of a list report, built from its definition: the sort drop-down, then the include
// boxes or the date row; Print reads them into the report's choices and runs its print.
#include "documents/list_report.h"
#include "reports/report_window.h"
#include "reports/report_windows.h"

#include "foundation/languages.h"
#include "foundation/ui/windows.h"
#include "platform/platform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>

#include <map>

namespace ReportWindows {

namespace {

// The text for a group and key in the current language.
QString T(const char* group, const char* key)
{
    return Languages::Language(group, key);
}

// The text in the current language and naming.
QString TextOf(const Reports::ListText& text)
{
    // The context is fetched at each call, so the language and naming in force at that moment are
    // used.
    return Reports::TextOf(text, Reports::CurrentContext());
}

// Toggle all's flag of each report, kept for the whole run across openings of its window.
int& ToggleFlag(int number)
{
    // Keyed by report number; operator[] creates 0 the first time a report is seen, and std::map
    // nodes stay put, so the returned reference stays valid.
    static std::map<int, int> flags;
    return flags[number];
}

class ListReportWindow final : public ReportWindow {
public:
    // report_ refers to the definition, which must outlive the window.
    explicit ListReportWindow(const Reports::ListReport& report)
        : ReportWindow(report.number, QLatin1String(report.module), TextOf(report.caption),
                       report.width, report.height, !report.include.empty()),
          report_(report)
    {
        const int s = StatusHeight();
        // The panels leave 10 px on each side of the window.
        const int panelWidth = report.width - 20;
        QWidget* sortPanel = AddPanel("SortPanel", 10, 10, panelWidth, 80, T("Shared", "SortBy"));
        sort_ = AddCombo(sortPanel, "SortCombo", report.sort.x, 40, report.sort.width, 25);
        for (const Reports::ListText& text : report.sort.texts)
            sort_->addItem(TextOf(text));
        sort_->setCurrentIndex(0);
        // The window height less the status bar and 155; with a status height of 20, a window 380
        // high gets a panel 205 high.
        const int panelHeight = report.height - s - 155;
        const Reports::ListRows& rows = report.rows;
        // Include boxes win; the date row is built only when a report has no include boxes and its
        // date has a name.
        if (!report.include.empty()) {
            QWidget* include =
                AddPanel("IncludePanel", 10, 100, panelWidth, panelHeight, T("Shared", "Include"));
            std::vector<IncludeRow> boxes;
            for (const Reports::ListBox& box : report.include)
                boxes.push_back({box.name, TextOf(box.label)});
            boxes_ = AddIncludeRows(include, boxes, rows.labelX, rows.labelWidth, rows.firstY);
        } else if (report.date.name) {
            QWidget* range =
                AddPanel("DatePanel", 10, 100, panelWidth, panelHeight, T("Shared", "DateRange"));
            // Widget names are built from the date's name: "Cutoff" gives "CutoffLabel" and
            // "CutoffDatePicker".
            const QByteArray name(report.date.name);
            AddLabel(range, (name + "Label").constData(), TextOf(report.date.label), rows.labelX,
                     rows.firstY + 3, rows.labelWidth, 25);
            // The picker sits at x 260, 3 px above its label.
            date_ = AddDate(range, (name + "DatePicker").constData(), 260, rows.firstY);
            date_->setDate(Platform::Today());
        }
        NameReportFile();
    }

    void PrintReport() override
    {
        NameReportFile();
        // include gets one bool per box, in definition order; date is set only when the window has
        // a date row.
        Reports::ListChoices chosen{.sort = sort_->currentIndex()};
        for (const QCheckBox* box : boxes_)
            chosen.include.push_back(box->isChecked());
        if (date_)
            chosen.date = date_->date();
        report_.print(chosen, ReportFile(), StatusSink(), Reports::CurrentContext());
    }

    // Each report number keeps its own flag.
    void ToggleAll() override { ReportWindows::ToggleAll(ToggleFlag(report_.number), boxes_); }

protected:
    QString ReportTitle() const override { return TextOf(report_.title); }

private:
    const Reports::ListReport& report_;
    QComboBox* sort_ = nullptr;
    std::vector<QCheckBox*> boxes_;
    QDateEdit* date_ = nullptr;
};

} // namespace

void OpenListReport(int number)
{
    // Report numbers serve as window ids, so an open window of this report is brought forward.
    if (Windows::BringToFront(number))
        return;
    // For an unknown number nothing opens.
    if (const Reports::ListReport* report = Reports::FindListReport(number))
        (new ListReportWindow(*report))->show();
}

} // namespace ReportWindows
