/*
 * Shows a stored test's jumps as curves, flags and result tables, and passes the user's flag,
 * offset and axis choices back to the analyses. Moving a flag recomputes the selected jump, then
 * its table row, the averages and the drawing, in that order. Curves and analyses share one index,
 * kept in JumpIndex, while table row 0 holds the averages. Axis choices pass from the radio groups
 * through ChartCheckBoxClick, which redraws, to SetChartAxes. Controls written from code can run
 * their handlers, so selected_ must already be the intended jump at that moment.
 */
#include "views/TAnalyzeForm.h"
#include "classlib/Clipboard.h"
#include "classlib/QtText.h"
#include "views/reports/TDropReportForm.h"
#include "views/reports/TStandardReportForm.h"

#include "analysis/Analysis.h"
#include "charting/ChartWidget.h"
#include "classlib/BusyCursor.h"
#include "classlib/NumberText.h"
#include "data/CKyvFTest.h"
#include "data/CKyvPerson.h"
#include "data/Settings.h"
#include "views/CAnalyzeCtrl.h"
#include "views/ChartAnalysisSeries.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include <cmath>

namespace views {

namespace {

using classlib::Q;

// The pen colours of a jump's curves: strong for the selected jump, pale for the others.
const QColor SelectedColours[3] = {Qt::red, QColor(0, 128, 128), QColor(128, 128, 128)};
// Both colour arrays are indexed by curve in the order force, velocity, displacement, the same
// order as JumpCurves::series.
const QColor OtherColours[3] = {QColor(255, 168, 168), QColor(192, 220, 192),
                                QColor(192, 192, 192)};

} // namespace

// The controller must supply at least one analysis, because the first one becomes selected_
// without a check. The steps depend on each other: rows and curves need selected_ and curves_, and
// the flag fields must be filled before the last DrawJump reads them.
TAnalyzeForm::TAnalyzeForm(CAnalyzeCtrl* ctrl, QWidget* parent)
    : QWidget(parent), ctrl_(ctrl), test_(ctrl->JumpTest()), kind_(test_->Kind()),
      tables_(test_->Kind(), int(ctrl->Analyses().size())) {
    // These are borrowed pointers: the controller keeps ownership, so its analyses must stay alive
    // as long as the view uses them.
    for (const auto& analysis : ctrl->Analyses())
        analyses_.push_back(analysis.get());
    BuildLayout();

    auto& chart = TestChart->Model();
    chart.SetTitleVisible(false);
    chart.SetLegendVisible(false);
    chart.BottomAxis().SetTitle("Time (ms)");
    chart.BottomAxis().SetMinMax(0, 5000);
    chart.BottomAxis().SetAxisLineVisible(false);
    chart.LeftAxis().SetAxisLineVisible(false);
    chart.RightAxis().SetAxisLineVisible(false);
    // The chart creates and keeps the area and flag series; there is one set for the whole chart,
    // refilled for whichever jump is selected.
    area_ = chart.AddAreaSeries();
    area_->SetTitle("Area1");
    area_->SetColour(QColor(206, 206, 255));
    flagLines_ = chart.AddFlagLineSeries();
    flagLines_->SetTitle("Line1Series");
    flagLines_->SetColour(Qt::blue);
    flagLines_->SetPenWidth(2);
    contractionLines_ = chart.AddFlagLineSeries();
    contractionLines_->SetTitle("Line2Series");
    contractionLines_->SetColour(Qt::black);
    contractionLines_->SetPenWidth(2);

    // 1. The jumps to choose from.
    JumpComboBox->blockSignals(true);
    for (size_t i = 0; i < analyses_.size(); ++i)
        JumpComboBox->addItem(Q("Jump " + classlib::IntToStr(static_cast<long long>(i + 1))));
    JumpComboBox->setCurrentIndex(0);
    JumpComboBox->blockSignals(false);

    // 2. By kind.
    reportTitle_ = views::ReportTitle(kind_);
    if (Standing()) {
        DropLabel->hide();
        DropHeightLabel->hide();
    } else {
        // A drop test is shown with its force curve and fixed axes, so the controls that would
        // bring in other curves or axes are disabled.
        for (QWidget* control :
             {static_cast<QWidget*>(VelocityCheckBox), static_cast<QWidget*>(VerticalDCheckBox),
              static_cast<QWidget*>(LeftAxisBox), static_cast<QWidget*>(RightAxisBox)})
            control->setEnabled(false);
        // removeTab takes the page out of the tab widget without deleting it, so the page and the
        // controls on it stay valid for code that still writes to them; hide keeps it off the
        // screen.
        T->removeTab(T->indexOf(ForceRecrutementTabSheet));
        ForceRecrutementTabSheet->hide();
        DropHeightLabel->setText(Q(classlib::IntToStr(test_->DropHeight())));
    }
    QStringList titles;
    for (const std::string& title : JumpResultTables::DataTitles(kind_))
        titles << Q(title);
    DataStringGrid->setHorizontalHeaderLabels(titles);
    FitColumnsToTitles(DataStringGrid);
    // For a drop test the columns from 14 on are hidden but still exist, so ShowTableRow can fill
    // every column without asking for the kind.
    if (!Standing())
        for (int c = 14; c < JumpResultTables::DataColumns; ++c)
            DataStringGrid->hideColumn(c);

    // 3. Selection, rows, axis modes.
    selected_ = analyses_.front();
    // One row per jump plus the averages in row 0, so jump i is shown in row i + 1.
    DataStringGrid->setRowCount(tables_.RowCount());
    RecruitmentStringGrid->setRowCount(tables_.RowCount());
    leftAxisMode_ = ForceCurve;
    rightAxisMode_ = NoRightAxis;

    // 4. Header.
    FillHeader();

    // 5. Rows, curves and the Show Jump items.
    const int frInterval = Settings::Instance().GetFRInterval();
    QStringList rateTitles;
    for (const std::string& title : JumpResultTables::RecruitmentTitles(frInterval))
        rateTitles << Q(title);
    RecruitmentStringGrid->setHorizontalHeaderLabels(rateTitles);
    FitColumnsToTitles(RecruitmentStringGrid);
    // The curves are sized before the loop because ColourJump, DrawJump and BringToFront index
    // curves_ by an analysis's JumpIndex.
    curves_.resize(analyses_.size());
    for (size_t i = 0; i < analyses_.size(); ++i) {
        Analysis& analysis = *analyses_[i];
        analysis.JumpIndex = int(i);
        FillJumpRow(analysis, int(i));
        JumpCurves& curves = curves_[i];
        for (int c = 0; c < 3; ++c) {
            curves.series[c] = chart.AddLineSeries();
            curves.series[c]->SetEnvelopeDrawn(true);
            // The analysis reaches its curve through this handle, while the chart owns the series
            // itself; SetSeriesVisible can then work on the analysis without the view passing a
            // series.
            curves.handles[c] = std::make_shared<ChartAnalysisSeries>(curves.series[c]);
        }
        analysis.SetLineSeries1(curves.handles[ForceCurve]);
        analysis.SetLineSeries2(curves.handles[VelocityCurve]);
        analysis.SetLineSeries3(curves.handles[DisplacementCurve]);
        analysis.SetSeriesVisible(true);
        QAction* item =
            ShowItem->addAction(Q("Jump " + classlib::IntToStr(static_cast<long long>(i + 1))));
        item->setCheckable(true);
        item->setChecked(true);
        item->setData(int(i));
        connect(item, &QAction::triggered, this, [this, item] { ShowItemClick(item); });
        // Every jump is first drawn pale; the selected one gets its strong colours, flags and
        // shading from the later calls.
        DrawJump(analysis, false);
    }
    // 6. Averages.
    FillAverageRows();

    // The handlers are connected only after the rows are filled, so that filling does not run
    // them, but before ChartCheckBoxClick, which relies on the left axis handler when it has to
    // change the radio button.
    ConnectHandlers();
    // 7. Axes and curves.
    SetChartAxes();
    ChartCheckBoxClick();
    // 8. The selected jump over the others.
    BringToFront(*selected_);
    // 9. to 11. Readouts and flags of the selected jump.
    ForceFromPercentJump1SpinEditChange();
    // FillJumpRow set the newton fields for each jump in turn and left them at the last one, so
    // they are set again for the selected jump.
    SetRecruitmentRange(*selected_);
    ShowFlags(*selected_);
    JHEdit->setText(Q(ResultText(selected_->Results().HeightByTakeoffVelocity, 2)));
    // ChartCheckBoxClick has already drawn this jump, but before ShowFlags filled the flag fields;
    // this pass places the flag lines and the shaded area from the filled fields.
    DrawJump(*selected_, true);
    TestChart->Refresh();
}

TAnalyzeForm::~TAnalyzeForm() = default;

int TAnalyzeForm::Rate() const {
    return test_->SamplingRate();
}

// An index outside the jumps gives null, so callers can probe for a jump without knowing the
// count.
charting::LineSeries* TAnalyzeForm::CurveSeries(int jump, Curve curve) const {
    if (jump < 0 || jump >= int(curves_.size()))
        return nullptr;
    return curves_[size_t(jump)].series[curve];
}

void TAnalyzeForm::ConnectHandlers() {
    connect(TestChart, &charting::ChartWidget::MouseMoved, this, &TAnalyzeForm::ShowValuesAt);
    connect(Jump1SyncCSpinEdit, &QSpinBox::valueChanged, this,
            &TAnalyzeForm::Jump1SyncCSpinEditChange);
    connect(JumpComboBox, &QComboBox::currentIndexChanged, this, &TAnalyzeForm::JumpComboBoxChange);
    // The from and to fields share one handler, which reads both of them again on a change of
    // either.
    connect(ForceFromNJump1SpinEdit, &QSpinBox::valueChanged, this,
            &TAnalyzeForm::ForceFromNJump1SpinEditChange);
    connect(ForceToNJump1SpinEdit, &QSpinBox::valueChanged, this,
            &TAnalyzeForm::ForceFromNJump1SpinEditChange);
    connect(ForceFromPercentJump1SpinEdit, &QSpinBox::valueChanged, this,
            &TAnalyzeForm::ForceFromPercentJump1SpinEditChange);
    connect(ForceToPercentJump1SpinEdit2, &QSpinBox::valueChanged, this,
            &TAnalyzeForm::ForceToPercentJump1SpinEdit2Change);
    connect(Start1CSpinEdit, &QSpinBox::valueChanged, this, &TAnalyzeForm::J1CSpinEditChange);
    connect(End1CSpinEdit, &QSpinBox::valueChanged, this, &TAnalyzeForm::J1CSpinEditChange);
    connect(ResetFlagsBitBtn, &QPushButton::clicked, this, &TAnalyzeForm::ResetFlagsBitBtnClick);
    // Only the selected jump carries flags, so these two boxes need no redraw of the others.
    for (QCheckBox* box : {ShowJump1FlagsCheckBox, ContractionFlagsCheckBox})
        connect(box, &QCheckBox::toggled, this, [this] { DrawJump(*selected_, true); });
    for (QCheckBox* box : {ForceCheckBox, VelocityCheckBox, VerticalDCheckBox})
        connect(box, &QCheckBox::toggled, this, &TAnalyzeForm::ChartCheckBoxClick);
    // An exclusive group reports a change twice, once for the button that goes off and once for
    // the one that goes on; only the second runs the handler.
    connect(LeftAxisRadioGroup, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            LeftAxisRadioGroupClick();
    });
    connect(RightAxisRadioGroup, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            RightAxisRadioGroupClick();
    });
    connect(AlignButton, &QPushButton::clicked, this, &TAnalyzeForm::AlignButtonClick);
    connect(UnArrangeButton, &QPushButton::clicked, this, &TAnalyzeForm::UnArrangeButtonClick);
    connect(AlignLines1, &QAction::triggered, this,
            [this](bool checked) { checked ? AlignButtonClick() : UnArrangeButtonClick(); });
    // The menu items are connected to triggered, which a user's click emits and setChecked does
    // not. Code can therefore tick items to match the boxes without starting a loop between the
    // two.
    connect(Force1, &QAction::triggered, this, [this] { PopupCurveClick(Force1, ForceCheckBox); });
    connect(Velocity1, &QAction::triggered, this,
            [this] { PopupCurveClick(Velocity1, VelocityCheckBox); });
    connect(VerticalDisplacement1, &QAction::triggered, this,
            [this] { PopupCurveClick(VerticalDisplacement1, VerticalDCheckBox); });
    const std::vector<QAction*> left = {Force2, Velocity2, VerticalDisplacement2};
    const std::vector<QAction*> right = {Force3, Velocity3, VerticalDisplacement3, None1};
    // The lambdas copy the vector because left and right are locals that end with this method,
    // while the connections live on.
    for (size_t i = 0; i < left.size(); ++i)
        connect(left[i], &QAction::triggered, this,
                [this, left, i] { PopupAxisClick(left[i], left, LeftAxisRadioGroup, int(i)); });
    for (size_t i = 0; i < right.size(); ++i)
        connect(right[i], &QAction::triggered, this,
                [this, right, i] { PopupAxisClick(right[i], right, RightAxisRadioGroup, int(i)); });
    connect(AllReadings1, &QAction::triggered, this, [this] { AllReadings1Click(); });
}

void TAnalyzeForm::contextMenuEvent(QContextMenuEvent* event) {
    // popup returns at once instead of waiting for a choice as exec does, so the chosen item's
    // handler runs later from the event loop.
    PopupMenu1->popup(event->globalPos());
}

void TAnalyzeForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    HeaderPanel->setFocus();
}

void TAnalyzeForm::FillHeader() {
    // The texts are kept in header_ because Source hands the same ones to the exports.
    header_ = MakeHeaderTexts(*test_, Settings::Instance().GetSIUnits());
    FillHeaderPanel(HeaderFields(), *Memo1, header_);
    if (kind_ == ::TestKind::Drop) {
        Axid1->setEnabled(false);
        Axis1->setEnabled(false);
        RightAxis1->setEnabled(false);
    }
}

// Copies one row from tables_ to the grids, which hold no data of their own. Cells are created on
// first use and then reused, so a recomputed row only changes its texts. Row 0, the averages, is
// blue.
void TAnalyzeForm::ShowTableRow(int row) {
    auto put = [row](QTableWidget* grid, int column, const std::string& text) {
        auto* item = grid->item(row, column);
        if (!item) {
            item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            grid->setItem(row, column, item);
        }
        item->setText(Q(text));
        item->setForeground(row == 0 ? QColor(Qt::blue) : QColor(Qt::black));
    };
    for (int c = 0; c < JumpResultTables::DataColumns; ++c)
        put(DataStringGrid, c, tables_.Data(c, row));
    if (Standing())
        for (int c = 0; c < JumpResultTables::RecruitmentColumns; ++c)
            put(RecruitmentStringGrid, c, tables_.Recruitment(c, row));
}

// Refreshes one jump after its results changed: first the table model, then the percent readouts,
// then the visible row. The averages are left to FillAverageRows, which the callers run once the
// jump rows are up to date.
void TAnalyzeForm::FillJumpRow(Analysis& analysis, int index) {
    const CKyvPerson* person = test_->Person();
    const int frInterval = Settings::Instance().GetFRInterval();
    // A test without a person passes a baseline of 0.
    tables_.FillJumpRow(analysis, index, person ? person->FlightContractionBaseline() : 0,
                        frInterval);
    // The percent readouts are those of selected_, whichever analysis is being filled.
    if (selected_)
        ForceFromPercentJump1SpinEditChange();
    ShowTableRow(index + 1);
    if (Standing()) {
        // The N range fields follow the jump's force extremes for its current flags; a jump
        // without results gets 0 to 0.
        SetRecruitmentRange(analysis);
        if (!analysis.Results().Analysed) {
            ForceFromNJump1SpinEdit->setValue(0);
            ForceToNJump1SpinEdit->setValue(0);
        }
        // The title depends on the interval setting, which is read again here, so the label and
        // the column heading always carry the same text after a row is filled.
        MaxFRLabel->setText(Q(JumpResultTables::MaxRateTitle(frInterval)));
        if (auto* title = RecruitmentStringGrid->horizontalHeaderItem(7))
            title->setText(MaxFRLabel->text());
    }
}

void TAnalyzeForm::FillAverageRows() {
    tables_.FillAverageRows();
    ShowTableRow(0);
    FitColumnsToTitles(DataStringGrid);
    if (Standing())
        FitColumnsToTitles(RecruitmentStringGrid);
}

// Changes the colours only and leaves the points alone, so a jump can be paled without recomputing
// its curves.
void TAnalyzeForm::ColourJump(Analysis& analysis, bool selected) {
    JumpCurves& curves = curves_[size_t(analysis.JumpIndex)];
    for (int c = 0; c < 3; ++c)
        curves.series[c]->Recolour(selected ? SelectedColours[c] : OtherColours[c]);
}

// Rebuilds the lines from nothing, so unticking the box simply leaves them cleared. The flag lines
// come from the fields, in milliseconds, and the contraction lines from the results, in samples;
// both are moved by the sync offset. A field of 1200 with an offset of -500 puts its line at 700.
void TAnalyzeForm::DrawFlagLines(Analysis& analysis) {
    flagLines_->Clear();
    contractionLines_->Clear();
    if (!ShowJump1FlagsCheckBox->isChecked())
        return;
    const int shift = analysis.SyncOffset();
    flagLines_->AddXY(Start1CSpinEdit->value() + shift, 0);
    flagLines_->AddXY(End1CSpinEdit->value() + shift, 0);
    if (ContractionFlagsCheckBox->isChecked()) {
        const TestResults& r = analysis.Results();
        contractionLines_->AddXY(shift + SampleToMs(r.ContractionStart, Rate()), 0);
        contractionLines_->AddXY(shift + SampleToMs(r.TakeoffIndex, Rate()), 0);
    }
}

// Rebuilds the three curves of one jump from its recorded forces and computed results, scaled for
// the current axis modes. For the selected jump it also rebuilds the flags and the shading. It
// reads the flag fields rather than the stored flags, so those fields must show the selected jump
// before it is drawn as selected.
void TAnalyzeForm::DrawJump(Analysis& analysis, bool selected) {
    ColourJump(analysis, selected);
    JumpCurves& curves = curves_[size_t(analysis.JumpIndex)];
    const TestResults& r = analysis.Results();
    const int rate = Rate();
    const double shift = analysis.SyncOffset();
    // The flags and the shaded area belong to the selected jump.
    if (selected)
        DrawFlagLines(analysis);
    // These bounds come from the selected jump's fields and take effect only through shade, which
    // is false for the other jumps.
    const int s = MsToSample(Start1CSpinEdit->value(), rate);
    const int e = MsToSample(End1CSpinEdit->value(), rate);
    const bool shade = selected && ShowJump1FlagsCheckBox->isChecked();
    // Body weight in newtons becomes a mass, by which the impulse curve is divided to give
    // velocity. A mass of 0 draws the velocity as 0 instead of dividing by it.
    const double mass = r.BodyWeight * KgPerNewton;
    const std::vector<float>& forces = analysis.Performance()->Data();
    const bool ticked[3] = {ForceCheckBox->isChecked(), VelocityCheckBox->isChecked(),
                            VerticalDCheckBox->isChecked()};
    std::vector<double> xs, ys, areaXs, areaYs;
    for (int c = 0; c < 3; ++c) {
        charting::LineSeries* series = curves.series[c];
        // The area is cleared before the tick is tested, so shading from an earlier jump or axis
        // does not stay behind when the new curve has nothing to shade.
        if (selected && leftAxisMode_ == c) {
            area_->Clear();
            area_->SetValueAxis(charting::Series::ValueAxis::Left);
        }
        if (!ticked[c]) {
            series->Clear();
            continue;
        }
        // The scale depends on both axis modes, so a change of axis needs the curves redrawn and
        // not only new axis limits.
        const CurveScale scale = ScaleFor(leftAxisMode_, rightAxisMode_, Curve(c), true, r);
        // Each curve has its own length; an empty result curve gives no points and so an empty
        // series.
        const size_t count = c == ForceCurve      ? forces.size()
                             : c == VelocityCurve ? r.ImpulseCurve.size()
                                                  : r.DisplacementCurve.size();
        xs.resize(count);
        ys.resize(count);
        areaXs.clear();
        areaYs.clear();
        for (size_t i = 0; i < count; ++i) {
            const double value = c == ForceCurve      ? forces[i]
                                 : c == VelocityCurve ? (mass == 0 ? 0 : r.ImpulseCurve[i] / mass)
                                                      : r.DisplacementCurve[i] * 100;
            // Sample index to milliseconds, then the sync offset: at 500 samples per second,
            // sample 250 with an offset of -100 is drawn at 250 * 1000 / 500 - 100 = 400.
            xs[i] = double(i) * 1000 / rate + shift;
            ys[i] = value * scale.factor + scale.offset;
            // Only the curve on the left axis is shaded, since the area is bound to that axis; the
            // samples at both flags are included.
            if (shade && leftAxisMode_ == c && int(i) >= s && int(i) <= e) {
                areaXs.push_back(xs[i]);
                areaYs.push_back(ys[i]);
            }
        }
        series->SetXY(xs, ys);
        if (!areaXs.empty()) {
            area_->SetXY(areaXs, areaYs);
            // The shading is closed at the height of its last point, the curve's value at the end
            // flag or at the last sample if the curve ends sooner.
            area_->SetBaseLine(areaYs.back());
        }
    }
}

// Sets titles and limits from the axis modes and assigns each series to its axis. The points are
// scaled in DrawJump, so the radio handlers redraw as well as calling this.
void TAnalyzeForm::SetChartAxes() {
    auto& chart = TestChart->Model();
    chart.ResetZoom();
    const AxisSetting left = AxisFor(leftAxisMode_);
    chart.LeftAxis().SetTitle(left.title);
    chart.LeftAxis().SetMinMax(left.minimum, left.maximum);
    // All series go back to the left axis first, which releases the curve that an earlier mode had
    // put on the right.
    for (JumpCurves& curves : curves_)
        for (charting::LineSeries* series : curves.series)
            series->SetValueAxis(charting::Series::ValueAxis::Left);
    // Any mode outside the three curves, such as NoRightAxis, hides the right axis; the test also
    // guards the index into series below.
    const bool right = rightAxisMode_ >= ForceCurve && rightAxisMode_ <= DisplacementCurve;
    chart.RightAxis().SetVisible(right);
    if (!right)
        return;
    const AxisSetting axis = AxisFor(rightAxisMode_);
    chart.RightAxis().SetTitle(axis.title);
    chart.RightAxis().SetMinMax(axis.minimum, axis.maximum);
    for (JumpCurves& curves : curves_)
        curves.series[rightAxisMode_]->SetValueAxis(charting::Series::ValueAxis::Right);
}

// Brings the menu ticks, the left axis and the curves in line with the check boxes. Two rules hold
// when it is done: at least one curve is ticked, and the left axis belongs to a ticked curve.
void TAnalyzeForm::ChartCheckBoxClick() {
    Force1->setChecked(ForceCheckBox->isChecked());
    Velocity1->setChecked(VelocityCheckBox->isChecked());
    VerticalDisplacement1->setChecked(VerticalDCheckBox->isChecked());
    const bool force = ForceCheckBox->isChecked();
    const bool velocity = VelocityCheckBox->isChecked();
    const bool displacement = VerticalDCheckBox->isChecked();
    if (!force && !velocity && !displacement) {
        // The last box was just unticked, so force is ticked again. The blocker keeps that from
        // running this handler through the signal; the direct call then runs it once with force
        // on.
        QSignalBlocker quiet(ForceCheckBox);
        ForceCheckBox->setChecked(true);
        Force1->setChecked(true);
        ChartCheckBoxClick();
        return;
    }
    // When the left axis has lost its curve it moves to a ticked one. With force unticked and only
    // displacement ticked, for instance, the mode goes from force to displacement.
    if (leftAxisMode_ == ForceCurve && !force) {
        Force1->setChecked(false);
        leftAxisMode_ = velocity ? VelocityCurve : DisplacementCurve;
    } else if (leftAxisMode_ == VelocityCurve && !velocity) {
        leftAxisMode_ = force ? ForceCurve : DisplacementCurve;
    } else if (leftAxisMode_ == DisplacementCurve && !displacement) {
        leftAxisMode_ = force ? ForceCurve : VelocityCurve;
    }
    if (LeftAxisRadioGroup->checkedId() != leftAxisMode_) {
        // The handler calls this method again with button and mode in agreement, and that inner
        // call does the drawing; returning here avoids drawing everything twice.
        LeftAxisRadioGroup->button(leftAxisMode_)->setChecked(true); // runs its handler
        return;
    }
    for (Analysis* analysis : analyses_)
        if (analysis != selected_)
            DrawJump(*analysis, false);
    DrawJump(*selected_, true);
}

// ChartCheckBoxClick may replace the mode just read, if the chosen curve is not ticked. The axes
// and menu ticks therefore follow it and use the mode that was settled on.
void TAnalyzeForm::LeftAxisRadioGroupClick() {
    leftAxisMode_ = LeftAxisRadioGroup->checkedId();
    ChartCheckBoxClick();
    SetChartAxes();
    Force2->setChecked(leftAxisMode_ == ForceCurve);
    Velocity2->setChecked(leftAxisMode_ == VelocityCurve);
    VerticalDisplacement2->setChecked(leftAxisMode_ == DisplacementCurve);
}

// Unlike the left axis, the right one may be given to an unticked curve; its mode is kept as
// chosen.
void TAnalyzeForm::RightAxisRadioGroupClick() {
    rightAxisMode_ = RightAxisRadioGroup->checkedId();
    ChartCheckBoxClick();
    SetChartAxes();
    Force3->setChecked(rightAxisMode_ == ForceCurve);
    Velocity3->setChecked(rightAxisMode_ == VelocityCurve);
    VerticalDisplacement3->setChecked(rightAxisMode_ == DisplacementCurve);
    None1->setChecked(rightAxisMode_ == NoRightAxis);
}

// The item has already toggled when this runs, so the box takes its state, and a changed box runs
// ChartCheckBoxClick.
void TAnalyzeForm::PopupCurveClick(QAction* item, QCheckBox* box) {
    box->setChecked(item->isChecked());
}

void TAnalyzeForm::PopupAxisClick(QAction* item, const std::vector<QAction*>& siblings,
                                  QButtonGroup* group, int index) {
    // A checkable item has toggled itself: one that is now ticked was unticked before.
    if (!item->isChecked())
        return;
    for (QAction* other : siblings)
        if (other != item)
            other->setChecked(false);
    // The menu items are listed in the order of the group's button ids, so the position in
    // siblings picks the button, whose handler then changes the axis.
    group->button(index)->setChecked(true);
}

void TAnalyzeForm::Jump1SyncCSpinEditChange() {
    selected_->SetSyncOffset(Jump1SyncCSpinEdit->value());
    DrawJump(*selected_, true);
}

void TAnalyzeForm::AlignButtonClick() {
    for (Analysis* analysis : analyses_) {
        const double start = double(analysis->Results().AutoStartFlag) / Rate() * 1000;
        // Shifts each jump so that its automatic start flag falls at time 0, whatever the user did
        // to the movable flag. At 500 samples per second a flag at sample 250 gives -500, and
        // DrawJump puts that sample at 500 - 500 = 0. Truncation can leave a remainder below one
        // millisecond.
        analysis->SetSyncOffset(int(std::trunc(-start)));
        DrawJump(*analysis, analysis == selected_);
    }
    // The field follows last, once the offsets are set; if its value changes, its handler stores
    // that value as the selected jump's offset and redraws.
    Jump1SyncCSpinEdit->setValue(selected_->SyncOffset());
}

void TAnalyzeForm::UnArrangeButtonClick() {
    for (Analysis* analysis : analyses_) {
        analysis->SetSyncOffset(0);
        DrawJump(*analysis, analysis == selected_);
    }
    Jump1SyncCSpinEdit->setValue(0);
}

void TAnalyzeForm::ShowFlags(const Analysis& analysis) {
    // The fields hold whole milliseconds, a flag its sample: writing them moves no flag.
    const QSignalBlocker quietStart(Start1CSpinEdit);
    const QSignalBlocker quietEnd(End1CSpinEdit);
    Start1CSpinEdit->setValue(SampleToMs(analysis.Results().StartFlag, Rate()));
    End1CSpinEdit->setValue(SampleToMs(analysis.Results().EndFlag, Rate()));
}

void TAnalyzeForm::J1CSpinEditChange() {
    if (ShowJump1FlagsCheckBox->isChecked()) {
        // A field that still reads its flag's millisecond leaves the flag on its own sample:
        // only the flag the user moved moves.
        const TestResults& r = selected_->Results();
        // Keeps a flag's exact sample while the field still shows its rounded time, and converts
        // the field only when the two differ.
        const auto placed = [this](const QSpinBox* field, int flag) {
            return SampleToMs(flag, Rate()) == field->value() ? flag
                                                              : MsToSample(field->value(), Rate());
        };
        selected_->SetStartFlag(placed(Start1CSpinEdit, r.StartFlag));
        selected_->SetEndFlag(placed(End1CSpinEdit, r.EndFlag));
        // The flags must be set before the results are computed, and the row filled before the
        // averages, which take in this jump's new values.
        selected_->ComputeResults();
        FillJumpRow(*selected_, selected_->JumpIndex);
        FillAverageRows();
    }
    JHEdit->setText(Q(ResultText(selected_->Results().HeightByTakeoffVelocity, 2)));
    DrawJump(*selected_, true);
}

void TAnalyzeForm::ResetFlagsBitBtnClick() {
    TestResults& r = selected_->Results();
    {
        // The fields are written quietly, so J1CSpinEditChange does not run with one field reset
        // and the other still old. The flags are then set straight from their samples, with no
        // rounding through milliseconds.
        const QSignalBlocker quietStart(Start1CSpinEdit);
        const QSignalBlocker quietEnd(End1CSpinEdit);
        Start1CSpinEdit->setValue(SampleToMs(r.AutoStartFlag, Rate()));
        End1CSpinEdit->setValue(SampleToMs(r.AutoEndFlag, Rate()));
    }
    selected_->SetStartFlag(r.AutoStartFlag);
    selected_->SetEndFlag(r.AutoEndFlag);
    if (ShowJump1FlagsCheckBox->isChecked()) {
        selected_->ComputeResults();
        FillJumpRow(*selected_, selected_->JumpIndex);
        FillAverageRows();
    }
    JHEdit->setText(Q(ResultText(r.HeightByTakeoffVelocity, 2)));
    DrawJump(*selected_, true);
}

void TAnalyzeForm::BringToFront(Analysis& analysis) {
    JumpCurves& curves = curves_[size_t(analysis.JumpIndex)];
    auto& chart = TestChart->Model();
    // Each call puts its series on top, so the last one, force, ends above velocity and
    // displacement.
    chart.BringToFront(curves.series[DisplacementCurve]);
    chart.BringToFront(curves.series[VelocityCurve]);
    chart.BringToFront(curves.series[ForceCurve]);
}

void TAnalyzeForm::JumpComboBoxChange() {
    const int index = JumpComboBox->currentIndex();
    // The combo box reports -1 when it has no current item.
    if (index < 0 || index >= int(analyses_.size()))
        return;
    const classlib::BusyCursor busy;
    ColourJump(*selected_, false);
    selected_ = analyses_[size_t(index)];
    ColourJump(*selected_, true);
    // selected_ has to change first: this write can run the offset handler, which would otherwise
    // give the new jump's offset to the old one.
    Jump1SyncCSpinEdit->setValue(selected_->SyncOffset());
    BringToFront(*selected_);
    SetRecruitmentRange(*selected_);
    // The fields show where the jump's flags are; choosing it moves none of them.
    ShowFlags(*selected_);
    // Called directly because the fields signal only a changed value; two jumps with the same
    // limits would otherwise keep the old jump's readouts.
    ForceFromNJump1SpinEditChange();
    ForceFromPercentJump1SpinEditChange();
    JumpLabel->setText(JumpComboBox->currentText());
    // The flags, the shaded area and the height field follow the new jump.
    JHEdit->setText(Q(ResultText(selected_->Results().HeightByTakeoffVelocity, 2)));
    DrawJump(*selected_, true);
}

void TAnalyzeForm::ShowItemClick(QAction* item) {
    const int jump = item->data().toInt();
    if (jump >= 0 && jump < int(analyses_.size()))
        analyses_[size_t(jump)]->SetSeriesVisible(item->isChecked());
}

void TAnalyzeForm::ForceFromNJump1SpinEditChange() {
    const int from = ForceFromNJump1SpinEdit->value();
    const int to = ForceToNJump1SpinEdit->value();
    const int time = selected_->GetTimeBetweenForces(from, to);
    Jump1RecrutTimeNEdit->setText(Q(classlib::IntToStr(time)));
    // A time of 0 shows a rate of 0 without asking the analysis for one.
    Jump1RecrutChangeNEdit->setText(
        time != 0 ? Q(classlib::IntToStr(selected_->GetRateOfForce(from, to))) : QString("0"));
}

void TAnalyzeForm::ForceFromPercentJump1SpinEditChange() {
    const int from = ForceFromPercentJump1SpinEdit->value();
    const int to = ForceToPercentJump1SpinEdit2->value();
    Jump1RecrutTimePercentEdit->setText(
        Q(classlib::IntToStr(selected_->GetTimeBetweenPercents(from, to))));
    Jump1RecrutChangePercentEdit->setText(
        Q(classlib::IntToStr(selected_->GetRateBetweenPercents(from, to))));
}

void TAnalyzeForm::ForceToPercentJump1SpinEdit2Change() {
    ForceFromPercentJump1SpinEditChange();
}

// Limits the newton fields to the jump's own force range and sets them to its ends, so it also
// discards a range the user typed. Forces from 712.8 to 1840.6 give 712 to 1840. Setting the
// fields may run their handler, which reads selected_ and not the analysis passed in.
void TAnalyzeForm::SetRecruitmentRange(Analysis& analysis) {
    if (!Standing())
        return;
    const TestResults& r = analysis.Results();
    // A window too short for a force peak leaves the fields as for a jump without results.
    if (r.Analysed && std::isfinite(r.MaxForce)) {
        const int low = int(std::trunc(r.MinForce));
        const int high = int(std::trunc(r.MaxForce));
        // std::max keeps the range from being inverted should the maximum lie below the minimum.
        for (QSpinBox* field : {ForceFromNJump1SpinEdit, ForceToNJump1SpinEdit})
            field->setRange(low, std::max(low, high));
        ForceFromNJump1SpinEdit->setValue(low);
        ForceToNJump1SpinEdit->setValue(high);
    } else {
        for (QSpinBox* field : {ForceFromNJump1SpinEdit, ForceToNJump1SpinEdit})
            field->setRange(0, 100000);
    }
}

void TAnalyzeForm::ShowValuesAt(const QPoint& position) {
    const charting::ChartWidget::Values values = TestChart->ValueAt(position);
    ValuesLabel->setText(Q(ReadoutText(LeftAxisRadioGroup->checkedId(), values.x, values.left)));
    ValuesLabel->adjustSize();
    const int width = ValuesLabel->width();
    // The label sits 15 pixels right of the mouse, or against the chart's right edge if it would
    // not fit. In a chart 800 wide, a label 120 wide goes to 615 for x = 600, but to 680 for x =
    // 700.
    const int left = position.x() + width + 15 < TestChart->width() ? position.x() + 15
                                                                    : TestChart->width() - width;
    ValuesLabel->move(left, position.y() + 10);
    ValuesLabel->show();
    ValuesLabel->raise();
}

// Collects what the export text needs besides the tables. The settings are read at the time of the
// call, and a test without a person gives an empty id and a baseline of 0.
ExportSource TAnalyzeForm::Source() const {
    ExportSource s;
    s.kind = kind_;
    s.header = header_;
    const CKyvPerson* person = test_->Person();
    s.personId = person ? person->CustomID() : std::string();
    s.baseline = person ? person->FlightContractionBaseline() : 0;
    s.maxRateTitle = JumpResultTables::MaxRateTitle(Settings::Instance().GetFRInterval());
    s.exportSubjectName = Settings::Instance().ExportSubjectName;
    return s;
}

std::string TAnalyzeForm::GetExportText(const std::string& style) {
    const std::string text = JumpExportText(style, Source(), tables_);
    classlib::CopyToClipboard(text);
    return text;
}

std::string TAnalyzeForm::AllReadings1Click() {
    const classlib::BusyCursor busy;
    // AllDataText takes pointers to const analyses, so the list is copied into a vector of that
    // type; the analyses themselves are not copied.
    std::vector<const Analysis*> analyses(analyses_.begin(), analyses_.end());
    const std::string text = AllDataText(*test_, analyses);
    classlib::CopyToClipboard(text);
    return text;
}

void TAnalyzeForm::PrintReport(int preview) {
    std::unique_ptr<TReportForm> report;
    if (kind_ == ::TestKind::Drop)
        report = std::make_unique<TDropReportForm>(this, analyses_, *this, reportTitle_);
    else
        report = std::make_unique<TStandardReportForm>(this, analyses_, *this, reportTitle_);
    // The report lives only until this method returns, and it is given this view and the analyses
    // themselves, so it uses the flags and results as they stand now.
    PrintOrPreview(*report, preview);
}

} // namespace views
