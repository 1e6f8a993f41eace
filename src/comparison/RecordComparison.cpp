/*
 * Turns records into grid rows, extremes, axis titles and export text, and drives the point chart
 * that sits beside a record grid. The text and number functions keep no state; RecordChart holds
 * pointers to a chart, grid and label it does not delete, and to two series it adds to the chart.
 * A selection arrives from the grid through SelectRow or from the chart through Click, which
 * passes it on by moving the grid's current cell. A point's index and its grid row are the same
 * number, so both have to be filled from one list in one order, the grid first.
 */
#include "comparison/RecordComparison.h"

#include "charting/ChartWidget.h"
#include "classlib/NumberText.h"
#include "classlib/Units.h"
#include "data/CKyvFTestPerformance.h"
#include "data/CKyvGroup.h"
#include "data/CKyvPerson.h"

#include <QLabel>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace comparison {

namespace {

// Cuts toward zero, so 3.7 gives 3 and -3.7 gives -3; the value has to fit an int.
int Truncated(double value) {
    return int(std::trunc(value));
}

} // namespace

int WholeKg(int grams) {
    return grams / 1000;
}

Row GroupCells(int row, const CKyvGroup& group, int persons) {
    return {classlib::IntToStr(row + 1),
            group.Name(),
            classlib::DateTimeToString(group.Created()),
            classlib::IntToStr(persons),
            group.ContactFirstName() + " " + group.ContactLastName(),
            group.ContactPhone(),
            group.ContactEmail()};
}

// Any sex other than "F" reads "Male", an empty one too; a person without a group gets an empty
// group cell.
Row PersonCells(int row, const CKyvPerson& person) {
    return {classlib::IntToStr(row + 1),
            person.FirstName() + " " + person.LastName(),
            classlib::DateToString(person.DateOfBirth()),
            person.Group() ? person.Group()->Name() : std::string(),
            person.Sex() == "F" ? "Female" : "Male",
            classlib::IntToStr(person.Height()),
            classlib::IntToStr(WholeKg(person.Weight())),
            classlib::DateTimeToString(person.Created())};
}

DateSpan OldestAndYoungest(const std::vector<classlib::DateTime>& dates, classlib::DateTime now) {
    // With no dates the span stays {now, 0}. A date later than now can only move the youngest.
    DateSpan span{now, 0};
    for (classlib::DateTime d : dates) {
        span.oldest = std::min(span.oldest, d);
        span.youngest = std::max(span.youngest, d);
    }
    return span;
}

std::optional<GDAResults> GDAExtremes(const std::vector<CKyvFTestPerformance>& recordings) {
    for (const CKyvFTestPerformance& recording : recordings) {
        const std::vector<float>& samples = recording.Data();
        // Skipping empty recordings here is what allows the two iterators below to be
        // dereferenced.
        if (recording.DataType() == RecordingUnit::Raw || samples.empty())
            continue;
        const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
        const int min = Truncated(*low);
        const int max = Truncated(*high);
        // The conversion starts from the truncated value, not from the sample: with gravity near
        // 9.81, a largest sample of 80.9 kg gives 80 kg and then 784 N, not 793 N.
        if (recording.DataType() == RecordingUnit::Kilograms)
            return GDAResults{max, min, Truncated(max * classlib::Gravity),
                              Truncated(min * classlib::Gravity)};
        return GDAResults{Truncated(max * classlib::KgPerNewton),
                          Truncated(min * classlib::KgPerNewton), max, min};
    }
    return std::nullopt;
}

int GDAValue(const GDAResults& results, int choice) {
    // Anything outside 1 to 3 falls to the default, so choice 0 needs no case of its own.
    switch (choice) {
    case 1:
        return results.MinKg;
    case 2:
        return results.MaxN;
    case 3:
        return results.MinN;
    default:
        return results.MaxKg;
    }
}

std::string GDAAxisTitle(int choice) {
    static const char* const titles[] = {"Max (kg)", "Min (kg)", "Max (N)", "Min (N)"};
    return titles[std::clamp(choice, 0, 3)];
}

std::string GDAUnit(int choice) {
    return choice >= 2 ? "N" : "kg";
}

std::string GDAReadOut(double value, double leftAxisSpan, const std::string& unit) {
    return classlib::FloatToStrF(value, classlib::FloatFormat::Fixed, 10,
                                 leftAxisSpan > 10 ? 0 : 1) +
           " " + unit;
}

std::string GDAExportText(const std::string& type, const std::string& from,
                          const std::string& items, const Cells& rows) {
    std::string text = "Comparison Export\n";
    text += std::string("Test Type\t") + type + "\n";
    text += std::string("Tests Taken From\t") + from + "\n";
    text += std::string("Number of Items\t") + items + "\n";
    text += "\n";
    text += "#\tTest Name\tOwner\tCreated\tMax (kg)\tMin (kg)\tMax (N)\tMin (N)\n";
    for (const Row& row : rows) {
        // Eight cells to match the eight headings: a shorter row is padded with empty cells and a
        // longer one is cut, so the columns stay aligned.
        for (size_t c = 0; c < 8; ++c)
            text += (c < row.size() ? row[c] : std::string()) + "\t";
        text += "\n";
    }
    return text;
}

RecordChart::RecordChart(charting::ChartWidget* chart, QTableWidget* grid, QLabel* itemLabel,
                         const std::string& highlightTitle)
    : chart_(chart), grid_(grid), itemLabel_(itemLabel) {
    charting::Chart& model = chart_->Model();
    chart_->SetZoomEnabled(false);
    chart_->SetScrollEnabled(false);
    model.SetLegendVisible(false);
    model.SetTitle("");
    model.SetBackWallColor(Qt::white);
    points_ = model.AddPointSeries();
    points_->SetTitle("Points");
    highlight_ = model.AddPointSeries();
    highlight_->SetTitle(highlightTitle);
    highlight_->SetColour(Qt::white);
    // Both series get the same shape and size, so the highlight covers exactly the point it stands
    // on.
    for (charting::PointSeries* series : {points_, highlight_}) {
        series->SetPointer(charting::PointSeries::Pointer::Rectangle);
        series->SetPointerSize(4, 4);
    }
}

void RecordChart::Fill(const std::vector<double>& ys, const std::vector<QColor>& colours) {
    charting::Chart& model = chart_->Model();
    points_->Clear();
    // Half a step of margin on both sides: three records stand at x 1, 2 and 3 on an axis from 0.5
    // to 3.5.
    model.BottomAxis().SetMinMax(0.5, double(ys.size()) + 0.5);
    // Fewer colours than values is allowed; the points left over are black.
    for (size_t i = 0; i < ys.size(); ++i)
        points_->AddXY(double(i) + 1, ys[i], "", i < colours.size() ? colours[i] : Qt::black);
    const AxisRange range = LeftAxisRange(ys, false);
    model.LeftAxis().SetMinMax(range.minimum, range.maximum);
    // The highlight holds its own copy of the point's height, so it has to be placed again once
    // the points change.
    ShowHighlight(grid_->currentRow());
}

void RecordChart::ShowHighlight(int row) {
    // Cleared before the range check, so row -1 or a row past the last point leaves no highlight.
    highlight_->Clear();
    if (row >= 0 && row < points_->Count())
        highlight_->AddXY(row + 1, points_->Points()[size_t(row)].y);
}

void RecordChart::SelectRow(int row) {
    // Runs before the check so that an invalid row still removes the old highlight; the item label
    // then keeps its text.
    ShowHighlight(row);
    if (row < 0 || row >= points_->Count())
        return;
    if (const QTableWidgetItem* name = grid_->item(row, 1))
        itemLabel_->setText(name->text());
}

void RecordChart::Click(const QPoint& position) {
    const charting::ChartWidget::PointHit hit = chart_->PointAt(position);
    // Clicks on the highlight or beside the points change nothing.
    if (hit.series != points_ || hit.index < 0 || hit.index >= points_->Count())
        return;
    ShowHighlight(hit.index);
    // A new row makes the grid emit its change signal. A click on the current row does not change
    // it, which is why the highlight is set directly above.
    grid_->setCurrentCell(hit.index, 0);
}

void ShowRecordHeader(const QTableWidget& grid, QLabel& item, QLabel& count, QLabel& oldest,
                      QLabel& youngest, const std::vector<classlib::DateTime>& dates) {
    // Reads the first row, not the current one, so the grid must be filled before; an empty grid
    // clears the label.
    const QTableWidgetItem* first = grid.item(0, 1);
    item.setText(first ? first->text() : QString());
    count.setText(QString::number(dates.size()));
    const DateSpan span = OldestAndYoungest(dates, classlib::Now());
    oldest.setText(QString::fromStdString(classlib::DateTimeToString(span.oldest)));
    youngest.setText(QString::fromStdString(classlib::DateTimeToString(span.youngest)));
}

void SetColumnWidths(QTableWidget& grid, const std::vector<int>& widths) {
    for (int c = 0; c < grid.columnCount() && c < int(widths.size()); ++c)
        grid.setColumnWidth(c, widths[size_t(c)]);
}

void SetGridRow(QTableWidget& grid, int row, const Row& cells) {
    for (int c = 0; c < grid.columnCount() && c < int(cells.size()); ++c) {
        auto* item = new QTableWidgetItem(QString::fromStdString(cells[size_t(c)]));
        item->setTextAlignment(Qt::AlignCenter);
        item->setForeground(Qt::black);
        // The grid takes ownership of the item and deletes the one it replaces.
        grid.setItem(row, c, item);
    }
}

Cells GridCells(const QTableWidget& grid) {
    // Sized in full beforehand, so a cell without an item comes back as an empty string and keeps
    // its place.
    Cells cells(size_t(grid.rowCount()), Row(size_t(grid.columnCount())));
    for (int r = 0; r < grid.rowCount(); ++r)
        for (int c = 0; c < grid.columnCount(); ++c)
            if (const QTableWidgetItem* item = grid.item(r, c))
                cells[size_t(r)][size_t(c)] = item->text().toStdString();
    return cells;
}

} // namespace comparison
