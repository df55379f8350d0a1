/*
 * Presents a window's records to Qt views as a table without copying them: SetSource installs
 * callbacks for the row count and a cell's text, and Refill resets the model and caches that count
 * in rows_. data asks for each cell's text only when a view reads it, and the header texts are
 * kept in a list of their own. Refill must run after the records change so the views re-read them.
 */
#include "foundation/ui/record_list_model.h"

#include "foundation/ui/lib_widgets.h"

#include <QBrush>
#include <QColor>

namespace RecordForm {

void ListModel::SetSource(RowCount count, CellText text)
{
    count_ = std::move(count);
    text_ = std::move(text);
    Refill();
}

void ListModel::SetHeaders(const QStringList& headers)
{
    // A different number of headers changes the column count, which needs a model reset; the same
    // number only needs the header views repainted.
    const bool more = headers.size() != headers_.size();
    if (more)
        beginResetModel();
    headers_ = headers;
    if (more)
        endResetModel();
    else if (!headers_.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(headers_.size()) - 1);
}

void ListModel::SetHeader(int column, const QString& text)
{
    if (column < 0 || column >= headers_.size() || headers_[column] == text)
        return;
    headers_[column] = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void ListModel::Refill()
{
    beginResetModel();
    // With no source set the model has no rows.
    rows_ = count_ ? count_() : 0;
    endResetModel();
}

int ListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int ListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const
{
    // Both the cached count and the live count are checked: if rows_ is 10 but the records already
    // shrank to 9, row 9 gets no text.
    if (!index.isValid() || index.row() >= rows_ || !count_ || index.row() >= count_())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return text_(index.row(), index.column());
    case Qt::BackgroundRole: {
        // Two brushes shared by every cell.
        static const QBrush brushes[] = {QBrush(Lib::ListRowColour(0)),
                                         QBrush(Lib::ListRowColour(1))};
        // Rows alternate colours: rows 0 and 2 get colour 0, row 1 gets colour 1.
        return brushes[index.row() % 2];
    }
    default:
        return {};
    }
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= headers_.size())
        return {};
    return headers_[section];
}

} // namespace RecordForm
