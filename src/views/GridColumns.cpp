#include "views/GridColumns.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableWidget>

#include <algorithm>

namespace views {

namespace {

// The room a cell's text needs beside it: the style's text margins on both sides and the grid
// line, with a little to spare for fonts that draw wider than they measure.
int CellPadding(const QTableWidget& grid) {
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid);
    return 2 * (margin + 1) + 8;
}

int HeaderPadding(const QHeaderView& header) {
    return 2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header) + 8;
}

} // namespace

void FitGridColumns(QTableWidget& grid) {
    QHeaderView& header = *grid.horizontalHeader();
    const QFontMetrics titleMetrics(header.font());
    const int cellPadding = CellPadding(grid);
    const int headerPadding = HeaderPadding(header);
    int headerHeight = header.minimumHeight();
    for (int c = 0; c < grid.columnCount(); ++c) {
        if (grid.isColumnHidden(c))
            continue;
        int width = grid.columnWidth(c);
        const QTableWidgetItem* title = grid.horizontalHeaderItem(c);
        const QString titleText = title ? title->text() : QString();
        for (const QString& line : titleText.split('\n'))
            for (const QString& word : line.split(' ', Qt::SkipEmptyParts))
                width = std::max(width, titleMetrics.horizontalAdvance(word) + headerPadding);
        for (int r = 0; r < grid.rowCount(); ++r) {
            const QTableWidgetItem* item = grid.item(r, c);
            if (!item || item->text().isEmpty())
                continue;
            const QFontMetrics metrics(item->data(Qt::FontRole).isValid() ? item->font()
                                                                          : grid.font());
            width = std::max(width, metrics.horizontalAdvance(item->text()) + cellPadding);
        }
        if (width != grid.columnWidth(c))
            grid.setColumnWidth(c, width);
        if (!titleText.isEmpty()) {
            const QRect wrapped =
                titleMetrics.boundingRect(QRect(0, 0, std::max(1, width - headerPadding), 10000),
                                          int(Qt::AlignCenter | Qt::TextWordWrap), titleText);
            headerHeight = std::max(headerHeight, wrapped.height() + headerPadding);
        }
    }
    if (headerHeight > header.minimumHeight()) {
        header.setMaximumHeight(std::max(header.maximumHeight(), headerHeight));
        header.setMinimumHeight(headerHeight);
    }
}

} // namespace views
