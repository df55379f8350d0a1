/*
 * Builds the therapists window on the generic TableWindow. The Definition table gives the columns,
 * controls, positions, list columns and sort passes, and the window subclass adds the heading
 * labels, the masked password, the salutation lookup button and the signature-file button. A save
 * passes through PrepareRecord (confirm and hash the password), StoreValues (copy the record and
 * add the password columns), StillAllowed under the write lock (unique user name, at least one
 * active therapist left) and AfterSave. StoreValues depends on the flags PrepareRecord sets, and
 * StillAllowed reads the copy StoreValues keeps in saved_.
 */
#include "forms/form_therapists.h"

#include "forms/record_table.h"
#include "forms/therapist_records.h"
#include "foundation/languages.h"
#include "foundation/name_order.h"
#include "foundation/settings.h"
#include "foundation/ui/eventloop.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/windows.h"
#include "platform/platform.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace Therapists {

namespace {

using namespace RecordForm;
using R = TherapistRecord;

using Languages::Shared;

// Looks up a text in the "Therapists" language section; Shared covers the "Shared" section.
QString Own(const char* key)
{
    return Languages::Language("Therapists", key);
}

// With NameSortOrder 0 by first name, then by last name; otherwise the other way round. The
// last pass is the main one.
SortPass<R> ByNamePass(bool main)
{
    // The setting is read each time a key is built, not when the pass is made. With NameSortOrder
    // 0, ByNamePass(true) keys on FirstName and ByNamePass(false) on LastName; any other value
    // swaps the two.
    return SortPass<R>::ByKey([main](const R& r, std::string& key) {
        const bool firstNameFirst = Settings::Current().NameSortOrder == 0;
        Lib::AppendNameKeyBytes(QStringView(main == firstNameFirst ? r.FirstName : r.LastName),
                                key);
    });
}

// The signatures group lies 230 pixels below the information group on the form.
constexpr int Signatures = 230;

// Builds an audited line edit for the signatures group, where y is measured from the group's top.
// For example, y 50 places the edit at 280 and its label at 283; the label sits 3 pixels lower, as
// in the information group.
Field<R> Line(const char* column, const char* control, const char* label, int y)
{
    return {.column = QLatin1String(column),
            .kind = LineEdit,
            .control = control,
            .flags = Audited,
            .label = {"Therapists", label},
            .at = {165, Signatures + y, 500, 25},
            .labelAt = {20, Signatures + y + 3, 120, 25}};
}

// Most fields are bound by column name; the password is bound by member because its column holds a
// hash. The list shows seven columns with fixed widths. The title joins the first and last name
// with a space and trims the result, so a record with only a last name gets no leading space.
const Definition<R> Table = {
    .number = Windows::Therapists,
    .module = QStringLiteral("Therapists"),
    .width = 800,
    .height = 600,
    .columns = &TherapistColumns(),
    .auditTable = QStringLiteral("therapists"),
    // In the order of the audit comparison; the mandatory ones in the order of the message.
    .fields = {{.column = "ID",
                .kind = LineEdit,
                .control = "IDField",
                .flags = ShownOnly,
                .label = {"Shared", "TherapistID"},
                .at = {165, 50, 70, 25},
                .labelAt = {20, 53, 120, 25}},
               {.column = "SalutationID",
                .kind = Combo,
                .control = "SalutationCombo",
                .flags = Audited | Lookup,
                .label = {"Shared", "Title"},
                .at = {490, 50, 120, 25}},
               {.column = "FirstName",
                .kind = LineEdit,
                .control = "FirstNameField",
                .flags = Audited | Mandatory | Propercase,
                .label = {"Shared", "FirstName"},
                .at = {165, 100, 140, 25},
                .labelAt = {20, 103, 120, 25}},
               {.column = "LastName",
                .kind = LineEdit,
                .control = "LastNameField",
                .flags = Audited | Mandatory | Propercase,
                .label = {"Shared", "LastName"},
                .at = {165, 150, 140, 25},
                .labelAt = {20, 153, 120, 25}},
               Line("SignatureLine1", "SignatureLine1Field", "Line1", 50),
               Line("SignatureLine2", "SignatureLine2Field", "Line2", 100),
               Line("SignatureLine3", "SignatureLine3Field", "Line3", 150),
               // The user name and the password are never audited.
               {.column = "UserName",
                .kind = LineEdit,
                .control = "UserNameField",
                .flags = Mandatory,
                .label = {"Shared", "UserName"},
                .at = {490, 100, 120, 25},
                .labelAt = {365, 103, 100, 25}},
               // Shown and read, never loaded or written as such: the hash is written instead.
               {.member = &R::Password,
                .kind = LineEdit,
                .control = "PasswordField",
                .flags = Mandatory,
                .label = {"Shared", "Password"},
                .at = {490, 150, 120, 25},
                .name = {"Therapists", "PasswordInfo"}}},
    .list = {{{"Shared", "ID"}, "", 60, "ID"},
             {{"Shared", "FirstName"}, "", 120, "FirstName"},
             {{"Shared", "LastName"}, "", 130, "LastName"},
             {{"Shared", "Title"}, "", 60, "SalutationID"},
             {{"Therapists", "Signature1"}, "", 150, "SignatureLine1"},
             {{"Therapists", "Signature2"}, "", 150, "SignatureLine2"},
             {{"Therapists", "Signature3"}, "", 100, "SignatureLine3"}},
    .sort = {ByNamePass(false), ByNamePass(true)},
    .title = [](const R& r) { return (r.FirstName + QLatin1Char(' ') + r.LastName).trimmed(); }};

class TherapistsWindow final : public TableWindow<R> {
public:
    // The constructor fills the salutation box last, after the combo control already exists in the
    // form.
    TherapistsWindow() : TableWindow(Table)
    {
        setWindowTitle(Own("WindowCaption"));
        Heading()->setText(Own("ThInformation"));
        QLabel* signatures =
            AddLabel("SignaturesHeading", Own("Signatures"), 20, Signatures + 10, 300, 25, false);
        signatures->setFont(Lib::FontBoldLarge());
        AddLabel("PasswordLabel", Shared("Password"), 365, 153, 100, 25);
        PasswordEdit()->setEchoMode(QLineEdit::Password);
        // Edit and New begin at the first name, not at the salutation beside the ID.
        SetFirstField(Edit("FirstNameField"));
        AddLookupButton(QStringLiteral("TitleButton"), {400, 50, 70, 25}, Shared("Title"),
                        Own("MaintSalutations"), QStringLiteral("SAL"));
        auto* file = new QPushButton(Own("SignatureFile"), FormFrame());
        file->setObjectName(QStringLiteral("SignatureFileButton"));
        file->setToolTip(Own("HintSignatureFile"));
        file->setFont(Lib::FontNormal());
        file->setGeometry(165, Signatures + 200, 120, 25);
        // The button calls the namespace-level SelectSignatureFile, so the window keeps no
        // signature state.
        connect(file, &QPushButton::clicked, this, [] { SelectSignatureFile(); });
        TightenFormOnShortScreen(Table.height);

        // The sort marks follow NameSortOrder as it is when the window opens.
        const bool byFirst = Settings::Current().NameSortOrder == 0;
        // With NameSortOrder 0 the headers read "first name *" and "last name **", matching the
        // main (first-name) pass and the secondary pass. The headers are not updated if the
        // setting changes while the window is open.
        SetListHeader(1, Shared("FirstName") + QLatin1String(byFirst ? " *" : " **"));
        SetListHeader(2, Shared("LastName") + QLatin1String(byFirst ? " **" : " *"));
        LoadSalutations();
    }

    // Each reload of the choices refills only the salutation box, the window's only lookup combo.
    void LoadChoices() override { LoadSalutations(); }

    // Turns ReloadLookupCombo's result into the 1 or 0 that the exported LoadSalutations returns.
    int LoadSalutations()
    {
        return ReloadLookupCombo(
                   static_cast<QComboBox*>(Control(QStringLiteral("SalutationCombo"))),
                   QStringLiteral("SAL"), "LoadSalutations")
                   ? 1
                   : 0;
    }

protected:
    // Passes the current record's ID only in EditMode and 0 otherwise, the same convention
    // StillAllowed uses for UserNameTaken on insert.
    bool ValidData() override
    {
        const R* current = List().CurrentRecord();
        const int64_t id = Mode() == EditMode && current ? current->ID : 0;
        const Entries entries{Edit("FirstNameField")->text(), Edit("LastNameField")->text(),
                              Edit("UserNameField")->text(), PasswordEdit()->text()};
        switch (ValidEntries(entries, id)) {
        case Verdict::Valid:
            return true;
        case Verdict::DuplicateUser:
            SetStatusText(QStringLiteral(" ") + Shared("DataNotSaved"));
            Platform::ShowMessage(Shared("InvalidData"), Own("DuplicateUser"),
                                  Platform::Icon::Information);
            return false;
        case Verdict::MissingEntries:
            ShowMandatoryMessage();
            return false;
        }
        // Reached only for a verdict outside the three listed cases.
        return false;
    }

    void AfterLoad(R& record) override { FromStored(record); }

    // The password is confirmed and hashed before the database is touched.
    void PrepareRecord(R& record) override
    {
        // The record's Password is first set to the placeholder, so the typed text reaches the
        // record only through SetPassword. An untouched field leaves newPassword_ false and brings
        // no confirmation prompt. A mismatch sets passwordRefused_, which StoreValues turns into a
        // refused write.
        const bool inserting = Mode() == InsertMode;
        const QString typed = PasswordEdit()->text().trimmed();
        record.Password = PasswordPlaceholder;
        newPassword_ = PasswordChanged(typed, inserting);
        passwordRefused_ = newPassword_ && !PasswordConfirmed(typed);
        if (newPassword_ && !passwordRefused_)
            SetPassword(record, typed, inserting);
    }

    // Returning false when the confirmation failed stops the write. The copy in saved_ is what
    // StillAllowed checks for user-name clashes and active therapists.
    bool StoreValues(const R& record, QStringList& columns, DBLib::Params& values) override
    {
        if (passwordRefused_)
            return false;
        const bool inserting = Mode() == InsertMode;
        saved_ = record;
        AddPassword(record, columns, values, newPassword_, inserting);
        return true;
    }

    // Under the write lock, whatever a second copy of the program stored meanwhile: a user
    // name stays unique, and someone can still log in.
    bool StillAllowed(DBLib::UnitOfWork& work, int64_t id, Write write) override
    {
        // The base checks run first; a refusal there is returned as is, without the checks below.
        if (!TableWindow::StillAllowed(work, id, write))
            return false;
        const int64_t connection = work.Connection();
        // Deletes skip the user-name check. On insert, 0 is passed as the ID, so any existing row
        // with that name counts as taken.
        if (write != Write::Delete && saved_ &&
            UserNameTaken(connection, saved_->UserName, write == Write::Insert ? 0 : id)) {
            work.Rollback();
            SetStatusText(QStringLiteral(" ") + Shared("DataNotSaved"));
            Platform::ShowMessage(Shared("InvalidData"), Own("DuplicateUser"),
                                  Platform::Icon::Information);
            return false;
        }
        const R* stored = List().CurrentRecord();
        // An insert, or a write with no current record, always keeps an active therapist. A delete
        // needs another active therapist. An update compares the stored record with the one being
        // written.
        const bool keeps = write == Write::Insert || !stored ||
                           (write == Write::Delete
                                ? AnotherActiveTherapist(connection, id)
                                : !saved_ || KeepsAnActiveTherapist(connection, *stored, *saved_));
        // The unit of work is rolled back before the message, so nothing from this write stays.
        if (!keeps) {
            work.Rollback();
            ShowMustKeepOne();
        }
        return keeps;
    }

    // No typed password stays in the form once it is stored. The main window's therapist
    // names follow every stored change.
    void AfterSave(bool ok) override
    {
        // After a failed save the typed password stays in the field, so the user can try again.
        if (!ok)
            return;
        PasswordEdit()->setText(PasswordPlaceholder);
        EventLoop::Post(EventLoop::EventTherapistsChanged, Windows::Main);
    }
    void AfterDelete() override
    {
        EventLoop::Post(EventLoop::EventTherapistsChanged, Windows::Main);
    }

    // Returns the first row among the tables in Therapists::References() that names this
    // therapist, if any.
    std::optional<Referrers::Referral> ReferredTo(int64_t connection, int64_t id) override
    {
        return Referrers::FirstOf(connection, Therapists::References(), id);
    }

    void ShowIntegrityViolation() override
    {
        Platform::ShowMessage(Shared("RIViolation"), Shared("RINoDelete"), Platform::Icon::Warning);
    }

    // Ignores the size it is given: the list always takes the same fixed rectangle, 775 (800 minus
    // 25) wide and 470 high.
    QRect ListArea(int width, int height) const override
    {
        (void)width, (void)height;
        return {10, 20, Table.width - 25, 470};
    }

    // Notifies the template picker only when it is open.
    void OnClose() override
    {
        if (Windows::IsOpen(Windows::TemplatePicker))
            EventLoop::Post(EventLoop::EventPersonFormClosed, Windows::TemplatePicker);
    }

private:
    // The cast assumes that the named control was created as a QLineEdit by its field kind.
    QLineEdit* Edit(const char* name) const
    {
        return static_cast<QLineEdit*>(Control(QLatin1String(name)));
    }
    QLineEdit* PasswordEdit() const { return Edit("PasswordField"); }

    static void ShowMustKeepOne()
    {
        Platform::ShowMessage(Shared("Information"), Own("MustKeepOne"),
                              Platform::Icon::Information);
    }

    // The password typed a second time, as typed, must equal the trimmed password.
    static bool PasswordConfirmed(const QString& password)
    {
        // A cancelled box gives an empty string, which matches only when the trimmed password is
        // empty too.
        const std::optional<QString> again = Platform::Get().InputBox(
            Own("ConfirmationRequest"), Own("ReenterPassword"), QString(), true);
        if (again.value_or(QString()) == password)
            return true;
        Platform::ShowMessage(Shared("Error"), Own("PasswordMismatch"),
                              Platform::Icon::Information);
        return false;
    }

    // True when PrepareRecord found a changed or new password; AddPassword uses it to decide
    // whether the hash is written.
    bool newPassword_ = false;
    // Set when the second entry did not match; it makes StoreValues refuse the write.
    bool passwordRefused_ = false;
    std::optional<R> saved_; // the record a save is writing
};

} // namespace

void OpenForm_Therapists()
{
    // Opens the window, or brings up the existing one, through the shared Open helper with the
    // same Definition.
    Open<TherapistsWindow>(Table);
}

int LoadSalutations()
{
    // Finds the window through the window registry; 0 when no therapists window is open.
    auto* window = dynamic_cast<TherapistsWindow*>(Windows::Find(Windows::Therapists));
    return window ? window->LoadSalutations() : 0;
}

void SelectSignatureFile()
{
    // Suggests "signature.png" and limits the dialog to PNG and JPEG files. An empty result means
    // nothing was chosen, and then no message is shown.
    const QString file =
        Platform::Get().OpenFileDialog(Shared("SelectFile"), QStringLiteral("signature.png"),
                                       QStringLiteral("Image files (*.png *.jpg *.jpeg)"));
    if (!file.isEmpty())
        Platform::ShowMessage(Shared("Information"), Shared("FutureFeature"),
                              Platform::Icon::Information);
}

} // namespace Therapists
