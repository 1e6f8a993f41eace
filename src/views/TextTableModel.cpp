/*
 * Keeps each row as one joined string with the end offset of each cell, and cuts a cell's text out
 * again when a view asks for it. SetRowCount comes first, because SetRow drops a row outside the
 * current count. Both announce their changes through the model's signals, so an attached view
 * stays in step. Reads arrive through data, which gets the text from Text and the colour from the
 * row itself.
 */
#include "views/TextTableModel.h"

#include <QBrush>

#include <algorithm>
#include <utility>

namespace views {

TextTableModel::TextTableModel(QStringList titles, QObject* parent)
    : QAbstractTableModel(parent), titles_(std::move(titles)) {}

// Rows are added or removed only at the end, so those that stay keep their texts. Qt's ranges
// include both ends: going from 3 to 5 rows announces 3 to 4. A negative count is taken as 0.
void TextTableModel::SetRowCount(int rows) {
    rows = std::max(0, rows);
    const int count = int(rows_.size());
    if (rows > count) {
        beginInsertRows(QModelIndex(), count, rows - 1);
        rows_.resize(size_t(rows));
        endInsertRows();
    } else if (rows < count) {
        beginRemoveRows(QModelIndex(), rows, count - 1);
        rows_.resize(size_t(rows));
        endRemoveRows();
    }
}

void TextTableModel::SetRow(int row, const std::vector<std::string>& cells, const QColor& colour) {
    if (row < 0 || row >= int(rows_.size()))
        return;
    Row& r = rows_[size_t(row)];
    const size_t columns = std::min(cells.size(), size_t(titles_.size()));
    size_t length = 0;
    for (size_t c = 0; c < columns; ++c)
        length += cells[c].size();
    r.texts.clear();
    r.texts.reserve(length);
    r.ends.clear();
    r.ends.reserve(columns);
    // The cells "ab", "" and "c" give the text "abc" and the ends 2, 2, 3; an empty cell repeats
    // the end before it.
    for (size_t c = 0; c < columns; ++c) {
        r.texts += cells[c];
        r.ends.push_back(std::uint32_t(r.texts.size()));
    }
    r.texts.shrink_to_fit();
    r.colour = colour;
    // Without titles there is no last column, and the index for column -1 would be invalid.
    if (!titles_.isEmpty())
        emit dataChanged(index(row, 0), index(row, int(titles_.size()) - 1));
}

QString TextTableModel::Text(int row, int column) const {
    if (row < 0 || row >= int(rows_.size()) || column < 0)
        return {};
    const Row& r = rows_[size_t(row)];
    // A row that was added but not yet set has no ends, so its cells read as empty.
    if (size_t(column) >= r.ends.size())
        return {};
    const std::uint32_t begin = column == 0 ? 0 : r.ends[size_t(column) - 1];
    return QString::fromUtf8(r.texts.data() + begin, qsizetype(r.ends[size_t(column)] - begin));
}

QColor TextTableModel::Colour(int row) const {
    return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)].colour : QColor();
}

// The table is flat: a valid parent is a cell, and cells have no children.
int TextTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int TextTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(titles_.size());
}

QVariant TextTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size()) ||
        index.column() >= int(titles_.size()))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return Text(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    case Qt::ForegroundRole:
        return QBrush(rows_[size_t(index.row())].colour);
    default:
        return {};
    }
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || section < 0)
        return {};
    if (orientation == Qt::Horizontal)
        return section < titles_.size() ? QVariant(titles_[section]) : QVariant();
    return section < int(rows_.size()) ? QVariant(section + 1) : QVariant();
}

Qt::ItemFlags TextTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

} // namespace views
