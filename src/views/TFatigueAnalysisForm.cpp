/*
 * Shows one stored fatigue test as a header, a jump table, curve and posturogram charts and a
 * summary by parts. The constructor computes every jump's results, creates its chart series and
 * draws it; the averages and the summary then read those stored results. Handlers afterwards work
 * on the same analyses: choosing a jump only recolours and raises its series, choosing a curve
 * reloads the samples, and the part filter rebuilds the summary table and chart. A jump's place in
 * the analysis list, its JumpIndex and its place in the series list are one and the same number,
 * and the drawing methods depend on that.
 */
#include "views/TFatigueAnalysisForm.h"

#include "analysis/Analysis.h"
#include "charting/Chart.h"
#include "charting/ChartWidget.h"
#include "charting/SampledPoints.h"
#include "classlib/BusyCursor.h"
#include "classlib/Clipboard.h"
#include "classlib/NumberText.h"
#include "classlib/QtText.h"
#include "data/CKyvFTest.h"
#include "data/Settings.h"
#include "views/CAnalyzeCtrl.h"
#include "views/ChartAnalysisSeries.h"
#include "views/GridColumns.h"
#include "views/JumpViewTexts.h"
#include "views/TextTableModel.h"
#include "views/reports/TFatigueReportForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

#include <algorithm>
#include <span>

namespace views {

namespace {

using classlib::Q;

// Per curve (force, velocity, displacement), the colours of the selected jump and of the
// others; the posturogram path, start and end points take those of the same place.
const QColor SelectedColours[3] = {Qt::red, QColor(0, 128, 128), QColor(128, 128, 128)};
const QColor OtherColours[3] = {QColor(255, 169, 168), QColor(192, 220, 192),
                                QColor(192, 192, 192)};

// The chart titles of the curve choices; the left axes are those of the jump view.
const char* const ChartTitles[3] = {"Vudud", "Velocity", "Vertical Displacement"};

} // namespace

// The order of the steps matters: the widgets must exist before anything is filled, the results
// must be computed before the jumps are drawn, and every jump must be computed before the average
// and the summary. The controller and its jump test are used at once, so neither may be null.
TFatigueAnalysisForm::TFatigueAnalysisForm(CAnalyzeCtrl* ctrl, QWidget* parent)
    : QWidget(parent), ctrl_(ctrl), test_(ctrl->JumpTest()) {
    for (const auto& analysis : ctrl->Analyses())
        analyses_.push_back(analysis.get());
    BuildLayout();
    SeriesRadioGroupClick();

    // Adding the first item to an empty combo box already changes its current index, so its
    // signals are held back while it is filled and selected_ is set by hand below. With no jumps
    // selected_ stays null, which later code checks for.
    JumpComboBox->blockSignals(true);
    for (size_t i = 0; i < analyses_.size(); ++i)
        JumpComboBox->addItem(Q("Jump " + classlib::IntToStr(static_cast<long long>(i + 1))));
    JumpComboBox->setCurrentIndex(0);
    JumpComboBox->blockSignals(false);
    selected_ = analyses_.empty() ? nullptr : analyses_.front();
    // One row more than there are jumps: row 0 is the average and jump i is in row i + 1.
    JumpTable->SetRowCount(int(analyses_.size()) + 1);

    // The samples of all jumps together limit how many seconds a part may last; a jump without a
    // recording adds nothing.
    long long samples = 0;
    for (const Analysis* analysis : analyses_)
        samples += analysis->Performance() ? long(analysis->Performance()->Data().size()) : 0;
    SumSecondsCSpinEdit->setMaximum(FatigueSecondsMaximum(samples, Rate()));
    SumSecondsCSpinEdit->setValue(5);
    // The maximum is set before the value because a spin box clamps what it is given: with three
    // jumps the maximum is 3 and the 4 below becomes 3. The lower bound of 1 keeps the maximum
    // usable when the test has no jumps.
    SumCountCSpinEdit->setMaximum(std::max(1, int(analyses_.size())));
    SumCountCSpinEdit->setValue(4);

    FillHeader();
    // Sized once before the loop, since MakeJumpSeries and DrawJump index this list instead of
    // appending to it.
    series_.resize(analyses_.size());
    for (size_t i = 0; i < analyses_.size(); ++i) {
        Analysis& analysis = *analyses_[i];
        // Must be set before DrawJump, which finds the jump's series and recognises the first and
        // last jump by this index.
        analysis.JumpIndex = int(i);
        FillJumpRow(analysis, int(i));
        MakeJumpSeries(analysis, int(i));
        DrawJump(analysis, false);
    }
    // The loop drew every jump in the pale colours, so the selected one is drawn again in the
    // strong ones and then raised above the rest.
    if (selected_) {
        DrawJump(*selected_, true);
        BringToFront(*selected_);
    }
    FillAverageRow();
    DrawPlatform();
    SetPartTitles();
    RefreshSummary();
    // Left until the end, so that the values set above do not run the handlers it connects on a
    // half-filled view.
    ConnectHandlers();
    for (charting::ChartWidget* chart : {TestChart, PosturogramChart, SummaryChart})
        chart->Refresh();
}

TFatigueAnalysisForm::~TFatigueAnalysisForm() = default;

int TFatigueAnalysisForm::Rate() const {
    return test_->SamplingRate();
}

// The count box alone decides; SummaryCheckBoxClick keeps the seconds box at the opposite state.
FatiguePartMode TFatigueAnalysisForm::PartMode() const {
    return SumIndexCheckBox->isChecked() ? FatiguePartMode::ByCount : FatiguePartMode::BySeconds;
}

// Returns null for a jump or curve out of range, so callers can ask without checking the number of
// jumps first. Curves are numbered 0 to 2.
charting::LineSeries* TFatigueAnalysisForm::CurveSeries(int jump, int curve) const {
    if (jump < 0 || jump >= int(series_.size()) || curve < 0 || curve > 2)
        return nullptr;
    return series_[size_t(jump)].curves[curve];
}

charting::LineSeries* TFatigueAnalysisForm::PathSeries(int jump) const {
    return jump >= 0 && jump < int(series_.size()) ? series_[size_t(jump)].path : nullptr;
}

charting::PointSeries* TFatigueAnalysisForm::StartPointSeries(int jump) const {
    return jump >= 0 && jump < int(series_.size()) ? series_[size_t(jump)].start : nullptr;
}

charting::PointSeries* TFatigueAnalysisForm::EndPointSeries(int jump) const {
    return jump >= 0 && jump < int(series_.size()) ? series_[size_t(jump)].end : nullptr;
}

// This runs each time the view is shown, so a page the user had chosen is not kept across hiding
// and showing.
void TFatigueAnalysisForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    PageControl->setCurrentWidget(SummaryTabSheet);
}

// Acts only on the middle panel's resize, by which time the panel already has its new height. The
// event is passed on through the base class, so the panel still handles it.
bool TFatigueAnalysisForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == MidlePanel && event->type() == QEvent::Resize)
        PosturogramChart->setFixedWidth(MidlePanel->height());
    return QWidget::eventFilter(watched, event);
}

void TFatigueAnalysisForm::FillHeader() {
    HeaderTexts h = MakeHeaderTexts(*test_, Settings::Instance().GetSIUnits());
    h.testType = "Fatigue Test";
    FillHeaderPanel(HeaderFields(), *Memo1, h);
    JumpCountLabel->setText(Q(classlib::IntToStr(static_cast<long long>(analyses_.size()))));
}

// Cells are created on first use and then reused, with the grid owning them. The row must already
// exist, so callers set the row count first. Columns beyond the given cells keep their old text.
void TFatigueAnalysisForm::SetRow(QTableWidget* grid, int row,
                                  const std::vector<std::string>& cells, const QColor& colour) {
    // One brush shared by the row's cells: a table of hundreds of jumps holds thousands.
    const QBrush brush(colour);
    for (size_t c = 0; c < cells.size(); ++c) {
        auto* item = grid->item(row, int(c));
        if (!item) {
            item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            grid->setItem(row, int(c), item);
        }
        item->setText(Q(cells[c]));
        item->setForeground(brush);
    }
}

// Computes the jump's results as well as showing them; DrawJump, FillAverageRow and RefreshSummary
// read them later without computing them again.
void TFatigueAnalysisForm::FillJumpRow(Analysis& analysis, int index) {
    analysis.ComputeResults();
    std::vector<std::string> cells{"Jump " + classlib::IntToStr(index + 1)};
    for (const std::string& cell : FatigueJumpCells(analysis.Results()))
        cells.push_back(cell);
    JumpTable->SetRow(index + 1, cells, Qt::black);
}

void TFatigueAnalysisForm::FillAverageRow() {
    std::vector<const TestResults*> results;
    for (const Analysis* analysis : analyses_)
        results.push_back(&analysis->Results());
    std::vector<std::string> cells{"Average"};
    for (const std::string& cell : FatigueAverageCells(results))
        cells.push_back(cell);
    JumpTable->SetRow(0, cells, Qt::blue);
    // The columns are fitted here, once, because the average is the last row to be filled.
    FitGridColumns(*DataStringGrid);
}

void TFatigueAnalysisForm::MakeJumpSeries(Analysis& analysis, int index) {
    JumpSeries& s = series_[size_t(index)];
    charting::Chart& curves = TestChart->Model();
    for (auto& curve : s.curves) {
        curve = curves.AddLineSeries();
        curve->SetEnvelopeDrawn(true);
    }
    charting::Chart& balance = PosturogramChart->Model();
    s.path = balance.AddLineSeries();
    s.start = balance.AddPointSeries();
    s.start->SetPointer(charting::PointSeries::Pointer::DownTriangle);
    s.start->SetPointerSize(4, 4);
    s.end = balance.AddPointSeries();
    s.end->SetPointer(charting::PointSeries::Pointer::Triangle);
    s.end->SetPointerSize(4, 4);
    // Only the first jump's points are titled, so that each name occurs once and not once per
    // jump.
    if (index == 0) {
        s.start->SetTitle("Start");
        s.end->SetTitle("End");
    }
    // The order is fixed: places 0 to 2 are the curves, 3 the path, 4 the start and 5 the end
    // point. The setters below pick the handles by these places, so a change here must be made
    // there too.
    charting::Series* all[6] = {s.curves[0], s.curves[1], s.curves[2], s.path, s.start, s.end};
    for (int k = 0; k < 6; ++k)
        s.handles[k] = std::make_shared<ChartAnalysisSeries>(all[k]);
    analysis.SetLineSeries1(s.handles[0]);
    analysis.SetLineSeries2(s.handles[1]);
    analysis.SetLineSeries3(s.handles[2]);
    analysis.SetLineSeries4(s.handles[3]);
    analysis.SetStartPointSeries(s.handles[4]);
    analysis.SetEndPointSeries(s.handles[5]);
    analysis.SetSeriesVisible(true);
}

// Changes colours only and leaves the data alone, which lets JumpComboBoxChange switch jumps
// without loading any samples. The jump's series must already exist.
void TFatigueAnalysisForm::ColourJump(Analysis& analysis, bool selected) {
    JumpSeries& s = series_[size_t(analysis.JumpIndex)];
    const QColor* colours = selected ? SelectedColours : OtherColours;
    for (int c = 0; c < 3; ++c)
        s.curves[c]->Recolour(colours[c]);
    s.path->Recolour(colours[0]);
    s.start->Recolour(colours[1]);
    s.end->Recolour(colours[2]);
}

// Reloads all of a jump's series from its stored results: the one curve chosen by the radio group,
// then the posturogram. It computes nothing itself, so FillJumpRow must have run for this jump.
void TFatigueAnalysisForm::DrawJump(Analysis& analysis, bool selected) {
    JumpSeries& s = series_[size_t(analysis.JumpIndex)];
    // Each of the jump's posturogram series moves one place back in the drawing order.
    charting::Chart& balance = PosturogramChart->Model();
    for (const charting::Series* series : {static_cast<const charting::Series*>(s.path),
                                           static_cast<const charting::Series*>(s.start),
                                           static_cast<const charting::Series*>(s.end)})
        balance.SendBackward(series);
    Line1Series->Clear();
    const TestResults& r = analysis.Results();
    // Samples are spaced 1000 / rate apart on the chart: a rate of 500 gives 2.0. A rate of 0
    // gives a spacing of 0 instead of a division by zero.
    const int rate = Rate();
    const double shift = analysis.SyncOffset();
    const int mode = ChartRadioGroup->checkedId();
    // Used for a jump without a recording. It is static because the series goes on reading the
    // samples after this method returns, when a local vector would be gone.
    static const std::vector<float> none;
    const std::vector<float>& forces =
        analysis.Performance() ? analysis.Performance()->Data() : none;
    // Mass in kilograms from the weight in newtons, needed to turn impulse into velocity: 140
    // newton seconds on 70 kg gives 2 metres per second. With a mass of 0 the scale below is 0,
    // which avoids dividing by it.
    const double mass = r.BodyWeight * KgPerNewton;
    // The curves read the recording's samples and the results' curves where they are: the
    // controller keeps both for as long as the view.
    const double step = rate ? 1000.0 / rate : 0.0;
    // All three are cleared because only the chosen curve is loaded below; otherwise the previous
    // choice would stay on the chart.
    for (int c = 0; c < 3; ++c)
        s.curves[c]->Clear();
    if (mode == ForceCurve)
        s.curves[ForceCurve]->SetSamples(
            charting::SampledPoints::Curve(std::span<const float>(forces), shift, step));
    else if (mode == VelocityCurve)
        s.curves[VelocityCurve]->SetSamples(charting::SampledPoints::Curve(
            std::span<const double>(r.ImpulseCurve), shift, step, mass == 0 ? 0.0 : 1 / mass));
    else if (mode == DisplacementCurve)
        s.curves[DisplacementCurve]->SetSamples(charting::SampledPoints::Curve(
            std::span<const double>(r.DisplacementCurve), shift, step, 100));

    // The posturogram: the centre of pressure wherever it was found, a start point where the
    // jump landed (not for the test's first jump, which began standing) and an end point where
    // it took off again (not for the last, which ended the test).
    const bool first = analysis.JumpIndex == 0;
    const bool last = analysis.JumpIndex == int(analyses_.size()) - 1;
    s.start->Clear();
    if (!first && !r.DataX.empty() && !r.DataY.empty())
        s.start->AddXY(r.DataX[0], r.DataY[0]);
    // The runs of samples where the centre of pressure was found.
    std::vector<charting::SampledPoints::Run> runs;
    // The two coordinate lists may differ in length, so only the samples present in both are
    // walked.
    const size_t count = std::min(r.DataX.size(), r.DataY.size());
    size_t lastFound = 0;
    // A sample counts as found only when both coordinates are non-zero. Runs are half-open index
    // ranges: samples found at 2, 3, 4 and 7 give the runs 2 to 5 and 7 to 8, and lastFound is 7.
    for (size_t i = 0; i < count; ++i)
        if (r.DataX[i] != 0 && r.DataY[i] != 0) {
            if (runs.empty() || runs.back().second != i)
                runs.emplace_back(i, i + 1);
            else
                runs.back().second = i + 1;
            lastFound = i;
        }
    // Noted before the runs are moved into the path below, after which the list can no longer be
    // asked. Without a run lastFound is still 0 and means nothing, so the end point is then left
    // out.
    const bool found = !runs.empty();
    s.path->SetSamples(charting::SampledPoints::Path(r.DataX, r.DataY, std::move(runs)));
    s.end->Clear();
    if (!last && found)
        s.end->AddXY(r.DataX[lastFound], r.DataY[lastFound]);
    // Coloured once drawn: the colour is given to the samples and points the series now hold.
    ColourJump(analysis, selected);
}

// The series raised last ends on top, so within the jump the path lies over its two points and the
// force curve over velocity and displacement.
void TFatigueAnalysisForm::BringToFront(Analysis& analysis) {
    JumpSeries& s = series_[size_t(analysis.JumpIndex)];
    charting::Chart& balance = PosturogramChart->Model();
    balance.BringToFront(s.start);
    balance.BringToFront(s.end);
    balance.BringToFront(s.path);
    charting::Chart& curves = TestChart->Model();
    curves.BringToFront(s.curves[DisplacementCurve]);
    curves.BringToFront(s.curves[VelocityCurve]);
    curves.BringToFront(s.curves[ForceCurve]);
}

void TFatigueAnalysisForm::SetChartAxes() {
    charting::Chart& chart = TestChart->Model();
    chart.ResetZoom();
    // The button group answers -1 when nothing is checked; the clamp turns that into 0 so that the
    // title lookup stays in range.
    const int mode = std::clamp(ChartRadioGroup->checkedId(), 0, 2);
    chart.SetTitle(ChartTitles[mode]);
    const AxisSetting axis = AxisFor(mode);
    chart.LeftAxis().SetTitle(axis.title);
    chart.LeftAxis().SetMinMax(axis.minimum, axis.maximum);
    for (JumpSeries& s : series_)
        for (charting::LineSeries* curve : s.curves)
            curve->SetValueAxis(charting::Series::ValueAxis::Left);
}

// The selected jump is drawn in the loop too, then once more to get its strong colours back.
void TFatigueAnalysisForm::ChartRadioGroupClick() {
    for (Analysis* analysis : analyses_)
        DrawJump(*analysis, false);
    if (selected_)
        DrawJump(*selected_, true);
    SetChartAxes();
}

// An empty combo box reports index -1, which is ignored. The old jump is made pale before
// selected_ is replaced, because afterwards it could no longer be found; choosing the same jump
// again just ends in the strong colours.
void TFatigueAnalysisForm::JumpComboBoxChange() {
    const int index = JumpComboBox->currentIndex();
    if (index < 0 || index >= int(analyses_.size()))
        return;
    const classlib::BusyCursor busy;
    if (selected_)
        ColourJump(*selected_, false);
    selected_ = analyses_[size_t(index)];
    ColourJump(*selected_, true);
    BringToFront(*selected_);
}

void TFatigueAnalysisForm::ShowValuesAt(const QPoint& position) {
    const charting::ChartWidget::Values values = TestChart->ValueAt(position);
    ValuesLabel->setText(Q(ReadoutText(ChartRadioGroup->checkedId(), values.x, values.left)));
    // The label must take the size of its new text before its width is read for placing it.
    ValuesLabel->adjustSize();
    const int width = ValuesLabel->width();
    // The label sits 15 pixels right of the pointer unless it would reach the chart's right edge.
    // In a chart 600 wide with a label 100 wide, x = 400 puts it at 415, while x = 500 would end
    // at 615, so it is placed at 500.
    const int left = position.x() + 15 + width < TestChart->width() ? position.x() + 15
                                                                    : TestChart->width() - width;
    ValuesLabel->move(left, position.y() + 10);
    ValuesLabel->show();
    ValuesLabel->raise();
}

// Coordinates are a flat list of x and y in turn, and a leftover single value is ignored. The
// method adds new circles each time it runs, so it is meant to be called once, as the constructor
// does.
void TFatigueAnalysisForm::DrawPlatform() {
    const std::vector<std::int32_t>& c = test_->Coordinates();
    const size_t pairs = c.size() / 2;
    charting::Chart& balance = PosturogramChart->Model();
    if (pairs == 0) {
        SeriesPlatformArea->SetVisible(false);
        return;
    }
    // An outline is drawn only for three sensors, as a triangle, or four, as a rectangle. Any
    // other number still gets its circles and axes.
    SeriesPlatformArea->SetVisible(pairs == 3 || pairs == 4);
    SeriesPlatformArea->SetStyle(pairs == 3 ? charting::ShapeSeries::Style::InvertedTriangle
                                            : charting::ShapeSeries::Style::Rectangle);
    // The extents start from 0, so the area includes the origin: sensors from x = 50 to 300 give 0
    // to 300. The axes add 20, which leaves 10 beyond the circles' radius of 10.
    double left = 0, right = 0, bottom = 0, top = 0;
    for (size_t k = 0; k < pairs; ++k) {
        const double x = c[2 * k];
        const double y = c[2 * k + 1];
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::min(bottom, y);
        top = std::max(top, y);
        charting::ShapeSeries* circle = balance.AddShapeSeries();
        circle->SetStyle(charting::ShapeSeries::Style::Circle);
        circle->SetCorners(x - 10, y - 10, x + 10, y + 10);
        circle->SetPenColour(Qt::blue);
        sensors_.push_back(circle);
    }
    SeriesPlatformArea->SetCorners(left, bottom, right, top);
    // The shapes do not reach the automatic axes: the outline and its circles set them.
    const double margin = 20;
    balance.BottomAxis().SetMinMax(left - margin, right + margin);
    balance.LeftAxis().SetMinMax(bottom - margin, top + margin);
}

void TFatigueAnalysisForm::SetPartTitles() {
    const FatiguePartMode mode = PartMode();
    SummaryChart->Model().BottomAxis().SetTitle(FatigueAxisTitle(mode));
    PartTypeStaticText->setText(Q(FatiguePartTypeText(mode)));
    if (QTableWidgetItem* title = SummaryStringGrid->horizontalHeaderItem(0))
        title->setText(Q("Part\n" + FatiguePartTypeText(mode)));
}

// The clicked box already has its new state, and the other is given the opposite. Clearing one box
// therefore checks the other, and a part mode is always chosen.
void TFatigueAnalysisForm::SummaryCheckBoxClick(QCheckBox* clicked) {
    // The two boxes exclude each other; the titles follow the one that ends up checked.
    QCheckBox* other = clicked == SumIndexCheckBox ? SumSecondsCheckBox : SumIndexCheckBox;
    {
        // Without the blocker, changing the other box could run this handler again for that box.
        // The inner braces end the blocking before the summary is rebuilt.
        const QSignalBlocker quiet(other);
        other->setChecked(!clicked->isChecked());
    }
    SetPartTitles();
    RefreshSummary();
}

// The count matters only while parts go by count. A change made in the other mode is not lost,
// since RefreshSummary reads the spin box when the mode changes.
void TFatigueAnalysisForm::SumCountCSpinEditChange() {
    if (SumIndexCheckBox->isChecked())
        RefreshSummary();
}

void TFatigueAnalysisForm::SumSecondsCSpinEditChange() {
    if (SumSecondsCheckBox->isChecked())
        RefreshSummary();
}

void TFatigueAnalysisForm::SummaryComboBoxChange() {
    SummaryChart->Model().LeftAxis().SetTitle(SummaryComboBox->currentText().toStdString());
    RefreshSummary();
}

// Id 1 shows the line with its points; any other id, also -1 for none checked, shows the bars.
// RefreshSummary fills all three series with the same values, so switching needs no new data.
void TFatigueAnalysisForm::SeriesRadioGroupClick() {
    const bool bars = SeriesRadioGroup->checkedId() != 1;
    SummaryBarSeries->SetVisible(bars);
    SummaryLineSeries->SetVisible(!bars);
    SummaryPointSeries->SetVisible(!bars);
}

// Works from the stored results and the present state of the controls, so it can be called after
// any change to the filter. Table, summary_ and chart come from the same list of rows.
void TFatigueAnalysisForm::RefreshSummary() {
    const int columns = SummaryStringGrid->columnCount();
    for (int r = 0; r < SummaryStringGrid->rowCount(); ++r)
        for (int c = 0; c < columns; ++c)
            if (QTableWidgetItem* item = SummaryStringGrid->item(r, c))
                item->setText("-");
    const FatiguePartMode mode = PartMode();
    const int value = mode == FatiguePartMode::ByCount ? SumCountCSpinEdit->value()
                                                       : SumSecondsCSpinEdit->value();
    // No part can be formed from a size of zero or less, so the table shows a single row of dashes
    // and summary_ is empty.
    if (value <= 0) {
        summary_.clear();
        SummaryStringGrid->setRowCount(1);
        SetRow(SummaryStringGrid, 0, std::vector<std::string>(size_t(columns), "-"), Qt::black);
        return;
    }
    SummaryBarSeries->Clear();
    SummaryLineSeries->Clear();
    SummaryPointSeries->Clear();

    // The two lists run in parallel, one entry per jump. A jump without a recording is entered
    // with 0 samples, not skipped, so that the positions still match.
    std::vector<int> samples;
    std::vector<const TestResults*> results;
    for (const Analysis* analysis : analyses_) {
        samples.push_back(analysis->Performance() ? int(analysis->Performance()->Data().size())
                                                  : 0);
        results.push_back(&analysis->Results());
    }
    const std::vector<FatiguePart> parts =
        FatiguePartWalk(FatigueEndTimes(samples, Rate()), mode, value);
    summary_ = FatigueSummaryRows(results, parts);
    SummaryStringGrid->setRowCount(int(summary_.size()));
    const int parameter = SummaryComboBox->currentIndex();
    double lowest = 0, highest = 0;
    bool any = false;
    for (size_t q = 0; q < summary_.size(); ++q) {
        const FatigueSummaryRow& row = summary_[q];
        SetRow(SummaryStringGrid, int(q), {row.cells.begin(), row.cells.end()}, Qt::black);
        // A part without a mean keeps its table row but gets no point. The x value is the row
        // number, so its place on the chart stays empty and later parts do not move up.
        if (!row.mean || parameter < 0 || parameter >= FatigueValueCount)
            continue;
        const double y = (*row.mean)[size_t(parameter)];
        SummaryBarSeries->AddXY(double(q), y, row.cells[0]);
        SummaryLineSeries->AddXY(double(q), y, row.cells[0]);
        SummaryPointSeries->AddXY(double(q), y, row.cells[0]);
        // The first value sets both limits. Starting from 0 would pull the lower limit of values
        // such as 20 and 30 down to 0.
        lowest = any ? std::min(lowest, y) : y;
        highest = any ? std::max(highest, y) : y;
        any = true;
    }
    FitGridColumns(*SummaryStringGrid);
    charting::Chart& chart = SummaryChart->Model();
    // Parts stand at 0, 1, 2 and so on; three of them give an axis from -0.9 to 2.9, which leaves
    // 0.9 free on both sides.
    chart.BottomAxis().SetMinMax(-0.9, double(summary_.size()) - 0.1);
    const bool bars = SeriesRadioGroup->checkedId() != 1;
    // Bars stand on 0 with 30 percent above the highest: 50 gives 0 to 65. The line is framed
    // closely: values from 20 to 30 give 18 to 33.
    double bottom = bars ? 0 : 0.9 * lowest;
    double top = bars ? 1.3 * std::max(highest, 0.0) : 1.1 * highest;
    // With nothing to show, or with all values 0, the range would be empty, so the axis is made
    // one unit high.
    if (!any || top <= bottom) {
        bottom = std::min(bottom, 0.0);
        top = bottom + 1;
    }
    chart.LeftAxis().SetMinMax(bottom, top);
}

// Reads the texts back from the widgets, so an export carries what the view shows at that moment,
// including the current part filter.
FatigueExportSource TFatigueAnalysisForm::Source() const {
    FatigueExportSource s;
    s.testName = Label29->text().toStdString();
    s.testType = TTypeLabel->text().toStdString();
    s.personName = PersonTestedLabel->text().toStdString();
    s.groupName = GroupNamLabel->text().toStdString();
    s.testDate = DateLabel->text().toStdString();
    s.supervisor = Label70->text().toStdString();
    s.testWeight = WeightInTheTestLabel->text().toStdString();
    s.jumpCount = JumpCountLabel->text().toStdString();
    const QString memo = Memo1->toPlainText();
    // Splitting an empty text would still give one empty line, so an empty memo is left out
    // altogether.
    if (!memo.isEmpty())
        for (const QString& line : memo.split('\n'))
            s.info.push_back(line.toStdString());
    s.partType = PartTypeStaticText->text().toStdString();
    for (int r = 0; r < SummaryStringGrid->rowCount(); ++r) {
        // Each row has a fixed width, and a cell the grid does not hold becomes an empty text, so
        // the columns stay aligned.
        std::array<std::string, FatigueValueCount + 2> row;
        for (int c = 0; c < int(row.size()); ++c) {
            const QTableWidgetItem* item = SummaryStringGrid->item(r, c);
            row[size_t(c)] = item ? item->text().toStdString() : std::string();
        }
        s.rows.push_back(std::move(row));
    }
    return s;
}

std::string TFatigueAnalysisForm::GetExportText(const std::string& style) {
    const std::string text =
        FatigueExportText(Source(), style, Settings::Instance().ExportSubjectName);
    classlib::CopyToClipboard(text);
    return text;
}

void TFatigueAnalysisForm::PrintReport(int preview) {
    // The report is a local object that refers to this view and lives only for this call, so
    // PrintOrPreview has to be finished with it when it returns.
    TFatigueReportForm report(this, *this);
    PrintOrPreview(report, preview);
}

} // namespace views
