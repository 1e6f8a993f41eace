/*
 * Keeps the browser's contents as a flat list of entries and offers it to Qt's views as rows and
 * columns. Each change tells the views at once, unless it falls between BeginUpdate and EndUpdate,
 * when a single model reset stands for all of them. An entry is recognised by its Object pointer,
 * which is how Sort finds rows again after they have moved. Texts and image numbers come from
 * BrowserTexts; the model adds only the icons.
 */
#include "shell/CBrowserContentsModel.h"

#include <algorithm>

CBrowserContentsModel::CBrowserContentsModel(std::vector<QIcon> images, QObject* parent)
    : QAbstractItemModel(parent), images_(std::move(images)) {}

// Calls may nest: only the outermost pair begins and ends the reset, so Clear or Assign inside a
// caller's own bracket adds no second one.
void CBrowserContentsModel::BeginUpdate() {
    if (updates_++ == 0)
        beginResetModel();
}

void CBrowserContentsModel::EndUpdate() {
    if (updates_ > 0 && --updates_ == 0)
        endResetModel();
}

void CBrowserContentsModel::Clear() {
    BeginUpdate();
    entries_.clear();
    EndUpdate();
}

// Outside a bracket the views must hear of the row before the list changes. Inside one the row
// notices are left out, as the reset already makes the views read everything again.
void CBrowserContentsModel::Append(CBrowserNodeData entry) {
    const int row = Count();
    if (updates_ == 0)
        beginInsertRows({}, row, row);
    entries_.push_back(std::move(entry));
    if (updates_ == 0)
        endInsertRows();
}

void CBrowserContentsModel::RemoveAt(int row) {
    if (row < 0 || row >= Count())
        return;
    if (updates_ == 0)
        beginRemoveRows({}, row, row);
    entries_.erase(entries_.begin() + row);
    if (updates_ == 0)
        endRemoveRows();
}

// The row stays, so the rows after it keep their numbers; only the link to the object is cut, and
// RowOf no longer finds the entry by it.
void CBrowserContentsModel::Forget(int row) {
    if (row >= 0 && row < Count())
        entries_[static_cast<size_t>(row)].Object = nullptr;
}

void CBrowserContentsModel::Assign(std::vector<CBrowserNodeData> entries) {
    BeginUpdate();
    entries_ = std::move(entries);
    EndUpdate();
}

void CBrowserContentsModel::Sort(int column, int direction) {
    emit layoutAboutToBeChanged();
    // Row numbers mean other entries after the sort, so the object behind each persistent index is
    // noted first. With B, A sorted to A, B, an index on B moves from row 0 to row 1.
    const QModelIndexList before = persistentIndexList();
    std::vector<const void*> objects;
    for (const QModelIndex& index : before)
        objects.push_back(entries_[static_cast<size_t>(index.row())].Object);
    std::stable_sort(entries_.begin(), entries_.end(),
                     [column, direction](const CBrowserNodeData& a, const CBrowserNodeData& b) {
                         const int order = BrowserTexts::CompareEntries(a, b, column);
                         // Direction 0 sorts ascending, another value descending. Equal entries
                         // compare false both ways, as the sort requires, and keep their order.
                         return direction == 0 ? order < 0 : order > 0;
                     });
    // Views keep their current entry across the sort.
    for (int i = 0; i < before.size(); ++i) {
        const int row = RowOf(objects[static_cast<size_t>(i)]);
        changePersistentIndex(before[i],
                              row < 0 ? QModelIndex() : createIndex(row, before[i].column()));
    }
    emit layoutChanged();
}

// The pointer leads into the list itself and holds only until the entries next change.
const CBrowserNodeData* CBrowserContentsModel::EntryAt(const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= Count())
        return nullptr;
    return &entries_[static_cast<size_t>(index.row())];
}

int CBrowserContentsModel::RowOf(const void* object) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].Object == object)
            return static_cast<int>(i);
    return -1;
}

QModelIndex CBrowserContentsModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || row >= Count() || column < 0 || column >= Columns)
        return {};
    return createIndex(row, column);
}

QModelIndex CBrowserContentsModel::parent(const QModelIndex&) const {
    return {};
}

// Only the root has rows; an entry has no children.
int CBrowserContentsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Count();
}

int CBrowserContentsModel::columnCount(const QModelIndex&) const {
    return Columns;
}

QVariant CBrowserContentsModel::data(const QModelIndex& index, int role) const {
    const CBrowserNodeData* entry = EntryAt(index);
    if (!entry)
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromStdString(BrowserTexts::ContentsText(*entry, index.column()));
    if (role == Qt::DecorationRole && index.column() == 0) {
        const int image = BrowserTexts::ContentsImage(*entry);
        if (image >= 0 && image < static_cast<int>(images_.size()))
            return images_[static_cast<size_t>(image)];
    }
    return {};
}

QVariant CBrowserContentsModel::headerData(int section, Qt::Orientation orientation,
                                           int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char* const titles[Columns] = {"Name", "Owner", "Type", "Created"};
    return section >= 0 && section < Columns ? QString(titles[section]) : QVariant();
}
