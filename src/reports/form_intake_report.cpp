// The intake report window: a client chosen by ID (typed or found with the person picker).
#include "documents/intake_report.h"
#include "reports/report_window.h"
#include "reports/report_windows.h"

#include "foundation/languages.h"
#include "foundation/settings.h"
#include "foundation/ui/windows.h"

#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace IntakeReport {

namespace {

// The text for a group and key in the current language.
QString T(const char* group, const char* key)
{
    return Languages::Language(group, key);
}

// Function-local static, so the search given to SetPersonSearch lasts for the whole run and every
// intake window uses it.
PersonSearch& Search()
{
    static PersonSearch search;
    return search;
}

class Window final : public ReportWindows::ReportWindow {
public:
    Window()
        : ReportWindow(Windows::IntakeReport, QStringLiteral("IntakeReport"),
                       T("IntakeReport", "WindowCaption"), 450, 300, false)
    {
        // The panel takes the window height less the status bar and 65 px; the buttons sit 30 px
        // above its bottom edge.
        const int groupHeight = 300 - StatusHeight() - 65;
        QWidget* group = AddPanel("CriteriaPanel", 10, 10, 430, groupHeight,
                                  T("IntakeReport", "SearchCriteria"));
        // The label follows the naming setting as it stands when the window opens.
        AddLabel(group, "IDLabel",
                 Settings::Current().UseClientNaming != 0 ? T("Shared", "ClientID")
                                                          : T("Shared", "PatientID"),
                 30, 53, 110, 25);
        AddLabel(group, "LastNameLabel", T("Shared", "LastName"), 30, 93, 110, 25);
        AddLabel(group, "FirstNameLabel", T("Shared", "FirstName"), 30, 133, 110, 25);
        id_ = AddField(group, "IDField", 150, 50, 100);
        // Admits only digits, or nothing, so the ID is numeric text or empty; the validator is
        // parented to the field, so Qt deletes it with the field.
        id_->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), id_));
        lastName_ = AddField(group, "LastNameField", 150, 90, 200);
        firstName_ = AddField(group, "FirstNameField", 150, 130, 200);
        // Both buttons share one row at groupHeight - 30, 70 px wide, at x 280 and 350 inside the
        // 430 px panel.
        const auto button = [&](const char* name, int x, const char* key, const char* hint) {
            auto* b = new QPushButton(T("IntakeReport", key), group);
            b->setObjectName(QLatin1String(name));
            b->setGeometry(x, groupHeight - 30, 70, 25);
            b->setToolTip(T("IntakeReport", hint));
            return b;
        };
        connect(button("ClearButton", 430 - 150, "Clear", "HintClear"), &QPushButton::clicked, this,
                [this] { ClearCriteria(); });
        connect(button("SearchButton", 430 - 80, "Search", "HintSearch"), &QPushButton::clicked,
                this, [this] { SearchPerson(); });
        // Enter in a criterion searches, as the Search button does.
        for (QLineEdit* criterion : {id_, lastName_, firstName_})
            connect(criterion, &QLineEdit::returnPressed, this, [this] { SearchPerson(); });
        NameReportFile();
    }

    void PrintReport() override
    {
        NameReportFile();
        // The ID goes as typed and may be empty.
        IntakeReport::PrintReport(id_->text(), list_, ReportFile(), StatusSink(),
                                  Reports::CurrentContext());
    }

    void ClearCriteria()
    {
        // Only the three criteria are cleared; no search runs.
        id_->clear();
        lastName_->clear();
        firstName_->clear();
    }

    void SearchPerson()
    {
        // The filter is three key:value lines, each value trimmed and each line ending in a
        // newline: ID "12" and first name "Ann" with no last name give
        // "id:12\nfirstname:Ann\nlastname:\n".
        const QString filter = QStringLiteral("id:") + id_->text().trimmed() +
                               QStringLiteral("\nfirstname:") + firstName_->text().trimmed() +
                               QStringLiteral("\nlastname:") + lastName_->text().trimmed() +
                               QLatin1Char('\n');
        // The search runs only while the stored search tests true; it is handed the filter and the
        // three fields.
        if (Search())
            Search()(filter, id_, firstName_, lastName_);
    }

protected:
    QString ReportTitle() const override { return T("IntakeReport", "ReportTitle"); }

private:
    QLineEdit* id_ = nullptr;
    QLineEdit* lastName_ = nullptr;
    QLineEdit* firstName_ = nullptr;
    std::vector<ClientRecord> list_;
};

} // namespace

// Replaces the shared search, so windows already open use the new one at their next search.
void SetPersonSearch(PersonSearch search)
{
    Search() = std::move(search);
}

void OpenForm_IntakeReport()
{
    // One window of this kind at a time: an open one is brought forward instead of a second being
    // made.
    if (Windows::BringToFront(Windows::IntakeReport))
        return;
    (new Window)->show();
}

} // namespace IntakeReport
