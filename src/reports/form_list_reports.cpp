// The provider, invoice and client report windows: sort and include choices, read into the
// report's Choices when Print is pressed.
#include "documents/client_report.h"
#include "documents/invoice_report.h"
#include "documents/provider_report.h"
#include "reports/report_window.h"
#include "reports/report_windows.h"

#include "foundation/languages.h"
#include "foundation/records.h"
#include "foundation/settings.h"
#include "foundation/ui/windows.h"
#include "platform/platform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>

namespace {

// The text for a group and key in the current language.
QString T(const char* group, const char* key)
{
    return Languages::Language(group, key);
}

} // namespace

namespace ProviderReport {

namespace {

// Toggle all flips this for the whole run, across openings of the window.
int ToggleFlag = 0;

// The provider report window: a sort choice and three include boxes, read into Choices when Print
// is pressed.
class Window final : public ReportWindows::ReportWindow {
public:
    Window()
        : ReportWindow(Windows::ProviderReport, QStringLiteral("ProviderReport"),
                       T("ProviderReport", "WindowCaption"), 450, 300, true)
    {
        // The include panel shrinks by the status bar height, so it ends above the status bar.
        const int s = StatusHeight();
        QWidget* sortPanel = AddPanel("SortPanel", 10, 10, 430, 80, T("Shared", "SortBy"));
        sort_ = AddCombo(sortPanel, "SortCombo", 80, 40, 290, 25);
        // Index 0 sorts by name and index 1 by location; PrintReport passes the index as it is, so
        // the order of these items carries meaning.
        sort_->addItems({T("Shared", "Name1"), T("ProviderReport", "Location")});
        sort_->setCurrentIndex(0);
        QWidget* include = AddPanel("IncludePanel", 10, 100, 430, 145 - s, T("Shared", "Include"));
        // Rows are made in the given order; PrintReport reads boxes_[0] to [2] as postal,
        // communication and notes, so reordering here changes what each choice means.
        boxes_ = AddIncludeRows(include,
                                {{"PostalCheck", T("ProviderReport", "PostalData")},
                                 {"CommunicationCheck", T("Shared", "CommData")},
                                 {"NotesCheck", T("Shared", "Notes")}},
                                80, 160, 30);
        NameReportFile();
    }

    void PrintReport() override
    {
        NameReportFile();
        // Choices are filled positionally: the sort index, then the three box states.
        const Choices choices{sort_->currentIndex(), boxes_[0]->isChecked(), boxes_[1]->isChecked(),
                              boxes_[2]->isChecked()};
        ProviderReport::PrintReport(choices, list_, ReportFile(), StatusSink(),
                                    Reports::CurrentContext());
    }

    // The flag is shared by every opening of this window, so Toggle all continues from its last
    // state even in a new window.
    void ToggleAll() override { ReportWindows::ToggleAll(ToggleFlag, boxes_); }

protected:
    QString ReportTitle() const override { return T("ProviderReport", "ReportTitle"); }

private:
    QComboBox* sort_ = nullptr;
    std::vector<QCheckBox*> boxes_;
    std::vector<ProviderRecord> list_;
};

} // namespace

// An open provider window is brought forward instead of a second being made.
void OpenForm_ProviderReport()
{
    if (Windows::BringToFront(Windows::ProviderReport))
        return;
    (new Window)->show();
}

} // namespace ProviderReport

namespace InvoiceReport {

namespace {

class Window final : public ReportWindows::ReportWindow {
public:
    // The last argument is false here, as for every window without include boxes (compare
    // ListReportWindow).
    Window()
        : ReportWindow(Windows::InvoiceReport, QStringLiteral("InvoiceReport"),
                       T("InvoiceReport", "WindowCaption"), 450, 270, false)
    {
        const int s = StatusHeight();
        QWidget* sortPanel = AddPanel("SortPanel", 10, 10, 430, 80, T("Shared", "SortBy"));
        sort_ = AddCombo(sortPanel, "SortCombo", 120, 40, 200, 25);
        // Index 0 sorts by invoice number and index 1 by date.
        sort_->addItems({T("InvoiceReport", "Number"), T("Shared", "Date")});
        sort_->setCurrentIndex(0);
        // The date panel also shrinks by the status bar height.
        QWidget* range = AddPanel("DatePanel", 10, 100, 430, 115 - s, T("Shared", "DateRange"));
        AddLabel(range, "CutoffLabel", T("InvoiceReport", "IncludingDate"), 20, 43, 230, 25);
        cutoff_ = AddDate(range, "CutoffDatePicker", 260, 40);
        cutoff_->setDate(Platform::Today());
        NameReportFile();
    }

    void PrintReport() override
    {
        NameReportFile();
        // The cutoff goes as zero-padded year-month-day text, which sorts in the same order as the
        // dates.
        const Choices choices{sort_->currentIndex(),
                              cutoff_->date().toString(QStringLiteral("yyyy-MM-dd"))};
        InvoiceReport::PrintReport(choices, list_, ReportFile(), StatusSink(),
                                   Reports::CurrentContext());
    }

protected:
    QString ReportTitle() const override { return T("InvoiceReport", "ReportTitle"); }

private:
    QComboBox* sort_ = nullptr;
    QDateEdit* cutoff_ = nullptr;
    std::vector<InvoicePrintHeader> list_;
};

} // namespace

void OpenForm_InvoiceReport()
{
    if (Windows::BringToFront(Windows::InvoiceReport))
        return;
    (new Window)->show();
}

} // namespace InvoiceReport

namespace ClientReport {

namespace {

// A separate flag from the provider report's, so each window kind keeps its own Toggle all state.
int ToggleFlag = 0;

class Window final : public ReportWindows::ReportWindow {
public:
    // The caption is chosen once, from the naming setting at the moment the window opens.
    Window()
        : ReportWindow(Windows::ClientReport, QStringLiteral("ClientReport"),
                       Settings::Current().UseClientNaming != 0
                           ? T("ClientReport", "WindowCaptionC")
                           : T("ClientReport", "WindowCaptionP"),
                       450, 380, true)
    {
        const int s = StatusHeight();
        QWidget* sortPanel = AddPanel("SortPanel", 10, 10, 430, 80, T("Shared", "SortBy"));
        sort_ = AddCombo(sortPanel, "SortCombo", 50, 40, 300, 25);
        sort_->addItems({T("ClientReport", "LastFirst"), T("ClientReport", "FirstLast")});
        sort_->setCurrentIndex(0);
        // The panel height is the window height less the status bar and 155, the same rule
        // ListReportWindow uses.
        QWidget* include =
            AddPanel("IncludePanel", 10, 100, 430, 380 - s - 155, T("Shared", "Include"));
        // Five rows in this order; PrintReport reads boxes_[4] as the inactive-clients choice.
        boxes_ = AddIncludeRows(include,
                                {{"AddressCheck", T("ClientReport", "AddressData")},
                                 {"CommunicationCheck", T("Shared", "CommData")},
                                 {"OtherCheck", T("ClientReport", "OtherData")},
                                 {"CustomCheck", T("ClientReport", "CustomData")},
                                 {"InactiveCheck", T("ClientReport", "Inactives")}},
                                50, 200, 40);
        NameReportFile();
    }

    void PrintReport() override
    {
        NameReportFile();
        // Positional again: the sort index, then the five boxes in the order they were added.
        const Choices choices{sort_->currentIndex(),  boxes_[0]->isChecked(),
                              boxes_[1]->isChecked(), boxes_[2]->isChecked(),
                              boxes_[3]->isChecked(), boxes_[4]->isChecked()};
        ClientReport::PrintReport(choices, list_, ReportFile(), StatusSink(),
                                  Reports::CurrentContext());
    }

    void ToggleAll() override { ReportWindows::ToggleAll(ToggleFlag, boxes_); }

protected:
    // The title comes from the client report code with the current context, not from a fixed text
    // key.
    QString ReportTitle() const override
    {
        return ClientReport::ReportTitle(Reports::CurrentContext());
    }

private:
    QComboBox* sort_ = nullptr;
    std::vector<QCheckBox*> boxes_;
    std::vector<ClientRecord> list_;
};

} // namespace

void OpenForm_ClientReport()
{
    if (Windows::BringToFront(Windows::ClientReport))
        return;
    (new Window)->show();
}

} // namespace ClientReport
