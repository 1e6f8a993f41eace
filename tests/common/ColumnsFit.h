#pragma once

// The check that a grid cuts no word of a caption and no value.

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QRegularExpression>
#include <QTableView>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace testing_support {

// No word of a caption and no value is cut: each shown column is as wide as the longest word
// of its caption and its widest cell, with the room beside them.
inline void ExpectColumnsFit(const QTableWidget& grid) {
    const QFontMetrics title(grid.horizontalHeader()->font());
    const QFontMetrics cell(grid.font());
    for (int c = 0; c < grid.columnCount(); ++c) {
        if (grid.isColumnHidden(c))
            continue;
        const int width = grid.columnWidth(c);
        if (const QTableWidgetItem* heading = grid.horizontalHeaderItem(c)) {
            for (const QString& word :
                 heading->text().split(QRegularExpression("\\s+"), Qt::SkipEmptyParts)) {
                EXPECT_LE(title.horizontalAdvance(word) + 8, width)
                    << grid.objectName().toStdString() << " caption word " << word.toStdString();
            }
        }
        for (int r = 0; r < grid.rowCount(); ++r) {
            if (const QTableWidgetItem* item = grid.item(r, c)) {
                EXPECT_LE(cell.horizontalAdvance(item->text()) + 6, width)
                    << grid.objectName().toStdString() << " cell " << r << ", " << c << " "
                    << item->text().toStdString();
            }
        }
    }
}

// The same for a table over a model of its own, its titles and texts read through the model.
inline void ExpectColumnsFit(const QTableView& grid) {
    const QFontMetrics title(grid.horizontalHeader()->font());
    const QFontMetrics cell(grid.font());
    const QAbstractItemModel& model = *grid.model();
    for (int c = 0; c < model.columnCount(); ++c) {
        if (grid.isColumnHidden(c))
            continue;
        const int width = grid.columnWidth(c);
        for (const QString& word : model.headerData(c, Qt::Horizontal)
                                       .toString()
                                       .split(QRegularExpression("\\s+"), Qt::SkipEmptyParts)) {
            EXPECT_LE(title.horizontalAdvance(word) + 8, width)
                << grid.objectName().toStdString() << " caption word " << word.toStdString();
        }
        for (int r = 0; r < model.rowCount(); ++r) {
            const QString text = model.index(r, c).data().toString();
            EXPECT_LE(cell.horizontalAdvance(text) + 6, width)
                << grid.objectName().toStdString() << " cell " << r << ", " << c << " "
                << text.toStdString();
        }
    }
}

// The selected row as the grid draws it: its text dark on the selection colour, no light text.
inline void ExpectSelectedRowTextBlack(QTableWidget& grid) {
    const int row = grid.currentRow();
    ASSERT_GE(row, 0);
    const QImage image = grid.viewport()->grab().toImage();
    const QRect cell = grid.visualRect(grid.model()->index(row, 0));
    int right = 0;
    for (int c = 0; c < grid.columnCount(); ++c)
        right = std::max(right, grid.columnViewportPosition(c) + grid.columnWidth(c));
    right = std::min(right, image.width());
    int light = 0, dark = 0;
    for (int y = cell.top() + 1; y < cell.bottom() && y < image.height(); ++y)
        for (int x = 0; x < right; ++x) {
            const QColor colour = image.pixelColor(x, y);
            light += colour.red() > 230 && colour.green() > 230 && colour.blue() > 230;
            dark += colour.red() < 70 && colour.green() < 70 && colour.blue() < 70;
        }
    EXPECT_EQ(light, 0) << grid.objectName().toStdString();
    EXPECT_GT(dark, 0) << grid.objectName().toStdString();
}

// The application's font made larger for the life of this object; widgets made meanwhile take
// it.
class LargerFont {
public:
    explicit LargerFont(double factor) : kept_(QApplication::font()) {
        QFont larger = kept_;
        larger.setPointSizeF(kept_.pointSizeF() * factor);
        QApplication::setFont(larger);
    }
    ~LargerFont() { QApplication::setFont(kept_); }
    LargerFont(const LargerFont&) = delete;
    LargerFont& operator=(const LargerFont&) = delete;

private:
    QFont kept_;
};

} // namespace testing_support
