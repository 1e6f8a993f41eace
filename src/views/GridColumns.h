#pragma once

#include <QStringView>

#include <vector>

class QString;
class QTableView;
class QTableWidget;

namespace views {

// Widens every shown column of a grid so that neither its title nor any of its cells is cut: at
// least the longest word (or line) of the title in the header's font and the widest cell text in
// the grid's font, each with the room the style draws around it. Columns are never made
// narrower than they are, so the design widths stay the least. The header grows to the height of
// its tallest title, wrapped at its column's width. Run after the cells are filled. The texts
// and their fonts are read through the grid's model (a table widget's: its items).
void FitGridColumns(QTableView& grid);

class TextWidths;

// The same fit for a grid being filled, told each cell's text as it is set, so that the fit
// needs no second walk over the grid's items. Every cell of the grid is to be told, and each in
// the grid's font. Apply once the cells are filled.
class GridColumnFit {
public:
    explicit GridColumnFit(QTableWidget& grid);
    void Add(int column, QStringView text);
    void Apply();

private:
    QTableWidget& grid_;
    TextWidths& widths_;
    std::vector<int> widest_;
};

} // namespace views
