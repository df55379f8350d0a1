#pragma once

// The record windows' list view model: a row's texts are made from the window's records in
// memory when the view asks for them, so that a long list costs only the rows on screen.

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <functional>

namespace RecordForm {

// No signals or slots of its own, so no meta-object either.
class ListModel final : public QAbstractTableModel {
public:
    using RowCount = std::function<int()>;
    using CellText = std::function<QString(int row, int column)>;

    explicit ListModel(QObject* parent) : QAbstractTableModel(parent) {}

    // Where the rows come from: their number and the text of a cell.
    void SetSource(RowCount count, CellText text);
    void SetHeaders(const QStringList& headers);
    void SetHeader(int column, const QString& text);
    QString Header(int column) const { return headers_.value(column); }
    // The records changed (loaded, sorted, written, deleted): the views read them anew.
    void Refill();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    RowCount count_;
    CellText text_;
    QStringList headers_;
    // The number of rows the views were last told of; the records may shrink before the
    // views are told, and a row that is gone has no text.
    int rows_ = 0;
};

} // namespace RecordForm
