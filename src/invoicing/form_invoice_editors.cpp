// The header and line editors of the prepared-invoices window.

#include "invoicing/form_prepare_invoices.h"
#include "invoicing/form_prepare_invoices_state.h"

#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/lib_db.h"
#include "foundation/settings.h"
#include "foundation/ui/date_entry.h"
#include "foundation/ui/db_combos.h"
#include "foundation/ui/form_entries.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/text_box.h"
#include "foundation/ui/window_frame.h"
#include "foundation/ui/windows.h"
#include "invoicing/invoicing_state.h"
#include "invoicing/invoicing_widgets.h"
#include "platform/platform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>

#include <algorithm>

namespace PrepareInvoices {

namespace {

QString T(const char* group, const char* key)
{
    return Languages::Language(group, key);
}

struct HeaderEditor {
    QPointer<QWidget> window;
    ShownInvoice invoice;
    int64_t encrypted = 0;
    QPointer<QDateEdit> date;
    QPointer<QLineEdit> name1, name2, address1, address2, city, province, postal, country;
    QPointer<QCheckBox> taxable;
    QPointer<QLineEdit> reference, firstName, lastName;
    QPointer<QTextEdit> comment;
    QStringList entriesAtStart;
    // The entries were written, or refused for an invoice no longer as shown: the review reads
    // the invoices again once the editor closed.
    bool reload = false;
};
HeaderEditor header;

struct DetailEditor {
    QPointer<QWidget> window;
    ShownInvoice invoice; // the line's
    int64_t lineId = 0;
    int64_t shownSeparator = 0; // the decimal separator the fee text is written with
    QPointer<QDateEdit> date;
    QPointer<QLineEdit> duration;
    QPointer<QComboBox> sessionType;
    QPointer<QLineEdit> fee;
    QStringList entriesAtStart;
    bool reload = false;
};
DetailEditor detail;

// The editor window with its grey background and the inner panel that holds the controls.
QWidget* MakeEditor(const QString& name, const QString& caption, int width, int height,
                    bool (*mayClose)(), void (*onClose)(), QPointer<QWidget>& window)
{
    window = Invoicing::MakeEditorWindow(name, caption, width, height, mayClose, onClose);
    return Invoicing::MakePanel(window, QStringLiteral("InnerPanel"), 10, 10, width - 20,
                                height - 20);
}

QDateEdit* MakeDate(QWidget* panel, const QString& name, int x, int y)
{
    auto* date = new Lib::DateEntry(panel);
    date->setObjectName(name);
    date->setGeometry(x, y, 105, 25);
    date->setFont(Lib::FontBold());
    return date;
}

QLineEdit* MakeEdit(QWidget* panel, const QString& name, int x, int y, int w, const QString& text)
{
    auto* edit = new QLineEdit(text, panel);
    edit->setObjectName(name);
    edit->setGeometry(x, y, w, 25);
    edit->setFont(Lib::FontBold());
    return edit;
}

void Label(QWidget* panel, const QString& name, const QString& text, int x, int y, int w)
{
    Invoicing::MakeLabel(panel, name, text, x, y, w, 25, Lib::FontNormal(), true);
}

// The Save button. Cancel and Save share a button bar, which stays along the bottom edge of
// an editor cut to a small screen.
QPushButton* Buttons(QWidget* panel, int cancelX, int saveX, int y, void (*cancel)(),
                     void (*save)())
{
    QWidget* bar = Windows::Frame::AddPanel(panel, QStringLiteral("ButtonBar"),
                                            QRect(cancelX, y, saveX + 90 - cancelX, 25));
    QPushButton* cancelButton =
        Invoicing::MakeButton(bar, QStringLiteral("CancelButton"), T("Shared", "Cancel"),
                              T("Shared", "HintCancel"), 0, 0, 90, 25);
    QObject::connect(cancelButton, &QPushButton::clicked, cancelButton, [cancel] { cancel(); });
    QPushButton* saveButton =
        Invoicing::MakeButton(bar, QStringLiteral("SaveButton"), T("Shared", "Save"),
                              T("Shared", "HintSave"), saveX - cancelX, 0, 90, 25);
    QObject::connect(saveButton, &QPushButton::clicked, saveButton, [save] { save(); });
    return saveButton;
}

void ShowValidation(const QString& message)
{
    if (!message.isEmpty())
        Platform::ShowMessage(T("PrepareInvoices", "InputValidation"), message,
                              Platform::Icon::Information);
}

// Whether the editor stays open with the entries, for a save again: the file was kept busy (told
// here), or a restore put another file in place of the one read (told as such; the review reads
// the file as it now is and closes an editor whose invoice it no longer holds as shown).
bool EntriesKept(Change change)
{
    if (change == Change::Busy)
        Platform::ShowMessage(T("Shared", "Warning"), T("Main", "SaveFileKeptBusy"),
                              Platform::Icon::Warning);
    // The review reads the file in place now: a save again writes into the file it shows.
    if (change == Change::Replaced)
        ShowWhatIsLeft();
    return change == Change::Busy || change == Change::Replaced;
}

// Whether the review reads the invoices again: after a write, and after a refusal, told here,
// whose invoice is no longer the one shown.
bool Written(Change change)
{
    if (change == Change::NotAsShown)
        TellNotAsShown(false);
    return change != Change::Failed;
}

HeaderInput ReadHeader()
{
    return {header.date->date(),         header.name1->text(),         header.name2->text(),
            header.address1->text(),     header.address2->text(),      header.city->text(),
            header.province->text(),     header.postal->text(),        header.country->text(),
            header.taxable->isChecked(), header.reference->text(),     header.firstName->text(),
            header.lastName->text(),     header.comment->toPlainText()};
}

DetailInput ReadDetail()
{
    return {detail.date->date(), detail.duration->text(),
            DBLib::SelectedLookupText(detail.sessionType), detail.fee->text()};
}

// Closed by the user with changed entries, an editor asks as every window does. Closed by the
// program (Cancel, a save, the review closing) it has already let go of its window.
bool MayClose(const QPointer<QWidget>& window, const QStringList& entriesAtStart, bool (*save)())
{
    if (!window || RecordForm::EntriesOf({window}) == entriesAtStart ||
        RecordForm::KeepOrDropEntries(save))
        return true;
    // Kept open, the editor comes back in front of the review whose close asked about it.
    if (window)
        Windows::BringForward(window);
    return false;
}

// Checks the header editor's entries and writes them; false keeps the editor open (entries
// refused, or kept for a save again).
bool StoreHeaderEntries()
{
    const HeaderInput input = ReadHeader();
    const HeaderCheck check = CheckHeaderInput(input, Platform::Today());
    ShowValidation(check.message);
    if (!check.ok)
        return false;
    // Into the file the review read; refused, the entries stay for a save again.
    const DBLib::WritesInto intoFileRead(FileRead(), DBLib::WritesInto::Entries::Kept);
    const Change change = StoreHeader(header.invoice, header.encrypted, input);
    if (EntriesKept(change))
        return false;
    header.reload = Written(change);
    return true;
}

bool MayCloseHeader()
{
    return MayClose(header.window, header.entriesAtStart, StoreHeaderEntries);
}

// Checks the line editor's entries (the fee rewritten as read) and writes them; false keeps
// the editor open (entries refused, or kept for a save again).
bool StoreDetailEntries()
{
    const DetailInput input = ReadDetail();
    const DetailCheck check = CheckDetailInput(input, Platform::Today(), detail.shownSeparator);
    detail.fee->setText(check.feeText);
    ShowValidation(check.message);
    if (!check.ok)
        return false;
    const DBLib::WritesInto intoFileRead(FileRead(), DBLib::WritesInto::Entries::Kept);
    const Change change = StoreDetail(detail.lineId, detail.invoice, input, check);
    if (EntriesKept(change))
        return false;
    detail.reload = Written(change);
    return true;
}

bool MayCloseDetail()
{
    return MayClose(detail.window, detail.entriesAtStart, StoreDetailEntries);
}

bool OpenHeaderWindow(int, int, int width, int height)
{
    QWidget* panel = MakeEditor(QStringLiteral("HeaderEditorWindow"),
                                T("PrepareInvoices", "HeaderWindowCaption"), width, height,
                                MayCloseHeader, CloseHeaderWindow, header.window);
    Invoicing::MakeLabel(panel, QStringLiteral("HeaderEditorTitle"),
                         T("PrepareInvoices", "InvoiceHeader"), 20, 10, 300, 25,
                         Lib::FontBoldLarge());
    const bool clients = Settings::Current().UseClientNaming == 1;
    struct Row {
        const char* name;
        QString label;
        int width;
        QPointer<QLineEdit>* edit;
    };
    const Row rows[] = {
        {"Name1", T("Shared", "Name1"), 225, &header.name1},
        {"Name2", T("Shared", "Name2"), 225, &header.name2},
        {"Address1", T("Shared", "Address1"), 225, &header.address1},
        {"Address2", T("Shared", "Address2"), 225, &header.address2},
        {"City", T("Shared", "City"), 225, &header.city},
        {"Province", T("Shared", "Province"), 100, &header.province},
        {"Postal", T("Shared", "Postal"), 100, &header.postal},
        {"Country", T("Shared", "Country"), 225, &header.country},
        {"Taxable", T("PrepareInvoices", "Taxable"), 90, nullptr},
        {"Reference", T("PrepareInvoices", "Reference"), 225, &header.reference},
        {"ClientFirstName",
         clients ? T("PrepareInvoices", "ClientFirstName")
                 : T("PrepareInvoices", "PatientFirstName"),
         225, &header.firstName},
        {"ClientLastName",
         clients ? T("PrepareInvoices", "ClientLastName") : T("PrepareInvoices", "PatientLastName"),
         225, &header.lastName},
    };
    Label(panel, QStringLiteral("InvoiceDateLabel"), T("Shared", "InvoiceDate"), 30, 43, 140);
    header.date = MakeDate(panel, QStringLiteral("InvoiceDate"), 180, 40);
    int y = 80;
    for (const Row& row : rows) {
        const QString name = QString::fromLatin1(row.name);
        Label(panel, name + QStringLiteral("Label"), row.label, 30, y + 3, 140);
        if (row.edit) {
            *row.edit = MakeEdit(panel, name, 180, y, row.width, QString());
        } else {
            header.taxable = new QCheckBox(panel);
            header.taxable->setObjectName(name);
            header.taxable->setGeometry(180, y, row.width, 25);
        }
        y += 40;
    }
    Label(panel, QStringLiteral("CommentLabel"), T("PrepareInvoices", "Comments"), 30, 563, 140);
    // Tab moves on to the buttons, as from every multi-line field; Ctrl+Tab types a tab.
    header.comment = new Lib::TextBox(panel);
    header.comment->setObjectName(QStringLiteral("Comment"));
    header.comment->setGeometry(180, 560, 225, 70);
    header.comment->setFont(Lib::FontBold());
    Buttons(panel, 220, 315, 645, CloseHeaderWindow, SaveHeader);
    // Taller than a full-HD screen at one and a half times: its rows close up there, so the
    // whole header is seen and saved without scrolling.
    if (Windows::ShortOnScreen(height) > 0) {
        panel->resize(panel->width(),
                      Windows::TightenBox(panel, panel->height(), Windows::TightGap));
        header.window->setFixedHeight(panel->height() + 20);
    }
    return true;
}

void LoadSessionTypes()
{
    DBLib::UnitOfWork work({QStringLiteral("PrepareInvoices"), QStringLiteral("LoadSessionTypes")});
    if (!work.Open())
        return;
    DBLib::LoadLookupCombo(work.Connection(), detail.sessionType, QStringLiteral("SET"));
}

// Session types are kept per language: a line prepared before a switch may carry a type the
// chooser no longer lists. It is added for this line with its language, so a save keeps it.
void ShowStoredSessionType(int64_t lineId)
{
    DBLib::UnitOfWork work({QStringLiteral("PrepareInvoices"), QStringLiteral("ModifyDetail")});
    if (work.Open())
        DBLib::ShowStoredLookup(work.Connection(), detail.sessionType,
                                LineSessionTypeId(work.Connection(), lineId));
}

bool OpenDetailWindow(int, int, int width, int height)
{
    QWidget* panel = MakeEditor(QStringLiteral("DetailEditorWindow"),
                                T("PrepareInvoices", "DetailWindowCaption"), width, height,
                                MayCloseDetail, CloseDetailWindow, detail.window);
    Invoicing::MakeLabel(panel, QStringLiteral("DetailEditorTitle"), T("Shared", "InvoiceDetails"),
                         20, 10, 300, 25, Lib::FontBoldLarge());
    detail.date = MakeDate(panel, QStringLiteral("SessionDate"), 185, 80);
    detail.duration = MakeEdit(panel, QStringLiteral("Duration"), 185, 135, 180, QString());
    detail.sessionType = new QComboBox(panel);
    detail.sessionType->setObjectName(QStringLiteral("SessionType"));
    detail.sessionType->setGeometry(185, 190, 180, 25);
    detail.sessionType->setFont(Lib::FontBold());
    detail.fee = MakeEdit(panel, QStringLiteral("SessionFee"), 185, 240, 180, QString());
    detail.fee->setAlignment(Qt::AlignRight);
    const int bottom = height - 20;
    // Enter saves the edited line.
    Lib::PressOnEnter(detail.window,
                      Buttons(panel, 185, 275, bottom - 45, CloseDetailWindow, SaveDetail));
    Label(panel, QStringLiteral("SessionDateLabel"), T("Shared", "SessionDate"), 55, 83, 110);
    Label(panel, QStringLiteral("DurationLabel"), T("Shared", "Duration"), 55, 138, 110);
    Label(panel, QStringLiteral("SessionTypeLabel"), T("Shared", "SessionType"), 60, 193, 105);
    Label(panel, QStringLiteral("SessionFeeLabel"), T("PrepareInvoices", "SessionFee"), 60, 243,
          100);
    LoadSessionTypes();
    return true;
}

} // namespace

bool MayCloseEditors()
{
    return MayCloseHeader() && MayCloseDetail();
}

bool SettleEditorsBeforePrint()
{
    if (header.window && RecordForm::EntriesOf({header.window}) != header.entriesAtStart) {
        if (!MayCloseHeader())
            return false;
        CloseHeaderWindow();
    }
    if (detail.window && RecordForm::EntriesOf({detail.window}) != detail.entriesAtStart) {
        if (!MayCloseDetail())
            return false;
        CloseDetailWindow();
    }
    return true;
}

bool HeaderEditorOpen()
{
    return !header.window.isNull();
}

bool DetailEditorOpen()
{
    return !detail.window.isNull();
}

void OpenHeaderEditor(const TempInvoiceHeaderRecord& r, const ShownInvoice& shown)
{
    if (!OpenHeaderWindow(0, 0, 450, 700))
        return;
    EnableChangeButtons(false);
    header.invoice = shown;
    header.encrypted = r.Encrypted;
    header.date->setDate(QDate::fromString(r.Date, QStringLiteral("yyyy-MM-dd")));
    header.name1->setText(r.Name1);
    header.name2->setText(r.Name2);
    header.address1->setText(r.Address1);
    header.address2->setText(r.Address2);
    header.city->setText(r.City);
    header.province->setText(r.Province);
    header.postal->setText(r.Postal);
    header.country->setText(r.Country);
    header.reference->setText(r.ProvReference);
    header.firstName->setText(r.ClientFirstName);
    header.lastName->setText(r.ClientLastName);
    header.comment->setPlainText(r.Comment);
    header.taxable->setChecked(r.Taxable != 0);
    header.entriesAtStart = RecordForm::EntriesOf({header.window});
    header.window->show();
}

void SaveHeader()
{
    if (header.window && StoreHeaderEntries())
        CloseHeaderWindow();
}

void CloseHeaderWindow()
{
    const bool reload = header.reload;
    if (QWidget* window = header.window) {
        header = {};
        window->close();
    }
    EnableChangeButtons(true);
    if (reload)
        ReloadRecords(0);
}

void OpenDetailEditor(const QTreeWidgetItem& line, const ShownInvoice& shown)
{
    if (!OpenDetailWindow(0, 0, 425, 360))
        return;
    EnableChangeButtons(false);
    detail.invoice = shown;
    const QTreeWidgetItem* row = &line;
    detail.lineId = row->text(DetailIdColumn).toLongLong();
    detail.date->setDate(QDate::fromString(row->text(2), QStringLiteral("yyyy-MM-dd")));
    detail.duration->setText(row->text(3));
    // A type that is no lookup at all (renamed since) leaves none chosen.
    detail.sessionType->setCurrentIndex(-1);
    Lib::SelectItemByText(detail.sessionType, row->text(4));
    if (detail.sessionType->currentIndex() < 0)
        ShowStoredSessionType(detail.lineId);
    detail.fee->setText(row->text(FeeColumn));
    detail.shownSeparator = Settings::Current().DecimalSeparator;
    detail.entriesAtStart = RecordForm::EntriesOf({detail.window});
    detail.window->show();
}

void SaveDetail()
{
    if (detail.window && StoreDetailEntries())
        CloseDetailWindow();
}

void CloseDetailWindow()
{
    const bool reload = detail.reload;
    if (QWidget* window = detail.window) {
        detail = {};
        window->close();
    }
    EnableChangeButtons(true);
    if (reload)
        ReloadRecords(SelectedHeaderRow());
}

void CloseEditorsOfInvoicesNotIn(const std::vector<ShownInvoice>& stored)
{
    const auto gone = [&stored](const ShownInvoice& invoice) {
        return std::find(stored.begin(), stored.end(), invoice) == stored.end();
    };
    if (header.window && gone(header.invoice))
        CloseHeaderWindow();
    if (detail.window && gone(detail.invoice))
        CloseDetailWindow();
}

void TellNotAsShown(bool deleting)
{
    Platform::ShowMessage(
        T("PrepareInvoices", "NotAsShown"),
        T("PrepareInvoices", deleting ? "NotAsShownNotDeleted" : "NotAsShownNotSaved"),
        Platform::Icon::Warning);
}

void RefreshDetailEditorFee()
{
    if (!detail.window || detail.shownSeparator == Settings::Current().DecimalSeparator)
        return;
    // The amount the user sees is kept; only its marks change, which is no change of the user's.
    const bool unchanged = RecordForm::EntriesOf({detail.window}) == detail.entriesAtStart;
    if (const std::optional<int64_t> cents =
            Lib::ParseCentsEitherMark(detail.fee->text(), detail.shownSeparator))
        detail.fee->setText(Lib::FormatCentsGrouped(*cents));
    detail.shownSeparator = Settings::Current().DecimalSeparator;
    if (unchanged)
        detail.entriesAtStart = RecordForm::EntriesOf({detail.window});
}

} // namespace PrepareInvoices
