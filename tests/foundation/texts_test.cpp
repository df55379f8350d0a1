/*
 * Checks the built-in English and German text tables, the help pages and the sources' lookups
 * against each other. Entries walks a table of TextPair rows up to its _END_ row and tags each row
 * with the current _GROUP_, and KeySet turns those rows into a multiset of upper-cased (group,
 * key) pairs that most tests compare or search. A small scanner reads every .cpp and .h file under
 * src: a regex finds each Languages::Language or T call, Arguments splits its bracketed argument
 * list, and Literal keeps only string-literal arguments. The tests that compare looked-up wording
 * set settings.Language first, then call Languages::LoadLanguage, and only then call
 * Languages::Language.
 */
#include "foundation/languages.h"
#include "foundation/makedb.h"
#include "foundation/settings_record.h"
#include "resources/texts.h"
#include "support/fixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

namespace {

// One row of a table with the group it falls under; Entries fills group and key upper-cased and
// decodes text from UTF-8.
struct Entry {
    // Upper-cased group and key make every comparison in these tests case-insensitive, so
    // "Main"/"Sort" and "MAIN"/"SORT" are the same entry.
    QString group, key, text;
};

// The entries of a built-in table with group and key upper-cased, in table order.
std::vector<Entry> Entries(const TextPair* table, QStringList* groups = nullptr)
{
    // Rows go in table order, so a key listed twice in one group yields two entries.
    std::vector<Entry> entries;
    // Empty until the first _GROUP_ row, which the check below relies on to spot an entry with no
    // group.
    QString group;
    // The table must end with a row whose first field is _END_ in any case, because the loop has
    // no other bound.
    const TextPair* p = table;
    // Both markers are matched case-insensitively, so "_end_" also ends the walk.
    for (; QString(p->first).toUpper() != "_END_"; ++p) {
        // A _GROUP_ row's second field names the group for every following row until the next
        // marker, e.g. {"_GROUP_", "Main"} sets group to "MAIN".
        if (QString(p->first).toUpper() == "_GROUP_") {
            // The upper-cased name goes into the entries, while the groups list below gets the
            // name as written.
            group = QString(p->second).toUpper();
            if (groups)
                groups->append(p->second);
        } else {
            // An entry before any _GROUP_ row would carry an empty group and could never be found
            // by a lookup.
            EXPECT_FALSE(group.isEmpty()) << "entry before the first group: " << p->first;
            // Only the text is decoded as UTF-8; keys are compared as plain text, and another test
            // checks that they are ASCII.
            entries.push_back({group, QString(p->first).toUpper(), QString::fromUtf8(p->second)});
        }
    }
    // After the loop p points at the _END_ row, whose second field must be the empty string.
    EXPECT_STREQ(p->second, "");
    return entries;
}

// A page of the help in one language ("EN", "DE"), named by its topic.
QString HelpPage(const char* language, const char* topic)
{
    // The path is the help folder of the language plus the topic, e.g. ("DE", "Providers") gives
    // help/DE/Providers.html under the source tree prefix.
    QFile file(QStringLiteral(TANDREVO_SOURCE_DIR "/help/%1/%2.html")
                   .arg(QLatin1String(language), QLatin1String(topic)));
    // A failed open is recorded as a failure but does not stop the caller; readAll on the closed
    // file then yields an empty page, so the caller's own checks fail too.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return QString::fromUtf8(file.readAll());
}

// A multiset, not a set, so a key held twice counts twice, and comparing two of these compares the
// counts as well.
std::multiset<std::pair<QString, QString>> KeySet(const std::vector<Entry>& entries)
{
    std::multiset<std::pair<QString, QString>> keys;
    for (const Entry& e : entries)
        keys.emplace(e.group, e.key);
    return keys;
}

// The keys that the program looks up, group by group.
const std::vector<std::pair<const char*, const char*>> ListedKeys = {
    {"About", "64bit OriginCountry ProductInfo Version VersionInfo WindowCaption"},
    {"Archiving", "Archive ArchiveBad ArchiveGood ArchivingAborted DateTooEarly DeleteWarning "
                  "Destination ErrorLSessions HintStart NoRecordsFound NothingArchived PDFFile "
                  "WindowCaption WrongPDFExtension"},
    {"Backup", "BackupBad BackupDest BackupGood DBFile WindowCaption WrongDBExtension"},
    {"ClientReport",
     "AddressData CustomData FirstLast Inactives InclAddressData InclCommData "
     "InclCustomData InclInactives InclOtherData LastFirst OtherData WindowCaptionC "
     "WindowCaptionP"},
    {"Clients", "BirthDateHelp CurrentAge EmailSort Fee1 Fee2 Fee3 HintGender HintProvider "
                "HintSend HintTitle InvalidAge InvalidBirthdate OptedIn Other SendMail "
                "WindowCaptionC WindowCaptionP InfoClients"},
    {"Database", "CheckDB DBRebuilt DBReport HintCheck HintRepair InfoAuditColumns InfoAuditLog "
                 "IntCheckReturn NoInfoFound RepairDB TableName Tables WindowCaption"},
    {"DBLib", "CheckErrorAppID CheckErrorTableCount CheckErrorVendorID DBExecFailed "
              "ErrorComboboxLoad IncorrectAppID IncorrectTableCount IncorrectVendorID "
              "LoadErrorStrings QueryFailAutoInc QueryFailInteger QueryFailRecordCount "
              "QueryFailRecsFor QueryFailString Rollback RollbackFailed"},
    {"Help", "404CreateFailed 404Error BrowserError BrowserNotFound FileError PageNotFound"},
    {"IntakeReport", "Clear HintClear HintSearch NeedClientID NeedPatientID PersonSearch "
                     "RecordNotFound ReportTitle Search SearchCriteria WindowCaption"},
    {"InvoiceReport", "IncludingDate Number ReportTitle WindowCaption"},
    {"Invoicing", "DetailQueryFailed HeaderQueryFailed HintGenerate HintReprint "
                  "InvoiceDetailsMissing InvoiceNotExistent InvoiceNotFound InvoiceReprint "
                  "InvoiceReprinted InvoicingFinished LoadFailed MissingCurrency NeedValidInvoice "
                  "NoInvoicesToPrint NoSessionsFound PrepareInvoices PrePrepWarning Printing "
                  "PrintInvoices Reprint ReprintID ReprintInvoice ToFromDate WindowCaption "
                  "InfoInvoiceDetails InfoInvoiceHeaders"},
    {"Lookups", "Countries Currencies Genders LookupType PhraseCategories Salutations "
                "SessionTypes Type UnsuportedType WindowCaption InfoLookups InfoLookupTypes"},
    {"Main", "1Client 1Patient 1Therapist About Archiving AskPDFDelete ClFirstName "
             "ClientDelete ClientFee ClientReport Clipboard ClipboardDone ClLastName "
             "ContextMenu DateResetFailed DebugMode DefaultDatabase EnterFee ErrorLangUpdate "
             "ErrorLClients ErrorLoadingGrid ErrorLoadingPh ErrorLoadingTemp ErrorLPatients "
             "ErrorReadingS HelpMenu HilightFeeChange HintCancelLogin HintClipboard HintLogin "
             "HintSelectClient HintSelectTemplate HintSelectTherapist HintSessionSheet "
             "HintSessionTypes HintSignature IllegalValue Important InputRequest "
             "InstanceMessage InvoiceDateCleared InvoicedOn Invoicing LanguagesMenu "
             "LoadErrorTherapists LogIn LoginCanceled LoginCaption Lookups MaintainMenu "
             "MiscMenu MultiClient MultiPatient MultipleTherapists MultiTherapist "
             "MustHilightRow NeedPassword NeedUsername NegativeFee NextDay NoFutureDate "
             "NoFutureDates NotAuthorized NoTherapist Nothing2Copy OpenTemplateForm "
             "OverlapDetected PatFirstName PatientDelete PatientReport PatLastname "
             "PDFCheckFailed PDFDeleteFailed Phrases Providers RemoveRecord ReportsMenu "
             "ResetInvoiceDate? Restore SaveNoNotes SelectTemplate SelectWarning Session "
             "SessionInvoiced Settings Sort SwitchDisabled SwitchWarning TemplateLoaded "
             "Templates Therapist(s) TherapistDelete ThFirstName ThLastName UpdateAvailable "
             "UpdateBadVersion UpdateBlankFile UpdateCheck UpdateCheckFailed UpdateCurrent "
             "UpdateInfo UpdateReadFailed UseDefaultDB WaiveFee InfoSessionClients InfoSessions "
             "InfoSessionTherapists"},
    {"MakeDB", "CreateFailed ExecuteFailed OpenFailed"},
    {"Phrases", "Category MaintainCategories Note Phrase PhraseID WindowCaption InfoPhrases"},
    {"PrepareInvoices",
     "ClientFirstName ClientLastName Comments DelDetails DeleteDetailFailed "
     "DeleteHeaderConfirm DeleteHeaderFailed DelHeaderAndDetails DetailWindowCaption "
     "FeeWarning HeaderWindowCaption HintDeleteDetails HintDeleteHeader "
     "HintModifyDetails HintModifyHeader InputValidation InvoiceHeader InvoiceNumber "
     "MC Modify NeedAddress1 NeedCity NeedName1 NeedPostal NeedProvince "
     "NeedSessionDuration NeedSessionType NoFutureDateAllowed NoInvoiceDetSelected "
     "NoInvoiceSelected NoInvoicesLeft PatientFirstName PatientLastName Reference "
     "SessionFee Taxable UpdateDetailFailed UpdateHeaderFailed WindowCaption "
     "InfoTempInvoiceDetails InfoTempInvoiceHeaders"},
    {"ProviderReport", "InclAddressInfo InclCommInfo InclNotes Location PostalData ReportTitle "
                       "WindowCaption"},
    {"Providers", "CareOf Website HintSendEmail HintWebsite WindowCaption InfoProviders"},
    {"Reports", "ArchiveReport AsPer Attention BillTo DatabaseReport InvoiceNr InvoiceNumber "
                "NetTotal NoData of OptedInAbbr Page PDFWarning SessionSheet SettingsReport "
                "TableName TaxRegistration TotalAmount ValueNotSet Web"},
    {"Restore", "BackupFile BackupMissing FileFilter HintSelectFile InvalidDB NoBackupFile "
                "NoSelfRestore RestoreBad RestoreGood SelectBackup WindowCaption"},
    {"Select", "InList SelDeclined"},
    {"SessionReport", "ClientLastFirst DateFrom DateTo DateUntil ForClient ForPatient ForTherapist "
                      "ListForClient ListForPatient ListForTherapist ListTypes OnlyType "
                      "PatientLastFirst ReportTitle WindowCaption"},
    {"Settings", "Authentication AutoOpen Basics Captions Clientnaming Company CreateDirFailed "
                 "DataFontSize DecimalSeparator DefaultDBPath Defaults DefaultSender Folders "
                 "Format GUIFontsize HintClearCountry HintClearType HintSessionType "
                 "HintSettingsSheet HintTestMail Landscape BillProviders LogChanges LogfilePath "
                 "Miscellaneous NotesTabs Orientation OverrideDBPath PDFDeleteOnExit PDFWarnings "
                 "Phone PhoneFormatting Portrait ProperCasing ReportPath Reports SelectDBFolder "
                 "SelectLogFolder SelectPDFFolder SendTestMail SettingsNotSaved SettingsSaved "
                 "Slogan SmallFontSize SMTP_Password SMTP_Port SMTP_Server SMTP_User "
                 "StickyWindows SubjectText SuggestFilenames TabCaptions TabEmail TabFolders "
                 "TabInvoices TabMiscellaneous TabReports TagLine1 TagLine2 TagLine3 TaxID "
                 "TaxName TaxRate TestMail TestMessage TitleFontSize UseFullPath UsePhraseNames "
                 "UseSSL WindowCaption InfoSettings"},
    {"Shared", "Active Address Address1 Address2 All AllocError ApplicationError AuditID "
               "AuditView Backup BirthDate BrowseMode Cancel ChangeSort City Client Client(s) "
               "ClientID Clients ColumnName CommData Communication Concerns Confirm "
               "ConfirmDelete CorrectEntries Country CreationTS CreationUser Custom1 Custom2 "
               "Custom3 Custom4 CustomFields CutOffDate Database DatabaseError DataNotSaved "
               "Date DateRange DBDeleteFailed DBInsertFailed DBInvalid DBOpenError "
               "DBUpdateFailed Debug Delete Description DestinationFolder DestOverwrite "
               "DisplayOrder Duration Edit EditMode Email Emergency English Error ErrorMessage "
               "Extension FailedDataLoad FailedToOpen Family FatalError FatalShutdown Fax Fee "
               "Firstname FirstNameSort Folder FormView French From FutureFeature Gender German "
               "Help HintCancel HintClients HintCountry HintDateFormat HintDelete HintEdit "
               "HintFirst HintHelp HintLast HintNew HintNext HintPatients HintPrint HintPrior "
               "HintSave HintSelectFolder HintSelectRecord HintTherapists Homephone ID Include "
               "Information InsertMode IntakeDate IntakeIssues IntakeReport InvalidCharsFile "
               "InvalidData InvalidEntry Invoice InvoiceDate InvoiceDetails InvoiceReport "
               "Invoices Lastname LastNameSort Line ListView MailConfig MailFailure MailSuccess "
               "MandatoryFields Medical Minutes MissingData MissingEmail MissingPart MissingURL "
               "ModificationTS ModificationUser Module Name Name1 Name2 NameSort New NewContent "
               "No NoPDFCreated NoRecords NoRecordSelected NoSiteVisit Notes NotFound "
               "OldContent Open OpenExecDBFailed OpenPDF Otherphone OutputPathNotSet Password "
               "Patient Patient(s) PatientID Patients PDFCreated PDFFailure PDFOpen Phone1 "
               "Phone2 Physician Postal Print PrintError Procedure ProvAbbr Provider "
               "ProviderReport ProvinceAbbr Province Province2 ProvRefAbbr QueryError "
               "RecordCreation RecordHistory RecordSaved RecordUpdated RecordModification "
               "Records ReferredBy ReportTitleC ReportTitleP Requireds RINoDelete RIViolation "
               "Safe Salutation Save Select SelectA SelectFile SelectHighlight Send Sending "
               "SessionDate SessionID SessionNotes SessionReport SessionType Signature SortBy "
               "Spanish Start StartTime Subject Tab1 Tab2 Tab3 Tab4 Tab5 Therapist TherapistID "
               "Therapists Timestamp Title To ToggleAll UnusablePath UnusualTime User UserAbort "
               "UserName Warning Workphone Yes"},
    {"Templates", "Add Del HintAddCl HintAddTh HintDelCl HintDelTh MaintainSTypes NothingToDelete "
                  "SelectFirst TemplateDesc TemplateID TemplateName TemplateSession WindowCaption "
                  "InfoTemplateClients InfoTemplates InfoTemplateTherapists"},
    {"Therapists", "ConfirmationRequest DuplicateUser HintSignatureFile Line1 Line2 Line3 "
                   "MaintSalutations MustKeepOne PasswordInfo PasswordMismatch ReenterPassword "
                   "Signatures Signature1 Signature2 Signature3 SignatureFile ThInformation "
                   "WindowCaption InfoTherapists"},
};

// Keys that windows look up beyond the list above.
const std::vector<std::pair<const char*, const char*>> AddedKeys = {
    {"Backup", "HintExecuteBackup"},
    {"Database", "CopyKept"},
    {"Database", "NotRepaired"},
    {"Database", "RepairNoCopy"},
    {"Backup", "NoSelfBackup"},
    {"Invoicing", "DatedBeforeLastInvoice"},
    {"Invoicing", "FolderNotWritable"},
    {"Invoicing", "PDFsNotWritten"},
    {"Invoicing", "PDFsWritten"},
    {"Invoicing", "PDFsWrittenNow"},
    {"Invoicing", "PDFsStillUnwritten"},
    {"Invoicing", "UnwrittenInvoices"},
    {"Invoicing", "UnwrittenMore"},
    {"Invoicing", "UnwrittenRange"},
    {"Invoicing", "UnwrittenSingle"},
    {"Invoicing", "UnwrittenTotal"},
    {"Invoicing", "TaxRateUnreadable"},
    {"Main", "AskOwnPDFDelete"},
    {"Main", "ClipboardFailed"},
    {"Main", "DataNotPrivate"},
    {"Main", "DatabaseNotUpgraded"},
    {"Main", "SaveBeforeSheet"},
    {"Main", "SaveBeforeSwitch"},
    {"Main", "SheetNotSaved"},
    {"PrepareInvoices", "InvalidFee"},
    {"Restore", "ConfirmRestore"},
    {"Restore", "HintExecuteRestore"},
    {"Restore", "RestoreCancelled"},
    {"Settings", "CompanyData"},
    {"Settings", "InvalidPort"},
    {"Settings", "InvalidTaxRate"},
    {"Settings", "TabCompany"},
    {"Shared", "DBInUse"},
    {"Shared", "FeeNoAmount"},
    {"Shared", "FeeTooLarge"},
    {"Shared", "FeeTooManyDecimals"},
    {"Shared", "HintToggle"},
    {"Shared", "InvalidDate"},
    {"Shared", "KeyFileDamaged"},
    {"Shared", "KeyFileNotCreated"},
    {"Shared", "KeyFileNotPrivate"},
    {"Shared", "MailPortInvalid"},
    {"Shared", "UnsavedChanges"},
    // Archiving keeps back what its document cannot show.
    {"Archiving", "KeptInDatabase"},
};

// Both tables must share their groups in the same order and the same (group, key) pairs with the
// same counts; the group files on disk must match the group names.
TEST(TextTables, HoldTheSameGroupsAndKeys)
{
    // Each list gets the group names as written in the table, in table order.
    QStringList groupsEN, groupsDE;
    const auto en = Entries(TextsEN, &groupsEN);
    const auto de = Entries(TextsDE, &groupsDE);
    // The remembered group number must name the same group after a language switch.
    EXPECT_EQ(groupsEN, groupsDE);
    // Every group file of the language's folder is in the table, named as its file.
    for (const char* language : {"en", "de"}) {
        // For "en" this lists the .inc files of src/resources/texts/en, without subfolders.
        QStringList files = QDir(QStringLiteral(TANDREVO_SOURCE_DIR "/src/resources/texts/") +
                                 QLatin1String(language))
                                .entryList({QStringLiteral("*.inc")}, QDir::Files);
        // chop(4) drops ".inc", so "Shared.inc" becomes "Shared" and must match the table's
        // spelling exactly.
        for (QString& file : files)
            file.chop(4);
        // The table order is only expected to be case-insensitive alphabetical, so the file list
        // is sorted the same way before the compare.
        files.sort(Qt::CaseInsensitive);
        // Compared against the English groups for both folders; German groups are already required
        // to equal them above.
        EXPECT_EQ(groupsEN, files) << language;
    }
    // Sorting a copy and comparing it with the original checks that the table lists its groups
    // case-insensitively sorted.
    QStringList sorted = groupsEN;
    // A plain QString < would sort "DBLib" before "Database" by case and reject a correctly
    // ordered table.
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    EXPECT_EQ(groupsEN, sorted);
    // One equality check covers keys and counts; the loop below repeats it key by key so a failure
    // names the pair that differs.
    EXPECT_TRUE(KeySet(en) == KeySet(de));
    // This only walks English keys, so a key held only in German shows up in the equality above
    // but gets no named message here.
    for (const auto& key : KeySet(en))
        EXPECT_EQ(KeySet(de).count(key), KeySet(en).count(key)) << key.first << "/" << key.second;
}

// Every key that the lists of looked-up keys name must be present in the English table; German
// presence follows from the test above.
TEST(TextTables, HoldEveryKeyThatIsLookedUp)
{
    // Only the key set is needed, so the texts are dropped.
    const auto en = KeySet(Entries(TextsEN));
    auto check = [&](const QString& group, const QString& key) {
        // Both parts are upper-cased to match Entries, e.g. ("Shared", "Client(s)") is searched as
        // ("SHARED", "CLIENT(S)").
        EXPECT_EQ(en.count({group.toUpper(), key.toUpper()}) > 0, true) << group << "/" << key;
    };
    // Each ListedKeys line holds a group and its keys separated by blanks.
    for (const auto& [group, keys] : ListedKeys) {
        // SkipEmptyParts keeps a double or trailing blank in the string literals from adding an
        // empty key.
        for (const QString& key : QString(keys).split(' ', Qt::SkipEmptyParts))
            check(group, key);
    }
    // AddedKeys holds one pair per line, so a group may appear in several lines.
    for (const auto& [group, key] : AddedKeys)
        check(group, key);
}

// Every text must have visible content, every key must be ASCII, and each (group, key) must appear
// once per table, except SessionReport/DateFrom, which must appear exactly twice.
TEST(TextTables, HaveNoEmptyTextAndOneDuplicate)
{
    for (const TextPair* table : {TextsEN, TextsDE}) {
        // Counts per upper-cased (group, key); a std::map keeps them sorted, so failures come out
        // in key order.
        std::map<std::pair<QString, QString>, int> seen;
        for (const Entry& e : Entries(table)) {
            // trimmed() makes a text of blanks only count as empty, while a padded text such as "
            // Form view   " still passes.
            EXPECT_FALSE(e.text.trimmed().isEmpty()) << e.group << "/" << e.key;
            ++seen[{e.group, e.key}];
            // Keys are ASCII, so the first-character index covers every one of them.
            for (QChar c : e.key)
                EXPECT_LT(c.unicode(), 128) << e.group << "/" << e.key;
        }
        // The exemption is exact: SessionReport/DateFrom held once or three times fails as well.
        for (const auto& [key, count] : seen) {
            if (key == std::pair<QString, QString>("SESSIONREPORT", "DATEFROM"))
                EXPECT_EQ(count, 2);
            else
                EXPECT_EQ(count, 1) << key.first << "/" << key.second;
        }
    }
}

// After a colon a capital "Sie" is the polite "you" alone, whose verb is plural: one whose verb
// is singular is the text's "sie" (die Rechnung, die Datenbank) and reads wrongly as "you".
TEST(TextTables, AGermanSieAfterAColonIsThePoliteYouOnly)
{
    // Matches a colon, a blank run, "Sie" and one of the listed singular verbs as a whole word,
    // e.g. ": Sie wurde" matches, while ": Sie wurden" does not because \b fails before the "n".
    const QRegularExpression singular(QStringLiteral(
        ":\\s+Sie\\s+(wurde|ist|war|hat|wird|bleibt|kann|muss|steht|enthält|gilt|liegt|fehlt|"
        "darf|soll|behält|zeigt|nennt)\\b"));
    // The same pattern is checked in every German text and in every German help page.
    for (const Entry& e : Entries(TextsDE))
        EXPECT_FALSE(e.text.contains(singular)) << e.group << "/" << e.key;
    // No Subdirectories flag is given, so only pages directly in help/DE are read.
    QDirIterator pages(QStringLiteral(TANDREVO_SOURCE_DIR "/help/DE"), {"*.html"});
    while (pages.hasNext()) {
        QFile page(pages.next());
        // ASSERT stops the whole test at the first page that cannot be opened, since the page
        // checks below would be meaningless.
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << page.fileName();
        EXPECT_FALSE(QString::fromUtf8(page.readAll()).contains(singular)) << page.fileName();
    }
}

// Text that follows a list nested in an item has no block of its own: the help window sets it
// out of line with the item, further left at some scales (1.5).
TEST(HelpPages, PutNoTextAfterAListNestedInAnItem)
{
    // Matches a closing </ul> or </ol>, optional white space, then one character that is neither
    // "<" nor white space, e.g. "</ul> and then" matches, while "</ul>\n</li>" does not.
    const QRegularExpression textAfterList(QStringLiteral("</(ul|ol)>\\s*[^<\\s]"));
    // Both help folders are read, each without subfolders.
    for (const char* language : {"EN", "DE"}) {
        QDirIterator pages(
            QStringLiteral(TANDREVO_SOURCE_DIR "/help/%1").arg(QLatin1String(language)),
            {"*.html"});
        while (pages.hasNext()) {
            QFile page(pages.next());
            ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << page.fileName();
            const QRegularExpressionMatch found =
                textAfterList.match(QString::fromUtf8(page.readAll()));
            // captured() with no argument gives the whole match, such as "</ol> T", which points
            // the reader at the place in the page.
            EXPECT_FALSE(found.hasMatch()) << page.fileName() << ": " << found.captured();
        }
    }
}

// The Providers page's example names what uses a provider: a client, who is billed to it.
TEST(HelpPages, TheProvidersPageNamesAClientAsWhatUsesAProvider)
{
    // One expected sentence per language, each matched exactly as written, punctuation included.
    const std::pair<const char*, const char*> pages[] = {
        {"EN", "and a box names the client who now uses it."},
        {"DE", "und eine Meldung nennt den Klienten, der ihn jetzt verwendet."},
    };
    for (const auto& [language, text] : pages) {
        const QString page = HelpPage(language, "Providers");
        EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << language;
        // Both the English and the German phrase are refused on either page, so neither language's
        // page may carry the other's wording either.
        EXPECT_FALSE(page.contains(QStringLiteral("session and its date"))) << language;
        EXPECT_FALSE(page.contains(QString::fromUtf8("Sitzung mit ihrem Datum"))) << language;
    }
}

// The database window describes a table by the text Info<Table>, kept in the group of the window
// that keeps the table: one group of each language holds it, so the description found does not
// depend on the order of the groups. A retired table, which a file that could not be upgraded
// still shows, has one too.
TEST(TextTables, DescribeEveryTableOfTheSchemaInOneGroup)
{
    // Retired tables are added because a file that could not be upgraded still shows them and
    // needs a description too.
    QStringList tables = MakeDB::SchemaTables();
    for (const MakeDB::RetiredTable& retired : MakeDB::RetiredTables())
        tables << retired.name;
    // The check runs per table, so English and German must each place every description in exactly
    // one group.
    for (const TextPair* table : {TextsEN, TextsDE}) {
        const auto keys = KeySet(Entries(table));
        for (const QString& name : tables) {
            // The key is "Info" plus the table name, upper-cased to match KeySet, e.g. a table
            // "Sessions" gives "INFOSESSIONS".
            const QString key = ("Info" + name).toUpper();
            QStringList holders;
            // All groups are searched because the group keeping a description is not known in
            // advance.
            for (const auto& [group, k] : keys)
                if (k == key)
                    holders << group;
            // Zero holders means no description; two or more mean the one found depends on group
            // order, and a key held twice in one group also lands here twice.
            EXPECT_EQ(holders.size(), 1) << name << ": " << holders.join(", ");
        }
    }
}

// Each text of the clients' wording has its twin of the patients', in both languages, and
// neither names the people of the other.
TEST(TextTables, ClientAndPatientWordingsComeInPairs)
{
    // Only the English key set is kept; German keys are required to equal it by the first test.
    const auto en = KeySet(Entries(TextsEN));
    // Each tuple is a group, the client key and the patient key; the two keys need not differ only
    // in that word, e.g. ClLastName pairs with PatLastname.
    const std::vector<std::tuple<const char*, const char*, const char*>> pairs = {
        {"Archiving", "DeleteCountNotWholeC", "DeleteCountNotWholeP"},
        {"ClientReport", "WindowCaptionC", "WindowCaptionP"},
        {"Clients", "WindowCaptionC", "WindowCaptionP"},
        {"IntakeReport", "NeedClientID", "NeedPatientID"},
        {"Invoicing", "SessionsChangedC", "SessionsChangedP"},
        {"Main", "1Client", "1Patient"},
        {"Main", "ClFirstName", "PatFirstName"},
        {"Main", "ClLastName", "PatLastname"},
        {"Main", "ClientDelete", "PatientDelete"},
        {"Main", "ClientReport", "PatientReport"},
        {"Main", "ErrorLClients", "ErrorLPatients"},
        {"Main", "MultiClient", "MultiPatient"},
        {"PrepareInvoices", "ClientFirstName", "PatientFirstName"},
        {"PrepareInvoices", "ClientLastName", "PatientLastName"},
        {"SessionReport", "ClientLastFirst", "PatientLastFirst"},
        {"SessionReport", "ForClient", "ForPatient"},
        {"SessionReport", "ListForClient", "ListForPatient"},
        {"Shared", "Client", "Patient"},
        {"Shared", "Client(s)", "Patient(s)"},
        {"Shared", "ClientID", "PatientID"},
        {"Shared", "Clients", "Patients"},
        {"Shared", "HintClients", "HintPatients"},
        {"Shared", "ReportTitleC", "ReportTitleP"},
        {"Shared", "UsedByClient", "UsedByPatient"},
    };
    SettingsRecordData settings;
    const Settings::Lend lent(settings);
    // The settings record's language is set before LoadLanguage, and the lookups below come after
    // the load, so each pass reads one language.
    for (const char* language : {"EN", "DE"}) {
        settings.Language = QLatin1String(language);
        Languages::LoadLanguage();
        // Each pair is checked in both languages, as Language is looked up again after every load.
        for (const auto& [group, client, patient] : pairs) {
            // A key the table lacks is named here, not by the lookup's box.
            const auto held = [&en, group = group](const char* key) {
                // Requiring a count of exactly 1 also treats a doubled key as missing.
                return en.count({QString(group).toUpper(), QString(key).toUpper()}) == 1;
            };
            // Skipping the lookup of an absent key keeps any message the lookup itself would raise
            // out of the test.
            if (!held(client) || !held(patient)) {
                ADD_FAILURE() << group << "/" << client << " or " << patient << " is missing";
                continue;
            }
            const QString c = Languages::Language(group, client);
            const QString p = Languages::Language(group, patient);
            // Equal texts would mean one wording was copied into the other key.
            EXPECT_NE(c, p) << language << ": " << group << "/" << client;
            // "lient" is in "client" and "Klient", "atient" in "patient" and "Patient".
            EXPECT_TRUE(c.contains("lient") && !c.contains("atient")) << c;
            // "Patient" does not contain "lient", so the second part only fails when a client word
            // has got into a patient text.
            EXPECT_TRUE(p.contains("atient") && !p.contains("lient")) << p;
        }
    }
}

// A text or help page that refers to the invoicing window's "Prepare invoices" quotes its
// label as the button shows it, in the quotation marks of its language.
TEST(TextTables, TheBoxesAndHelpPagesQuoteThePrepareButtonAsItIsLabelled)
{
    // The open and close marks are the quotation marks of the language; texts lists the entries
    // that must quote the button.
    struct Case {
        const char* language;
        const char *open, *close;
        std::vector<std::pair<const char*, const char*>> texts;
    };
    // German uses „ to open and “ to close, English a plain double quote at both ends.
    const Case cases[] = {
        {"EN", "\"", "\"", {{"Main", "SessionPartlyInvoiced"}}},
        {"DE",
         "„",
         "“",
         {{"Main", "SessionPartlyInvoiced"},
          {"Invoicing", "FeesLeftOut"},
          {"Invoicing", "FeesLeftOutInvoiced"}}},
    };
    // As in the test above, the record's language is set before each LoadLanguage call.
    SettingsRecordData settings;
    const Settings::Lend lent(settings);
    for (const Case& c : cases) {
        settings.Language = QLatin1String(c.language);
        Languages::LoadLanguage();
        // The expected quote is built from the button's own looked-up label, so renaming the label
        // in a table requires every quoting text and page to follow.
        const QString quoted = QString::fromUtf8(c.open) +
                               Languages::Language("Invoicing", "PrepareInvoices") +
                               QString::fromUtf8(c.close);
        // Each listed text must contain the quoted label somewhere, not equal it.
        for (const auto& [group, key] : c.texts)
            EXPECT_TRUE(Languages::Language(group, key).contains(quoted))
                << c.language << ": " << group << "/" << key;
        // The Session and Database help pages of each language must carry the same quoted label.
        for (const char* page : {"Session", "Database"})
            EXPECT_TRUE(HelpPage(c.language, page).contains(quoted)) << c.language << ": " << page;
    }
}

// A help page names the buttons and lists of its window as the window labels them in a new file
// (whose settings call the people patients): the labels it quotes, in the quotation marks of its
// language, and those it names plainly.
TEST(TextTables, TheHelpPagesNameTheWindowsLabelsAsTheWindowsShowThem)
{
    using Labels = std::vector<std::pair<const char*, const char*>>;
    // quoted holds labels that the page must show inside the language's quotation marks; named
    // holds labels the page must contain without marks.
    struct Case {
        const char* language;
        const char* page;
        const char *open, *close;
        Labels quoted, named;
    };
    // Shared by the English and German cases, as both PrepareInvoices pages name the same labels
    // plainly.
    const Labels invoiceReview = {{"Shared", "Invoices"},
                                  {"Shared", "InvoiceDetails"},
                                  {"PrepareInvoices", "Modify"},
                                  {"Shared", "Delete"},
                                  {"Shared", "Help"}};
    // Each case loads its own language, so two cases with the same language simply load it again.
    const Case cases[] = {
        {"DE",
         "Session",
         "„",
         "“",
         {{"Shared", "New"},
          {"Shared", "Edit"},
          {"Shared", "Save"},
          {"Shared", "Cancel"},
          {"Shared", "Delete"},
          {"Shared", "Print"},
          {"Main", "Clipboard"},
          {"Main", "Templates"},
          {"Shared", "Signature"},
          {"Shared", "Patients"},
          {"Shared", "Therapists"}},
         {}},
        {"EN", "PrepareInvoices", "\"", "\"", {}, invoiceReview},
        {"DE", "PrepareInvoices", "„", "“", {}, invoiceReview},
    };
    // The fresh record supplies the default settings under which the labels are looked up.
    SettingsRecordData settings;
    const Settings::Lend lent(settings);
    // The quoted labels include patient wording such as Shared/Patients, so the test stops if the
    // record's default no longer uses patient naming.
    ASSERT_EQ(settings.UseClientNaming, 0);
    for (const Case& c : cases) {
        settings.Language = QLatin1String(c.language);
        Languages::LoadLanguage();
        // Read after LoadLanguage but from the file, so the page text does not depend on the
        // loaded language.
        const QString html = HelpPage(c.language, c.page);
        // The label is wrapped in the case's marks, e.g. „ + label + “ for German.
        for (const auto& [group, key] : c.quoted)
            EXPECT_TRUE(html.contains(QString::fromUtf8(c.open) + Languages::Language(group, key) +
                                      QString::fromUtf8(c.close)))
                << c.language << "/" << c.page << ": " << group << "/" << key;
        // A plain contains, so the label may appear anywhere in the page.
        for (const auto& [group, key] : c.named)
            EXPECT_TRUE(html.contains(Languages::Language(group, key)))
                << c.language << "/" << c.page << ": " << group << "/" << key;
    }
    // A session type of the other language shows with that language's code, as the example of
    // each session page does.
    for (const auto& [language, other] : {std::pair{"EN", "DE"}, std::pair{"DE", "EN"}}) {
        // This part needs no loaded language; it only reads each language's Session page.
        const QString html = HelpPage(language, "Session");
        // Matches a blank, "(EN)" or "(DE)", then a closing " or “, e.g. ` (DE)“`, and captures
        // the code.
        static const QRegularExpression code(QStringLiteral(R"( \((EN|DE)\)["“])"));
        QStringList codes;
        // globalMatch walks every occurrence, so the list holds one code per example on the page.
        for (auto it = code.globalMatch(html); it.hasNext();)
            codes << it.next().captured(1);
        // Exactly one such code must be on the page, and it must be the other language's code,
        // never the page's own.
        EXPECT_EQ(codes, QStringList{QLatin1String(other)}) << language;
    }
}

// The (group, key) pairs that the sources pass as literals to Languages::Language, or to the
// files' short local wrapper T(group, key).
struct Call {
    // The path relative to src, used only to name the file in failures.
    QString file;
    // The group and key as written in the literal, escapes left unresolved; they are upper-cased
    // only when compared.
    QString group, key;
};

// A literal argument: "x", u"x", QStringLiteral("x"), QLatin1String("x") ...; else empty.
std::optional<QString> Literal(const QString& argument)
{
    // The whole argument must be one literal: an optional wrapper with its bracket, an optional u
    // or u8 prefix, the quoted body with backslash escapes, an optional closing bracket and an
    // optional _s or _L1 suffix. u"Sort"_s and QStringLiteral("Main") both pass; key(1, 2) or a
    // plain name gives nullopt.
    static const QRegularExpression literal(
        R"re(^\s*(?:(?:QStringLiteral|QLatin1String|QLatin1StringView|QString|QStringView|)re"
        R"re(QAnyStringView|QString::fromUtf8)\s*\(\s*)?u?8?"((?:[^"\\]|\\.)*)"\s*\)?\s*)re"
        R"re((?:_s|_L1)?\s*$)re");
    const auto match = literal.match(argument);
    if (!match.hasMatch())
        return std::nullopt;
    // Capture 1 is the body between the quotes, e.g. u"Sort"_s gives Sort.
    return match.captured(1);
}

// The arguments of a call whose opening bracket is at text[open], split at top-level commas.
QStringList Arguments(const QString& text, qsizetype open)
{
    // Arguments are kept with their blanks and quotes, since Literal allows surrounding white
    // space.
    QStringList arguments;
    QString current;
    // 0 before the opening bracket; the first "(" raises it to 1, and only commas at depth 1
    // separate arguments.
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text[i];
        // A quote opens a string or character literal, so ("A, (B", "C)") still yields two
        // arguments.
        if (c == '"' || c == '\'') {
            // Copy a string or character literal whole: brackets and commas inside do not count.
            const qsizetype start = i;
            // A backslash skips the next character, so an escaped quote inside the literal does
            // not end it.
            for (++i; i < text.size() && text[i] != c; ++i)
                if (text[i] == '\\')
                    ++i;
            // The copy includes both quotes; i then stays on the closing quote and the loop moves
            // past it.
            current += text.mid(start, i - start + 1);
            continue;
        }
        // Only the call's own bracket is dropped; deeper brackets raise the depth and are kept in
        // the argument text.
        if (c == '(' && depth++ == 0)
            continue;
        // The bracket that brings the depth back to 0 closes the call and ends the last argument;
        // inner closing brackets are kept.
        if (c == ')' && --depth == 0) {
            arguments.append(current);
            return arguments;
        }
        // A comma inside a nested call such as key(1, 2) is at depth 2 and stays in the argument.
        if (c == ',' && depth == 1) {
            arguments.append(current);
            current.clear();
            continue;
        }
        current += c;
    }
    // Reaching the end of the text without the closing bracket gives an empty list, which callers
    // skip like any other count but two.
    return {};
}

// Returns every two-argument call whose group and key are both literals, and sets *all to the
// number of two-argument calls found, literal or not.
std::vector<Call> LiteralCalls(int* all)
{
    std::vector<Call> calls;
    *all = 0;
    // Paths found below are cut by root's length, so root must be the exact prefix the iterator
    // returns.
    const QString root = QStringLiteral(TANDREVO_SOURCE_DIR) + "/src";
    // All .cpp and .h files at any depth below src.
    QDirIterator it(root, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    // Matches Languages::Language or a bare T followed by "(", but not a T right after a word
    // character, ":", "." or ">", so myT(, x.T(, p->T( and Foo::T( are not taken as lookups.
    static const QRegularExpression call(R"((?:\bLanguages::Language|(?<![\w:.>])T)\s*\()");
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto m = call.globalMatch(text); m.hasNext();) {
            const auto found = m.next();
            // The match ends with the "(", so capturedEnd() - 1 is the bracket's index that
            // Arguments expects.
            const QStringList arguments = Arguments(text, found.capturedEnd() - 1);
            if (arguments.size() != 2)
                continue; // the declaration or a call the scan cannot read
            ++*all;
            // A call with a variable group or key counts in *all but is left out of the calls.
            const auto group = Literal(arguments[0]);
            const auto key = Literal(arguments[1]);
            if (group && key)
                calls.push_back({path.mid(root.size() + 1), *group, *key});
        }
    }
    return calls;
}

// Runs the same argument split and literal check on a fixed snippet to pin down what the scan
// accepts.
TEST(TextTables, ScanFindsLiteralCallsOnly)
{
    // Holds five calls: two literal ones, one with a variable group, one whose key is a call with
    // its own comma, and one whose literals contain a comma and brackets.
    const QString text = R"src(x = Languages::Language("Shared", "Client(s)") + f(
        Languages::Language(QStringLiteral("Main"), u"Sort"_s)); Languages::Language(group, "Yes");
        Languages::Language("Reports", key(1, 2)); Languages::Language("A, (B", "C)");)src";
    static const QRegularExpression call(R"(\bLanguages::Language\s*\()");
    QStringList seen;
    for (auto m = call.globalMatch(text); m.hasNext();) {
        const QStringList arguments = Arguments(text, m.next().capturedEnd() - 1);
        // Every call in the snippet must split into exactly two arguments, including the one with
        // key(1, 2) and the one with "A, (B".
        ASSERT_EQ(arguments.size(), 2) << arguments.join('|');
        const auto group = Literal(arguments[0]);
        const auto key = Literal(arguments[1]);
        // "-" marks a call with a non-literal argument, so the expected list keeps its positions.
        seen.append(group && key ? *group + "/" + *key : QString("-"));
    }
    // The fourth call gives "-" because key(1, 2) is not a literal, and the fifth keeps its comma
    // and brackets inside the group and key.
    EXPECT_EQ(seen, QStringList({"Shared/Client(s)", "Main/Sort", "-", "-", "A, (B/C)"}));
}

// Every literal lookup found in the sources must name a key held in both tables.
TEST(TextTables, EveryLiteralLookupInTheSourcesExists)
{
    int all = 0;
    const auto calls = LiteralCalls(&all);
    // A wrong source path or a broken pattern would find no calls; this keeps the test from
    // passing with nothing checked.
    EXPECT_GT(calls.size(), 0u);
    const auto en = KeySet(Entries(TextsEN));
    const auto de = KeySet(Entries(TextsDE));
    for (const Call& c : calls) {
        // Upper-cased to match KeySet, as the lookups' spelling may differ in case from the
        // tables.
        const std::pair<QString, QString> key(c.group.toUpper(), c.key.toUpper());
        // count is used as a truth value; a key held twice still passes here, as duplicates are
        // checked elsewhere.
        EXPECT_TRUE(en.count(key)) << c.file.toStdString() << ": (" << c.group << ", " << c.key
                                   << ") is not in the English table";
        EXPECT_TRUE(de.count(key)) << c.file.toStdString() << ": (" << c.group << ", " << c.key
                                   << ") is not in the German table";
    }
}

// An empty subclass, so the test below runs with the setup of TestSupport::ProgramTest under its
// own test name.
class QuotedTexts : public TestSupport::ProgramTest {};

// Texts whose exact form the program's documents give, blanks and spellings as they stand.
TEST_F(QuotedTexts, MatchExactly)
{
    // german is nullptr where only the English text is checked.
    struct Case {
        const char *group, *key, *english, *german;
    };
    // Each text must match exactly, leading and trailing blanks included, e.g. "   Form view   "
    // with three blanks on each side.
    const std::vector<Case> cases = {
        // Foundation, main window, record windows
        {"Shared", "FormView", "   Form view   ", "   Formular-Ansicht   "},
        {"Shared", "ListView", "   List view   ", "   Listen-Ansicht   "},
        {"Shared", "DBInvalid", " is not a valid database - this program will now terminate.",
         " ist keine verwendbare Datenbank - diese Anwendung beendet sich nun."},
        {"Shared", "MandatoryFields",
         "The following fields are mandatory:", "Die folgenden Felder müssen ausgefüllt werden:"},
        {"Shared", "DataNotSaved", "Data has not been saved", "Daten wurden nicht gespeichert"},
        {"Invoicing", "InvoiceReprinted", "The requested invoice has been reprinted.",
         "Die angeforderte Rechnung wurde erneut gedruckt."},
        {"SessionReport", "WindowCaption", "Session Report", "Sitzungs-Report"},
        {"InvoiceReport", "WindowCaption", "Invoice Report", "Rechnungs-Report"},
        {"Shared", "Edit", "Edit", "Edit."},
        {"Shared", "ErrorMessage",
         "The system has encountered an unexpected error. Restart the application and retry. "
         "If the error persists, contact support, providing the information below:",
         "Ein unerwarteter Fehler ist aufgetreten. Tritt der Fehler nach einem Neustart erneut "
         "auf, sollte der Support benachrichtigt werden, unter Angabe folgender Information: "},
        {"DBLib", "QueryFailString", "GetDBString -  query failed: ", nullptr},
        {"Main", "UpdateCheckFailed", "Update check failed", nullptr},
        {"Main", "PatLastname", "Patient Last", nullptr},
        {"Main", "ResetInvoiceDate?",
         "Do you want to reset the invoice date for the current session?", nullptr},
        {"Providers", "WindowCaption", "Healthcare Providers", nullptr},
        {"Phrases", "Note", "Note: Use '@@' as placeholder for patient/client", nullptr},
        {"Templates", "Del", "Remove", nullptr},
        {"Shared", "SelectA", "Select a ", nullptr},
        {"About", "64bit", "64bit application", "64bit Anwendung"},
        // Maintenance windows of clients and lookups
        {"Lookups", "UnsuportedType", "Unsupported lookup type encountered: ", nullptr},
        {"Clients", "InvalidAge", "Age outside of allowed range (2 - 105)", nullptr},
        {"Clients", "Fee1", "Fee1", nullptr},
        {"Shared", "FirstNameSort", "FirstName + Lastname", nullptr},
        {"Shared", "DisplayOrder", "Disp. order", nullptr},
        // Reports, invoicing, settings and maintenance
        {"Shared", "Phone2", "Phone 2", "Telefon 2"},
        {"Help", "404Error", " 404 Error", " Fehler 404 "},
        {"Help", "404CreateFailed", "Local 404 file could not be created:",
         "Die Fehler-404 Datei konnte nicht erstellt werden: "},
        {"Therapists", "InfoTherapists", "Therapist data", "Therapeuten Stammdaten "},
        {"Settings", "HintSessionType", "Maintain session types", "Sitzungstypen pflegen"},
        {"Reports", "of", " of", " von"},
        {"Reports", "Page", "Page ", "Seite "},
        {"Restore", "FileFilter", "Database files (*.@)|*.@|All files (*.*)|*.*", nullptr},
        {"PrepareInvoices", "SessionFee", "Session fee", "Sitzungsgebühr"},
        {"Settings", "TabCaptions", "   Captions   ", "   Beschriftungen   "},
        {"Shared", "HintToggle", "Toggles all checkmarks", "Schaltet alle Checkboxen ein/aus"},
        {"Backup", "HintExecuteBackup", "Execute backup procedure", "Datensicherung durchführen"},
        {"Archiving", "DeleteWarning",
         "An archive PDF has been successfully created. About to delete the archived session "
         "data from the database. Continue?",
         "Archiv-PDF erfolgreich erstellt. Jetzt werden die alten Sitzungsdaten gelöscht. "
         "Fortfahren?"},
        {"Archiving", "Destination", "Archive destination", "Archiv-Zielordner"},
        {"Shared", "PDFOpen",
         "PDF could not be created in destination folder. Is it still open in another window?",
         "PDF konnte nicht im Zielordner erstellt werden. Ist es noch in einem anderen Fenster "
         "geöffnet?"},
        {"Lookups", "InfoLookupTypes",
         "Immutable system table containing all lookup types and their descriptions in all "
         "supported languages",
         "System-Tabelle, die alle Typen von Auswahldaten in allen unterstützten Sprachen "
         "beinhaltet"},
    };
    // The first pass runs before any language switch in this test and compares the English texts.
    for (const Case& c : cases)
        EXPECT_EQ(Languages::Language(c.group, c.key), QString::fromUtf8(c.english))
            << c.group << "/" << c.key;
    // From here the lookups read German; LoadLanguage must follow the change of settings.Language
    // before any lookup.
    settings.Language = "DE";
    Languages::LoadLanguage();
    for (const Case& c : cases) {
        // Cases with no German text are skipped in this pass.
        if (c.german) {
            EXPECT_EQ(Languages::Language(c.group, c.key), QString::fromUtf8(c.german))
                << c.group << "/" << c.key;
        }
    }
    // None of the lookups above may leave an entry in desktop->boxes.
    EXPECT_TRUE(desktop->boxes.empty());
}

} // namespace
