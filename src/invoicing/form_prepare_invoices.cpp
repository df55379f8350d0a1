#include "invoicing/form_prepare_invoices.h"
#include "invoicing/form_prepare_invoices_state.h"

#include "foundation/file_seen.h"
#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/lib_db.h"
#include "foundation/settings.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/windows.h"
#include "foundation/upward_calls.h"
#include "invoicing/invoicing_state.h"
#include "invoicing/invoicing_widgets.h"
#include "platform/platform.h"

#include <QHeaderView>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>

#include <algorithm>
#include <initializer_list>
#include <optional>

namespace PrepareInvoices {

namespace {

// What the open window shows and holds; empty while it is closed.
struct OpenWindow {
    QPointer<QWidget> window;
    QPointer<QTreeWidget> headerList;
    QPointer<QTreeWidget> detailList;
    QPointer<QPushButton> modifyHeader, deleteHeader, modifyDetail, deleteDetail;
    QPointer<QStatusBar> status;
    std::vector<TempInvoiceHeaderRecord> headerRecords;
    std::vector<TempInvoiceDetailRecord> detailRecords;
    // The file the invoices were read from (taken before they are read): the window and its
    // editors write only into it.
    DBLib::FileSeen fileRead;
    // The position of the invoice whose lines are shown; -1 when none.
    int currentHeader = -1;
    // Closed by the program when no invoice is left: an editor's entries have nowhere to go.
    bool closedByProgram = false;
    // The editors close with the window, or its box says it closes: an editor saved then, or
    // a reload under the box, reloads nothing.
    bool closing = false;
};
OpenWindow shown;

QString T(const char* group, const char* key)
{
    return Languages::Language(group, key);
}

const QColor LightBlue(230, 240, 250);
const QColor White(255, 255, 255);

void CloseEditors()
{
    if (HeaderEditorOpen())
        CloseHeaderWindow();
    if (DetailEditorOpen())
        CloseDetailWindow();
}

void Forget()
{
    if (!shown.window)
        return;
    shown.closing = true;
    CloseEditors();
    shown = {};
}

// The room columns share what width the others leave, so on a small or scaled screen the
// columns after them (the fee) stay in sight whole, and a scroll bar takes from them alone.
QTreeWidget* MakeList(QWidget* panel, const QString& name, int width, int height,
                      const std::vector<std::pair<QString, int>>& columns,
                      std::initializer_list<int> roomColumns)
{
    auto* list = new QTreeWidget(panel);
    list->setObjectName(name);
    list->setGeometry(20, 30, width, height);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setAllColumnsShowFocus(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setColumnCount(static_cast<int>(columns.size()));
    QStringList titles;
    for (const auto& column : columns)
        titles << column.first;
    list->setHeaderLabels(titles);
    list->header()->setStretchLastSection(false);
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        if (columns[i].second == 0)
            list->setColumnHidden(i, true);
        else
            list->setColumnWidth(i, columns[i].second);
    }
    for (const int column : roomColumns)
        list->header()->setSectionResizeMode(column, QHeaderView::Stretch);
    return list;
}

void Colour(QTreeWidgetItem* item, const QColor& colour)
{
    for (int c = 0; c < item->columnCount(); ++c)
        item->setBackground(c, colour);
}

int SelectedRow(QTreeWidget* list)
{
    if (!list)
        return -1;
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->indexOfTopLevelItem(selected.front());
}

// The invoice at the position of the header records, as the window shows it.
ShownInvoice InvoiceShownAt(int position)
{
    return InvoiceAsShown(shown.headerRecords[position], shown.detailRecords);
}

bool ValidHeader(int position)
{
    return position >= 0 && position < static_cast<int>(shown.headerRecords.size());
}

// The records read are shown, the invoice at the position selected; with none the window says
// so and closes.
void ShowRecords(int64_t headerPosition)
{
    if (shown.headerRecords.empty() || shown.detailRecords.empty()) {
        if (shown.headerList)
            shown.headerList->clear();
        if (shown.detailList)
            shown.detailList->clear();
        // The window is closing from here on. Its box runs the event loop, which hands on what
        // was posted meanwhile (a restore's notice): a reload then must not close the window,
        // and the box with it, under the box, nor tell again.
        shown.closing = true;
        Invoicing::ShowInformation(T("PrepareInvoices", "NoInvoicesLeft"));
        CloseForm();
        return;
    }
    FillHeaderList();
    const int64_t count = static_cast<int64_t>(shown.headerRecords.size());
    shown.currentHeader =
        headerPosition > 0 && headerPosition < count ? static_cast<int>(headerPosition) : 0;
    FillDetailList(shown.headerRecords[shown.currentHeader].ID);
    if (QTreeWidget* list = shown.headerList) {
        const QSignalBlocker quiet(list);
        list->setCurrentItem(list->topLevelItem(shown.currentHeader));
        list->setFocus();
    }
}

template <typename Record> bool SameRows(const std::vector<Record>& a, const std::vector<Record>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Record& x, const Record& y) {
        return x.ID == y.ID && x.Digest == y.Digest;
    });
}

bool Ask(const QString& question)
{
    return Platform::ShowMessage(T("Shared", "Confirm"), question, Platform::Icon::Warning,
                                 Platform::Buttons::YesNo,
                                 Platform::Answer::No) == Platform::Answer::Yes;
}

// A delete that deleted nothing and is no fault says why in plain words (a file a restore
// replaced has been told so already).
void TellNotDeleted(Change change)
{
    if (change == Change::NotAsShown)
        TellNotAsShown(true);
    if (change == Change::Busy)
        Platform::ShowMessage(T("Shared", "Warning"), T("PrepareInvoices", "DeleteFileKeptBusy"),
                              Platform::Icon::Warning);
}

// Whether the invoices shown are still those of the file in place; if not (a restore put another
// file there), says so in the words given, and the window reads the file again.
bool StillTheFileRead(const char* text)
{
    if (shown.fileRead.IsInPlace())
        return true;
    DBLib::TellReplaced(T("Shared", text));
    return false;
}

} // namespace

const DBLib::FileSeen& FileRead()
{
    return shown.fileRead;
}

bool ShowsTheFileInPlace()
{
    return !shown.window || shown.closing || StillTheFileRead("RestoredBeforeChange");
}

int SelectedHeaderRow()
{
    return SelectedRow(shown.headerList);
}

void EnableChangeButtons(bool enabled)
{
    for (QPushButton* button : {shown.modifyHeader.data(), shown.deleteHeader.data(),
                                shown.modifyDetail.data(), shown.deleteDetail.data()})
        if (button)
            button->setEnabled(enabled);
}

void OpenForm_PrepareInvoices()
{
    // A second preparation while the window is open shows the new invoices in it.
    if (Windows::BringToFront(Windows::PrepareInvoices)) {
        // The new invoices are numbered from 1 again: an editor left open would write its
        // input into whichever invoice now carries the number it was opened for.
        CloseEditors();
        ReloadRecords(0);
        return;
    }
    shown = {};
    // On a small screen the lists give up room, so the buttons beside them stay in sight.
    const QSize room = Windows::RoomOnScreen();
    BuildWindow(0, 0, std::clamp(room.width(), 600, 1000), std::clamp(room.height(), 400, 500));
    ReloadRecords(0);
}

void BuildWindow(int, int, int width, int height)
{
    Windows::Frame* window = Invoicing::MakeGuardedWindow(
        Windows::PrepareInvoices, QStringLiteral("PrepareInvoicesWindow"),
        T("PrepareInvoices", "WindowCaption"), width, height,
        [] { return shown.closedByProgram || MayCloseEditors(); }, Forget);
    shown.window = window;
    shown.status = Invoicing::MakeStatusBar(window, 1);
    Invoicing::SetStatus(shown.status, 0, QStringLiteral(" ..."));

    // Built for 1000 by 500; a smaller window takes its width from the lists and its height
    // from both panels alike.
    const int listWidth = width - 160;
    const int buttonX = width - 130;
    const int shorter = 500 - height;
    const int upperHeight = 240 - shorter / 2;
    const int lowerHeight = 210 - (shorter - shorter / 2);
    QWidget* upper = Invoicing::MakePanel(window, QStringLiteral("HeaderPanel"), 10, 10, width - 20,
                                          upperHeight);
    Invoicing::MakeLabel(upper, QStringLiteral("HeaderTitle"), T("Shared", "Invoices"), 20, 10, 300,
                         25, Lib::FontBoldLarge());
    const QString person =
        Settings::Current().UseClientNaming == 1 ? T("Shared", "Client") : T("Shared", "Patient");
    shown.headerList = MakeList(upper, QStringLiteral("HeaderList"), listWidth, upperHeight - 40,
                                {{T("Shared", "ID"), 65},
                                 {T("Shared", "Name"), 160},
                                 {T("Shared", "Address"), 190},
                                 {T("Shared", "City"), 160},
                                 {person, 120},
                                 {T("PrepareInvoices", "Reference"), 90},
                                 {T("PrepareInvoices", "MC"), 50}},
                                {1, 2});
    QObject::connect(shown.headerList, &QTreeWidget::itemSelectionChanged, shown.headerList,
                     [] { HeaderSelected(); });
    shown.modifyHeader = Invoicing::MakeButton(
        upper, QStringLiteral("ModifyHeaderButton"), T("PrepareInvoices", "Modify"),
        T("PrepareInvoices", "HintModifyHeader"), buttonX, 30, 100, 25);
    QObject::connect(shown.modifyHeader, &QPushButton::clicked, [] { ModifyHeader(); });
    shown.deleteHeader =
        Invoicing::MakeButton(upper, QStringLiteral("DeleteHeaderButton"), T("Shared", "Delete"),
                              T("PrepareInvoices", "HintDeleteHeader"), buttonX, 60, 100, 25);
    QObject::connect(shown.deleteHeader, &QPushButton::clicked, [] { DeleteHeader(); });

    QWidget* lower = Invoicing::MakePanel(window, QStringLiteral("DetailPanel"), 10,
                                          upperHeight + 20, width - 20, lowerHeight);
    Invoicing::MakeLabel(lower, QStringLiteral("DetailTitle"), T("Shared", "InvoiceDetails"), 20,
                         10, 300, 25, Lib::FontBoldLarge());
    shown.detailList = MakeList(lower, QStringLiteral("DetailList"), listWidth, lowerHeight - 40,
                                {{T("Shared", "SessionID"), 100},
                                 {T("PrepareInvoices", "InvoiceNumber"), 100},
                                 {T("Shared", "Date"), 100},
                                 {T("Shared", "Duration"), 130},
                                 {T("Shared", "SessionType"), 285},
                                 {T("Shared", "Fee"), 120},
                                 {QString(), 0}},
                                {4});
    shown.modifyDetail = Invoicing::MakeButton(
        lower, QStringLiteral("ModifyDetailButton"), T("PrepareInvoices", "Modify"),
        T("PrepareInvoices", "HintModifyDetails"), buttonX, 30, 100, 25);
    QObject::connect(shown.modifyDetail, &QPushButton::clicked, [] { ModifyDetail(); });
    shown.deleteDetail =
        Invoicing::MakeButton(lower, QStringLiteral("DeleteDetailButton"), T("Shared", "Delete"),
                              T("PrepareInvoices", "HintDeleteDetails"), buttonX, 60, 100, 25);
    QObject::connect(shown.deleteDetail, &QPushButton::clicked, [] { DeleteDetail(); });
    QPushButton* help =
        Invoicing::MakeButton(lower, QStringLiteral("HelpButton"), T("Shared", "Help"),
                              T("Shared", "HintHelp"), buttonX, lowerHeight - 35, 100, 25);
    QObject::connect(help, &QPushButton::clicked, [] { ShowHelp(); });
    window->show();
}

void FillHeaderList()
{
    QTreeWidget* list = shown.headerList;
    if (!list)
        return;
    const QSignalBlocker quiet(list);
    list->clear();
    QColor colour = LightBlue;
    for (const TempInvoiceHeaderRecord& r : shown.headerRecords) {
        auto* item = new QTreeWidgetItem(list);
        item->setText(0, QString::number(r.ID));
        item->setText(1, r.Name1 + QLatin1Char(' ') + r.Name2);
        item->setText(2, r.Address1);
        item->setText(3, r.City);
        item->setText(4, r.ClientFirstName + QLatin1Char(' ') + r.ClientLastName);
        item->setText(5, r.ProvReference);
        item->setText(6, r.MultipleClients != 0 ? T("Shared", "Yes") : T("Shared", "No"));
        Colour(item, colour);
        colour = colour == LightBlue ? White : LightBlue;
    }
}

void FillDetailList(int64_t invoiceId)
{
    QTreeWidget* list = shown.detailList;
    if (!list)
        return;
    list->clear();
    QColor colour = LightBlue;
    for (const TempInvoiceDetailRecord& r : shown.detailRecords) {
        if (r.InvoiceID != invoiceId)
            continue;
        auto* item = new QTreeWidgetItem(list);
        item->setText(0, QString::number(r.SessionID));
        item->setText(1, QString::number(invoiceId));
        item->setText(2, r.SessionDate);
        item->setText(3, QString::number(r.SessionMinutes));
        item->setText(4, r.SessionType);
        item->setText(FeeColumn, Lib::FormatCentsGrouped(r.FeeCents));
        item->setText(DetailIdColumn, QString::number(r.ID));
        Colour(item, colour);
        if (r.FeeCents == 0)
            item->setBackground(FeeColumn, QColor(255, 255, 0));
        colour = colour == LightBlue ? White : LightBlue;
    }
}

void ReloadRecords(int64_t headerPosition)
{
    if (shown.closing)
        return;
    shown.fileRead = DBLib::FileSeen::Now();
    LoadHeaderRecords(shown.headerRecords);
    LoadDetailRecords(shown.detailRecords);
    ShowRecords(headerPosition);
}

void HeaderSelected()
{
    const int row = SelectedRow(shown.headerList);
    if (row < 0 || row >= static_cast<int>(shown.headerRecords.size()))
        return;
    shown.currentHeader = row;
    FillDetailList(shown.headerRecords[row].ID);
}

void DeleteHeader()
{
    const int row = SelectedRow(shown.headerList);
    if (row < 0 || row >= static_cast<int>(shown.headerRecords.size())) {
        Invoicing::ShowInformation(T("PrepareInvoices", "NoInvoiceSelected"));
        return;
    }
    if (!StillTheFileRead("RestoredMeanwhileNothingKept"))
        return;
    const DBLib::WritesInto intoFileRead(shown.fileRead);
    if (!Ask(T("PrepareInvoices", "DeleteHeaderConfirm")))
        return;
    shown.currentHeader = row;
    TellNotDeleted(DeleteTempInvoice(InvoiceShownAt(row)));
    // The views show the tables again after every attempt, so they never show a stale row.
    ReloadRecords(0);
}

void DeleteDetail()
{
    QTreeWidget* list = shown.detailList;
    const int lines = list ? list->topLevelItemCount() : 0;
    const int row = SelectedRow(list);
    if (row < 0 || !ValidHeader(shown.currentHeader)) {
        Invoicing::ShowInformation(T("PrepareInvoices", "NoInvoiceDetSelected"));
        return;
    }
    const bool alsoInvoice = lines < 2;
    if (!StillTheFileRead("RestoredMeanwhileNothingKept"))
        return;
    const DBLib::WritesInto intoFileRead(shown.fileRead);
    if (!Ask(alsoInvoice ? T("PrepareInvoices", "DelHeaderAndDetails")
                         : T("PrepareInvoices", "DelDetails")))
        return;
    const int64_t lineId = list->topLevelItem(row)->text(DetailIdColumn).toLongLong();
    TellNotDeleted(DeleteTempLine(lineId, InvoiceShownAt(shown.currentHeader), alsoInvoice));
    ReloadRecords(0);
}

void ModifyHeader()
{
    QTreeWidget* list = shown.headerList;
    if (!list || list->selectedItems().isEmpty() || !ValidHeader(shown.currentHeader)) {
        Invoicing::ShowInformation(T("PrepareInvoices", "NoInvoiceSelected"));
        return;
    }
    if (!StillTheFileRead("RestoredBeforeChange"))
        return;
    OpenHeaderEditor(shown.headerRecords[shown.currentHeader], InvoiceShownAt(shown.currentHeader));
}

void ModifyDetail()
{
    QTreeWidget* list = shown.detailList;
    if (!list || list->selectedItems().isEmpty() || !ValidHeader(shown.currentHeader)) {
        Invoicing::ShowInformation(T("PrepareInvoices", "NoInvoiceDetSelected"));
        return;
    }
    if (!StillTheFileRead("RestoredBeforeChange"))
        return;
    // The lines shown are those of the current invoice.
    OpenDetailEditor(*list->selectedItems().front(), InvoiceShownAt(shown.currentHeader));
}

void ShowHelp()
{
    Upward::ShowHelp(QStringLiteral("PrepareInvoices"));
}

void CloseForm()
{
    if (QWidget* window = shown.window) {
        shown.closedByProgram = true;
        window->close();
    }
}

void ShowWhatIsLeft()
{
    if (!shown.window || shown.closing)
        return;
    std::vector<TempInvoiceHeaderRecord> headers;
    std::vector<TempInvoiceDetailRecord> lines;
    DBLib::FileSeen read = DBLib::FileSeen::Now();
    if (LoadHeaderRecords(headers) == 0 || LoadDetailRecords(lines) == 0) {
        CloseForm();
        return;
    }
    // Rows alike in another file are that file's now.
    shown.fileRead = std::move(read);
    std::vector<ShownInvoice> stored;
    int position = 0;
    const std::optional<ShownInvoice> current =
        ValidHeader(shown.currentHeader) ? std::optional(InvoiceShownAt(shown.currentHeader))
                                         : std::nullopt;
    for (const TempInvoiceHeaderRecord& header : headers) {
        stored.push_back(InvoiceAsShown(header, lines));
        if (current && stored.back() == *current)
            position = static_cast<int>(stored.size()) - 1;
    }
    CloseEditorsOfInvoicesNotIn(stored);
    // Unchanged, the views stay as they are, with what is selected in them.
    if (SameRows(headers, shown.headerRecords) && SameRows(lines, shown.detailRecords))
        return;
    shown.headerRecords = std::move(headers);
    shown.detailRecords = std::move(lines);
    ShowRecords(position);
}

void RefreshDetailList()
{
    if (shown.currentHeader >= 0 &&
        shown.currentHeader < static_cast<int>(shown.headerRecords.size()))
        FillDetailList(shown.headerRecords[shown.currentHeader].ID);
    RefreshDetailEditorFee();
}

} // namespace PrepareInvoices
