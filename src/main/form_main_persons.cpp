// The session's clients and therapists: the person grids, adding, removing, fees.
#include "main/form_main.h"
#include "main/form_main_controls.h"
#include "main/form_select.h"
#include "main/main_support.h"

#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/records.h"
#include "platform/platform.h"

#include <QCursor>
#include <QMenu>
#include <QTreeWidget>

#include <algorithm>

namespace Main {

namespace {

QString T(const char* group, const char* key)
{
    return Languages::Language(QLatin1StringView(group), QLatin1StringView(key));
}

bool Editing()
{
    return Form().Mode() != BrowseMode;
}

QTreeWidgetItem* SelectedRow(QTreeWidget* grid)
{
    const auto selected = grid->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void RemoveSelected(QTreeWidget* grid)
{
    if (!grid || !Editing())
        return;
    QTreeWidgetItem* item = SelectedRow(grid);
    if (!item) {
        Platform::ShowMessage(T("Shared", "Information"), T("Main", "MustHilightRow"),
                              Platform::Icon::Information);
        return;
    }
    const QString question = T("Main", "RemoveRecord") + QStringLiteral("\r\n") + item->text(1) +
                             QLatin1Char(' ') + item->text(2);
    if (Platform::ShowMessage(T("Shared", "Confirm"), question, Platform::Icon::None,
                              Platform::Buttons::YesNo) != Platform::Answer::Yes)
        return;
    delete item;
    ColourPersonRows(grid);
}

QString PlainFee(int64_t cents)
{
    const bool negative = cents < 0;
    const uint64_t magnitude =
        negative ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
    return (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100) +
           QLatin1Char('.') + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

bool IsDigits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(),
                                          [](QChar c) { return c.isDigit() && c.unicode() < 128; });
}

} // namespace

// --- Grids -------------------------------------------------------------------------------

void SetGridHeaders(QTreeWidget* grid)
{
    if (!grid)
        return;
    const bool firstPrimary = SettingsRecord.NameSortOrder == 0;
    QTreeWidgetItem* header = grid->headerItem();
    header->setText(0, QStringLiteral("ID"));
    header->setText(1, T("Shared", "Firstname") +
                           (firstPrimary ? QStringLiteral(" *") : QStringLiteral(" **")));
    header->setText(2, T("Shared", "Lastname") +
                           (firstPrimary ? QStringLiteral(" **") : QStringLiteral(" *")));
    if (grid->columnCount() > 3)
        header->setText(3, T("Shared", "Fee"));
}

void ColourPersonRows(QTreeWidget* grid)
{
    for (int row = 0; row < grid->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = grid->topLevelItem(row);
        const QBrush brush(row % 2 == 0 ? PaleBlue : QColor(Qt::white));
        for (int column = 0; column < grid->columnCount(); ++column)
            item->setBackground(column, brush);
        if (grid->columnCount() > FeeColumn)
            item->setTextAlignment(FeeColumn, Qt::AlignRight | Qt::AlignVCenter);
    }
}

bool LoadListIconFromExpression(QTreeWidget* grid, const QString& query)
{
    DBLib::UnitOfWork db({QStringLiteral("Main"), QStringLiteral("LoadListIconFromExpression")},
                         DBLib::UnitOfWork::Opening::ReuseOpen);
    if (!db.Open())
        return false;
    DBLib::Query rows(db.Connection(), query);
    if (!rows.IsValid()) {
        db.Report(T("Main", "ErrorLoadingGrid"), QString());
        return false;
    }
    const bool clients = rows.ColumnCount() >= 4;
    std::vector<PersonEntry> people;
    while (rows.Next()) {
        PersonEntry entry;
        entry.ID = rows.Integer(0);
        entry.FirstName = rows.Text(1).trimmed();
        entry.LastName = rows.Text(2).trimmed();
        if (clients) {
            entry.FirstName = Support::Decode(entry.FirstName);
            entry.LastName = Support::Decode(entry.LastName);
            entry.FeeText = rows.Text(3).trimmed();
        }
        people.push_back(std::move(entry));
    }
    SelectPerson::SortList(people);
    grid->clear();
    for (const PersonEntry& entry : people) {
        auto* item = new QTreeWidgetItem(grid);
        item->setText(0, QString::number(entry.ID));
        item->setText(1, entry.FirstName);
        item->setText(2, entry.LastName);
        if (clients) {
            const int64_t cents = entry.FeeText.toLongLong();
            item->setText(FeeColumn, Support::Money(cents));
            item->setData(FeeColumn, FeeCentsRole, QVariant::fromValue<qlonglong>(cents));
        }
    }
    ColourPersonRows(grid);
    return true;
}

// --- Adding and removing -----------------------------------------------------------------

void SelectClient()
{
    if (Editing())
        SelectPerson::OpenForm_Select(1, Ui().ClientGrid, QString(), nullptr, nullptr, nullptr);
}

void SelectTherapist()
{
    if (Editing())
        SelectPerson::OpenForm_Select(0, Ui().TherapistGrid, QString(), nullptr, nullptr, nullptr);
}

void ClientGridContextMenu()
{
    if (Editing() && Ui().ClientGridMenu)
        Ui().ClientGridMenu->popup(QCursor::pos());
}

void TherapistGridContextMenu()
{
    if (Editing() && Ui().TherapistGridMenu)
        Ui().TherapistGridMenu->popup(QCursor::pos());
}

void RemoveClientFromSession()
{
    RemoveSelected(Ui().ClientGrid);
}
void RemoveTherapistFromSession()
{
    RemoveSelected(Ui().TherapistGrid);
}

void AddSoleTherapist()
{
    const std::vector<PersonEntry> therapists = SoleTherapistCandidates();
    if (therapists.size() != 1 || !Ui().TherapistGrid)
        return;
    auto* item = new QTreeWidgetItem(Ui().TherapistGrid);
    item->setText(0, QString::number(therapists.front().ID));
    item->setText(1, therapists.front().FirstName);
    item->setText(2, therapists.front().LastName);
    ColourPersonRows(Ui().TherapistGrid);
}

// --- Fees --------------------------------------------------------------------------------

std::optional<int64_t> ParseFeeCents(const QString& text, bool decimalComma)
{
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.startsWith(QLatin1Char('-'));
        t = t.mid(1);
    }
    if (t.isEmpty())
        return std::nullopt;
    const QChar decimalMark = decimalComma ? QLatin1Char(',') : QLatin1Char('.');
    const QChar groupMark = decimalComma ? QLatin1Char('.') : QLatin1Char(',');
    qsizetype pos = t.lastIndexOf(decimalMark);
    if (pos < 0) {
        // The other mark before the last one or two digits can only be meant as decimals.
        const qsizetype other = t.lastIndexOf(groupMark);
        if (other >= 0 && t.count(groupMark) == 1 && t.size() - other - 1 <= 2 &&
            t.size() - other - 1 >= 1)
            pos = other;
    }
    const QString whole = pos >= 0 ? t.left(pos) : t;
    const QString fraction = pos >= 0 ? t.mid(pos + 1) : QString();
    if (pos >= 0 && (fraction.size() < 1 || fraction.size() > 2 || !IsDigits(fraction)))
        return std::nullopt;
    QString digits;
    if (whole.contains(groupMark)) {
        const QStringList groups = whole.split(groupMark);
        for (qsizetype i = 0; i < groups.size(); ++i) {
            const qsizetype size = groups[i].size();
            if (!IsDigits(groups[i]) || (i == 0 ? size > 3 : size != 3))
                return std::nullopt;
            digits += groups[i];
        }
    } else {
        if (!whole.isEmpty() && !IsDigits(whole))
            return std::nullopt;
        digits = whole;
    }
    if (digits.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    if (digits.size() > 13)
        return std::nullopt;
    const int64_t units = digits.isEmpty() ? 0 : digits.toLongLong();
    const int64_t hundredths = fraction.isEmpty()     ? 0
                               : fraction.size() == 1 ? fraction.toLongLong() * 10
                                                      : fraction.toLongLong();
    const int64_t cents = units * 100 + hundredths;
    return negative ? -cents : cents;
}

void ChangeClientFee()
{
    QTreeWidget* grid = Ui().ClientGrid;
    if (!grid || !Editing())
        return;
    QTreeWidgetItem* item = SelectedRow(grid);
    if (!item) {
        Platform::ShowMessage(T("Shared", "Information"), T("Main", "HilightFeeChange"),
                              Platform::Icon::Information);
        return;
    }
    QString offered = QStringLiteral("0.00");
    std::optional<int64_t> cents;
    while (!cents) {
        const std::optional<QString> answer = Platform::Get().InputBox(
            T("Main", "InputRequest"), T("Main", "EnterFee"), offered, false);
        if (!answer || answer->trimmed().isEmpty())
            return;
        cents = ParseFeeCents(*answer, SettingsRecord.DecimalSeparator == 1);
        offered = answer->trimmed(); // not an amount: asked again with the text kept
    }
    int64_t value = *cents;
    if (value < 0) {
        Platform::ShowMessage(T("Shared", "Information"), T("Main", "NegativeFee"),
                              Platform::Icon::Information);
        value = 0;
    }
    if (value == 0 &&
        Platform::ShowMessage(T("Shared", "Confirm"), T("Main", "WaiveFee"), Platform::Icon::None,
                              Platform::Buttons::YesNo) != Platform::Answer::Yes)
        return;
    item->setText(FeeColumn, PlainFee(value));
    item->setData(FeeColumn, FeeCentsRole, QVariant::fromValue<qlonglong>(value));
}

} // namespace Main
