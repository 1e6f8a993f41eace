#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

namespace views {

// A read-only table of short texts for a grid of many rows (a row per jump of a long test):
// every cell centred, each row's texts in one colour. A row keeps its texts in one string and
// its colour once, where a table widget keeps an item with its own text, alignment and brush
// per cell. The columns are those of the titles. User-interface thread only.
class TextTableModel : public QAbstractTableModel {
public:
    explicit TextTableModel(QStringList titles, QObject* parent = nullptr);

    // Rows added at the end are empty and black; rows past the count are removed.
    void SetRowCount(int rows);
    // The row's cells from the first column on (cells past the last column are dropped, columns
    // past the last cell left empty) in the colour.
    void SetRow(int row, const std::vector<std::string>& cells, const QColor& colour);
    QString Text(int row, int column) const;
    QColor Colour(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // The text (display and edit), the centred alignment and the row's colour as foreground.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The titles across; down, the row numbers from 1.
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // Selectable and enabled, never editable.
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Row {
        // The cells' UTF-8 texts one after another, and where each ends.
        std::string texts;
        std::vector<std::uint32_t> ends;
        QColor colour = Qt::black;
    };

    QStringList titles_;
    std::vector<Row> rows_;
};

} // namespace views
