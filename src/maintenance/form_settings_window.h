#pragma once

// The controls of the settings window, shared by the files that build, fill and read it.

#include "foundation/file_seen.h"
#include "foundation/ui/window_frame.h"

#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace Settings {

class SettingsWindow final : public Windows::Frame {
public:
    SettingsWindow(int width, int height);

    // Brings the field's tab to the front and puts the cursor in the field.
    void ShowField(QWidget* field);
    // The entries as they are now count as saved (once filled, and after each save).
    void MarkEntriesUnchanged();
    // The file the lists were read from (taken before they are read): the IDs the window's
    // choices hold are that file's, and its save stores only into it.
    void NoteFileRead() { fileRead_ = DBLib::FileSeen::Now(); }
    const DBLib::FileSeen& FileRead() const { return fileRead_; }

    // Company data
    QLineEdit* companyName = nullptr;
    QLineEdit* companyAddress = nullptr;
    QLineEdit* companyCity = nullptr;
    QLineEdit* companyProvince = nullptr;
    QLineEdit* companyPostal = nullptr;
    QComboBox* companyCountry = nullptr;
    QLineEdit* companyEmail = nullptr;
    QLineEdit* companyPhone = nullptr;
    // Invoices
    QLineEdit* taxName = nullptr;
    QLineEdit* taxRate = nullptr;
    QLineEdit* taxID = nullptr;
    QLineEdit* invoiceSlogan = nullptr;
    QLineEdit* tagLines[3] = {};
    // Reports
    QCheckBox* autoOpenReports = nullptr;
    QCheckBox* pdfWarnings = nullptr;
    QCheckBox* pdfDeleteOnExit = nullptr;
    QComboBox* titleFontSize = nullptr;
    QComboBox* dataFontSize = nullptr;
    QComboBox* smallFontSize = nullptr;
    QComboBox* pdfFormat = nullptr;
    QComboBox* pdfOrientation = nullptr;
    // Miscellaneous
    QLineEdit* defaultCity = nullptr;
    QComboBox* defaultCountry = nullptr;
    QLineEdit* defaultProvince = nullptr;
    QComboBox* defaultSessionType = nullptr;
    QComboBox* defaultDuration = nullptr;
    QCheckBox* propercaseStrings = nullptr;
    QCheckBox* formatPhoneNumbers = nullptr;
    QCheckBox* useClientNaming = nullptr;
    QCheckBox* logChanges = nullptr;
    QComboBox* guiFontSize = nullptr;
    QCheckBox* billProviders = nullptr;
    QCheckBox* suggestFilenames = nullptr;
    QCheckBox* stickyWindows = nullptr;
    QCheckBox* displayPhraseNames = nullptr;
    QComboBox* decimalSeparator = nullptr;
    QComboBox* nameSortOrder = nullptr;
    // Folders
    QLineEdit* defaultDBPath = nullptr;
    QLineEdit* dbOverridePath = nullptr;
    QLineEdit* logPath = nullptr;
    QLineEdit* pdfOutputPath = nullptr;
    // Captions
    QLineEdit* customFields[4] = {};
    QLineEdit* notesTabs[5] = {};
    // Email
    QLineEdit* defaultEmail = nullptr;
    QLineEdit* smtpServer = nullptr;
    QLineEdit* smtpPort = nullptr;
    QCheckBox* useSSL = nullptr;
    QLineEdit* smtpUser = nullptr;
    QLineEdit* smtpPassword = nullptr;

protected:
    // Changed entries bring the question Save (the window's save with its checks), Discard or
    // Cancel (the window stays open).
    bool MayCloseFrame() override;

private:
    void BuildFrame(int width, int height);
    void BuildCompanyTab(QWidget* page);
    void BuildInvoicesTab(QWidget* page);
    void BuildReportsTab(QWidget* page);
    void BuildMiscellaneousTab(QWidget* page);
    void BuildFoldersTab(QWidget* page);
    void BuildCaptionsTab(QWidget* page);
    void BuildEmailTab(QWidget* page);
    // On a screen shorter than the window, each page's sections close up their rows and the
    // room between them, so that what they hold stays in sight.
    void TightenPagesOnShortScreen(int height);
    QWidget* AddPage(const char* name, const QString& caption);

    QTabWidget* panel_ = nullptr;
    QStringList entriesAtStart_;
    DBLib::FileSeen fileRead_;
};

// The open settings window; nullptr when it is closed.
SettingsWindow* OpenWindow();

// Folder choice of the three Select buttons: the dialog, the write test, the field.
void SelectFolder(QLineEdit* field, const char* titleKey);

} // namespace Settings
