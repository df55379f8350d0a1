// The settings window's contents: the record shown in the controls and read back, the lists
// of countries and session types, and the save.
#include "maintenance/form_settings.h"
#include "maintenance/form_settings_window.h"
#include "maintenance/settings_values.h"

#include "foundation/column_rules.h"
#include "foundation/file_seen.h"
#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/lib_db.h"
#include "foundation/mail_account.h"
#include "foundation/settings.h"
#include "foundation/settings_record.h"
#include "foundation/settings_store.h"
#include "foundation/ui/db_combos.h"
#include "foundation/ui/eventloop.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/windows.h"
#include "foundation/upward_calls.h"
#include "platform/platform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

#include <map>
#include <optional>

namespace Settings {

namespace {

using Languages::Language;

void SelectQuietly(QComboBox* list, int index)
{
    const QSignalBlocker blocker(list);
    list->setCurrentIndex(index);
}

QString SelectedText(const QComboBox* list)
{
    return list->currentIndex() < 0 ? QString() : list->currentText();
}

// What a list's choice is kept by as it is read again: its ID, or after a restore put another
// file in place (which may give the ID to another lookup) its ID and its name.
enum class Kept { ById, ByIdAndName };

// Empties the lists, fills each with the lookups of the type in the current language and
// selects again what was selected (nothing when it is gone; a stored country of the other
// language stays). The lists whose choice is not kept lose it; with the texts they held.
std::vector<std::pair<QComboBox*, QString>> ReloadLookupLists(const std::vector<QComboBox*>& lists,
                                                              const char* type,
                                                              const char* procedure,
                                                              Kept kept = Kept::ById)
{
    std::vector<DBLib::KeptSelection> selected;
    std::vector<QString> texts;
    for (QComboBox* list : lists) {
        selected.emplace_back(list);
        texts.push_back(SelectedText(list));
        const QSignalBlocker blocker(list);
        list->clear();
    }
    {
        DBLib::UnitOfWork work({QStringLiteral("Settings"), QLatin1String(procedure)});
        if (!work.Open())
            return {};
        for (QComboBox* list : lists) {
            const QSignalBlocker blocker(list);
            DBLib::LoadLookupCombo(work.Connection(), list, QLatin1String(type));
            list->setCurrentIndex(-1);
        }
    }
    std::vector<std::pair<QComboBox*, QString>> renamed;
    for (size_t i = 0; i < lists.size(); ++i) {
        selected[i].Restore();
        if (kept == Kept::ById || SelectedText(lists[i]) == texts[i])
            continue;
        SelectQuietly(lists[i], -1);
        renamed.emplace_back(lists[i], texts[i]);
    }
    return renamed;
}

void Tick(QCheckBox* box, int64_t value)
{
    box->setChecked(value == 1);
}
int64_t Ticked(const QCheckBox* box)
{
    return box->isChecked() ? 1 : 0;
}

// The entry at the position (none for -1 or a position beyond the list).
void SelectPosition(QComboBox* list, int64_t position)
{
    SelectQuietly(list,
                  position >= 0 && position < list->count() ? static_cast<int>(position) : -1);
}

// The entry whose text is the number; the selection stays when there is none.
void SelectNumber(QComboBox* list, int64_t number)
{
    const int index = list->findText(QString::number(number));
    if (index >= 0)
        SelectQuietly(list, index);
}

// The first entry with the text of the entry that holds the ID. Countries are kept per
// language: a stored country of the other language is added to the list with its language,
// so the settings keep it when saved.
void SelectCountry(QComboBox* list, int64_t id)
{
    DBLib::DropStoredLookups(list);
    const QString text = Lib::GetItemTextByData(list, id);
    SelectQuietly(list, text.isEmpty() ? -1 : list->findText(text));
    if (!text.isEmpty() || id <= 0)
        return;
    DBLib::UnitOfWork work({QStringLiteral("Settings"), QStringLiteral("ShowSettings")},
                           DBLib::UnitOfWork::Opening::ReuseOpen);
    if (work.Open())
        DBLib::ShowStoredLookup(work.Connection(), list, id);
}

int64_t SelectedNumber(const QComboBox* list)
{
    return list->currentIndex() < 0 ? 0 : LeadingNumber(list->currentText());
}

QString Trimmed(const QLineEdit* field)
{
    return field->text().trimmed();
}

void ShowFolder(QLineEdit* field, const QString& folder)
{
    field->setText(folder);
    field->setToolTip(folder);
}

// A folder setting that does not exist is created; one that cannot be becomes empty.
QString EnsureFolder(const QString& folder)
{
    if (folder.trimmed().isEmpty() || QFileInfo(folder).isDir())
        return folder;
    if (Lib::CreatePath(folder))
        return folder;
    Platform::ShowMessage(Language("Shared", "Warning"),
                          Language("Settings", "CreateDirFailed") + QStringLiteral(": ") + folder,
                          Platform::Icon::Warning);
    Platform::ShowMessage(Language("Shared", "Information"), Language("Settings", "UseFullPath"),
                          Platform::Icon::Information);
    return QString();
}

} // namespace

void LoadCountries()
{
    if (SettingsWindow* w = OpenWindow())
        ReloadLookupLists({w->companyCountry, w->defaultCountry}, "COU", "LoadCountries");
}

void LoadSessionTypes()
{
    if (SettingsWindow* w = OpenWindow())
        ReloadLookupLists({w->defaultSessionType}, "SET", "LoadSessionTypes");
}

void SettingsToForm()
{
    SettingsWindow* w = OpenWindow();
    if (!w)
        return;
    const SettingsRecordData r = WithReadableValues(Settings::Current());
    w->companyName->setText(r.CompanyName);
    w->companyAddress->setText(r.CompanyAddress);
    w->companyCity->setText(r.CompanyCity);
    w->companyProvince->setText(r.CompanyProvince);
    w->companyPostal->setText(r.CompanyPostal);
    SelectCountry(w->companyCountry, r.CompanyCountryID);
    w->companyEmail->setText(r.CompanyEmail);
    w->companyPhone->setText(r.CompanyPhone);

    w->taxName->setText(r.TaxName);
    // A number that did not read is shown as stored, for the save to refuse until it is mended.
    const QString storedRate = r.UnreadableText("TaxRate");
    w->taxRate->setText(storedRate.isEmpty() ? Lib::FormatCents(r.TaxRate) : storedRate);
    w->taxID->setText(r.TaxID);
    w->invoiceSlogan->setText(r.InvoiceSlogan);
    w->tagLines[0]->setText(r.TagLine1);
    w->tagLines[1]->setText(r.TagLine2);
    w->tagLines[2]->setText(r.TagLine3);

    Tick(w->autoOpenReports, r.AutoOpenReports);
    Tick(w->pdfWarnings, r.PDFWarnings);
    Tick(w->pdfDeleteOnExit, r.PDFDeleteOnExit);
    SelectNumber(w->titleFontSize, r.TitleFontSize);
    SelectNumber(w->dataFontSize, r.DataFontSize);
    SelectNumber(w->smallFontSize, r.SmallFontSize);
    SelectPosition(w->pdfFormat, r.PDFFormat);
    SelectPosition(w->pdfOrientation, r.PDFOrientation);

    w->defaultCity->setText(r.DefaultCity);
    SelectCountry(w->defaultCountry, r.DefaultCountryID);
    w->defaultProvince->setText(r.DefaultProvince);
    SelectPosition(w->defaultSessionType, r.DefaultSessionType);
    // The duration list holds minutes in steps of 10.
    SelectPosition(w->defaultDuration, r.DefaultDuration >= 0 ? r.DefaultDuration / 10 : -1);
    Tick(w->propercaseStrings, r.PropercaseStrings);
    Tick(w->formatPhoneNumbers, r.FormatPhoneNumbers);
    Tick(w->useClientNaming, r.UseClientNaming);
    Tick(w->logChanges, r.LogChanges);
    SelectNumber(w->guiFontSize, r.GUIFontSize);
    Tick(w->billProviders, r.BillProviders);
    Tick(w->suggestFilenames, r.SuggestFilenames);
    Tick(w->stickyWindows, r.StickyWindows);
    Tick(w->displayPhraseNames, r.DisplayPhraseNames);
    SelectPosition(w->decimalSeparator, r.DecimalSeparator);
    SelectPosition(w->nameSortOrder, r.NameSortOrder);

    ShowFolder(w->dbOverridePath, r.DBOverridePath);
    ShowFolder(w->logPath, r.LogPath);
    ShowFolder(w->pdfOutputPath, r.PDFOutputPath);

    const QString* custom[4] = {&r.CustomField1, &r.CustomField2, &r.CustomField3, &r.CustomField4};
    for (int i = 0; i < 4; ++i)
        w->customFields[i]->setText(*custom[i]);
    const QString* tabs[5] = {&r.NotesTab1, &r.NotesTab2, &r.NotesTab3, &r.NotesTab4, &r.NotesTab5};
    for (int i = 0; i < 5; ++i)
        w->notesTabs[i]->setText(*tabs[i]);

    w->defaultEmail->setText(r.DefaultEmail);
    w->smtpServer->setText(r.SMTPServer);
    // No port (0) shows as an empty field, which a save keeps as no port.
    const QString storedPort = r.UnreadableText("SMTPPort");
    w->smtpPort->setText(!storedPort.isEmpty() ? storedPort
                         : r.SMTPPort == 0     ? QString()
                                               : QString::number(r.SMTPPort));
    Tick(w->useSSL, r.UseSSL);
    w->smtpUser->setText(r.SMTPUser);
    w->smtpPassword->setText(r.SMTPPassword);
}

SettingsRecordData FormToSettings()
{
    // What the window does not show (the language) is stored as a load would read it.
    SettingsRecordData r = WithReadableValues(Settings::Current());
    SettingsWindow* w = OpenWindow();
    if (!w)
        return r;
    r.CompanyName = Trimmed(w->companyName);
    r.CompanyAddress = Trimmed(w->companyAddress);
    r.CompanyCity = Trimmed(w->companyCity);
    r.CompanyCountryID = Lib::GetSelectedItemData(w->companyCountry);
    r.CompanyPostal = Trimmed(w->companyPostal);
    r.CompanyProvince = Trimmed(w->companyProvince);
    r.CompanyEmail = Trimmed(w->companyEmail);
    r.CompanyPhone = Trimmed(w->companyPhone);

    r.TaxName = Trimmed(w->taxName);
    // The save has refused a rate that does not read.
    r.TaxRate = ParseTaxRate(w->taxRate->text()).value_or(r.TaxRate);
    r.TaxID = w->taxID->text();
    r.InvoiceSlogan = DBLib::ReplaceQuotes(Trimmed(w->invoiceSlogan));
    r.TagLine1 = DBLib::ReplaceQuotes(Trimmed(w->tagLines[0]));
    r.TagLine2 = DBLib::ReplaceQuotes(Trimmed(w->tagLines[1]));
    r.TagLine3 = DBLib::ReplaceQuotes(Trimmed(w->tagLines[2]));

    r.AutoOpenReports = Ticked(w->autoOpenReports);
    r.PDFWarnings = Ticked(w->pdfWarnings);
    r.PDFDeleteOnExit = Ticked(w->pdfDeleteOnExit);
    r.PDFFormat = w->pdfFormat->currentIndex();
    r.PDFOrientation = w->pdfOrientation->currentIndex();
    r.TitleFontSize = SelectedNumber(w->titleFontSize);
    r.DataFontSize = SelectedNumber(w->dataFontSize);
    r.SmallFontSize = SelectedNumber(w->smallFontSize);
    r.GUIFontSize = SelectedNumber(w->guiFontSize);
    r.DefaultDuration = SelectedNumber(w->defaultDuration);

    r.DefaultCity = Trimmed(w->defaultCity);
    r.DefaultCountryID = Lib::GetSelectedItemData(w->defaultCountry);
    r.DefaultProvince = Trimmed(w->defaultProvince);
    r.DefaultSessionType = w->defaultSessionType->currentIndex();

    r.FormatPhoneNumbers = Ticked(w->formatPhoneNumbers);
    r.PropercaseStrings = Ticked(w->propercaseStrings);
    r.UseClientNaming = Ticked(w->useClientNaming);
    r.StickyWindows = Ticked(w->stickyWindows);
    r.LogChanges = Ticked(w->logChanges);
    r.BillProviders = Ticked(w->billProviders);
    r.DisplayPhraseNames = Ticked(w->displayPhraseNames);
    r.SuggestFilenames = Ticked(w->suggestFilenames);
    r.DecimalSeparator = w->decimalSeparator->currentIndex();
    r.NameSortOrder = w->nameSortOrder->currentIndex();

    r.DBOverridePath = FolderSetting(w->dbOverridePath->text());
    r.LogPath = FolderSetting(w->logPath->text());
    r.PDFOutputPath = FolderSetting(w->pdfOutputPath->text());
    r.DBOverridePath = EnsureFolder(r.DBOverridePath);
    r.LogPath = EnsureFolder(r.LogPath);
    r.PDFOutputPath = EnsureFolder(r.PDFOutputPath);

    QString* custom[4] = {&r.CustomField1, &r.CustomField2, &r.CustomField3, &r.CustomField4};
    for (int i = 0; i < 4; ++i)
        *custom[i] = Trimmed(w->customFields[i]);
    QString* tabs[5] = {&r.NotesTab1, &r.NotesTab2, &r.NotesTab3, &r.NotesTab4, &r.NotesTab5};
    for (int i = 0; i < 5; ++i)
        *tabs[i] = Trimmed(w->notesTabs[i]);
    r.DefaultEmail = Trimmed(w->defaultEmail);
    r.SMTPServer = Trimmed(w->smtpServer);
    // The save has refused a port that does not read.
    r.SMTPPort = ParsePort(w->smtpPort->text()).value_or(r.SMTPPort);
    // The window's numbers take the place of the texts kept as stored.
    r.Unreadable.erase(QStringLiteral("TaxRate"));
    r.Unreadable.erase(QStringLiteral("SMTPPort"));
    r.SMTPUser = Trimmed(w->smtpUser);
    r.UseSSL = Ticked(w->useSSL);
    // Blanks at either end may belong to the password.
    r.SMTPPassword = w->smtpPassword->text();
    return r;
}

namespace {

// A field whose entry cannot be saved: the refusal naming the field and what it needs, the
// field shown as typed, nothing saved.
bool RefuseField(SettingsWindow* w, QLineEdit* field, const QString& refusal)
{
    Platform::ShowMessage(Language("Shared", "InvalidEntry"), refusal, Platform::Icon::Error);
    w->SetStatus(QLatin1Char(' ') + Language("Settings", "SettingsNotSaved"));
    w->ShowField(field);
    return false;
}

bool RefuseField(SettingsWindow* w, QLineEdit* field, const char* label, const char* needed)
{
    return RefuseField(w, field,
                       Language("Settings", label) + QStringLiteral(": ") +
                           Language("Settings", needed));
}

// The province a new client starts with: a preset of a length the clients' column does not
// take could never be saved with a client.
std::optional<QString> DefaultProvinceRefusal(const QString& preset)
{
    const std::optional<ColumnRules::Length> length =
        ColumnRules::LengthOf(QStringLiteral("Clients"), QStringLiteral("Province"));
    if (preset.isEmpty() || !length || length->Takes(preset))
        return std::nullopt;
    return ColumnRules::Refusal(Language("Shared", "Province"), *length) +
           Language("Settings", "OrNoPresetNotSaved");
}

// After a restore put another file in place of the one the window read: the lists are read
// from the file in place, the entries staying; a country or session type it holds under the
// chosen ID by another name, or not at all, leaves its list, named in a box.
void ReadFileInPlace(SettingsWindow* w)
{
    w->NoteFileRead();
    const QString country = Language("Shared", "Country");
    const std::map<const QComboBox*, QString> what = {
        {w->companyCountry,
         country + QStringLiteral(" (") + Language("Settings", "CompanyData") + QLatin1Char(')')},
        {w->defaultCountry,
         country + QStringLiteral(" (") + Language("Settings", "Defaults") + QLatin1Char(')')},
        {w->defaultSessionType, Language("Shared", "SessionType")}};
    auto gone = ReloadLookupLists({w->companyCountry, w->defaultCountry}, "COU", "LoadCountries",
                                  Kept::ByIdAndName);
    for (auto& type :
         ReloadLookupLists({w->defaultSessionType}, "SET", "LoadSessionTypes", Kept::ByIdAndName))
        gone.push_back(std::move(type));
    QStringList lines;
    for (const auto& [list, text] : gone)
        lines << QStringLiteral(" - ") + what.at(list) + QStringLiteral(": ") + text;
    DBLib::TellChosenNotInRestored(lines);
}

} // namespace

bool SaveSettings()
{
    SettingsWindow* w = OpenWindow();
    if (!w)
        return false;
    // A number that does not read stops the save before the record takes anything of the
    // window.
    if (!ParseTaxRate(w->taxRate->text()))
        return RefuseField(w, w->taxRate, "TaxRate", "InvalidTaxRate");
    if (!ParsePort(w->smtpPort->text()))
        return RefuseField(w, w->smtpPort, "SMTP_Port", "InvalidPort");
    if (const std::optional<QString> refusal = DefaultProvinceRefusal(Trimmed(w->defaultProvince)))
        return RefuseField(w, w->defaultProvince, *refusal);
    // The lists' IDs are those of the file read: into another file nothing is stored.
    if (!w->FileRead().IsInPlace()) {
        DBLib::TellReplaced(Language("Shared", "RestoredMeanwhile"));
        w->SetStatus(QLatin1Char(' ') + Language("Settings", "SettingsNotSaved"));
        ReadFileInPlace(w);
        return false;
    }
    const bool separatorChanged =
        w->decimalSeparator->currentIndex() != Settings::Current().DecimalSeparator;
    const SettingsRecordData record = FormToSettings();
    // The run goes on with the window's settings, also when the table refuses them.
    Settings::Adopt(record);

    bool opened = true;
    bool stored = false;
    {
        // A restore may put another file in place while the save waits for the lock.
        const DBLib::WritesInto intoFileRead(w->FileRead(), DBLib::WritesInto::Entries::Kept);
        DBLib::UnitOfWork work({QStringLiteral("Settings"), QStringLiteral("SaveSettings")});
        if (!work.Open()) {
            opened = false;
            w->SetStatus(QLatin1Char(' ') + Language("Shared", "DBOpenError") +
                         QStringLiteral("\r\n") + DBLib::LastEngineError());
        } else if (StoreSettings(work.Connection(), record)) {
            stored = true;
            w->SetStatus(QLatin1Char(' ') + Language("Settings", "SettingsSaved"));
        } else {
            work.Report(Language("Settings", "SettingsNotSaved"), QString());
            w->SetStatus(QLatin1Char(' ') + Language("Settings", "SettingsNotSaved"));
        }
    }
    // The record holds the new separator whether or not the table took it, and amounts shown
    // are read back with the record's separator: left in the old one, a tax rate of 19.00
    // would read as 1900.00 with the decimal comma.
    if (separatorChanged) {
        w->taxRate->setText(Lib::FormatCents(record.TaxRate));
        EventLoop::Post(EventLoop::EventSettingsChanged, Windows::Settings);
    }
    if (opened)
        Upward::SettingsSaved();
    if (stored)
        w->MarkEntriesUnchanged();
    else if (!w->FileRead().IsInPlace())
        ReadFileInPlace(w);
    return stored;
}

} // namespace Settings
