/*
 * Compares the best counter movement jump with the best squat jump of one elasticity test, as two
 * curves on a chart and as rows of a table with the elasticity percentages below. The constructor
 * builds the controls, picks the two jumps, fills their rows and draws them with a time shift
 * each. The picked jumps are held as plain pointers into the controller's lists, which own them,
 * and are null where there is no jump to show. Style, alignment and reset all go through one
 * method that sets both shifts and redraws. The text export reads most of its values back from the
 * labels and the table, so it matches what is on screen.
 */
#include "views/TElasticAnalyzeForm.h"

#include "analysis/Analysis.h"
#include "charting/Axis.h"
#include "charting/Chart.h"
#include "charting/ChartWidget.h"
#include "charting/LineSeries.h"
#include "classlib/BusyCursor.h"
#include "classlib/Clipboard.h"
#include "classlib/QtText.h"
#include "data/CKyvFElasticityTest.h"
#include "data/CKyvFTest.h"
#include "data/CKyvPerson.h"
#include "data/Settings.h"
#include "views/CAnalyzeCtrl.h"
#include "views/ChartAnalysisSeries.h"
#include "views/JumpViewTexts.h"
#include "views/reports/TElasticReportForm.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

namespace views {

namespace {

using classlib::Q;

// Gives 0 when the analysis, its performance or its test is missing. DrawJump checks for that 0
// before dividing by the rate.
int RateOf(const Analysis* analysis) {
    const CKyvFTestPerformance* p = analysis ? analysis->Performance() : nullptr;
    // The controller points every jump at its own part test, a jump test.
    const auto* test = p ? static_cast<const CKyvFTest*>(p->Test()) : nullptr;
    return test ? test->SamplingRate() : 0;
}

// Used for both the curves and the legend squares, so the two cannot drift apart.
const QColor CounterColour = Qt::red;
const QColor SquatColour = Qt::blue;

} // namespace

// The order matters. The controls must exist before anything is written to them, and picking the
// jumps reads the radio buttons and attaches the chart lines. The rows compute the results, and
// SetOffsets then draws. The shifts 0 and 5000 with an axis up to 10000 are those of style 0, the
// button checked at the start.
TElasticAnalyzeForm::TElasticAnalyzeForm(CAnalyzeCtrl* ctrl, QWidget* parent)
    : QWidget(parent), ctrl_(ctrl), test_(ctrl->ElasticityTest()) {
    setObjectName("TElasticAnalyzeForm");
    BuildForm();
    FillHeader();
    SelectBestJumps();
    FillRow(counter_, 0);
    FillRow(squat_, 1);
    SetOffsets(0, 5000);
    TestChart->Model().BottomAxis().SetMinMax(0, 10000);
    TestChart->Refresh();
}

TElasticAnalyzeForm::~TElasticAnalyzeForm() = default;

// Valid once BuildForm has run. The cast holds because the wrapper was made from the line that
// AddLineSeries returned.
charting::LineSeries* TElasticAnalyzeForm::CounterSeries() const {
    return static_cast<charting::LineSeries*>(counterSeries_->Series());
}

charting::LineSeries* TElasticAnalyzeForm::SquatSeries() const {
    return static_cast<charting::LineSeries*>(squatSeries_->Series());
}

// Creates all controls and connects them, from the header down to the context menu. Starting
// values are set before the matching connection is made, so building the form runs none of the
// handlers.
void TElasticAnalyzeForm::BuildForm() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    HeaderLook look;
    look.memoHeight = 70;
    HeaderPanel = BuildHeaderPanel(this, HeaderFields(), look, Memo1);
    root->addWidget(HeaderPanel);

    auto* middle = new QHBoxLayout;
    TestChart = new charting::ChartWidget(this);
    TestChart->setObjectName("TestChart");
    TestChart->setCursor(Qt::CrossCursor);
    charting::Chart& chart = TestChart->Model();
    chart.SetTitleVisible(false);
    chart.SetLegendVisible(false);
    chart.BottomAxis().SetTitle("Time (ms)");
    chart.BottomAxis().SetMinMax(0, 5000);
    chart.LeftAxis().SetTitle("Vudud (N)");
    chart.LeftAxis().SetMinMax(-500, 4000);
    // The chart gets its two lines once and keeps them. Each is wrapped in a shared pointer that
    // SelectBestJumps hands to whichever jump is picked, so the jump behind a line can change
    // while the line and its colour stay.
    charting::LineSeries* cm = chart.AddLineSeries();
    cm->SetColour(CounterColour);
    charting::LineSeries* sj = chart.AddLineSeries();
    sj->SetColour(SquatColour);
    counterSeries_ = std::make_shared<ChartAnalysisSeries>(cm);
    squatSeries_ = std::make_shared<ChartAnalysisSeries>(sj);
    // A child of the chart outside any layout, so TestChartMouseMove can place it freely over the
    // curves.
    ValuesLabel = new QLabel(TestChart);
    ValuesLabel->setObjectName("ValuesLabel");
    ValuesLabel->setAutoFillBackground(true);
    ValuesLabel->setBackgroundRole(QPalette::ToolTipBase);
    ValuesLabel->setForegroundRole(QPalette::ToolTipText);
    ValuesLabel->hide();
    TestChart->SetMouseMoveHandler(
        [this](charting::ChartWidget&, const charting::ChartWidget::MouseArgs& args) {
            TestChartMouseMove(args.position);
        });
    middle->addWidget(TestChart, 1);

    auto* axisPanel = new QWidget(this);
    axisPanel->setObjectName("AxisPanel");
    auto* al = new QVBoxLayout(axisPanel);
    auto* legend = new QGroupBox("Legend", axisPanel);
    auto* ll = new QGridLayout(legend);
    int row = 0;
    for (const auto& [text, colour] :
         {std::pair<const char*, QColor>{"Counter Movement", CounterColour},
          {"Squat", SquatColour}}) {
        auto* square = new QFrame(legend);
        square->setFixedSize(12, 12);
        // The colour goes into the style sheet by its name, for example #ff0000 for the counter
        // movement.
        square->setStyleSheet(QString("background:%1;").arg(colour.name()));
        ll->addWidget(square, row, 0);
        ll->addWidget(new QLabel(text, legend), row++, 1);
    }
    al->addWidget(legend);
    auto* sync = new QGroupBox("Sync Time Shift", axisPanel);
    auto* sl = new QGridLayout(sync);
    // Each call fills two grid rows, the caption on r and the box with its unit on r + 1. That is
    // why the second call starts at row 2.
    auto spin = [&](const char* caption, int r, QSpinBox*& box) {
        box = new QSpinBox(sync);
        box->setRange(-5000, 5000);
        box->setSingleStep(10);
        box->setKeyboardTracking(false);
        sl->addWidget(new QLabel(caption, sync), r, 0, 1, 2);
        sl->addWidget(box, r + 1, 0);
        sl->addWidget(new QLabel("ms", sync), r + 1, 1);
    };
    spin("Counter Movement", 0, CMSyncCSpinEdit);
    spin("Squat", 2, SquatSyncCSpinEdit);
    CMSyncCSpinEdit->setObjectName("CMSyncCSpinEdit");
    SquatSyncCSpinEdit->setObjectName("SquatSyncCSpinEdit");
    // Matches the squat shift of style 0, and comes before the connection below.
    SquatSyncCSpinEdit->setValue(5000);
    // The handler looks up counter_ when it runs and does not capture the jump, so it still moves
    // the right curve after another jump has been picked. The squat handler works the same way.
    connect(CMSyncCSpinEdit, &QSpinBox::valueChanged, this, [this](int value) {
        if (counter_) {
            counter_->SetSyncOffset(value);
            DrawJump(counter_);
        }
    });
    connect(SquatSyncCSpinEdit, &QSpinBox::valueChanged, this, [this](int value) {
        if (squat_) {
            squat_->SetSyncOffset(value);
            DrawJump(squat_);
        }
    });
    al->addWidget(sync);
    al->addStretch(1);
    middle->addWidget(axisPanel);
    root->addLayout(middle, 1);

    auto* pages = new QTabWidget(this);
    pages->setObjectName("T");
    pages->setFixedHeight(170);
    auto* dataPage = new QWidget;
    dataPage->setObjectName("TestGraphTabSheet");
    auto* dl = new QVBoxLayout(dataPage);
    // Row 0 holds the counter movement, row 1 the squat and row 3 the elasticity. Row 2 stays
    // empty as a gap.
    DataStringGrid = new QTableWidget(4, 8, dataPage);
    DataStringGrid->setObjectName("DataStringGrid");
    DataStringGrid->setHorizontalHeaderLabels(
        {"", "Jump Height by Takeoff Velocity (cm)", "Jump Height by Jump-Time (cm)",
         "Takeoff Velocity (m/s)", "Maximum Power (Watts)", "Maximum Impulse (kg*m/s)",
         "Maximum Vudud (N)", "Vudud / Bodyweight (N/kg)"});
    DataStringGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    DataStringGrid->horizontalHeader()->setDefaultAlignment(
        Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    DataStringGrid->horizontalHeader()->setMinimumHeight(34);
    DataStringGrid->verticalHeader()->hide();
    DataStringGrid->verticalHeader()->setDefaultSectionSize(18);
    DataStringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataStringGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    dl->addWidget(DataStringGrid);
    pages->addTab(dataPage, "Analyzed Data");

    auto* settingsPage = new QWidget;
    settingsPage->setObjectName("TabSheet1");
    auto* spl = new QHBoxLayout(settingsPage);
    // Button ids are the positions in items, and button 0 starts checked. The ids are passed on as
    // they are: SetStyle takes the style index, and SelectBestJumps uses the other as its
    // criterion.
    auto radioGroup = [&](const char* title, QStringList items, QButtonGroup*& group) {
        auto* box = new QGroupBox(title, settingsPage);
        auto* bl = new QVBoxLayout(box);
        group = new QButtonGroup(box);
        for (int i = 0; i < items.size(); ++i) {
            auto* radio = new QRadioButton(items[i], box);
            group->addButton(radio, i);
            bl->addWidget(radio);
        }
        group->button(0)->setChecked(true);
        spl->addWidget(box);
    };
    radioGroup("Style", {"Squat After Counter", "Squat Over Counter"}, StyleRadioGroup);
    radioGroup("Multiple jumps, select best jump by", {"Takeoff Velocity", "Flight Time"},
               BestRadioGroup);
    // idClicked reports clicks and not setChecked calls. SetStyle and SetBest can therefore check
    // their own button without being called again.
    connect(StyleRadioGroup, &QButtonGroup::idClicked, this, [this](int id) { SetStyle(id); });
    connect(BestRadioGroup, &QButtonGroup::idClicked, this, [this](int id) { SetBest(id); });
    auto* lines = new QGroupBox("Lines", settingsPage);
    auto* linesLayout = new QVBoxLayout(lines);
    auto* align = new QPushButton("Align Lines", lines);
    align->setObjectName("AlignButton");
    auto* reset = new QPushButton("Reset Lines", lines);
    reset->setObjectName("UnArrangeButton");
    linesLayout->addWidget(align);
    linesLayout->addWidget(reset);
    connect(align, &QPushButton::clicked, this, [this] { AlignButtonClick(); });
    connect(reset, &QPushButton::clicked, this, [this] { UnArrangeButtonClick(); });
    spl->addWidget(lines);
    spl->addStretch(1);
    pages->addTab(settingsPage, "Elasticity Settings");
    root->addWidget(pages);

    auto* menu = new QMenu(this);
    menu->setObjectName("PopupMenu1");
    AlignLines1 = menu->addAction("Align Lines");
    AlignLines1->setCheckable(true);
    // triggered follows the user's choice of the entry, and a setChecked call from code does not
    // send it. The new tick decides between aligning and resetting.
    connect(AlignLines1, &QAction::triggered, this, [this](bool on) {
        if (on)
            AlignButtonClick();
        else
            UnArrangeButtonClick();
    });
    menu->addSeparator();
    QMenu* show = menu->addMenu("Show Jump");
    ShowCounterItem = show->addAction("Counter Movement Jump");
    ShowSquatItem = show->addAction("Squat Jump");
    for (QAction* item : {ShowCounterItem, ShowSquatItem}) {
        item->setCheckable(true);
        item->setChecked(true);
    }
    // toggled also fires when SelectBestJumps ticks the entry again. By then counter_ is the newly
    // picked jump, so the handler shows the right curve.
    connect(ShowCounterItem, &QAction::toggled, this, [this](bool on) {
        if (counter_)
            counter_->SetSeriesVisible(on);
        TestChart->Refresh();
    });
    connect(ShowSquatItem, &QAction::toggled, this, [this](bool on) {
        if (squat_)
            squat_->SetSeriesVisible(on);
        TestChart->Refresh();
    });
    menu->addSeparator();
    QMenu* exportMenu = menu->addMenu("Export to Clipboard");
    connect(exportMenu->addAction("All Data"), &QAction::triggered, this,
            [this] { AllReadings1Click(); });
    // With this policy the chart sends a signal in place of opening a menu itself. The position
    // arrives in chart coordinates, while popup needs screen coordinates.
    TestChart->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TestChart, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& at) { menu->popup(TestChart->mapToGlobal(at)); });
}

// Both BuildForm and FillHeader use this table, which keeps caption, label and text together. A
// new header line needs just one entry here.
std::vector<HeaderField> TElasticAnalyzeForm::HeaderFields() {
    return {{"Test Name:", &Label29, &HeaderTexts::testName},
            {"Test Type:", &TTypeLabel, &HeaderTexts::testType},
            {"Test Date:", &DateLabel, &HeaderTexts::testDate},
            {"Supervisor:", &Label70, &HeaderTexts::supervisor},
            {"Person Tested:", &PersonTestedLabel, &HeaderTexts::personTested},
            {"Group Name:", &GroupNamLabel, &HeaderTexts::groupName},
            {"Date Of Birth:", &DateBirthLabel, &HeaderTexts::dateOfBirth},
            {"Sex:", &SexLabel, &HeaderTexts::sex},
            {"Height:", &PersonHeightLabel, &HeaderTexts::height},
            {"Weight:", &PersonWeightLabel, &HeaderTexts::weight},
            {"Test Weight:", &WeightInTheTestLabel, &HeaderTexts::testWeight}};
}

// Without a counter movement part the weight is passed as 0. The test type is replaced after the
// texts are made and before they are shown, so the header names the whole test and not one of its
// parts.
void TElasticAnalyzeForm::FillHeader() {
    // The test weight is the counter movement part's, to at most 7 significant digits.
    const int w = test_->CounterTest() ? test_->CounterTest()->PersonWeight() : 0;
    HeaderTexts h = MakeHeaderTexts(*test_, w, Settings::Instance().GetSIUnits(), 7);
    h.testType = "Elasticity test";
    FillHeaderPanel(HeaderFields(), *Memo1, h);
}

// Moves the two chart lines from the jumps shown so far to the best ones under the checked
// criterion. The old shifts must be read and the old jumps detached before counter_ and squat_
// change; otherwise the shifts would be lost and two analyses could hold the same line. Nothing is
// drawn here, so callers follow with DrawJump or SetOffsets.
void TElasticAnalyzeForm::SelectBestJumps() {
    const int criterion = BestRadioGroup->checkedId();
    // The results are collected in list order, so the index that comes back also fits the list. A
    // negative index means no best jump and gives null.
    auto pick = [criterion](const std::vector<std::unique_ptr<Analysis>>& list) -> Analysis* {
        std::vector<const TestResults*> results;
        for (const auto& a : list)
            results.push_back(&a->Results());
        const int best = BestJumpIndex(results, criterion);
        return best < 0 ? nullptr : list[size_t(best)].get();
    };
    const int cmOffset = counter_ ? counter_->SyncOffset() : 0;
    const int sjOffset = squat_ ? squat_->SyncOffset() : 0;
    if (counter_)
        counter_->SetLineSeries1({});
    if (squat_)
        squat_->SetLineSeries1({});
    counter_ = pick(ctrl_->CounterAnalyses());
    squat_ = pick(ctrl_->SquatAnalyses());
    // The newly shown jumps keep the time shifts shown.
    for (auto [analysis, series, offset, item] :
         {std::tuple{counter_, counterSeries_, cmOffset, ShowCounterItem},
          std::tuple{squat_, squatSeries_, sjOffset, ShowSquatItem}}) {
        if (!analysis)
            continue;
        analysis->SetSyncOffset(offset);
        analysis->SetLineSeries1(series);
        analysis->SetLineSeries2({});
        analysis->SetLineSeries3({});
        // A newly picked jump is shown even if the user had hidden the one before it, and the menu
        // tick is set to agree.
        analysis->SetSeriesVisible(true);
        item->setChecked(true);
    }
}

// Computes the results of one jump and writes them to its row; a null jump leaves the row as it
// is. The elasticity needs both jumps and is written again on each call, so after both rows are
// filled it rests on two fresh results.
void TElasticAnalyzeForm::FillRow(Analysis* analysis, int row) {
    if (!analysis)
        return;
    analysis->JumpIndex = row;
    analysis->ComputeResults();
    const auto cells = ElasticRowCells(analysis->Results(), row);
    for (int c = 0; c < 8; ++c) {
        auto* item = new QTableWidgetItem(Q(cells[size_t(c)]));
        item->setTextAlignment(Qt::AlignCenter);
        // The table takes ownership of the item and deletes the one it replaces, so refilling a
        // row leaks nothing.
        DataStringGrid->setItem(row, c, item);
    }
    if (counter_ && squat_) {
        const auto e = ElasticityCells(counter_->Results(), squat_->Results());
        // The two percentages land in columns 1 and 2, under the jump height by takeoff velocity
        // and by jump time.
        const std::string row3[3] = {"Elasticity %", e[0], e[1]};
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem(Q(row3[c]));
            item->setTextAlignment(Qt::AlignCenter);
            DataStringGrid->setItem(3, c, item);
        }
    }
}

// Turns the samples of a jump into points in ms and N and replaces those of its chart line. A jump
// without a line or without a performance is skipped, which covers jumps that SelectBestJumps has
// detached.
void TElasticAnalyzeForm::DrawJump(Analysis* analysis) {
    if (!analysis || !analysis->LineSeries1() || !analysis->Performance())
        return;
    const auto series = analysis->LineSeries1();
    const std::vector<float>& force = analysis->Performance()->Data();
    const int rate = RateOf(analysis);
    std::vector<double> xs(force.size()), ys(force.size());
    for (size_t i = 0; i < force.size(); ++i) {
        // At 500 samples a second, sample 250 lies at 500 ms, and with a squat shift of 5000 it is
        // drawn at 5500. A rate of 0 puts all points at the shift itself and avoids a division by
        // zero.
        xs[i] = (rate ? double(i) * 1000.0 / rate : 0.0) + analysis->SyncOffset();
        ys[i] = force[i];
    }
    // The cast relies on SelectBestJumps, which attaches ChartAnalysisSeries objects to the picked
    // jumps.
    auto* chartSeries = static_cast<ChartAnalysisSeries*>(series.get())->Series();
    chartSeries->SetXY(xs, ys);
    TestChart->Refresh();
}

// Sets both shifts, redraws both curves and brings the spin boxes in line. A missing jump is
// skipped, but its box still shows the value.
void TElasticAnalyzeForm::SetOffsets(int counter, int squat) {
    // Setting a spin box runs its change handler only when the value changes.
    if (counter_) {
        counter_->SetSyncOffset(counter);
        DrawJump(counter_);
    }
    if (squat_) {
        squat_->SetSyncOffset(squat);
        DrawJump(squat_);
    }
    // The curves are already drawn at this point. Without the blockers, each box that changes
    // would run its handler and draw its curve a second time. The blocking ends when the method
    // returns.
    const QSignalBlocker cmBlock(CMSyncCSpinEdit), sjBlock(SquatSyncCSpinEdit);
    CMSyncCSpinEdit->setValue(counter);
    SquatSyncCSpinEdit->setValue(squat);
}

// Index 0 puts the squat 5000 ms after the counter movement and widens the axis to 10000 ms to
// hold both. Other values lay both curves from 0 on an axis of 5000 ms. Shifts the user has set by
// hand are replaced.
void TElasticAnalyzeForm::SetStyle(int index) {
    if (StyleRadioGroup->button(index))
        StyleRadioGroup->button(index)->setChecked(true);
    if (index == 0) {
        SetOffsets(0, 5000);
        TestChart->Model().BottomAxis().SetMinMax(0, 10000);
    } else {
        SetOffsets(0, 0);
        TestChart->Model().BottomAxis().SetMinMax(0, 5000);
    }
    TestChart->Refresh();
}

// The button is checked first because SelectBestJumps reads the criterion from the group. The rows
// and curves are then renewed for the picked jumps; since the time shifts carry over, DrawJump is
// enough and SetOffsets is not needed.
void TElasticAnalyzeForm::SetBest(int index) {
    if (BestRadioGroup->button(index))
        BestRadioGroup->button(index)->setChecked(true);
    SelectBestJumps();
    FillRow(counter_, 0);
    FillRow(squat_, 1);
    DrawJump(counter_);
    DrawJump(squat_);
}

// Uses the start flag in each jump's results, so the rows must have been filled before. A missing
// jump gets shift 0.
void TElasticAnalyzeForm::AlignButtonClick() {
    // Each jump by its own test's rate.
    SetOffsets(counter_ ? AlignOffset(counter_->Results().AutoStartFlag, RateOf(counter_)) : 0,
               squat_ ? AlignOffset(squat_->Results().AutoStartFlag, RateOf(squat_)) : 0);
}

// Draws both curves from time 0 and leaves the range of the time axis as it is.
void TElasticAnalyzeForm::UnArrangeButtonClick() {
    SetOffsets(0, 0);
}

// Shows the chart values at the pointer beside it. The label is resized to its new text before its
// width is read, because the placement depends on that width.
void TElasticAnalyzeForm::TestChartMouseMove(const QPoint& position) {
    const charting::ChartWidget::Values v = TestChart->ValueAt(position);
    ValuesLabel->setText(Q(ReadoutText(ForceCurve, v.x, v.left)));
    ValuesLabel->adjustSize();
    const int w = ValuesLabel->width();
    // The label goes 15 pixels right of the pointer if it fits, and otherwise against the right
    // edge. In a chart 800 wide with a label of 100, a pointer at 600 gives 615, while one at 700
    // would reach 815 and gives 700.
    const int x =
        position.x() + w + 15 < TestChart->width() ? position.x() + 15 : TestChart->width() - w;
    ValuesLabel->move(x, position.y() + 10);
    ValuesLabel->show();
    ValuesLabel->raise();
}

// Collects the export values from the labels and the table, which must be filled by then. The
// person's id is not on screen and comes from the test, whose person must exist.
ElasticExportSource TElasticAnalyzeForm::Source() const {
    ElasticExportSource s;
    s.testName = Label29->text().toStdString();
    s.testType = TTypeLabel->text().toStdString();
    s.personName = PersonTestedLabel->text().toStdString();
    s.personId = test_->Person()->CustomID();
    s.groupName = GroupNamLabel->text().toStdString();
    s.testDate = DateLabel->text().toStdString();
    s.supervisor = Label70->text().toStdString();
    s.testWeight = WeightInTheTestLabel->text().toStdString();
    s.selection = BestRadioGroup->checkedButton()->text().toStdString();
    // Cells that were never filled have no item and give an empty text. This happens for the
    // elasticity row when one of the two jumps is missing.
    auto cell = [this](int r, int c) {
        const QTableWidgetItem* item = DataStringGrid->item(r, c);
        return item ? item->text().toStdString() : std::string();
    };
    for (int c = 0; c < 8; ++c) {
        s.counterRow[size_t(c)] = cell(0, c);
        s.squatRow[size_t(c)] = cell(1, c);
    }
    s.elasticity = {cell(3, 1), cell(3, 2)};
    return s;
}

// Copies the summary to the clipboard and returns the same text. The setting on the subject's name
// is read at each call, so a change applies to the next export.
std::string TElasticAnalyzeForm::GetExportText(const std::string& style) {
    const std::string text =
        ElasticExportText(Source(), style, Settings::Instance().ExportSubjectName);
    classlib::CopyToClipboard(text);
    return text;
}

// Exports the samples of both jumps as they are held, without the time shifts of the chart. A
// missing jump is passed as an empty list. The busy cursor object lives until the method returns,
// so it covers the copying too.
std::string TElasticAnalyzeForm::AllReadings1Click() {
    const classlib::BusyCursor busy;
    static const std::vector<float> none;
    const std::string text = ElasticAllDataText(
        counter_ && counter_->Performance() ? counter_->Performance()->Data() : none,
        squat_ && squat_->Performance() ? squat_->Performance()->Data() : none);
    classlib::CopyToClipboard(text);
    return text;
}

// The report lives on the stack and receives this form as its source, so PrintOrPreview has to be
// done with it before the method returns.
void TElasticAnalyzeForm::PrintReport(int preview) {
    TElasticReportForm report(this, *this, ReportTitle());
    PrintOrPreview(report, preview);
}

} // namespace views
