#include "forms/form_phrases.h"

#include "forms/audit_log.h"
#include "forms/form_lookups.h"
#include "forms/record_form_fonts.h"
#include "forms/record_form_window.h"
#include "foundation/error_report.h"
#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/lib_db.h"
#include "foundation/records.h"
#include "foundation/windows.h"
#include "main/form_main.h"
#include "platform/platform.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTextEdit>

namespace Phrases {

namespace {

using RecordForm::RecordList;

const QString Module = QStringLiteral("Phrases");

QString Text(const char* group, const char* key) {
    return Languages::Language(group, key);
}

void ReportFailure(const QString& message, const QString& detail, const char* procedure, int line) {
    Lib::ReportError(message, detail, Module, QLatin1String(procedure), line, 0, 1);
}

void ReportOpenFailure(const char* procedure, int line) {
    ReportFailure(Text("Shared", "DBOpenError"), AppState.DatabaseFile, procedure, line);
}

// Ordered by the category's display order, then the phrase's; equal keys keep their order.
void SortPhrases(RecordList<PhraseRecord>& list) {
    list.StableSort({[](const PhraseRecord& a, const PhraseRecord& b) {
                         return a.DisplayOrder < b.DisplayOrder;
                     },
                     [](const PhraseRecord& a, const PhraseRecord& b) {
                         return a.CategoryOrder < b.CategoryOrder;
                     }});
}

const std::vector<RecordForm::AuditColumn<PhraseRecord>>& AuditedColumns() {
    static const std::vector<RecordForm::AuditColumn<PhraseRecord>> columns = {
        {QStringLiteral("CategoryID"),
         [](const PhraseRecord& r) { return QString::number(r.CategoryID); }},
        {QStringLiteral("Name"), [](const PhraseRecord& r) { return r.Name; }},
        {QStringLiteral("Phrase"), [](const PhraseRecord& r) { return r.Phrase; }},
        {QStringLiteral("DisplayOrder"),
         [](const PhraseRecord& r) { return QString::number(r.DisplayOrder); }},
    };
    return columns;
}

class PhrasesWindow final : public RecordForm::Window {
public:
    PhrasesWindow() : Window(list_, Windows::Phrases, Module, 800, 600, true) { BuildForm(); }

    QString AuditTableName() const override { return QStringLiteral("phrases"); }

    bool LoadCategories();

protected:
    int64_t CurrentRecordID() const override {
        const PhraseRecord* record = list_.CurrentRecord();
        return record ? record->ID : -1;
    }
    int LoadRecords() override;
    void FillListView() override;
    void DisplayRecord() override;
    void ClearForm() override;
    bool ValidData() override;
    bool InsertRecord() override;
    bool UpdateRecord() override;
    bool DeleteFromDatabase() override;
    void TakeBeforeImage() override { list_.TakeBeforeImage(); }
    void InvalidateBeforeImage() override { list_.InvalidateBeforeImage(); }
    bool LogChanges() override {
        return Audit::LogChanges(Module, AuditTableName(), list_, AuditedColumns());
    }
    void AfterSave(bool ok) override;
    void AfterDelete() override { Main::LoadPhrases(); }

private:
    void BuildForm();
    // The entries of the form as a record (texts trimmed, the display order 0 when empty).
    PhraseRecord ReadForm() const;
    static int64_t CategoryOrderOf(int64_t categoryId);

    RecordList<PhraseRecord> list_;
    QLineEdit* idField_ = nullptr;
    QLineEdit* nameField_ = nullptr;
    QComboBox* categoryCombo_ = nullptr;
    QLineEdit* displayOrderField_ = nullptr;
    QTextEdit* phraseEditor_ = nullptr;
};

void PhrasesWindow::BuildForm() {
    AddLabel("IDLabel", Text("Phrases", "PhraseID"), 20, 53, 130, 25);
    AddLabel("NameLabel", Text("Shared", "Name"), 20, 103, 130, 25);
    AddLabel("DisplayOrderLabel", Text("Shared", "DisplayOrder"), 20, 203, 130, 25);
    AddLabel("PhraseLabel", Text("Phrases", "Phrase"), 20, 253, 130, 25);
    AddLabel("NoteLabel", Text("Phrases", "Note"), 300, 203, 400, 25, false);

    idField_ = AddLineEdit("IDField", 165, 50, 70, 25);
    idField_->setEnabled(false);
    nameField_ = AddLineEdit("NameField", 165, 100, 180, 25);

    auto* categoryButton = new QPushButton(Text("Phrases", "Category"), FormFrame());
    categoryButton->setObjectName(QStringLiteral("CategoryButton"));
    categoryButton->setToolTip(Text("Phrases", "MaintainCategories"));
    categoryButton->setFont(RecordForm::NormalFont());
    categoryButton->setGeometry(70, 150, 80, 25);
    QObject::connect(categoryButton, &QPushButton::clicked, categoryButton,
                     [] { Lookups::OpenForm_LookupType(QStringLiteral("PHC")); });

    categoryCombo_ = new QComboBox(FormFrame());
    categoryCombo_->setObjectName(QStringLiteral("CategoryCombo"));
    categoryCombo_->setFont(RecordForm::BoldFont());
    categoryCombo_->setGeometry(165, 150, 180, 25);
    LoadCategories();

    displayOrderField_ = AddLineEdit("DisplayOrderField", 165, 200, 80, 25);
    displayOrderField_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,9}")), displayOrderField_));

    phraseEditor_ = new QTextEdit(FormFrame());
    phraseEditor_->setObjectName(QStringLiteral("PhraseEditor"));
    phraseEditor_->setAcceptRichText(false);
    phraseEditor_->setLineWrapMode(QTextEdit::WidgetWidth);
    phraseEditor_->setFont(RecordForm::BoldFont());
    phraseEditor_->setGeometry(165, 250, 500, 220);

    SetFirstField(nameField_);
    SetListColumns({{Text("Shared", "ID"), 60},
                    {Text("Phrases", "Category") + QStringLiteral(" *"), 120},
                    {Text("Shared", "DisplayOrder") + QStringLiteral(" **"), 120},
                    {Text("Shared", "Name"), 170},
                    {Text("Phrases", "Phrase"), -1}});
}

bool PhrasesWindow::LoadCategories() {
    const int64_t selected = Lib::GetSelectedItemData(categoryCombo_);
    categoryCombo_->clear();
    if (!DBLib::OpenDatabase(AppState.DatabaseNumber, AppState.DatabaseFile)) {
        ReportOpenFailure("LoadCategories", __LINE__);
        return false;
    }
    DBLib::LoadComboBoxFromExpression(
        AppState.DatabaseNumber, categoryCombo_,
        QStringLiteral("select L.ID, L.Description from Lookups L join LookupTypes T on "
                       "(L.LookupTypeID = T.ID) where T.LookupType = 'PHC' and T.Language = ? "
                       "order by L.DisplayOrder"),
        {DBLib::Value::Text(SettingsRecord.Language)});
    DBLib::CloseDatabase(AppState.DatabaseNumber);
    categoryCombo_->setCurrentIndex(-1);
    Lib::SelectItemByData(categoryCombo_, selected);
    return true;
}

int PhrasesWindow::LoadRecords() {
    list_.Clear();
    if (!DBLib::OpenDatabase(AppState.DatabaseNumber, AppState.DatabaseFile)) {
        ReportOpenFailure("LoadRecords", __LINE__);
        return 0;
    }
    {
        DBLib::Query query(
            AppState.DatabaseNumber,
            QStringLiteral("select P.ID, CategoryID, Name, Phrase, P.DisplayOrder, "
                           "L.DisplayOrder as CategoryOrder, P.Is_Active, P.Created_On, "
                           "P.Created_By, P.Modified_On, P.Modified_By from Phrases P join "
                           "Lookups L on (CategoryID = L.ID) order by CategoryOrder, "
                           "P.DisplayOrder"));
        if (!query.IsValid()) {
            ReportFailure(Text("Shared", "QueryError"), query.Error(), "LoadRecords", __LINE__);
        } else {
            while (query.Next()) {
                PhraseRecord record;
                record.ID = query.Integer(0);
                record.CategoryID = query.Integer(1);
                record.Name = query.Text(2);
                record.Phrase = query.Text(3);
                record.DisplayOrder = query.Integer(4);
                record.CategoryOrder = query.Integer(5);
                record.Is_Active = query.Integer(6);
                record.Created_On = query.Text(7);
                record.Created_By = query.Text(8);
                record.Modified_On = query.Text(9);
                record.Modified_By = query.Text(10);
                list_.Append(std::move(record));
            }
            if (query.Failed())
                ReportFailure(Text("Shared", "QueryError"), query.Error(), "LoadRecords", __LINE__);
        }
    }
    DBLib::CloseDatabase(AppState.DatabaseNumber);
    return list_.Count();
}

void PhrasesWindow::FillListView() {
    std::vector<QStringList> rows;
    rows.reserve(static_cast<size_t>(list_.Count()));
    for (const PhraseRecord& record : list_.Records())
        rows.push_back({QString::number(record.ID),
                        Lib::GetItemTextByData(categoryCombo_, record.CategoryID),
                        QString::number(record.DisplayOrder), record.Name, record.Phrase});
    FillList(rows);
}

void PhrasesWindow::DisplayRecord() {
    const PhraseRecord* record = list_.CurrentRecord();
    if (!record) {
        ClearForm();
        return;
    }
    idField_->setText(QString::number(record->ID));
    nameField_->setText(record->Name);
    categoryCombo_->setCurrentIndex(-1);
    Lib::SelectItemByData(categoryCombo_, record->CategoryID);
    displayOrderField_->setText(QString::number(record->DisplayOrder));
    phraseEditor_->setPlainText(record->Phrase);
    ShowCreation(record->Created_On, record->Created_By);
    ShowModificationFields(record->Modified_On, record->Modified_By);
}

void PhrasesWindow::ClearForm() {
    idField_->clear();
    nameField_->clear();
    categoryCombo_->setCurrentIndex(-1);
    displayOrderField_->clear();
    phraseEditor_->clear();
}

bool PhrasesWindow::ValidData() {
    if (!categoryCombo_->currentText().trimmed().isEmpty() &&
        !nameField_->text().trimmed().isEmpty() &&
        !phraseEditor_->toPlainText().trimmed().isEmpty())
        return true;
    SetStatusText(QStringLiteral(" ") + Text("Shared", "DataNotSaved"));
    const QString message = Text("Shared", "MandatoryFields") + QStringLiteral("\n\n - ") +
                            Text("Phrases", "Category") + QStringLiteral("\n - ") +
                            Text("Shared", "Name") + QStringLiteral("\n - ") +
                            Text("Phrases", "Phrase") + QStringLiteral("\n") +
                            Text("Shared", "CorrectEntries");
    Platform::ShowMessage(Text("Shared", "InvalidData"), message, Platform::Icon::Information);
    return false;
}

PhraseRecord PhrasesWindow::ReadForm() const {
    PhraseRecord record;
    record.CategoryID = Lib::GetSelectedItemData(categoryCombo_);
    record.Name = nameField_->text().trimmed();
    record.Phrase = phraseEditor_->toPlainText().trimmed();
    record.DisplayOrder = displayOrderField_->text().trimmed().toLongLong();
    return record;
}

int64_t PhrasesWindow::CategoryOrderOf(int64_t categoryId) {
    return DBLib::OpenGetDBInteger(AppState.DatabaseNumber, AppState.DatabaseFile,
                                   QStringLiteral("select DisplayOrder from Lookups where ID = ?"),
                                   -1, {DBLib::Value::Integer(categoryId)});
}

bool PhrasesWindow::InsertRecord() {
    PhraseRecord record = ReadForm();
    record.CategoryOrder = CategoryOrderOf(record.CategoryID);
    if (!DBLib::OpenDatabase(AppState.DatabaseNumber, AppState.DatabaseFile)) {
        ReportOpenFailure("InsertRecord", __LINE__);
        return false;
    }
    const int64_t id =
        DBLib::GetNextAutoIncIDForTable(AppState.DatabaseNumber, QStringLiteral("Phrases"));
    if (id < 1) {
        ReportFailure(Text("Shared", "DBInsertFailed"), QString(), "InsertRecord", __LINE__);
        DBLib::CloseDatabase(AppState.DatabaseNumber);
        return false;
    }
    const QString sql = QStringLiteral(
        "insert into Phrases (CategoryID, Name, Phrase, DisplayOrder, Created_By, Modified_By) "
        "values (?, ?, ?, ?, ?, ?)");
    const int64_t changed = DBLib::DBExec(
        AppState.DatabaseNumber, sql,
        {DBLib::Value::Integer(record.CategoryID), DBLib::Value::Text(record.Name),
         DBLib::Value::Text(record.Phrase), DBLib::Value::Integer(record.DisplayOrder),
         DBLib::Value::Text(AppState.CurrentUser), DBLib::Value::Text(AppState.CurrentUser)});
    if (changed != 1) {
        ReportFailure(Text("Shared", "DBInsertFailed"), sql, "InsertRecord", __LINE__);
        DBLib::CloseDatabase(AppState.DatabaseNumber);
        return false;
    }
    DBLib::CloseDatabase(AppState.DatabaseNumber);
    record.ID = id;
    record.Created_On = record.Modified_On = RecordForm::NowTimestamp();
    record.Created_By = record.Modified_By = AppState.CurrentUser;
    list_.InsertAfterCurrent(std::move(record));
    SortPhrases(list_);
    FinishInsert();
    return true;
}

bool PhrasesWindow::UpdateRecord() {
    PhraseRecord* current = list_.CurrentRecord();
    if (!current)
        return false;
    const int64_t id = current->ID;
    PhraseRecord entries = ReadForm();
    entries.CategoryOrder = CategoryOrderOf(entries.CategoryID);
    if (!DBLib::OpenDatabase(AppState.DatabaseNumber, AppState.DatabaseFile)) {
        ReportOpenFailure("UpdateRecord", __LINE__);
        return false;
    }
    const QString sql =
        QStringLiteral("update Phrases set CategoryID = ?, Name = ?, Phrase = ?, DisplayOrder = ?, "
                       "Modified_By = ? where ID = ?");
    const int64_t changed = DBLib::DBExec(
        AppState.DatabaseNumber, sql,
        {DBLib::Value::Integer(entries.CategoryID), DBLib::Value::Text(entries.Name),
         DBLib::Value::Text(entries.Phrase), DBLib::Value::Integer(entries.DisplayOrder),
         DBLib::Value::Text(AppState.CurrentUser), DBLib::Value::Integer(id)});
    DBLib::CloseDatabase(AppState.DatabaseNumber);
    if (changed != 1) {
        ReportFailure(Text("Shared", "DBUpdateFailed"), sql, "UpdateRecord", __LINE__);
        return false;
    }
    current->CategoryID = entries.CategoryID;
    current->CategoryOrder = entries.CategoryOrder;
    current->Name = entries.Name;
    current->Phrase = entries.Phrase;
    current->DisplayOrder = entries.DisplayOrder;
    current->Modified_By = AppState.CurrentUser;
    current->Modified_On = RecordForm::NowTimestamp();
    SortPhrases(list_);
    // The modification fields show the new values at the next display.
    FinishUpdate(false);
    return true;
}

bool PhrasesWindow::DeleteFromDatabase() {
    const PhraseRecord* record = list_.CurrentRecord();
    if (!record)
        return false;
    if (!DBLib::OpenDatabase(AppState.DatabaseNumber, AppState.DatabaseFile)) {
        ReportOpenFailure("DeleteRecord", __LINE__);
        return false;
    }
    const QString sql = QStringLiteral("delete from Phrases where ID = ?");
    const int64_t changed =
        DBLib::DBExec(AppState.DatabaseNumber, sql, {DBLib::Value::Integer(record->ID)});
    DBLib::CloseDatabase(AppState.DatabaseNumber);
    if (changed != 1) {
        ReportFailure(Text("Shared", "DBDeleteFailed"), sql, "DeleteRecord", __LINE__);
        return false;
    }
    return true;
}

void PhrasesWindow::AfterSave(bool) {
    // The main window's phrase boxes follow every save that passed validation.
    if (!DBLib::OpenDatabase(AppState.DatabaseNumber, AppState.DatabaseFile)) {
        ReportOpenFailure("SaveRecord", __LINE__);
        return;
    }
    DBLib::CloseDatabase(AppState.DatabaseNumber);
    Main::LoadPhrases();
}

} // namespace

void OpenForm_Phrases() {
    if (RecordForm::BringToFront(Windows::Phrases))
        return;
    AppState.AuditTableName = QStringLiteral("phrases");
    auto* window = new PhrasesWindow;
    window->show();
    window->LoadAndShow();
}

bool LoadCategories() {
    auto* window = dynamic_cast<PhrasesWindow*>(Windows::Find(Windows::Phrases));
    return window ? window->LoadCategories() : false;
}

} // namespace Phrases
