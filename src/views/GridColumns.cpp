#include "views/GridColumns.h"

#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QStyle>
#include <QTableWidget>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace views {

namespace {

// The room a cell's text needs beside it: the style's text margins on both sides and the grid
// line, with a little to spare for fonts that draw wider than they measure.
int CellPadding(const QTableView& grid) {
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid);
    return 2 * (margin + 1) + 8;
}

int HeaderPadding(const QHeaderView& header) {
    return 2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header) + 8;
}

// The font the header draws its titles in: bold where it highlights the sections of the
// selection, as a selected row does every section.
QFont TitleFont(const QTableView& grid) {
    const QHeaderView& header = *grid.horizontalHeader();
    QFont font = header.font();
    if (header.highlightSections() && grid.selectionMode() != QAbstractItemView::NoSelection)
        font.setBold(true);
    return font;
}

// The title of column c: its header item's text in a table widget (none without an item), the
// model's title in any other table.
QString TitleOf(const QTableView& grid, int c) {
    if (const auto* widget = qobject_cast<const QTableWidget*>(&grid)) {
        const QTableWidgetItem* title = widget->horizontalHeaderItem(c);
        return title ? title->text() : QString();
    }
    return grid.model() ? grid.model()->headerData(c, Qt::Horizontal).toString() : QString();
}

int ColumnCount(const QTableView& grid) {
    return grid.model() ? grid.model()->columnCount() : 0;
}

} // namespace

// The characters numbers are written with.
constexpr std::array<char16_t, 15> NumberCharacters = {
    u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9', u'.', u',', u'-', u'+', u'E'};

// The widths of texts in one font, as QFontMetrics::horizontalAdvance gives them. Shaping a
// text is the costly part of measuring it, and a grid of numbers holds hundreds of them: where
// the font sets every pair of number characters as wide as the two characters alone (no
// kerning between them), a number's width is the sum of its characters' widths, rounded as the
// shaped width is. Other texts are shaped, and their widths kept, since the same names, dates
// and captions come back with every fill of a grid.
class TextWidths {
public:
    explicit TextWidths(const QFont& font) : metrics_(font), exact_(font) {
        advances_.fill(-1);
        for (const char16_t ch : NumberCharacters)
            advances_[ch] = exact_.horizontalAdvance(QString(QChar(ch)));
        numbersBySum_ = true;
        for (const char16_t first : NumberCharacters)
            for (const char16_t second : NumberCharacters) {
                const QChar pair[] = {QChar(first), QChar(second)};
                numbersBySum_ = numbersBySum_ && exact_.horizontalAdvance(QString(pair, 2)) ==
                                                     advances_[first] + advances_[second];
            }
    }

    int Of(QStringView text) {
        if (numbersBySum_) {
            double sum = 0;
            bool number = true;
            for (const QChar ch : text) {
                const double advance =
                    ch.unicode() < advances_.size() ? advances_[ch.unicode()] : -1;
                if (advance < 0) {
                    number = false;
                    break;
                }
                sum += advance;
            }
            // The advances are whole sixty-fourths of a pixel: the sum is exact.
            if (number)
                return qRound(sum);
        }
        // Looked up without a copy of the text; only a text not met before is kept.
        const QString key = QString::fromRawData(text.data(), text.size());
        const auto found = kept_.constFind(key);
        if (found != kept_.constEnd())
            return *found;
        if (kept_.size() >= MaxKept)
            kept_.clear();
        const QString kept = text.toString();
        const int width = metrics_.horizontalAdvance(kept);
        kept_.insert(kept, width);
        return width;
    }

    // The width of the widest word of the text, its lines split at line feeds and its words at
    // blanks.
    int LongestWord(const QString& text) {
        const auto found = longest_.constFind(text);
        if (found != longest_.constEnd())
            return *found;
        if (longest_.size() >= MaxKept)
            longest_.clear();
        int longest = 0;
        for (const QString& line : text.split('\n'))
            for (const QString& word : line.split(' ', Qt::SkipEmptyParts))
                longest = std::max(longest, Of(word));
        longest_.insert(text, longest);
        return longest;
    }

    // The height of the text wrapped at the width, centred, as the header draws it.
    int WrappedHeight(const QString& text, int width) {
        const auto key = std::make_pair(text, width);
        const auto found = wrapped_.find(key);
        if (found != wrapped_.end())
            return found->second;
        if (wrapped_.size() >= MaxKept)
            wrapped_.clear();
        const int height = metrics_
                               .boundingRect(QRect(0, 0, std::max(1, width), 10000),
                                             int(Qt::AlignCenter | Qt::TextWordWrap), text)
                               .height();
        wrapped_.emplace(key, height);
        return height;
    }

private:
    static constexpr qsizetype MaxKept = 4096;

    QFontMetrics metrics_;
    QFontMetricsF exact_;
    // By character code, -1 for the characters that are not number characters.
    std::array<double, 128> advances_{};
    bool numbersBySum_ = false;
    QHash<QString, int> kept_;
    QHash<QString, int> longest_;
    std::map<std::pair<QString, int>, int> wrapped_;
};

namespace {

// The widths of the font, made on its first use. User-interface thread only, as the grids.
TextWidths& WidthsOf(const QFont& font) {
    static std::vector<std::pair<QFont, std::unique_ptr<TextWidths>>> fonts;
    for (auto& [known, widths] : fonts)
        if (known == font)
            return *widths;
    fonts.emplace_back(font, std::make_unique<TextWidths>(font));
    return *fonts.back().second;
}

// Fits the columns to their titles and to the widest cell text of each (-1: no text), as
// FitGridColumns tells.
void FitColumns(QTableView& grid, const std::vector<int>& widestCells) {
    QHeaderView& header = *grid.horizontalHeader();
    TextWidths& titleWidths = WidthsOf(TitleFont(grid));
    const int cellPadding = CellPadding(grid);
    const int headerPadding = HeaderPadding(header);
    // The text may reach into the header's frame by a pixel on each side.
    const int headerRoom = std::max(header.height(), header.minimumHeight()) + 2;
    int headerHeight = header.minimumHeight();
    const auto wrappedHeight = [&](const QString& text, int width) {
        return titleWidths.WrappedHeight(text, width - headerPadding);
    };
    for (int c = 0; c < ColumnCount(grid); ++c) {
        if (grid.isColumnHidden(c))
            continue;
        int width = grid.columnWidth(c);
        const QString titleText = TitleOf(grid, c);
        const int longestWord = titleWidths.LongestWord(titleText);
        width = std::max(width, longestWord + headerPadding);
        if (c < int(widestCells.size()) && widestCells[size_t(c)] >= 0)
            width = std::max(width, widestCells[size_t(c)] + cellPadding);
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

} // namespace

void FitGridColumns(QTableView& grid) {
    const QAbstractItemModel* model = grid.model();
    if (!model)
        return;
    TextWidths& cellWidths = WidthsOf(grid.font());
    const int columns = model->columnCount();
    const int rows = model->rowCount();
    std::vector<int> widest(size_t(std::max(0, columns)), -1);
    for (int c = 0; c < columns; ++c) {
        if (grid.isColumnHidden(c))
            continue;
        for (int r = 0; r < rows; ++r) {
            const QModelIndex index = model->index(r, c);
            const QString text = index.data(Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            const QVariant font = index.data(Qt::FontRole);
            TextWidths& widths = font.isValid() ? WidthsOf(font.value<QFont>()) : cellWidths;
            widest[size_t(c)] = std::max(widest[size_t(c)], widths.Of(text));
        }
    }
    FitColumns(grid, widest);
}

GridColumnFit::GridColumnFit(QTableWidget& grid)
    : grid_(grid), widths_(WidthsOf(grid.font())),
      widest_(size_t(std::max(0, grid.columnCount())), -1) {}

void GridColumnFit::Add(int column, QStringView text) {
    if (column < 0 || column >= int(widest_.size()) || text.isEmpty())
        return;
    widest_[size_t(column)] = std::max(widest_[size_t(column)], widths_.Of(text));
}

void GridColumnFit::Apply() {
    FitColumns(grid_, widest_);
}

} // namespace views
