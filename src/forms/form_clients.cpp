/*
 * Builds and runs the clients window, a record form whose fields, list columns, groups and
 * standard sort all come from Table. The constructor adds extras the definition does not hold:
 * lookup and action buttons, a read-only age field, a tabbed notes panel and a sort choice in the
 * button bar. Loading has two steps: LoadRecords reads only the list columns of every client, and
 * LoadWholeRecord reads one client in full. Validation checks the fees, then the birth date, and
 * only then the base rules; saving turns the blank bill-to item into a null column. The free
 * functions at the end reach the open window, if there is one, to reload its choices or fees.
 */
#include "forms/form_clients.h"

#include "forms/client_mail.h"
#include "forms/client_rules.h"
#include "forms/form_providers.h"
#include "forms/record_table.h"
#include "foundation/client_record.h"
#include "foundation/crypto.h"
#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/settings.h"
#include "foundation/ui/eventloop.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/windows.h"
#include "platform/platform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeView>

namespace Clients {

namespace {

using namespace RecordForm;
using R = ClientRecord;
using Row = ClientListRow;

using Languages::Shared;

// Looks a key up in the "Clients" section of the language texts; Shared serves the texts common to
// several windows.
QString Text(const char* key)
{
    return Languages::Language("Clients", key);
}

QString Caption()
{
    // Table stores this function and not a text, so the setting is read each time a caption is
    // needed. UseClientNaming 1 picks WindowCaptionC, and any other value picks WindowCaptionP.
    return Text(Settings::Current().UseClientNaming == 1 ? "WindowCaptionC" : "WindowCaptionP");
}

QString Today()
{
    // Gives the ISO form that CheckBirthDate and AgeText take, and that ClearForm writes into the
    // birth-date field.
    return Platform::Today().toString(Qt::ISODate);
}

// These values are the indices of Table.groups and follow its order. Field::group and GroupFrame
// both take them.
enum GroupIndex : int { AddressGroup, CommunicationGroup, OtherGroup, CustomGroup, NotesGroup };

// A field of a group; the label, when it has a place, sits 3 pixels lower than the field.
Field<R> In(int group, const char* column, Kind kind, const char* control, unsigned flags,
            TextKey label, QRect at, QRect labelAt = {}, TextKey name = {})
{
    // These are designated initializers, so the members must stay in Field's declaration order or
    // the code does not compile.
    return {.column = QLatin1String(column),
            .kind = kind,
            .control = control,
            .flags = flags,
            .label = label,
            .at = at,
            .labelAt = labelAt,
            .name = name,
            .group = group};
}

// A null labelAt gives an empty label rect. Otherwise the label is labelWidth by 25 pixels at
// labelAt: {20, 43} gives a 100×25 label at x 20, y 43, beside a field at y 40.
Field<R> Line(int group, const char* column, const char* control, unsigned flags, TextKey label,
              QRect at, QPoint labelAt = {}, int labelWidth = 100)
{
    return In(group, column, LineEdit, control, flags, label, at,
              labelAt.isNull() ? QRect() : QRect(labelAt, QSize(labelWidth, 25)));
}

// Check boxes get only the LabelLeft flag, so none of them is mandatory.
Field<R> Check(int group, const char* column, const char* control, TextKey label, QRect at,
               QRect labelAt)
{
    return In(group, column, CheckBox, control, LabelLeft, label, at, labelAt);
}

// Fees sit in the Other group with the Money flag. Their label texts come from the Clients
// section, in 80-pixel-wide labels.
Field<R> Fee(const char* column, const char* control, const char* key, QRect at, QPoint labelAt)
{
    return In(OtherGroup, column, LineEdit, control, Money, {"Clients", key}, at,
              QRect(labelAt, QSize(80, 25)));
}

// Notes have no label and a fixed starting rect. BuildNotes moves each editor onto its own tab
// page, and its page's onResize sizes it from then on.
Field<R> Note(const char* column, const char* control)
{
    return In(NotesGroup, column, TextEditor, control, 0, {}, {5, 5, 100, 90});
}

Row RowOf(const R& r)
{
    return Row::Of(r);
}

// Only ID and the seven columns the list holds are set; every other member keeps its default
// value.
R RecordOf(const Row& row)
{
    R r;
    r.ID = row.ID;
    r.FirstName = row.Text(Row::FirstName);
    r.LastName = row.Text(Row::LastName);
    r.Address1 = row.Text(Row::Address1);
    r.City = row.Text(Row::City);
    r.Province = row.Text(Row::Province);
    r.PostalCode = row.Text(Row::PostalCode);
    r.Email = row.Text(Row::Email);
    return r;
}

// A list cell decodes only its own column, when the row is shown.
template <Row::Column Column> QString Cell(const Row& row)
{
    return row.Text(Column);
}

QString IdCell(const Row& row)
{
    return QString::number(row.ID);
}

// Short names for the flags combined in the field list below, as in M | P for a mandatory field in
// proper case.
const unsigned M = Mandatory;
const unsigned P = Propercase;

// Mandatory fields in the order in which the message names them.
const Definition<R, Row> Table = {
    .number = Windows::Clients,
    .module = QStringLiteral("Clients"),
    .caption = Caption,
    .width = 1050,
    .height = 900,
    .columns = &ClientColumns(),
    .fields = {In(AddressGroup, "ID", LineEdit, "IDField", ShownOnly, {"Shared", "ID"},
                  {520, 40, 70, 25}, {410, 43, 100, 25}),
               Line(AddressGroup, "FirstName", "FirstNameField", M | P, {"Shared", "FirstName"},
                    {130, 40, 270, 25}, {20, 43}),
               Line(AddressGroup, "LastName", "LastNameField", M | P, {"Shared", "LastName"},
                    {130, 80, 270, 25}, {20, 83}),
               Line(AddressGroup, "Address1", "Address1Field", M | P, {"Shared", "Address1"},
                    {130, 120, 270, 25}, {20, 123}),
               Line(AddressGroup, "City", "CityField", M | P, {"Shared", "City"},
                    {520, 80, 395, 25}, {410, 83}),
               In(AddressGroup, "Province", LineEdit, "ProvinceField", M | UpperCase,
                  {"Shared", "Province"}, {520, 160, 40, 25}, {410, 163, 100, 25},
                  {"Shared", "Province2"}),
               Line(AddressGroup, "PostalCode", "PostalCodeField", M | UpperCase,
                    {"Shared", "Postal"}, {690, 160, 90, 25}, {580, 163}),
               In(AddressGroup, "CountryID", Combo, "CountryCombo", M | Lookup,
                  {"Shared", "Country"}, {520, 120, 260, 25}),
               In(OtherGroup, "GenderID", Combo, "GenderCombo", M | Lookup, {"Shared", "Gender"},
                  {130, 80, 100, 25}),
               In(OtherGroup, "SalutationID", Combo, "SalutationCombo", M | Lookup,
                  {"Shared", "Title"}, {335, 80, 70, 25}),
               In(AddressGroup, "Intakedate", DateEdit, "IntakeDatePicker", M,
                  {"Shared", "IntakeDate"}, {810, 40, 105, 25}, {690, 43, 110, 25}),
               In(OtherGroup, "Birthdate", LineEdit, "BirthDateField", M, {"Shared", "BirthDate"},
                  {130, 40, 105, 25}, {20, 43, 100, 25}, {"Clients", "BirthDateHelp"}),
               Line(AddressGroup, "Address2", "Address2Field", P, {"Shared", "Address2"},
                    {130, 160, 270, 25}, {20, 163}),
               Check(AddressGroup, "Is_Active", "ActiveCheck", {"Shared", "Active"},
                     {620, 40, 20, 25}, {640, 43, 100, 25}),

               Line(CommunicationGroup, "HomePhone", "HomePhoneField", Phone,
                    {"Shared", "HomePhone"}, {130, 40, 220, 25}, {20, 43}),
               Check(CommunicationGroup, "HomePhoneSafe", "HomeSafeCheck", {"Shared", "Safe"},
                     {360, 40, 15, 25}, {380, 43, 55, 25}),
               Line(CommunicationGroup, "WorkPhone", "WorkPhoneField", Phone,
                    {"Shared", "WorkPhone"}, {130, 80, 220, 25}, {20, 83}),
               Check(CommunicationGroup, "WorkPhoneSafe", "WorkSafeCheck", {"Shared", "Safe"},
                     {360, 80, 15, 25}, {380, 83, 55, 25}),
               Line(CommunicationGroup, "OtherPhone", "OtherPhoneField", Phone,
                    {"Shared", "OtherPhone"}, {550, 40, 190, 25}, {440, 43}),
               Check(CommunicationGroup, "OtherPhoneSafe", "OtherSafeCheck", {"Shared", "Safe"},
                     {750, 40, 15, 25}, {770, 43, 55, 25}),
               Check(CommunicationGroup, "EmailOptedIn", "OptedInCheck", {"Clients", "OptedIn"},
                     {850, 40, 15, 25}, {870, 43, 140, 25}),
               Line(CommunicationGroup, "Email", "EmailField", 0, {"Shared", "Email"},
                    {550, 80, 430, 25}),

               In(OtherGroup, "BillToID", Combo, "BillToCombo", 0, {"Shared", "Provider"},
                  {515, 40, 110, 25}),
               Line(OtherGroup, "ReferredBy", "ReferredByField", 0, {"Shared", "ReferredBy"},
                    {740, 40, 240, 25}, {630, 43}, 100),
               Line(OtherGroup, "BillToRef", "BillToRefField", 0, {"Shared", "ProvRefAbbr"},
                    {515, 80, 110, 25}, {425, 83}, 80),
               In(OtherGroup, "Physician", TextEditor, "PhysicianEditor", 0,
                  {"Shared", "Physician"}, {740, 80, 240, 70}, {640, 83, 90, 25}),
               Fee("Fee1Cents", "Fee1Field", "Fee1", {130, 120, 100, 25}, {40, 123}),
               Fee("Fee2Cents", "Fee2Field", "Fee2", {335, 120, 70, 25}, {245, 123}),
               Fee("Fee3Cents", "Fee3Field", "Fee3", {515, 120, 110, 25}, {425, 123}),

               Line(CustomGroup, "Custom1", "Custom1Field", 0, {"Shared", "Custom1"},
                    {170, 40, 300, 25}, {60, 43}),
               Line(CustomGroup, "Custom2", "Custom2Field", 0, {"Shared", "Custom2"},
                    {170, 80, 300, 25}, {60, 83}),
               Line(CustomGroup, "Custom3", "Custom3Field", 0, {"Shared", "Custom3"},
                    {670, 40, 310, 25}, {560, 43}),
               Line(CustomGroup, "Custom4", "Custom4Field", 0, {"Shared", "Custom4"},
                    {670, 80, 310, 25}, {560, 83}),

               Note("Contacts", "ContactsEditor"),
               Note("Family", "FamilyEditor"),
               Note("Medical", "MedicalEditor"),
               Note("Concerns", "ConcernsEditor"),
               Note("Issues", "IssuesEditor"),
               Note("Notes1", "Notes1Editor"),
               Note("Notes2", "Notes2Editor"),
               Note("Notes3", "Notes3Editor"),
               Note("Notes4", "Notes4Editor"),
               Note("Notes5", "Notes5Editor")},
    .list = {{{"Shared", "ID"}, "", 60, "ID", IdCell},
             {{"Shared", "LastName"}, "", 150, "LastName", Cell<Row::LastName>},
             {{"Shared", "FirstName"}, "", 100, "FirstName", Cell<Row::FirstName>},
             {{"Shared", "Address"}, "", -1, "Address1", Cell<Row::Address1>},
             {{"Shared", "City"}, "", 100, "City", Cell<Row::City>},
             {{"Shared", "Province"}, "", 90, "Province", Cell<Row::Province>},
             {{"Shared", "Postal"}, "", 80, "PostalCode", Cell<Row::PostalCode>},
             {{"Shared", "Email"}, "", 200, "Email", Cell<Row::Email>}},
    .sort = StandardOrder(),
    .groups = {{"AddressGroup", {"Shared", "Address"}, 190},
               {"CommunicationGroup", {"Shared", "Communication"}, 120},
               {"OtherGroup", {"Clients", "Other"}, 160},
               {"CustomGroup", {"Shared", "CustomFields"}, 120},
               {"NotesGroup", {}, -1}},
    .rowOf = RowOf,
    .recordOf = RecordOf};

// The note tabs: the editor, and the caption's text key or the setting that replaces it.
struct NoteTab {
    const char* editor;
    const char* key;
    // A pointer to a SettingsRecordData member. It is null for the first five tabs, whose captions
    // always come from key.
    QString SettingsRecordData::*setting;
};

// Keeps the order of the Note fields in Table, which is also the tab order. Each editor name must
// match a Note control's name, since BuildNotes looks the editor up by it.
const NoteTab NoteTabs[] = {{"ContactsEditor", "Emergency", nullptr},
                            {"FamilyEditor", "Family", nullptr},
                            {"MedicalEditor", "Medical", nullptr},
                            {"ConcernsEditor", "Concerns", nullptr},
                            {"IssuesEditor", "IntakeIssues", nullptr},
                            {"Notes1Editor", "Tab1", &SettingsRecordData::NotesTab1},
                            {"Notes2Editor", "Tab2", &SettingsRecordData::NotesTab2},
                            {"Notes3Editor", "Tab3", &SettingsRecordData::NotesTab3},
                            {"Notes4Editor", "Tab4", &SettingsRecordData::NotesTab4},
                            {"Notes5Editor", "Tab5", &SettingsRecordData::NotesTab5}};

// TableWindow runs the shared record-form behaviour from Table; this class adds the client
// controls and takes part through the overrides below.
class ClientsWindow final : public TableWindow<R, Row> {
public:
    // The order matters. LoadProviders must run before FillBillTo, which fills the combo from
    // providers_. BuildExtras creates age_, which ClearForm and ShowAge write. BuildNotes takes
    // the Note editors that the base built from Table.
    ClientsWindow() : TableWindow(Table)
    {
        AllowResize(1050, 900);
        ReachPanelToButtonBar();
        // No wider than the designed 1050 pixels.
        setMaximumWidth(1050);
        // Set before the window is shown: changing the flags of a shown window hides it.
        setWindowFlag(Qt::WindowMinimizeButtonHint, true);
        setWindowFlag(Qt::WindowMaximizeButtonHint, true);
        LoadProviders();
        BuildExtras();
        BuildNotes();
        TightenFormOnShortScreen(Table.height);
        BuildSortChoice();
        LoadCountries();
        LoadGenders();
        LoadSalutations();
        FillBillTo();
    }

    // --- the reloads the program's events call ---
    void LoadCountries() { LoadLookups("CountryCombo", "COU", "LoadCountries"); }
    void LoadGenders() { LoadLookups("GenderCombo", "GEN", "LoadGenders"); }
    void LoadSalutations() { LoadLookups("SalutationCombo", "SAL", "LoadSalutations"); }

    // Re-reads providers_ before refilling the combo, which keeps the selected provider whenever
    // it is still in the new list.
    void ReloadProviderCombo()
    {
        LoadProviders();
        FillBillTo();
    }

    void RefreshFees() { RefreshAmounts(); }

    // Reloads every choice the form draws from a table: the three lookups, then the providers.
    void LoadChoices() override
    {
        LoadCountries();
        LoadGenders();
        LoadSalutations();
        ReloadProviderCombo();
    }

    // The combo index is the SortOrder value, because BuildSortChoice adds the items in that
    // order. The sort starts from the list's present order, so rows equal on every key keep their
    // relative places.
    void SortOrderChanged()
    {
        const int order = sortCombo_->currentIndex();
        List().StableSort(SortPasses(order));
        const SortMarks marks = MarksOf(order);
        // Columns 1, 2 and 7 of Table.list are the last-name, first-name and e-mail columns, whose
        // titles carry the marks.
        SetListHeader(1, Shared("LastName") + QLatin1String(marks.lastName));
        SetListHeader(2, Shared("FirstName") + QLatin1String(marks.firstName));
        SetListHeader(7, Shared("Email") + QLatin1String(marks.email));
        FillListView();
        // Restores the current record's selection after the reorder, but only while the list tab
        // is in front.
        if (CurrentTab() == ListTab)
            SelectRowAndFocus(Records().Current());
    }

protected:
    // Returns the number of rows loaded, and 0 when the connection or the query fails. The list is
    // cleared first, so any failure leaves it empty.
    int LoadRecords() override
    {
        NoteFileRead();
        List().Clear();
        std::vector<Row> loaded;
        {
            // The unit of work lives only inside these braces, so it ends before the list is
            // filled and sorted.
            DBLib::UnitOfWork work({ModuleName(), QStringLiteral("LoadRecords")});
            if (!work.Open())
                return 0;
            QString error;
            // Only what the list shows and sorts by: a long list opens at once, and a client
            // is read whole when it is shown or edited.
            if (LoadClientList(work.Connection(), loaded, &error) < 0) {
                work.Report(Shared("QueryError"), error);
                return 0;
            }
        }
        // The new rows are sorted in the standard order, whatever order the sort combo showed
        // before.
        List().Records() = std::move(loaded);
        List().StableSort(Table.sort);
        // The combo is reset to match the standard order. Its signal is blocked so that
        // SortOrderChanged does not sort the list a second time.
        const QSignalBlocker blocker(sortCombo_);
        sortCombo_->setCurrentIndex(LastNameOrder);
        return List().Count();
    }

    // Reads the whole client for record.ID into record, opened with ReuseOpen. The result is true
    // only when exactly one row was found: no row gives false, and a failed query (negative) is
    // reported and gives false as well.
    bool LoadWholeRecord(R& record) override
    {
        DBLib::UnitOfWork work({ModuleName(), QStringLiteral("DisplayRecord")},
                               DBLib::UnitOfWork::Opening::ReuseOpen);
        if (!work.Open())
            return false;
        QString error;
        // Joined loosely, so that a client whose lookup is gone can still be mended.
        const int64_t found = LoadClient(work.Connection(), record.ID, record, &error);
        if (found < 0)
            work.Report(Shared("QueryError"), error);
        return found == 1;
    }

    void DisplayRecord() override
    {
        // ShowAge runs after the base display, since it reads the current record.
        TableWindow::DisplayRecord();
        ShowAge();
    }

    // A cleared form shows today's date in both date entries and no age. A birth date left at
    // today gives an age of 0, under YoungestAge, so ValidData refuses it until it is changed.
    void ClearForm() override
    {
        TableWindow::ClearForm();
        Edit("BirthDateField")->setText(Today());
        Control<QDateEdit>("IntakeDatePicker")->setDate(Platform::Today());
        age_->clear();
    }

    // Settings defaults follow the base's new record: Active checked, city and province when they
    // are set, and the country only when its setting is positive and the combo holds items.
    void NewRecord() override
    {
        TableWindow::NewRecord();
        Control<QCheckBox>("ActiveCheck")->setChecked(true);
        if (!Settings::Current().DefaultCity.isEmpty())
            Edit("CityField")->setText(Settings::Current().DefaultCity);
        if (!Settings::Current().DefaultProvince.isEmpty())
            Edit("ProvinceField")->setText(Settings::Current().DefaultProvince);
        auto* country = Control<QComboBox>("CountryCombo");
        if (Settings::Current().DefaultCountryID > 0 && country->count() > 0)
            Lib::SelectItemByData(country, Settings::Current().DefaultCountryID);
        FocusFirstField();
        // Runs last, after every default is in place.
        MarkEntriesUnchanged();
    }

    bool ValidData() override
    {
        // The fees first: each fee the window takes is written back as the amount it holds, in
        // the separator of the setting, and stays so even when a later check fails; a refused
        // one stays as typed, and the first is refused with its reason, as every fee entry
        // refuses it.
        for (const char* name : {"Fee1Field", "Fee2Field", "Fee3Field"}) {
            QLineEdit* fee = Edit(name);
            const Lib::FeeReading reading = Lib::ReadFee(fee->text());
            if (reading.problem == Lib::FeeProblem::None)
                fee->setText(Lib::FormatCentsGrouped(reading.cents));
        }
        // A separate pass, so that a refused fee does not stop the valid fees after it from being
        // rewritten. Each text is read again here, after the rewrite.
        for (const char* name : {"Fee1Field", "Fee2Field", "Fee3Field"}) {
            QLineEdit* fee = Edit(name);
            const QString refusal = Lib::FeeRefusal(Lib::ReadFee(fee->text()).problem);
            if (!refusal.isEmpty()) {
                SetStatusText(QLatin1Char(' ') + Shared("DataNotSaved"));
                Platform::ShowMessage(Shared("InvalidData"), refusal, Platform::Icon::Information);
                fee->setFocus();
                return false;
            }
        }
        QLineEdit* birthDate = Edit("BirthDateField");
        // The text is trimmed first. A text that is not a real date shows InvalidBirthdate; an age
        // under 2 or over 105 shows InvalidAge.
        const BirthDateCheck check = CheckBirthDate(birthDate->text().trimmed(), Today());
        if (check != BirthDateCheck::Valid) {
            Platform::ShowMessage(
                Shared("InvalidData"),
                Text(check == BirthDateCheck::Invalid ? "InvalidBirthdate" : "InvalidAge"),
                Platform::Icon::Error);
            birthDate->setFocus();
            return false;
        }
        // The base checks run only once the fees and the birth date pass.
        return TableWindow::ValidData();
    }

    // The blank bill-to item stands for no provider.
    bool StoreValues(const R& record, QStringList& columns, DBLib::Params& values) override
    {
        // columns and values run in parallel, so the column's index is also its value's index.
        // When BillToID is not among the columns, nothing changes.
        const qsizetype at = columns.indexOf(QStringLiteral("BillToID"));
        if (at >= 0 && record.BillToID == -1)
            values[static_cast<size_t>(at)] = DBLib::Value::Null();
        return true;
    }

    void AfterSave(bool ok) override
    {
        // Only a successful save refreshes the age, since the birth date may have changed.
        if (ok)
            ShowAge();
    }

    std::optional<Referrers::Referral> ReferredTo(int64_t connection, int64_t id) override
    {
        // Names the first row that refers to the client. Clients::ReferredTo only answers whether
        // any row does.
        return Referrers::FirstOf(connection, Clients::References(), id);
    }

    // The provider billed, beside the lookups.
    std::vector<Named> NamedRows() const override
    {
        std::vector<Named> named = TableWindow::NamedRows();
        auto* billTo = Control<QComboBox>("BillToCombo");
        const int64_t provider = Lib::GetSelectedItemData(billTo);
        // Only a positive provider ID is added, so the blank item's -1 is left out.
        if (provider > 0)
            named.push_back({QStringLiteral("Providers"), provider, Shared("Provider"),
                             billTo->currentText(), billTo});
        return named;
    }

    // A provider gone stays out of the bill-to choice when it is filled again.
    void TakeOutGone(const std::vector<Named>& gone) override
    {
        // Pruning providers_ as well keeps FillBillTo, which refills the combo from that vector,
        // from bringing the provider back.
        TableWindow::TakeOutGone(gone);
        for (const Named& named : gone)
            if (named.table == QLatin1String("Providers"))
                std::erase_if(providers_, [&named](const DBLib::IDTextEntry& provider) {
                    return provider.ID == named.id;
                });
    }

    void LayoutForm(int width, int height) override
    {
        TableWindow::LayoutForm(width, height);
        // The notes fill their group (each note its tab page); the address column takes
        // what the list leaves.
        QWidget* group = GroupFrame(NotesGroup);
        // Insets the panel 10 pixels on each side and 15 in height, never below 0. A 900×200 group
        // gives an 880×185 panel.
        notes_->setGeometry(10, 10, group->width() - 20, std::max(0, group->height() - 15));
        // Column 3, the address column, takes the width the others leave, and never less than 40
        // pixels. Width 1050 gives 266.
        ListView()->setColumnWidth(3, std::max(40, width - 784));
    }

    // The mail to the client goes with the window: what was typed into it is asked about first.
    bool MayCloseFrame() override { return MayCloseSendMail() && TableWindow::MayCloseFrame(); }

    void OnClose() override
    {
        // Closes the mail without asking again, since MayCloseFrame holds the question. An open
        // template picker is then told that this form closed.
        CloseSendMail();
        if (Windows::IsOpen(Windows::TemplatePicker))
            EventLoop::Post(EventLoop::EventPersonFormClosed, Windows::TemplatePicker);
    }

private:
    QLineEdit* Edit(const char* name) const { return Control<QLineEdit>(name); }

    void BuildExtras()
    {
        QWidget* address = GroupFrame(AddressGroup);
        QWidget* communication = GroupFrame(CommunicationGroup);
        QWidget* other = GroupFrame(OtherGroup);
        AddLookupButton(QStringLiteral("CountryButton"), {430, 120, 80, 25}, Shared("Country"),
                        Shared("HintCountry"), QStringLiteral("COU"), address);
        AddButton(
            QStringLiteral("EmailButton"), {460, 80, 80, 25}, Shared("Email"), Text("HintSend"),
            [this] { OpenSendMail(Edit("EmailField")->text(), this); }, communication);
        AddButton(
            QStringLiteral("ProviderButton"), {425, 40, 80, 25}, Shared("Provider"),
            Text("HintProvider"), [] { Providers::OpenForm_Providers(); }, other);
        AddLookupButton(QStringLiteral("GenderButton"), {30, 80, 90, 25}, Shared("Gender"),
                        Text("HintGender"), QStringLiteral("GEN"), other);
        AddLookupButton(QStringLiteral("TitleButton"), {245, 80, 80, 25}, Shared("Title"),
                        Text("HintTitle"), QStringLiteral("SAL"), other);

        AddLabel("CurrentAgeLabel", Text("CurrentAge"), 245, 43, 80, 25, true, other);
        age_ = AddLineEdit(QStringLiteral("AgeField"), {335, 40, 70, 25}, other);
        // Read-only and disabled, so only ShowAge and ClearForm write it.
        age_->setReadOnly(true);
        age_->setEnabled(false);
        Edit("BirthDateField")->setToolTip(Shared("HintDateFormat"));

        // Custom captions from the settings replace the label texts, cut to 20 characters; an
        // empty setting keeps the label as it is. The labels are found by the object names
        // Custom1Label to Custom4Label.
        const QString* captions[] = {
            &Settings::Current().CustomField1, &Settings::Current().CustomField2,
            &Settings::Current().CustomField3, &Settings::Current().CustomField4};
        for (int n = 1; n <= 4; ++n)
            if (!captions[n - 1]->isEmpty())
                findChild<QLabel*>(QStringLiteral("Custom%1Label").arg(n))
                    ->setText(captions[n - 1]->left(20));
    }

    void BuildNotes()
    {
        notes_ = new QTabWidget(GroupFrame(NotesGroup));
        notes_->setObjectName(QStringLiteral("NotesPanel"));
        notes_->setGeometry(10, 10, 1000, 130);
        for (const NoteTab& tab : NoteTabs) {
            auto* page = new Page;
            page->setObjectName(QLatin1String(tab.editor) + QStringLiteral("Page"));
            QTextEdit* editor = Control<QTextEdit>(tab.editor);
            // Re-parents the editor onto its own page.
            editor->setParent(page);
            editor->move(5, 5);
            page->onResize = [this, editor](int, int height) {
                // Keeps the editor 14 pixels narrower than the panel and 10 shorter than the page,
                // never below 0.
                editor->resize(notes_->width() - 14, std::max(0, height - 10));
            };
            // Only a non-empty setting replaces the key's text. When NotesTab1 is empty, for
            // example, the tab shows Shared("Tab1").
            const QString setting = tab.setting ? Settings::Current().*tab.setting : QString();
            const QString caption = setting.isEmpty() ? Shared(tab.key) : setting;
            // The caption is padded with one space on each side.
            notes_->addTab(page, QLatin1Char(' ') + caption + QLatin1Char(' '));
        }
    }

    void BuildSortChoice()
    {
        QWidget* bar = ButtonBarWidget();
        auto* label = new QLabel(Shared("SortBy"), bar);
        label->setObjectName(QStringLiteral("SortByLabel"));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setGeometry(590, 8, 70, 20);
        sortCombo_ = new QComboBox(bar);
        sortCombo_->setObjectName(QStringLiteral("SortCombo"));
        sortCombo_->setToolTip(Shared("ChangeSort"));
        sortCombo_->setGeometry(670, 5, 180, 25);
        Lib::StyleCombo(sortCombo_);
        // The items are added in SortOrder order, so an item's index is its order value.
        sortCombo_->addItems({Shared("FirstNameSort"), Shared("LastNameSort"), Text("EmailSort")});
        // Set before connect, so this first choice sorts nothing.
        sortCombo_->setCurrentIndex(LastNameOrder);
        connect(sortCombo_, &QComboBox::currentIndexChanged, this, [this] { SortOrderChanged(); });
    }

    void LoadLookups(const char* combo, const char* type, const char* procedure)
    {
        ReloadLookupCombo(Control<QComboBox>(combo), QLatin1String(type), procedure);
    }

    void LoadProviders()
    {
        DBLib::UnitOfWork work({ModuleName(), QStringLiteral("LoadProviders")});
        if (!work.Open())
            return;
        DBLib::LoadStringsFromTable(work.Connection(), QStringLiteral("Providers"),
                                    QStringLiteral("Name1"), QStringLiteral("Name1"), providers_);
    }

    // One item per provider, then the blank item that stands for none; the selection kept.
    void FillBillTo()
    {
        auto* combo = Control<QComboBox>("BillToCombo");
        // The selection is remembered before clear(), which removes it.
        const int64_t selected = Lib::GetSelectedItemData(combo);
        combo->clear();
        for (const auto& provider : providers_)
            combo->addItem(provider.Text, QVariant::fromValue<qint64>(provider.ID));
        combo->addItem(QStringLiteral(" "), QVariant::fromValue<qint64>(-1));
        // No item is selected before the search. If SelectItemByData does not find the old
        // provider, no item is selected, rather than the first item filled in.
        combo->setCurrentIndex(-1);
        Lib::SelectItemByData(combo, selected);
    }

    void ShowAge()
    {
        const R* current = Current();
        // With no current record the age is left empty.
        age_->setText(current ? AgeText(current->BirthDate, Today()) : QString());
    }

    QComboBox* sortCombo_ = nullptr;
    QTabWidget* notes_ = nullptr;
    QLineEdit* age_ = nullptr;
    // The providers as last read. FillBillTo builds the combo from it, and TakeOutGone prunes it.
    std::vector<DBLib::IDTextEntry> providers_;
};

// Runs a reload on the open window; nothing when it is closed.
void OnOpenWindow(void (ClientsWindow::*reload)())
{
    // dynamic_cast gives null for a null pointer and for a window of that number that is not a
    // ClientsWindow; no reload runs in either case.
    if (auto* window = dynamic_cast<ClientsWindow*>(Windows::Find(Windows::Clients)))
        (window->*reload)();
}

} // namespace

void OpenForm_Clients()
{
    Open<ClientsWindow>(Table);
}

void LoadCountries()
{
    OnOpenWindow(&ClientsWindow::LoadCountries);
}
void LoadGenders()
{
    OnOpenWindow(&ClientsWindow::LoadGenders);
}
void LoadSalutations()
{
    OnOpenWindow(&ClientsWindow::LoadSalutations);
}
void ReloadProviderCombo()
{
    OnOpenWindow(&ClientsWindow::ReloadProviderCombo);
}
void RefreshFees()
{
    OnOpenWindow(&ClientsWindow::RefreshFees);
}

} // namespace Clients
