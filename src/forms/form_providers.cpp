/*
 * Shows the providers as a record table over Providers, left-joined to Lookups so that a provider
 * without a country is still listed; the country name is read from the lookup. The constructor
 * binds name, address and phone formatting to their fields and adds a country lookup button plus
 * the Email and Website buttons. The password goes through three steps. AfterLoad turns the stored
 * text into the readable one and keeps the stored text in StoredPassword. StoreValues protects
 * what is written and remembers it in lastStored_, and AfterSave copies lastStored_ back into the
 * current record.
 */
#include "forms/form_providers.h"

#include "forms/record_table.h"
#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/provider_record.h"
#include "foundation/secret_store.h"
#include "foundation/ui/eventloop.h"
#include "foundation/ui/field_tidying.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/windows.h"
#include "platform/platform.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace Providers {

namespace {

using namespace RecordForm;
using R = ProviderRecord;

using Languages::Shared;

// Builds one line-edit field with a 100 by 25 label at labelAt. A null point, as given for Email
// and Website, yields an empty label rectangle; each of those two gets a button where its label
// would stand.
Field<R> Text(const char* column, const char* control, unsigned flags, TextKey label, QRect at,
              QPoint labelAt, TextKey name = {})
{
    return {.column = QLatin1String(column),
            .kind = LineEdit,
            .control = control,
            .flags = flags,
            .label = label,
            .at = at,
            .labelAt = labelAt.isNull() ? QRect() : QRect(labelAt, QSize(100, 25)),
            .name = name};
}

// Shorthands for the field flags: A is audited, M is audited and mandatory.
const unsigned A = Audited;
const unsigned M = Audited | Mandatory;

// The list is sorted by Name1 alone. The title joins both names and trims, so Name1 "Harbour" with
// an empty Name2 gives "Harbour" rather than "Harbour ". Country is filled only from the join,
// from the lookup's Description.
const Definition<R> Table = {
    .number = Windows::Providers,
    .module = QStringLiteral("Providers"),
    .width = 870,
    .height = 560,
    .columns = &ProviderColumns(),
    .auditTable = QStringLiteral("providers"),
    .from = QStringLiteral("Providers P left join Lookups L on (P.CountryID = L.ID)"),
    .alias = QStringLiteral("P"),
    // In the order of the audit comparison; the mandatory ones in the order of the message.
    .fields = {{.column = "ID",
                .kind = LineEdit,
                .control = "IDField",
                .flags = ShownOnly,
                .label = {"Shared", "ID"},
                .at = {520, 40, 70, 25},
                .labelAt = {410, 43, 100, 25}},
               Text("Name1", "Name1Field", M, {"Shared", "Name1"}, {130, 40, 270, 25}, {20, 43}),
               Text("Name2", "Name2Field", A, {"Shared", "Name2"}, {130, 80, 270, 25}, {20, 83}),
               Text("Address1", "Address1Field", M, {"Shared", "Address1"}, {130, 120, 270, 25},
                    {20, 123}),
               Text("Address2", "Address2Field", A, {"Shared", "Address2"}, {130, 160, 270, 25},
                    {20, 163}),
               Text("City", "CityField", M, {"Shared", "City"}, {520, 80, 300, 25}, {410, 83}),
               Text("Province", "ProvinceField", M | UpperCase | LengthMandatory,
                    {"Shared", "Province"}, {520, 160, 40, 25}, {410, 163},
                    {"Shared", "Province2"}),
               Text("PostalCode", "PostalCodeField", M | UpperCase, {"Shared", "Postal"},
                    {700, 160, 120, 25}, {590, 163}),
               {.column = "CountryID",
                .kind = Combo,
                .control = "CountryCombo",
                .flags = A | Lookup,
                .label = {"Shared", "Country"},
                .at = {520, 120, 300, 25}},
               Text("Phone1", "Phone1Field", A, {"Shared", "Phone1"}, {130, 220, 220, 25},
                    {20, 223}),
               Text("Phone2", "Phone2Field", A, {"Shared", "Phone2"}, {130, 260, 220, 25},
                    {20, 263}),
               Text("Fax", "FaxField", A, {"Shared", "Fax"}, {470, 220, 350, 25}, {360, 223}),
               Text("Email", "EmailField", A, {"Shared", "Email"}, {470, 260, 350, 25}, {}),
               Text("Website", "WebsiteField", A, {"Providers", "Website"}, {130, 300, 220, 25},
                    {}),
               Text("UserName", "UserNameField", A, {"Shared", "UserName"}, {130, 340, 220, 25},
                    {20, 343}),
               // The history shows that the password changed, never a password.
               Text("Password", "PasswordField", A | Masked, {"Shared", "Password"},
                    {130, 380, 220, 25}, {20, 383}),
               Text("CareOf", "CareOfField", A, {"Providers", "CareOf"}, {690, 40, 100, 25},
                    {580, 43}),
               {.column = "Notes",
                .kind = TextEditor,
                .control = "NotesEditor",
                .flags = A,
                .label = {"Shared", "Notes"},
                .at = {470, 300, 350, 130},
                .labelAt = {360, 303, 100, 25}},
               {.column = "Country",
                .member = &R::Country,
                .select = QStringLiteral("L.Description")}},
    .list = {{{"Shared", "ID"}, "", 60, "ID"},
             {{"Shared", "Name1"}, " *", 120, "Name1"},
             {{"Shared", "Name2"}, "", 120, "Name2"},
             {{"Providers", "CareOf"}, "", 100, "CareOf"},
             {{"Shared", "Address1"}, "", 150, "Address1"},
             {{"Shared", "City"}, "", 110, "City"},
             {{"Shared", "Province"}, "", 90, "Province"},
             {{"Shared", "Postal"}, "", -1, "PostalCode"}},
    .sort = {ByName(&R::Name1)},
    .title = [](const R& r) { return (r.Name1 + QLatin1Char(' ') + r.Name2).trimmed(); }};

class ProvidersWindow final : public TableWindow<R> {
public:
    ProvidersWindow() : TableWindow(Table)
    {
        // Proper-case binding for the names, the addresses, care-of and the city.
        for (const char* name : {"Name1Field", "Name2Field", "Address1Field", "Address2Field",
                                 "CareOfField", "CityField"})
            Lib::BindPropercase(Edit(name));
        for (const char* name : {"Phone1Field", "Phone2Field", "FaxField"})
            Lib::BindPhoneFormat(Edit(name));
        QLineEdit* website = Edit("WebsiteField");
        // The tooltip follows the text, so an address longer than the 220-pixel field can still be
        // read in full.
        connect(website, &QLineEdit::textChanged, website,
                [website](const QString& text) { website->setToolTip(text); });
        Edit("PasswordField")->setEchoMode(QLineEdit::Password);

        AddLookupButton(QStringLiteral("CountryButton"), {430, 120, 80, 25}, Shared("Country"),
                        Shared("HintCountry"), QStringLiteral("COU"));
        // Placed at 380, left of the Email field at 470, in the space its missing label leaves;
        // the Website button does the same at 40.
        AddButton("EmailButton", {380, 260, 80, 25}, Shared("Email"),
                  Languages::Language("Providers", "HintSendEmail"), [this] { SendEmail(); });
        AddButton("WebsiteButton", {40, 300, 80, 25}, Languages::Language("Providers", "Website"),
                  Languages::Language("Providers", "HintWebsite"), [this] { VisitWebsite(); });
        LoadCountries();
    }

    void LoadChoices() override { LoadCountries(); }

    bool LoadCountries()
    {
        // Returns ReloadLookupCombo's result, which the free LoadCountries drops.
        return ReloadLookupCombo(static_cast<QComboBox*>(Control(QStringLiteral("CountryCombo"))),
                                 QStringLiteral("COU"), "LoadCountries");
    }

protected:
    void AfterLoad(R& record) override
    {
        // StoredPassword keeps the database text exactly, so StoreValues can write it back
        // unchanged. The field gets the readable text only when Unprotect reports Ok; otherwise it
        // shows empty, which StoreValues treats as keeping the stored value.
        record.StoredPassword = record.Password;
        const SecretStore::Revealed revealed =
            SecretStore::Unprotect(record.Password, SecretStore::OldForm::PlainText);
        record.Password = revealed.status == SecretStore::Status::Ok ? revealed.text : QString();
    }

    bool StoreValues(const R& record, QStringList& columns, DBLib::Params& values) override
    {
        // values is indexed in step with columns, which lists what this write stores; without a
        // Password column there is nothing to protect.
        const qsizetype at = columns.indexOf(QStringLiteral("Password"));
        if (at < 0)
            return true;
        // A stored password that cannot be read back is kept until a new one is typed.
        if (record.Password.isEmpty() && !record.StoredPassword.isEmpty() &&
            SecretStore::Unprotect(record.StoredPassword, SecretStore::OldForm::PlainText).status !=
                SecretStore::Status::Ok) {
            // For example, a stored value that no longer unprotects is shown as an empty field, so
            // saving a change of City writes that stored value back as it is. An empty password
            // typed over a readable one takes the else branch and is protected like any other.
            lastStored_ = record.StoredPassword;
        } else {
            const std::optional<QString> stored = SecretStore::Protect(record.Password);
            if (!stored)
                return false; // never the clear text; the secret store has said why
            lastStored_ = *stored;
        }
        // Overwrites the Password entry of values with the text chosen above.
        values[static_cast<size_t>(at)] = DBLib::Value::Text(lastStored_);
        return true;
    }

    void AfterSave(bool ok) override
    {
        if (!ok)
            return;
        // lastStored_ was set by StoreValues during this save. Copying it into the current record
        // keeps StoredPassword equal to the database, which the next StoreValues relies on when
        // the password cannot be read back.
        if (R* current = List().CurrentRecord())
            current->StoredPassword = lastStored_;
        EventLoop::Post(EventLoop::EventProvidersChanged, Windows::Providers);
    }

    // A deleted provider must leave the clients window's bill-to choice at once.
    void AfterDelete() override
    {
        EventLoop::Post(EventLoop::EventProvidersChanged, Windows::Providers);
    }

    // A provider counts as referred to while a client names it in Clients.BillToID; the first such
    // referral is returned.
    std::optional<Referrers::Referral> ReferredTo(int64_t connection, int64_t id) override
    {
        return Referrers::FirstOf(connection, {{"Clients", "BillToID", Referrers::Kind::Client}},
                                  id);
    }

private:
    // The cast relies on every name passed being a field declared as a LineEdit in the Table.
    QLineEdit* Edit(const char* name) const
    {
        return static_cast<QLineEdit*>(Control(QLatin1String(name)));
    }

    QPushButton* AddButton(const char* name, const QRect& at, const QString& text,
                           const QString& tooltip, std::function<void()> clicked)
    {
        // Parented to the form frame, so at is in frame coordinates and the button goes with the
        // frame. clicked is connected with this as the context, so the handler is dropped with the
        // window.
        auto* button = new QPushButton(text, FormFrame());
        button->setObjectName(QLatin1String(name));
        button->setToolTip(tooltip);
        button->setFont(Lib::FontNormal());
        button->setGeometry(at);
        connect(button, &QPushButton::clicked, this, std::move(clicked));
        return button;
    }

    void VisitWebsite()
    {
        // Trims before checking, so an address of only spaces counts as missing. WebsiteAddress
        // then adds a scheme when needed, and a false result from OpenURL shows an error.
        const QString entered = Edit("WebsiteField")->text().trimmed();
        if (entered.isEmpty()) {
            Platform::ShowMessage(Shared("Information"), Shared("MissingURL"),
                                  Platform::Icon::Information);
            return;
        }
        if (!Lib::OpenURL(WebsiteAddress(entered)))
            Platform::ShowMessage(Shared("Error"), Shared("NoSiteVisit"), Platform::Icon::Error);
    }

    void SendEmail()
    {
        // No mail is sent: an address gives the FutureFeature message and a blank one gives
        // MissingEmail.
        const bool missing = Edit("EmailField")->text().trimmed().isEmpty();
        Platform::ShowMessage(Shared("Information"),
                              missing ? Shared("MissingEmail") : Shared("FutureFeature"),
                              Platform::Icon::Information);
    }

    QString lastStored_;
};

} // namespace

QString WebsiteAddress(const QString& entered)
{
    const QString address = entered.trimmed();
    if (address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
        address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return address;
    return QStringLiteral("http://") + address;
}

void OpenForm_Providers()
{
    Open<ProvidersWindow>(Table);
}

void LoadCountries()
{
    // Nothing happens when no providers window is open.
    if (auto* window = dynamic_cast<ProvidersWindow*>(Windows::Find(Windows::Providers)))
        window->LoadCountries();
}

} // namespace Providers
