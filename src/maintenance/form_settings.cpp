/*
 * Builds the settings window, a tab widget of seven pages whose entry widgets are kept as window
 * members for the loading and saving code. OpenForm_Settings makes the window once, loads the
 * country and session-type lists, puts the stored settings into the form and then takes a snapshot
 * of the entries. MayCloseFrame compares against that snapshot to decide whether closing needs the
 * keep-or-drop question with SaveSettings. The helpers in the anonymous namespace place labels,
 * fields, lists, checks and sections at fixed coordinates, with RowY and AddLabelledField keeping
 * rows aligned. Handlers such as tax-rate formatting and printing find the window through
 * OpenWindow and do nothing when it is closed.
 */
#include "maintenance/form_settings.h"
#include "maintenance/form_help.h"
#include "maintenance/form_settings_window.h"
#include "maintenance/settings_values.h"

#include "documents/settings_sheet.h"
#include "forms/form_lookups.h"
#include "foundation/database.h"
#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/ui/field_tidying.h"
#include "foundation/ui/form_entries.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/long_step.h"
#include "foundation/ui/number_combo.h"
#include "foundation/ui/windows.h"
#include "platform/platform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

#include <functional>

namespace Settings {

namespace {

using Languages::Language;

// OpenForm_Settings uses these two for the window size. The section width derives from the width:
// 850 - 24 = 826.
constexpr int WindowWidth = 850;
constexpr int WindowHeight = 530;
// Sections span the page less their inset on both sides.
constexpr int SectionWidth = WindowWidth - 24;

// A short alias for Language, used for every caption and hint in the window.
QString T(const char* group, const char* key)
{
    return Language(group, key);
}

// Rows of a section lie 50 apart, the first at y 50; a label sits 3 below its field's top.
int RowY(int row)
{
    // Row 3 lands at 200, and row 6, the last tag line, at 350, still inside a 400 high section.
    return 50 + 50 * row;
}

QLabel* RightLabel(QWidget* parent, const QString& name, const QString& text, const QRect& at)
{
    // Labels made here are right-aligned and vertically centred, so their text ends next to the
    // field. Callers that want the text on the left reset the alignment afterwards.
    return Windows::Frame::AddLabel(parent, name, text, at, Lib::FontNormal(),
                                    Qt::AlignRight | Qt::AlignVCenter);
}

QLineEdit* AddField(QWidget* parent, const QString& name, const QRect& at)
{
    // Only the name, bold font and place are set. Bindings such as case or phone formatting are
    // added by the callers.
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setFont(Lib::FontBold());
    field->setGeometry(at);
    return field;
}

// A field on a row with its label to the left: the label ends 10 before the field.
QLineEdit* AddLabelledField(QWidget* parent, const QString& name, const QString& label, int labelX,
                            int fieldX, int row, int width)
{
    // With labelX 20 and fieldX 130, the label spans x 20 to 120 (width 100). It sits 3 below the
    // field's top, and its object name is the field's name plus "Label".
    RightLabel(parent, name + QStringLiteral("Label"), label,
               QRect(labelX, RowY(row) + 3, fieldX - labelX - 10, 25));
    return AddField(parent, name, QRect(fieldX, RowY(row), width, 25));
}

QComboBox* AddList(QWidget* parent, const QString& name, const QStringList& entries,
                   const QRect& at)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->setFont(Lib::FontBold());
    list->setGeometry(at);
    list->addItems(entries);
    // The list starts with no selection, so it shows empty until an entry is chosen. Lists given
    // no entries here, for countries and session types, start empty.
    list->setCurrentIndex(-1);
    Lib::StyleCombo(list);
    return list;
}

QCheckBox* AddCheck(QWidget* parent, const QString& name, const QString& text, const QRect& at)
{
    // A blank before the text keeps it apart from the box.
    auto* box = new QCheckBox(QLatin1Char(' ') + text, parent);
    box->setObjectName(name);
    box->setFont(Lib::FontNormal());
    box->setGeometry(at);
    return box;
}

// A section: a borderless container with its title at the top left in the large bold font.
QWidget* AddSection(QWidget* page, const QString& name, const QString& title, const QRect& at)
{
    // Every section made in this file has an object name ending in "Section", which
    // TightenPagesOnShortScreen relies on to find it. The heading spans the section less 20 on
    // each side.
    auto* section = new QWidget(page);
    section->setObjectName(name);
    section->setGeometry(at);
    auto* heading = new QLabel(title, section);
    heading->setObjectName(name + QStringLiteral("Title"));
    heading->setFont(Lib::FontBoldLarge());
    heading->setGeometry(20, 10, at.width() - 40, 25);
    return section;
}

void PropercaseOnLeaving(QLineEdit* field)
{
    Lib::BindPropercase(field);
}

// The tax rate is shown again as the rate it was read as, in the separator chosen in the window
// at this moment; an entry that is no rate stays as typed, for the save to refuse.
void FormatTaxRateField(QLineEdit* field)
{
    // rate is empty for text that is no rate, and window is null when the settings window is
    // closed; either case leaves the field untouched.
    const std::optional<int64_t> rate = ParseTaxRate(field->text());
    const SettingsWindow* window = OpenWindow();
    if (!rate || !window)
        return;
    // The blocker keeps the rewrite from emitting the field's signals.
    const QSignalBlocker blocker(field);
    // The separator list is read at each call, so choosing the other separator and leaving the
    // field again rewrites the rate in the new form.
    field->setText(TaxRateText(*rate, window->decimalSeparator->currentIndex()));
}

void PrintSettingsSheet()
{
    SettingsWindow* window = OpenWindow();
    if (!window)
        return;
    auto shown = [](QComboBox* list) {
        // An unselected list yields an empty string rather than its current text.
        return list->currentIndex() < 0 ? QString() : list->currentText();
    };
    // The print button is found by the object name given in BuildFrame, so the two names must
    // match. The step lasts for the whole print.
    const Lib::LongStep step({window->findChild<QWidget*>(QStringLiteral("PrintButton"))});
    // The print reports its progress through the status bar of the captured window.
    Reports::PrintSettingsSheet(shown(window->companyCountry), shown(window->defaultCountry),
                                [window](const QString& text) { window->SetStatus(text); });
}

void ClearSelection(QComboBox* list)
{
    // The selection is cleared without emitting the list's signals.
    const QSignalBlocker blocker(list);
    list->setCurrentIndex(-1);
}

} // namespace

SettingsWindow* OpenWindow()
{
    // The result is null when no settings window is open, or when the window under that number is
    // not a SettingsWindow.
    return dynamic_cast<SettingsWindow*>(Windows::Find(Windows::Settings));
}

// The window has only a title and a close button and a fixed size. It stays on top under the
// WhenStickyIsOne rule.
SettingsWindow::SettingsWindow(int width, int height)
    : Frame({.number = Windows::Settings,
             .name = QStringLiteral("SettingsWindow"),
             .caption = T("Settings", "WindowCaption"),
             .width = width,
             .height = height,
             .flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                      Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint,
             .onTop = Windows::OnTop::WhenStickyIsOne})
{
    BuildFrame(width, height);
}

void SettingsWindow::MarkEntriesUnchanged()
{
    // The snapshot covers the entries on every page under panel_. OpenForm_Settings takes it after
    // loading, so loaded values do not count as changes.
    entriesAtStart_ = RecordForm::EntriesOf({panel_});
}

bool SettingsWindow::MayCloseFrame()
{
    // With no change since the snapshot, the window closes. Otherwise the result of
    // KeepOrDropEntries, given SaveSettings, decides.
    return RecordForm::EntriesOf({panel_}) == entriesAtStart_ ||
           RecordForm::KeepOrDropEntries(SaveSettings);
}

void SettingsWindow::ShowField(QWidget* field)
{
    // Every page is checked, and the one that contains the field becomes the current tab. A field
    // on no page leaves the tab as it is but still gets focus.
    for (int i = 0; i < panel_->count(); ++i) {
        if (panel_->widget(i)->isAncestorOf(field))
            panel_->setCurrentIndex(i);
    }
    field->setFocus();
}

void SettingsWindow::BuildFrame(int width, int height)
{
    // Only the first field is written (the window has no modes to show): the others, hidden,
    // leave it their room, since its texts name whole paths.
    AddStatusBar(3, 300);
    for (const char* unused : {"StatusField1", "StatusField2"})
        if (auto* field = StatusBar()->findChild<QLabel*>(QLatin1String(unused)))
            field->hide();
    const int statusHeight = StatusHeight();

    // The button bar sits 35 above the status bar: with a status height s and a window 530 high,
    // it starts at 495 - s.
    const int barY = height - statusHeight - 35;
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("ButtonBar"));
    bar->setGeometry(10, barY, width - 20, 35);
    // saveX is width - 100, so 750 for 850. Help then starts at 670 and Print at 590; the 80 wide
    // buttons sit edge to edge, and Save ends at 830, the bar's width.
    const int saveX = width - 20 - 80;
    AddButton(bar, QStringLiteral("PrintButton"), T("Shared", "Print"),
              T("Settings", "HintSettingsSheet"), QRect(saveX - 160, 5, 80, 25),
              PrintSettingsSheet);
    AddButton(bar, QStringLiteral("HelpButton"), T("Shared", "Help"), T("Shared", "HintHelp"),
              QRect(saveX - 80, 5, 80, 25), [] { Help::ShowHelp(QStringLiteral("Settings")); });
    AddButton(bar, QStringLiteral("SaveButton"), T("Shared", "Save"), T("Shared", "HintSave"),
              QRect(saveX, 5, 80, 25), SaveSettings);

    panel_ = new QTabWidget(this);
    panel_->setObjectName(QStringLiteral("Panel"));
    // The tabs run from y 10 to 10 above the button bar, so their height is barY - 20.
    panel_->setGeometry(0, 10, width, barY - 10 - 10);
    // The order of these calls sets the tab order that ShowField walks.
    BuildCompanyTab(AddPage("CompanyPage", T("Settings", "TabCompany")));
    BuildInvoicesTab(AddPage("InvoicesPage", T("Settings", "TabInvoices")));
    BuildReportsTab(AddPage("ReportsPage", T("Settings", "TabReports")));
    BuildMiscellaneousTab(AddPage("MiscellaneousPage", T("Settings", "TabMiscellaneous")));
    BuildFoldersTab(AddPage("FoldersPage", T("Settings", "TabFolders")));
    BuildCaptionsTab(AddPage("CaptionsPage", T("Settings", "TabCaptions")));
    BuildEmailTab(AddPage("EmailPage", T("Settings", "TabEmail")));
    // Tightening runs only after all pages and sections exist.
    TightenPagesOnShortScreen(height);
}

void SettingsWindow::TightenPagesOnShortScreen(int height)
{
    // A zero means the window fits on screen, and the pages keep the layout as built.
    if (Windows::ShortOnScreen(height) == 0)
        return;
    for (int i = 0; i < panel_->count(); ++i) {
        QWidget* page = panel_->widget(i);
        // Only the direct children of each page whose names end in "Section" are tightened. Their
        // width stays, and TightenBox gives the new height.
        for (QWidget* section : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (section->objectName().endsWith(QLatin1String("Section")))
                section->resize(section->width(),
                                Windows::TightenBox(section, section->height(), Windows::TightGap));
        // After its sections, each page's rows are tightened as well.
        Windows::TightenRows(page, Windows::TightGap);
    }
}

QWidget* SettingsWindow::AddPage(const char* name, const QString& caption)
{
    // The page gets no parent here; addTab below hands it to panel_.
    auto* page = new QWidget;
    page->setObjectName(QLatin1String(name));
    page->setAutoFillBackground(true);
    QPalette grey = page->palette();
    // With the filled background, the page shows this grey instead of the tab widget's own colour.
    grey.setColor(QPalette::Window, QColor(0xDE, 0xDE, 0xDE));
    page->setPalette(grey);
    // The captions carry blanks for the width of a tab; the tab bar pads them itself.
    panel_->addTab(page, caption.trimmed());
    return page;
}

void SettingsWindow::BuildCompanyTab(QWidget* page)
{
    QWidget* s = AddSection(page, QStringLiteral("CompanySection"), T("Settings", "CompanyData"),
                            QRect(10, 10, SectionWidth, 400));
    // The left column puts labels at x 20 and fields at x 130 on rows 0 to 4. E-mail and phone
    // form a second column at 440/550 on rows 0 and 1.
    companyName = AddLabelledField(s, QStringLiteral("CompanyNameField"), T("Settings", "Company"),
                                   20, 130, 0, 290);
    companyAddress = AddLabelledField(s, QStringLiteral("CompanyAddressField"),
                                      T("Shared", "Address"), 20, 130, 1, 290);
    companyCity = AddLabelledField(s, QStringLiteral("CompanyCityField"), T("Shared", "City"), 20,
                                   130, 2, 290);
    companyProvince = AddLabelledField(s, QStringLiteral("CompanyProvinceField"),
                                       T("Shared", "Province"), 20, 130, 3, 40);
    companyPostal = AddLabelledField(s, QStringLiteral("CompanyPostalField"), T("Shared", "Postal"),
                                     180, 320, 3, 100);
    // The country button opens the type lookup with the code "COU", the same as the defaults page.
    AddButton(s, QStringLiteral("CompanyCountryButton"), T("Shared", "Country"),
              T("Shared", "HintCountry"), QRect(20, RowY(4), 100, 25),
              [] { Lookups::OpenForm_LookupType(QStringLiteral("COU")); });
    companyCountry =
        AddList(s, QStringLiteral("CompanyCountryCombo"), {}, QRect(130, RowY(4), 290, 25));
    companyEmail = AddLabelledField(s, QStringLiteral("CompanyEmailField"), T("Shared", "Email"),
                                    440, 550, 0, 250);
    companyPhone = AddLabelledField(s, QStringLiteral("CompanyPhoneField"), T("Settings", "Phone"),
                                    440, 550, 1, 250);
    // Name, address and city get proper casing, phone gets its format, and province and postal
    // code are kept in upper case.
    for (QLineEdit* field : {companyName, companyAddress, companyCity})
        PropercaseOnLeaving(field);
    Lib::BindPhoneFormat(companyPhone);
    Lib::MakeUpperCase(companyProvince);
    Lib::MakeUpperCase(companyPostal);
}

void SettingsWindow::BuildInvoicesTab(QWidget* page)
{
    QWidget* s = AddSection(page, QStringLiteral("InvoicesSection"), T("Shared", "Invoices"),
                            QRect(10, 10, SectionWidth, 400));
    taxName = AddLabelledField(s, QStringLiteral("TaxNameField"), T("Settings", "TaxName"), 20, 130,
                               0, 180);
    taxRate = AddLabelledField(s, QStringLiteral("TaxRateField"), T("Settings", "TaxRate"), 20, 130,
                               1, 180);
    taxID =
        AddLabelledField(s, QStringLiteral("TaxIDField"), T("Settings", "TaxID"), 20, 130, 2, 180);
    invoiceSlogan = AddLabelledField(s, QStringLiteral("InvoiceSloganField"),
                                     T("Settings", "Slogan"), 20, 130, 3, 650);
    // The three tag lines take rows 4, 5 and 6 under the slogan.
    const char* tagKeys[3] = {"TagLine1", "TagLine2", "TagLine3"};
    for (int i = 0; i < 3; ++i)
        tagLines[i] = AddLabelledField(s, QStringLiteral("TagLine%1Field").arg(i + 1),
                                       T("Settings", tagKeys[i]), 20, 130, 4 + i, 650);
    // The rate is rewritten each time the field loses focus.
    Lib::BindLostFocus(taxRate, FormatTaxRateField);
}

void SettingsWindow::BuildReportsTab(QWidget* page)
{
    QWidget* s = AddSection(page, QStringLiteral("ReportsSection"), T("Settings", "Reports"),
                            QRect(10, 10, SectionWidth, 400));
    auto labelledList = [s](const char* name, const char* key, const QStringList& entries,
                            int row) {
        // Each label spans x 20 to 180, and its list starts 10 further at x 190, 150 wide.
        RightLabel(s, QLatin1String(name) + QStringLiteral("Label"), T("Settings", key),
                   QRect(20, RowY(row) + 3, 160, 25));
        return AddList(s, QLatin1String(name), entries, QRect(190, RowY(row), 150, 25));
    };
    titleFontSize =
        labelledList("TitleFontSizeCombo", "TitleFontSize", {"12", "13", "14", "15"}, 0);
    dataFontSize = labelledList("DataFontSizeCombo", "DataFontSize", {"9", "10", "11"}, 1);
    smallFontSize = labelledList("SmallFontSizeCombo", "SmallFontSize", {"8", "9"}, 2);
    // Only the font size lists read typed numbers; format and orientation stay plain choices.
    for (QComboBox* sizes : {titleFontSize, dataFontSize, smallFontSize})
        Lib::ReadTypedNumbers(sizes);
    pdfFormat =
        labelledList("PDFFormatCombo", "Format", {"DIN A4", "DIN A5", "US Letter", "US Legal"}, 3);
    pdfOrientation = labelledList("PDFOrientationCombo", "Orientation",
                                  {T("Settings", "Portrait"), T("Settings", "Landscape")}, 4);
    // The checks form a column at x 380 on rows 0 to 2, beside the lists.
    autoOpenReports = AddCheck(s, QStringLiteral("AutoOpenReportsCheck"), T("Settings", "AutoOpen"),
                               QRect(380, RowY(0), 430, 25));
    pdfWarnings = AddCheck(s, QStringLiteral("PDFWarningsCheck"), T("Settings", "PDFWarnings"),
                           QRect(380, RowY(1), 430, 25));
    pdfDeleteOnExit = AddCheck(s, QStringLiteral("PDFDeleteOnExitCheck"),
                               T("Settings", "PDFDeleteOnExit"), QRect(380, RowY(2), 430, 25));
}

void SettingsWindow::BuildMiscellaneousTab(QWidget* page)
{
    // The defaults section is 200 high, and the miscellaneous section starts just below it at y
    // 215.
    QWidget* s = AddSection(page, QStringLiteral("DefaultsSection"), T("Settings", "Defaults"),
                            QRect(10, 10, SectionWidth, 200));
    defaultCity = AddLabelledField(s, QStringLiteral("DefaultCityField"), T("Shared", "City"), 20,
                                   130, 0, 250);
    PropercaseOnLeaving(defaultCity);
    AddButton(s, QStringLiteral("DefaultCountryButton"), T("Shared", "Country"),
              T("Shared", "HintCountry"), QRect(20, RowY(1), 100, 25),
              [] { Lookups::OpenForm_LookupType(QStringLiteral("COU")); });
    defaultCountry =
        AddList(s, QStringLiteral("DefaultCountryCombo"), {}, QRect(130, RowY(1), 215, 25));
    // The X button clears the default country without emitting the list's signals; the session
    // type button at 775 does the same for its list.
    AddButton(s, QStringLiteral("ClearCountryButton"), QStringLiteral("X"),
              T("Settings", "HintClearCountry"), QRect(355, RowY(1), 25, 25),
              [this] { ClearSelection(defaultCountry); });
    defaultProvince = AddLabelledField(s, QStringLiteral("DefaultProvinceField"),
                                       T("Shared", "Province"), 20, 130, 2, 40);
    Lib::MakeUpperCase(defaultProvince);
    AddButton(s, QStringLiteral("SessionTypeButton"), T("Shared", "SessionType"),
              T("Settings", "HintSessionType"), QRect(430, RowY(0), 110, 25),
              [] { Lookups::OpenForm_LookupType(QStringLiteral("SET")); });
    defaultSessionType =
        AddList(s, QStringLiteral("DefaultSessionTypeCombo"), {}, QRect(550, RowY(0), 215, 25));
    AddButton(s, QStringLiteral("ClearSessionTypeButton"), QStringLiteral("X"),
              T("Settings", "HintClearType"), QRect(775, RowY(0), 25, 25),
              [this] { ClearSelection(defaultSessionType); });
    RightLabel(s, QStringLiteral("DefaultDurationLabel"), T("Shared", "Duration"),
               QRect(420, RowY(1) + 3, 120, 25));
    defaultDuration = AddList(s, QStringLiteral("DefaultDurationCombo"), DurationEntries(),
                              QRect(550, RowY(1), 80, 25));
    Lib::ReadTypedNumbers(defaultDuration);

    QWidget* m = AddSection(page, QStringLiteral("MiscellaneousSection"),
                            T("Settings", "Miscellaneous"), QRect(10, 215, SectionWidth, 205));
    // Check rows lie 24 apart from y 40, so row 3 lands at 112. The lists below them sit at 140
    // and 172.
    auto checkAt = [](int x, int width, int row) { return QRect(x, 40 + 24 * row, width, 24); };
    propercaseStrings = AddCheck(m, QStringLiteral("PropercaseStringsCheck"),
                                 T("Settings", "ProperCasing"), checkAt(30, 378, 0));
    formatPhoneNumbers = AddCheck(m, QStringLiteral("FormatPhoneNumbersCheck"),
                                  T("Settings", "PhoneFormatting"), checkAt(30, 378, 1));
    useClientNaming = AddCheck(m, QStringLiteral("UseClientNamingCheck"),
                               T("Settings", "Clientnaming"), checkAt(30, 378, 2));
    logChanges = AddCheck(m, QStringLiteral("LogChangesCheck"), T("Settings", "LogChanges"),
                          checkAt(30, 378, 3));
    guiFontSize =
        AddList(m, QStringLiteral("GUIFontSizeCombo"), {"11", "12"}, QRect(30, 140, 60, 25));
    // The GUI font size list is fixed at its first entry, "11", and cannot be changed.
    guiFontSize->setCurrentIndex(0);
    guiFontSize->setEnabled(false);
    // The label stands right of its list, so the right alignment given by RightLabel is replaced
    // with left alignment.
    RightLabel(m, QStringLiteral("GUIFontSizeLabel"), T("Settings", "GUIFontsize"),
               QRect(100, 143, 250, 25))
        ->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    billProviders = AddCheck(m, QStringLiteral("BillProvidersCheck"),
                             T("Settings", "BillProviders"), checkAt(410, 416, 0));
    suggestFilenames = AddCheck(m, QStringLiteral("SuggestFilenamesCheck"),
                                T("Settings", "SuggestFilenames"), checkAt(410, 416, 1));
    stickyWindows = AddCheck(m, QStringLiteral("StickyWindowsCheck"),
                             T("Settings", "StickyWindows"), checkAt(410, 416, 2));
    displayPhraseNames = AddCheck(m, QStringLiteral("DisplayPhraseNamesCheck"),
                                  T("Settings", "UsePhraseNames"), checkAt(410, 416, 3));
    // FormatTaxRateField reads the index of this list: 0 for "1,234.50", 1 for "1.234,50".
    decimalSeparator = AddList(m, QStringLiteral("DecimalSeparatorCombo"), {"1,234.50", "1.234,50"},
                               QRect(410, 140, 120, 25));
    RightLabel(m, QStringLiteral("DecimalSeparatorLabel"), T("Settings", "DecimalSeparator"),
               QRect(540, 143, 270, 25))
        ->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    nameSortOrder =
        AddList(m, QStringLiteral("NameSortOrderCombo"),
                {T("Shared", "Firstname"), T("Shared", "Lastname")}, QRect(410, 172, 120, 25));
    RightLabel(m, QStringLiteral("NameSortOrderLabel"), T("Shared", "NameSort"),
               QRect(540, 175, 270, 25))
        ->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void SettingsWindow::BuildFoldersTab(QWidget* page)
{
    QWidget* s = AddSection(page, QStringLiteral("FoldersSection"), T("Settings", "Folders"),
                            QRect(10, 10, SectionWidth, 400));
    auto folderField = [s](const char* name, const char* key, int row) {
        // Every folder field is read-only, so its text changes only through SelectFolder. Labels
        // span x 20 to 210, fields x 220 to 700, and the select buttons start at 710.
        QLineEdit* field =
            AddLabelledField(s, QLatin1String(name), T("Settings", key), 20, 220, row, 480);
        Lib::MakeReadOnly(field);
        return field;
    };
    auto selectButton = [s](const char* name, int row, QLineEdit* field, const char* titleKey) {
        AddButton(s, QLatin1String(name), T("Shared", "Select"), T("Shared", "HintSelectFolder"),
                  QRect(710, RowY(row), 70, 25),
                  [field, titleKey] { SelectFolder(field, titleKey); });
    };
    defaultDBPath = folderField("DefaultDBPathField", "DefaultDBPath", 0);
    // The default database folder comes from the database in use and gets no select button.
    defaultDBPath->setText(FolderOf(DBLib::Current().Path()));
    defaultDBPath->setToolTip(defaultDBPath->text());
    dbOverridePath = folderField("DBOverridePathField", "OverrideDBPath", 1);
    selectButton("SelectDBFolderButton", 1, dbOverridePath, "SelectDBFolder");
    logPath = folderField("LogPathField", "LogfilePath", 2);
    selectButton("SelectLogFolderButton", 2, logPath, "SelectLogFolder");
    pdfOutputPath = folderField("PDFOutputPathField", "ReportPath", 3);
    selectButton("SelectPDFFolderButton", 3, pdfOutputPath, "SelectPDFFolder");
}

void SettingsWindow::BuildCaptionsTab(QWidget* page)
{
    QWidget* c = AddSection(page, QStringLiteral("CustomFieldsSection"),
                            T("Shared", "CustomFields"), QRect(10, 10, SectionWidth, 150));
    const char* customKeys[4] = {"Custom1", "Custom2", "Custom3", "Custom4"};
    for (int i = 0; i < 4; ++i) {
        const bool left = i < 2;
        // Fields 1 and 2 sit on the left and 3 and 4 on the right; i % 2 puts each pair on rows 0
        // and 1.
        customFields[i] = AddLabelledField(c, QStringLiteral("CustomField%1Field").arg(i + 1),
                                           T("Shared", customKeys[i]), left ? 20 : 400,
                                           left ? 130 : 510, i % 2, 200);
    }
    QWidget* n = AddSection(page, QStringLiteral("NotesTabsSection"), T("Settings", "NotesTabs"),
                            QRect(10, 170, SectionWidth, 250));
    const char* tabKeys[5] = {"Tab1", "Tab2", "Tab3", "Tab4", "Tab5"};
    for (int i = 0; i < 5; ++i) {
        const bool left = i < 3;
        // Tabs 1 to 3 fill rows 0 to 2 on the left, and tabs 4 and 5 rows 0 and 1 on the right.
        notesTabs[i] = AddLabelledField(n, QStringLiteral("NotesTab%1Field").arg(i + 1),
                                        T("Shared", tabKeys[i]), left ? 20 : 400, left ? 130 : 510,
                                        left ? i : i - 3, 200);
    }
}

void SettingsWindow::BuildEmailTab(QWidget* page)
{
    QWidget* b = AddSection(page, QStringLiteral("BasicsSection"), T("Settings", "Basics"),
                            QRect(10, 10, SectionWidth, 140));
    defaultEmail = AddLabelledField(b, QStringLiteral("DefaultEmailField"),
                                    T("Settings", "DefaultSender"), 10, 140, 0, 300);
    smtpServer = AddLabelledField(b, QStringLiteral("SMTPServerField"),
                                  T("Settings", "SMTP_Server"), 10, 140, 1, 300);
    smtpPort = AddLabelledField(b, QStringLiteral("SMTPPortField"), T("Settings", "SMTP_Port"), 460,
                                560, 0, 200);
    useSSL = AddCheck(b, QStringLiteral("UseSSLCheck"), T("Settings", "UseSSL"),
                      QRect(560, RowY(1), 200, 25));
    QWidget* a = AddSection(page, QStringLiteral("AuthenticationSection"),
                            T("Settings", "Authentication"), QRect(10, 160, SectionWidth, 150));
    smtpUser = AddLabelledField(a, QStringLiteral("SMTPUserField"), T("Settings", "SMTP_User"), 10,
                                140, 0, 200);
    smtpPassword = AddLabelledField(a, QStringLiteral("SMTPPasswordField"),
                                    T("Settings", "SMTP_Password"), 10, 140, 1, 200);
    // The password is shown masked.
    smtpPassword->setEchoMode(QLineEdit::Password);
    // The test mail section uses the hint text as its title.
    QWidget* t = AddSection(page, QStringLiteral("TestMailSection"), T("Settings", "HintTestMail"),
                            QRect(10, 310, SectionWidth, 110));
    AddButton(t, QStringLiteral("TestMailButton"), T("Settings", "TestMail"),
              T("Settings", "HintTestMail"), QRect(140, RowY(0), 100, 25), OpenTestMailWindow);
}

void SelectFolder(QLineEdit* field, const char* titleKey)
{
    QString chosen =
        Platform::Get().FolderDialog(T("Settings", titleKey), Platform::ProfileFolder());
    if (chosen.isEmpty())
        return;
    // The write check runs on the converted setting form of the path, and that form is what the
    // field shows.
    chosen = FolderSetting(chosen);
    if (!Lib::CanWriteToFolder(chosen)) {
        // An unwritable folder brings an information box and leaves the field unchanged.
        Platform::ShowMessage(T("Shared", "InvalidEntry"), T("Shared", "UnusablePath"),
                              Platform::Icon::Information);
        return;
    }
    field->setText(chosen);
    field->setToolTip(chosen);
}

void OpenForm_Settings()
{
    // Only one settings window exists; an open one is brought forward.
    if (Windows::BringToFront(Windows::Settings))
        return;
    auto* window = new SettingsWindow(WindowWidth, WindowHeight);
    // The lists and stored values go into the form before the snapshot, so a close without edits
    // asks nothing.
    window->NoteFileRead();
    LoadCountries();
    LoadSessionTypes();
    SettingsToForm();
    window->MarkEntriesUnchanged();
    window->show();
}

} // namespace Settings
