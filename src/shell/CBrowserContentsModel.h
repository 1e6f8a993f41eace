#pragma once

#include "shell/CBrowserNodeData.h"

#include <QAbstractItemModel>
#include <QIcon>

#include <vector>

// The contents list's model: top-level entries only, four columns ("Name", "Owner", "Type",
// "Created") whose texts are read from the entries' records when painted. An entry without a
// record shows empty cells; reading a record never throws, so nothing is caught here.
//
// Update bracket as in CBrowserTreeModel. Sorting happens only when asked (a header click);
// appending keeps the order of the calls.
class CBrowserContentsModel : public QAbstractItemModel {
    Q_OBJECT

public:
    static constexpr int Columns = 4;

    explicit CBrowserContentsModel(std::vector<QIcon> images, QObject* parent = nullptr);

    void BeginUpdate();
    void EndUpdate();
    void Clear();
    void Append(CBrowserNodeData entry);
    void RemoveAt(int row);
    // The entry keeps its caption but no longer points at its record (which is being removed):
    // whatever reads the row before it goes reads nothing through it.
    void Forget(int row);
    // Replaces every entry at once (one reset).
    void Assign(std::vector<CBrowserNodeData> entries);
    // Sorts by the column (0 to 3), direction 0 ascending, 1 descending; equal texts are
    // ordered by caption.
    void Sort(int column, int direction);

    const std::vector<CBrowserNodeData>& Entries() const { return entries_; }
    int Count() const { return static_cast<int>(entries_.size()); }
    // The entry of the row; null for an invalid index.
    const CBrowserNodeData* EntryAt(const QModelIndex& index) const;
    // The first row whose entry has the object; -1 when none.
    int RowOf(const void* object) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::vector<QIcon> images_;
    std::vector<CBrowserNodeData> entries_;
    int updates_ = 0;
};
