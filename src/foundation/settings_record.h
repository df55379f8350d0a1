#pragma once

// The settings' fields, one per key of the Settings table; the run's are owned and lent by
// foundation/settings.h and written by foundation/settings_store.h.

#include <QString>

#include <cstdint>
#include <map>

// Before the settings are loaded every integer is 0, every text empty and Language "EN"; the
// loader supplies the per-key defaults.
struct SettingsRecordData {
    QString CompanyName;
    QString CompanyAddress;
    QString CompanyCity;
    int64_t CompanyCountryID = 0;
    QString CompanyPostal;
    QString CompanyProvince;
    QString CompanyEmail;
    QString CompanyPhone;
    QString DefaultCity;
    int64_t DefaultCountryID = 0;
    QString DefaultProvince;
    int64_t DefaultDuration = 0;
    int64_t DefaultSessionType = 0;
    int64_t NameSortOrder = 0;
    QString TaxID;
    QString TaxName;
    int64_t TaxRate = 0;
    QString InvoiceSlogan;
    QString TagLine1;
    QString TagLine2;
    QString TagLine3;
    int64_t FormatPhoneNumbers = 0;
    int64_t PropercaseStrings = 0;
    int64_t UseClientNaming = 0;
    int64_t StickyWindows = 0;
    int64_t LogChanges = 0;
    int64_t DisplayPhraseNames = 0;
    int64_t SuggestFilenames = 0;
    int64_t DecimalSeparator = 0;
    int64_t BillProviders = 0;
    QString CustomField1;
    QString CustomField2;
    QString CustomField3;
    QString CustomField4;
    QString NotesTab1;
    QString NotesTab2;
    QString NotesTab3;
    QString NotesTab4;
    QString NotesTab5;
    QString DBOverridePath;
    QString LogPath;
    QString PDFOutputPath;
    int64_t AutoOpenReports = 0;
    int64_t PDFWarnings = 0;
    int64_t PDFDeleteOnExit = 0;
    int64_t PDFOrientation = 0;
    int64_t PDFFormat = 0;
    int64_t TitleFontSize = 0;
    int64_t DataFontSize = 0;
    int64_t SmallFontSize = 0;
    int64_t GUIFontSize = 0;
    QString DefaultEmail;
    QString SMTPServer;
    int64_t SMTPPort = 0;
    QString SMTPUser;
    QString SMTPPassword;
    int64_t UseSSL = 0;
    QString Language = QStringLiteral("EN");

    // The stored text of each number typed into the settings window (the tax rate, the mail
    // server's port) that does not read as one, by key; its field holds the key's default
    // meanwhile, which nothing may take for the value. The table keeps the text until the window
    // saves a number in its place.
    std::map<QString, QString> Unreadable;
    // The key's stored text when it did not read as a number; empty when it did.
    QString UnreadableText(const char* key) const
    {
        const auto found = Unreadable.find(QLatin1String(key));
        return found == Unreadable.end() ? QString() : found->second;
    }
};
