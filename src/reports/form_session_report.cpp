// The session report window: client, therapist and session type, the date range and the sort.
#include "documents/session_report.h"
#include "reports/report_window.h"
#include "reports/report_windows.h"

#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/lib_db.h"
#include "foundation/settings.h"
#include "foundation/ui/db_combos.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/windows.h"
#include "platform/platform.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>

namespace SessionReport {

namespace {

// The text for a group and key in the current language.
QString T(const char* group, const char* key)
{
    return Languages::Language(group, key);
}

class Window final : public ReportWindows::ReportWindow {
public:
    // The session report window: the client, therapist and session type, a date range and the sort
    // order.
    Window()
        : ReportWindow(Windows::SessionReport, QStringLiteral("SessionReport"),
                       T("SessionReport", "WindowCaption"), 550, 370, false)
    {
        // The frame has no caption; it takes the window height less 90.
        QWidget* frame = AddPanel("CriteriaPanel", 10, 10, 530, 370 - 90, QString());
        const bool clientNaming = Settings::Current().UseClientNaming != 0;
        // Only the client label depends on the naming setting; the rest are fixed texts.
        const std::pair<const char*, QString> labels[] = {
            {"ClientLabel", clientNaming ? T("SessionReport", "ListForClient")
                                         : T("SessionReport", "ListForPatient")},
            {"TherapistLabel", T("SessionReport", "ListForTherapist")},
            {"TypeLabel", T("SessionReport", "ListTypes")},
            {"FromLabel", T("SessionReport", "DateFrom")},
            {"ToLabel", T("SessionReport", "DateTo")},
            {"SortLabel", T("Shared", "SortBy")}};
        // Labels step down by 40 from y 33 (33, 73 … 233); each control sits 3 px higher (30, 70 …
        // 230), so it lines up with its label.
        int y = 33;
        for (const auto& [name, text] : labels) {
            AddLabel(frame, name, text, 20, y, 220, 25);
            y += 40;
        }
        client_ = AddCombo(frame, "ClientCombo", 260, 30, 225, 25);
        therapist_ = AddCombo(frame, "TherapistCombo", 260, 70, 225, 25);
        type_ = AddCombo(frame, "SessionTypeCombo", 260, 110, 225, 25);
        from_ = AddDate(frame, "FromDatePicker", 260, 150);
        to_ = AddDate(frame, "ToDatePicker", 260, 190);
        sort_ = AddCombo(frame, "SortCombo", 260, 230, 225, 25);
        // The loaders run only after all the controls exist, since they fill client_, therapist_,
        // type_ and sort_.
        NameReportFile();
        LoadClientCombo();
        LoadTherapistCombo();
        LoadSessionTypeCombo();
        LoadSortCombo();
        InitDateRange();
    }

    void PrintReport() override
    {
        NameReportFile();
        Choices choices;
        // Each id is the data stored with the selected item; "All" carries 0.
        choices.clientId = Lib::GetSelectedItemData(client_);
        choices.therapistId = Lib::GetSelectedItemData(therapist_);
        choices.sessionTypeId = Lib::GetSelectedItemData(type_);
        // Both ends are sent as zero-padded year-month-day text.
        choices.from = from_->date().toString(QStringLiteral("yyyy-MM-dd"));
        choices.to = to_->date().toString(QStringLiteral("yyyy-MM-dd"));
        choices.sort = sort_->currentIndex();
        // The shown texts go along with the ids.
        choices.clientText = client_->currentText();
        choices.therapistText = therapist_->currentText();
        choices.sessionTypeText = type_->currentText();
        SessionReport::PrintReport(choices, list_, ReportFile(), StatusSink(),
                                   Reports::CurrentContext());
    }

protected:
    QString ReportTitle() const override { return T("SessionReport", "ReportTitle"); }

private:
    // "All" (no restriction), then the rows the loader adds; the first item selected.
    void LoadCombo(QComboBox* combo, const char* procedure,
                   const std::function<void(int64_t connection)>& load)
    {
        // Clearing first makes a reload replace the items rather than add to them.
        combo->clear();
        // "All" is always the first item, with data 0, whether or not the database loads.
        combo->addItem(T("Shared", "All"), QVariant::fromValue<qint64>(0));
        // If the unit of work does not open, the loader is skipped and the combo holds only "All".
        DBLib::UnitOfWork work({module_, QLatin1String(procedure)});
        if (work.Open())
            load(work.Connection());
        // Selecting item 0 leaves every filter at "All" when the window opens.
        combo->setCurrentIndex(0);
    }

    void LoadClientCombo()
    {
        LoadCombo(client_, "LoadClientCombo", [this](int64_t connection) {
            // Clients come in last-name, then first-name order.
            DBLib::LoadClientCombo(connection, client_,
                                   QStringLiteral("select ID, FirstName, LastName from Clients "
                                                  "order by LastName, FirstName"));
        });
    }

    void LoadTherapistCombo()
    {
        LoadCombo(therapist_, "LoadTherapistCombo", [this](int64_t connection) {
            // The SQL builds the shown text as "LastName, FirstName" with ||.
            DBLib::LoadComboBoxFromExpression(
                connection, therapist_,
                QStringLiteral("select ID, LastName || ', ' || FirstName as FullName from "
                               "Therapists order by LastName, FirstName"));
        });
    }

    void LoadSessionTypeCombo()
    {
        LoadCombo(type_, "LoadSessionTypeCombo", [this](int64_t connection) {
            DBLib::LoadLookupCombo(connection, type_, QStringLiteral("SET"));
        });
    }

    void LoadSortCombo()
    {
        sort_->clear();
        // Index 0 sorts by session date and index 1 by last name; the wording of the second
        // follows the naming setting.
        sort_->addItems({T("Shared", "SessionDate"), Settings::Current().UseClientNaming != 0
                                                         ? T("SessionReport", "ClientLastFirst")
                                                         : T("SessionReport", "PatientLastFirst")});
        sort_->setCurrentIndex(0);
    }

    void InitDateRange()
    {
        const QDate today = Platform::Today();
        // The range runs from January 1 of the current year through today.
        from_->setDate(QDate(today.year(), 1, 1));
        to_->setDate(today);
    }

    QComboBox* client_ = nullptr;
    QComboBox* therapist_ = nullptr;
    QComboBox* type_ = nullptr;
    QComboBox* sort_ = nullptr;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    std::vector<SessionRecord> list_;
};

} // namespace

void OpenForm_SessionReport()
{
    if (Windows::BringToFront(Windows::SessionReport))
        return;
    (new Window)->show();
}

} // namespace SessionReport
