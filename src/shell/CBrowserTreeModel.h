#pragma once

#include "shell/CBrowserNodeData.h"

#include <QAbstractItemModel>
#include <QIcon>

#include <memory>
#include <vector>

// The database tree's model: a root node (the database), its groups and their persons, each
// node carrying its CBrowserNodeData. One column, the caption, with the small image by kind.
//
// Update bracket: between BeginUpdate and EndUpdate the views hear of nothing but one reset at
// the end, which keeps filling ten thousand nodes cheap. Nodes are owned by the model; a Node
// pointer stays valid until the node (or an ancestor) is removed or the model cleared.
class CBrowserTreeModel : public QAbstractItemModel {
    Q_OBJECT

public:
    struct Node {
        CBrowserNodeData data;
        Node* parent = nullptr;
        int row = 0;
        std::vector<std::unique_ptr<Node>> children;
    };

    explicit CBrowserTreeModel(std::vector<QIcon> images, QObject* parent = nullptr);
    ~CBrowserTreeModel() override;

    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return updates_ > 0; }
    void Clear();
    // Appends a node under the parent (null: a top-level node).
    Node* Append(Node* parent, CBrowserNodeData data);
    // Removes the node with its children.
    void Remove(Node* node);
    // Tells the views that the node's caption or image changed.
    void Changed(Node* node);

    const std::vector<std::unique_ptr<Node>>& TopLevel() const { return top_; }
    Node* NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOf(const Node* node) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<std::unique_ptr<Node>>& ChildrenOf(Node* node) {
        return node ? node->children : top_;
    }

    std::vector<QIcon> images_;
    std::vector<std::unique_ptr<Node>> top_;
    int updates_ = 0;
};
