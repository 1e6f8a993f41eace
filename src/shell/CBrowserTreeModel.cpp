/*
 * Keeps the tree as nodes that own their children and gives the views indexes whose internal
 * pointer is the node itself, so NodeOf and IndexOf convert both ways without a search. This holds
 * only while a node's row equals its place among its siblings, which Append and Remove maintain.
 * Both announce single rows to the views unless an update bracket is open, whose closing reset
 * covers them.
 */
#include "shell/CBrowserTreeModel.h"

CBrowserTreeModel::CBrowserTreeModel(std::vector<QIcon> images, QObject* parent)
    : QAbstractItemModel(parent), images_(std::move(images)) {}

CBrowserTreeModel::~CBrowserTreeModel() = default;

void CBrowserTreeModel::BeginUpdate() {
    if (updates_++ == 0)
        beginResetModel();
}

// Brackets may be nested: only the outermost pair resets the views. A surplus call is ignored, so
// the counter cannot fall below zero.
void CBrowserTreeModel::EndUpdate() {
    if (updates_ > 0 && --updates_ == 0)
        endResetModel();
}

void CBrowserTreeModel::Clear() {
    BeginUpdate();
    top_.clear();
    EndUpdate();
}

CBrowserTreeModel::Node* CBrowserTreeModel::Append(Node* parent, CBrowserNodeData data) {
    auto& siblings = ChildrenOf(parent);
    auto node = std::make_unique<Node>();
    node->data = std::move(data);
    node->parent = parent;
    node->row = static_cast<int>(siblings.size());
    Node* added = node.get();
    // Qt needs the announcement before the list changes. With three siblings present the new node
    // gets row 3, which is both the first and the last row of the inserted range.
    if (updates_ == 0)
        beginInsertRows(IndexOf(parent), added->row, added->row);
    siblings.push_back(std::move(node));
    if (updates_ == 0)
        endInsertRows();
    return added;
}

void CBrowserTreeModel::Remove(Node* node) {
    if (!node)
        return;
    auto& siblings = ChildrenOf(node->parent);
    const int row = node->row;
    if (updates_ == 0)
        beginRemoveRows(IndexOf(node->parent), row, row);
    siblings.erase(siblings.begin() + row);
    // Removing row 1 of four moves the old rows 2 and 3 to 1 and 2; IndexOf would build wrong
    // indexes from the old numbers.
    for (size_t i = static_cast<size_t>(row); i < siblings.size(); ++i)
        siblings[i]->row = static_cast<int>(i);
    if (updates_ == 0)
        endRemoveRows();
}

void CBrowserTreeModel::Changed(Node* node) {
    if (updates_ > 0 || !node)
        return;
    const QModelIndex index = IndexOf(node);
    emit dataChanged(index, index);
}

CBrowserTreeModel::Node* CBrowserTreeModel::NodeOf(const QModelIndex& index) const {
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : nullptr;
}

QModelIndex CBrowserTreeModel::IndexOf(const Node* node) const {
    return node ? createIndex(node->row, 0, const_cast<Node*>(node)) : QModelIndex();
}

QModelIndex CBrowserTreeModel::index(int row, int column, const QModelIndex& parent) const {
    const auto& siblings = parent.isValid() ? NodeOf(parent)->children : top_;
    if (row < 0 || column != 0 || row >= static_cast<int>(siblings.size()))
        return {};
    return createIndex(row, 0, siblings[static_cast<size_t>(row)].get());
}

QModelIndex CBrowserTreeModel::parent(const QModelIndex& child) const {
    const Node* node = NodeOf(child);
    return node ? IndexOf(node->parent) : QModelIndex();
}

int CBrowserTreeModel::rowCount(const QModelIndex& parent) const {
    // By Qt's convention only column 0 has children.
    if (parent.column() > 0)
        return 0;
    const auto& siblings = parent.isValid() ? NodeOf(parent)->children : top_;
    return static_cast<int>(siblings.size());
}

int CBrowserTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant CBrowserTreeModel::data(const QModelIndex& index, int role) const {
    const Node* node = NodeOf(index);
    if (!node)
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromStdString(node->data.Caption);
    if (role == Qt::DecorationRole) {
        const int image = BrowserTexts::TreeImage(node->data);
        // An index of -1 or one beyond the given images yields no decoration.
        if (image >= 0 && image < static_cast<int>(images_.size()))
            return images_[static_cast<size_t>(image)];
    }
    return {};
}
