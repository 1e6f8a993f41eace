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
    // The text may reach into the header's frame by a pixel on each side.
    const int headerRoom = std::max(header.height(), header.minimumHeight()) + 2;
    int headerHeight = header.minimumHeight();
    const auto wrappedHeight = [&](const QString& text, int width) {
        return titleMetrics
            .boundingRect(QRect(0, 0, std::max(1, width - headerPadding), 10000),
                          int(Qt::AlignCenter | Qt::TextWordWrap), text)
            .height();
    };
    for (int c = 0; c < grid.columnCount(); ++c) {
        if (grid.isColumnHidden(c))
            continue;
        int width = grid.columnWidth(c);
        const QTableWidgetItem* title = grid.horizontalHeaderItem(c);
        const QString titleText = title ? title->text() : QString();
        int longestWord = 0;
        for (const QString& line : titleText.split('\n'))
            for (const QString& word : line.split(' ', Qt::SkipEmptyParts))
                longestWord = std::max(longestWord, titleMetrics.horizontalAdvance(word));
        width = std::max(width, longestWord + headerPadding);
        for (int r = 0; r < grid.rowCount(); ++r) {
            const QTableWidgetItem* item = grid.item(r, c);
            if (!item || item->text().isEmpty())
                continue;
            const QFontMetrics metrics(item->data(Qt::FontRole).isValid() ? item->font()
                                                                          : grid.font());
            width = std::max(width, metrics.horizontalAdvance(item->text()) + cellPadding);
        }
        if (!titleText.isEmpty()) {
            // A title that needs more lines than the header has is given a wider column first,
            // up to a few of its longest words; only then does the header grow.
            const int widest = std::max(width, 3 * longestWord + headerPadding);
            while (width < widest && wrappedHeight(titleText, width) > headerRoom)
                width += 4;
            headerHeight = std::max(headerHeight, wrappedHeight(titleText, width) - 2);
        }
        if (width != grid.columnWidth(c))
            grid.setColumnWidth(c, width);
    }
    if (headerHeight > header.minimumHeight()) {
        header.setMaximumHeight(std::max(header.maximumHeight(), headerHeight));
        header.setMinimumHeight(headerHeight);
    }
}

} // namespace views
