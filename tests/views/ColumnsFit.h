#pragma once

// The check that a grid cuts no word of a caption and no value.

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTableWidget>

#include <gtest/gtest.h>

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
