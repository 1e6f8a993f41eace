#include "views/GridColumns.h"

#include "common/ColumnsFit.h"
#include "views/TextTableModel.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Texts of numbers as the views write them, and others beside them.
std::vector<QString> Texts() {
    std::vector<QString> texts = {"0",        "1",          "-0.50",  "1234567.89",
                                  "1.5E-10",  "9999999999", "12,34",  "+7",
                                  "NA",       "Anna Berg",  "CMJ 12", "03/05/2024 9:30:00 AM",
                                  "11111111", "-----",      ".,.,"};
    unsigned state = 7;
    const char characters[] = "0123456789.,-+E";
    for (int i = 0; i < 300; ++i) {
        std::string text;
        state = state * 1103515245u + 12345u;
        const int length = 1 + int(state % 14);
        for (int k = 0; k < length; ++k) {
            state = state * 1103515245u + 12345u;
            text += characters[state % 15];
        }
        texts.push_back(QString::fromStdString(text));
    }
    return texts;
}

// One column per text, each of the least design width and without a caption.
void Fill(QTableWidget& grid, const std::vector<QString>& texts) {
    grid.setRowCount(1);
    grid.setColumnCount(int(texts.size()));
    grid.setHorizontalHeaderLabels(QStringList(int(texts.size()), QString()));
    for (int c = 0; c < grid.columnCount(); ++c) {
        grid.setColumnWidth(c, 1);
        grid.setItem(0, c, new QTableWidgetItem(texts[size_t(c)]));
    }
}

// Each column as wide as its text measured whole in the grid's font with the room beside it,
// for every font size: numbers are measured as shaped text would be.
TEST(FitGridColumns, ColumnsAreAsWideAsTheirShapedTexts) {
    const std::vector<QString> texts = Texts();
    for (const double factor : {1.0, 1.3, 2.1}) {
        const testing_support::LargerFont larger(factor);
        QTableWidget grid;
        Fill(grid, texts);
        std::vector<int> before;
        for (int c = 0; c < grid.columnCount(); ++c)
            before.push_back(grid.columnWidth(c));
        views::FitGridColumns(grid);
        const QFontMetrics metrics(grid.font());
        const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid);
        const int cellPadding = 2 * (margin + 1) + 8;
        const int titlePadding = 2 * grid.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr,
                                                               grid.horizontalHeader()) +
                                 8;
        for (int c = 0; c < grid.columnCount(); ++c) {
            const int expected =
                std::max({before[size_t(c)], titlePadding,
                          metrics.horizontalAdvance(texts[size_t(c)]) + cellPadding});
            EXPECT_EQ(grid.columnWidth(c), expected)
                << factor << " " << texts[size_t(c)].toStdString();
        }
    }
}

// The fit told of the texts as they are set makes the columns and the header of the fit that
// reads them back from the grid, captions of several lines among them.
TEST(FitGridColumns, AFitToldOfTheTextsMatchesTheFitOfTheGrid) {
    const std::vector<QString> texts = Texts();
    const auto make = [&](QTableWidget& grid) {
        Fill(grid, texts);
        QStringList captions;
        for (int c = 0; c < grid.columnCount(); ++c)
            captions << (c % 3 == 0   ? QString("Jump Height by Takeoff Velocity (cm)")
                         : c % 3 == 1 ? QString("Flight Time / Contraction Time % of Baseline")
                                      : QString("#"));
        grid.setHorizontalHeaderLabels(captions);
        grid.horizontalHeader()->setFixedHeight(12);
    };
    QTableWidget read;
    make(read);
    views::FitGridColumns(read);
    QTableWidget told;
    make(told);
    views::GridColumnFit fit(told);
    for (int c = 0; c < told.columnCount(); ++c)
        fit.Add(c, told.item(0, c)->text());
    fit.Apply();
    for (int c = 0; c < read.columnCount(); ++c)
        EXPECT_EQ(told.columnWidth(c), read.columnWidth(c)) << c;
    EXPECT_EQ(told.horizontalHeader()->minimumHeight(), read.horizontalHeader()->minimumHeight());
    EXPECT_GT(read.horizontalHeader()->minimumHeight(), 12);
    testing_support::ExpectColumnsFit(told);
}

// A table over a model of its own (the jump table of a long fatigue test) is fitted as the
// table widget of the same titles and texts: the same column widths and header height, the
// texts read back through the model, rows of different lengths and empty cells among them.
TEST(FitGridColumns, ATableOverAModelFitsAsTheTableWidgetOfTheSameTexts) {
    const std::vector<QString> texts = Texts();
    const int columns = 7;
    const QStringList titles = {"",     "Jump Height by Takeoff Velocity (cm)",
                                "#",    "Flight Time / Contraction Time % of Baseline",
                                "Reps", "Contact Time (ms)",
                                "x"};
    const int rows = int(texts.size()) / columns;
    const auto cell = [&](int r, int c) {
        // Every fifth row leaves its last two cells empty.
        return r % 5 == 4 && c >= columns - 2 ? QString() : texts[size_t(r * columns + c)];
    };
    QTableWidget widget(rows, columns);
    widget.setHorizontalHeaderLabels(titles);
    views::TextTableModel model(titles);
    model.SetRowCount(rows);
    QTableView view;
    view.setModel(&model);
    for (QTableView* grid : {static_cast<QTableView*>(&widget), &view}) {
        grid->horizontalHeader()->setFixedHeight(12);
        for (int c = 0; c < columns; ++c)
            grid->setColumnWidth(c, 1);
    }
    for (int r = 0; r < rows; ++r) {
        std::vector<std::string> cells;
        for (int c = 0; c < columns; ++c) {
            widget.setItem(r, c, new QTableWidgetItem(cell(r, c)));
            if (r % 5 != 4 || c < columns - 2)
                cells.push_back(cell(r, c).toStdString());
        }
        model.SetRow(r, cells, Qt::black);
    }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            ASSERT_EQ(model.index(r, c).data().toString(), cell(r, c)) << r << ", " << c;
    views::FitGridColumns(widget);
    views::FitGridColumns(view);
    for (int c = 0; c < columns; ++c)
        EXPECT_EQ(view.columnWidth(c), widget.columnWidth(c)) << c;
    EXPECT_EQ(view.horizontalHeader()->minimumHeight(), widget.horizontalHeader()->minimumHeight());
    EXPECT_GT(view.horizontalHeader()->minimumHeight(), 12);
    testing_support::ExpectColumnsFit(view);
}

// A header that highlights the sections of the selection draws their titles bold, and a
// selected row highlights every section: a title the header shows on one line fits whole in
// bold. A header that highlights nothing keeps the plain font's width.
TEST(FitGridColumns, TitlesOfAHighlightingHeaderFitInBold) {
    const QString title = "Date of Birth";
    for (const bool highlights : {true, false}) {
        SCOPED_TRACE(highlights);
        QTableWidget grid(2, 2);
        grid.setSelectionBehavior(QAbstractItemView::SelectRows);
        grid.horizontalHeader()->setHighlightSections(highlights);
        grid.setHorizontalHeaderLabels({title, "#"});
        grid.setItem(0, 0, new QTableWidgetItem("4/12/95"));
        grid.setColumnWidth(0, 1);
        views::FitGridColumns(grid);
        QFont bold = grid.horizontalHeader()->font();
        bold.setBold(true);
        const int padding = 2 * grid.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr,
                                                          grid.horizontalHeader()) +
                            8;
        const int boldWidth = QFontMetrics(bold).horizontalAdvance(title) + padding;
        const int plainWidth =
            QFontMetrics(grid.horizontalHeader()->font()).horizontalAdvance(title) + padding;
        ASSERT_LT(plainWidth, boldWidth);
        if (highlights)
            EXPECT_GE(grid.columnWidth(0), boldWidth);
        else
            EXPECT_LT(grid.columnWidth(0), boldWidth);
        EXPECT_GE(grid.columnWidth(0), plainWidth);
    }
}

} // namespace
