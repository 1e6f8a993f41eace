/*
 * Compares fatigue tests part by part, with one grid row and one line with points per test.
 * Rebuild is the centre: it collects the tests, analyses each one, fills table_ and the chart
 * series, and then the grid. Each change of part mode, part size or charted value goes through it.
 * Three numberings must stay aligned: test k in compared_ is table_ row k + 1, grid row k, and the
 * series pair 2k and 2k + 1. Selecting a row or clicking a point converts between them. The export
 * reads table_, not the grid.
 */
#include "comparison/TComparisonFatigueForm.h"

#include "classlib/Clipboard.h"
#include "classlib/QtText.h"
#include "ui_TComparisonFatigueForm.h"

#include "analysis/Analysis.h"
#include "charting/ChartWidget.h"
#include "charting/LineSeries.h"
#include "charting/PointSeries.h"
#include "classlib/BusyCursor.h"
#include "classlib/DateTime.h"
#include "classlib/Messages.h"
#include "classlib/StringTable.h"
#include "comparison/ComparisonCtrl.h"
#include "comparison/GridDelegate.h"
#include "comparison/reports/TFComparisonReportForm.h"
#include "data/CKyvBDataManager.h"
#include "data/CKyvFTest.h"
#include "data/CKyvGroup.h"
#include "data/CKyvPerson.h"
#include "data/CaKyvMainForm.h"
#include "views/FatigueViewTexts.h"
#include "views/GridColumns.h"
#include "views/StoredJumpAnalysis.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>

namespace comparison {

namespace {

// Key of the string-table message shown when fewer than two tests were found.
constexpr int NotEnoughTests = 6311;
// Starting column widths in pixels for owner, creation time and each part; FitGridColumns runs
// after they are set.
constexpr int OwnerWidth = 124;
constexpr int CreatedWidth = 131;
constexpr int PartWidth = 64;

using classlib::Q;

// Empty cells are drawn as "-"; the cell itself stays empty, for the export. The selected row's
// text stays black.
class DashDelegate : public BlackTextDelegate {
public:
    using BlackTextDelegate::BlackTextDelegate;
    // Changes the drawn text only, so reading an item still returns the empty string.
    QString displayText(const QVariant& value, const QLocale& locale) const override {
        const QString text = QStyledItemDelegate::displayText(value, locale);
        return text.isEmpty() ? QStringLiteral("-") : text;
    }
};

} // namespace

TComparisonFatigueForm::TComparisonFatigueForm(QWidget* owner, CKyvGroup* group, CKyvPerson* person,
                                               ComparisonSource source,
                                               CKyvBDataManager* dataManager,
                                               ComparisonCtrl* controller)
    : QWidget(owner), Controller(controller), dataManager_(dataManager), group_(group),
      person_(person), source_(source), ui_(std::make_unique<Ui::TComparisonFatigueForm>()) {
    SetUpForm();
    {
        // The inner block ends the busy cursor as soon as the rebuild is done, before the labels
        // are set.
        const classlib::BusyCursor busy;
        Rebuild();
    }
    // With a null person or group neither branch runs, and both labels keep the text they got from
    // the form's setup.
    if (source == ComparisonSource::Person && person) {
        ui_->OwnerLabel->setText("Person:");
        ui_->FromLabel->setText(Q(person->FirstName() + " " + person->LastName()));
    } else if (source == ComparisonSource::Group && group) {
        ui_->OwnerLabel->setText("Group:");
        ui_->FromLabel->setText(Q(group->Name()));
    }
    ui_->TypeLabel->setText("Fatigue");
    ui_->PageControl->setCurrentWidget(ui_->ResultTabSheet);
}

// For a source other than Person and Group: CollectTests then takes the tests from the
// controller's TestList, so a null controller gives an empty comparison.
TComparisonFatigueForm::TComparisonFatigueForm(QWidget* owner, ComparisonSource source,
                                               CKyvBDataManager* dataManager,
                                               ComparisonCtrl* controller)
    : QWidget(owner), Controller(controller), dataManager_(dataManager), source_(source),
      ui_(std::make_unique<Ui::TComparisonFatigueForm>()) {
    SetUpForm();
    ui_->OwnerLabel->setText("Tests Taken From:");
    ui_->FromLabel->setText("Container");
    {
        const classlib::BusyCursor busy;
        Rebuild();
    }
    ui_->TypeLabel->setText("Fatigue");
    ui_->PageControl->setCurrentWidget(ui_->ResultTabSheet);
}

TComparisonFatigueForm::~TComparisonFatigueForm() = default;

void TComparisonFatigueForm::SetUpForm() {
    ui_->setupUi(this);
    // As wide as its controls need: the Graph box shows its longest name whole.
    ui_->RadioPanel->setFixedWidth(
        std::max(ui_->RadioPanel->minimumWidth(), ui_->RadioPanel->sizeHint().width()));

    charting::Chart& chart = ui_->CompareChart->Model();
    ui_->CompareChart->SetZoomEnabled(false);
    ui_->CompareChart->SetScrollEnabled(false);
    chart.SetLegendVisible(false);
    chart.SetTitle("");
    chart.SetBackWallColor(Qt::white);
    chart.BottomAxis().SetPointLabels(true);
    // Starting title for parts in seconds; IndexCheckBoxClick replaces it when the mode changes.
    chart.BottomAxis().SetTitle(views::FatigueAxisTitle(views::FatiguePartMode::BySeconds));
    // A child of the chart, so it is deleted with the chart and can be moved with the chart's own
    // mouse coordinates.
    ValuesLabel = new QLabel(ui_->CompareChart);
    ValuesLabel->setAutoFillBackground(true);
    ValuesLabel->setBackgroundRole(QPalette::ToolTipBase);
    ValuesLabel->setForegroundRole(QPalette::ToolTipText);
    ValuesLabel->setFrameShape(QFrame::Box);
    ValuesLabel->hide();

    ui_->DataStringGrid->setItemDelegate(new DashDelegate(ui_->DataStringGrid));
    ui_->DataStringGrid->horizontalHeader()->setFont(QFont("Arial", 8));
    // Connected only after setupUi, so that the initial values of the boxes do not start a
    // rebuild.
    ConnectHandlers();
}

void TComparisonFatigueForm::ConnectHandlers() {
    // Clicks only: setting the other box from the handler starts no second rebuild.
    connect(ui_->SumIndexCheckBox, &QCheckBox::clicked, this,
            [this] { IndexCheckBoxClick(ui_->SumIndexCheckBox); });
    connect(ui_->SumSecondsCheckBox, &QCheckBox::clicked, this,
            [this] { IndexCheckBoxClick(ui_->SumSecondsCheckBox); });
    // valueChanged fires for each step and also for values set by code, so a rebuild can follow
    // every arrow click.
    connect(ui_->SumCountCSpinEdit, &QSpinBox::valueChanged, this,
            &TComparisonFatigueForm::SumCountCSpinEditChange);
    connect(ui_->SumSecondsCSpinEdit, &QSpinBox::valueChanged, this,
            &TComparisonFatigueForm::SumSecondsCSpinEditChange);
    // activated fires for the user's choice alone, and also when the same entry is picked again.
    connect(ui_->SortComboBox, &QComboBox::activated, this,
            &TComparisonFatigueForm::SortComboBoxChange);
    connect(ui_->DataStringGrid, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previous, int) {
                // Grid rows count from 0, the handler's rows from 1, because row 0 of table_ holds
                // the headings. Row -1 means that there is no current cell.
                if (row >= 0 && row != previous)
                    DataStringGridSelectCell(row + 1);
            });
    connect(ui_->AnalyzeBitBtn, &QPushButton::clicked, this,
            &TComparisonFatigueForm::AnalyzeBitBtnClick);
    ui_->CompareChart->SetMouseMoveHandler(
        [this](charting::ChartWidget&, const charting::ChartWidget::MouseArgs& args) {
            CompareChartMouseMove(args.position);
        });
    ui_->CompareChart->SetMouseDownHandler(
        [this](charting::ChartWidget& chart, const charting::ChartWidget::MouseArgs& args) {
            if (args.button == Qt::LeftButton)
                CompareChartClickSeries(chart.PointAt(args.position).series);
        });
    ui_->HeaderPanel->installEventFilter(this);
    for (QLabel* label : ui_->HeaderPanel->findChildren<QLabel*>())
        label->installEventFilter(this);
}

FatigueFilter TComparisonFatigueForm::Filter() const {
    // The index box alone decides: whenever it is unchecked the parts are measured in seconds,
    // whatever the other box says.
    if (ui_->SumIndexCheckBox->isChecked())
        return {views::FatiguePartMode::ByCount, ui_->SumCountCSpinEdit->value()};
    return {views::FatiguePartMode::BySeconds, ui_->SumSecondsCSpinEdit->value()};
}

int TComparisonFatigueForm::Parameter() const {
    // An empty selection has index -1 and becomes 0, so the result is always a valid value number.
    return std::clamp(ui_->SortComboBox->currentIndex(), 0, views::FatigueValueCount - 1);
}

void TComparisonFatigueForm::AppendPersonTests(CKyvPerson* person,
                                               std::vector<CKyvFTest*>& tests) const {
    if (!person || !dataManager_)
        return;
    // Walks the data manager's single test cursor, so nothing inside the loop may start another
    // walk over its tests.
    for (CKyvFTest* t = dataManager_->FirstTest(person); t; t = dataManager_->NextTest())
        if (t->Kind() == TestKind::Fatigue)
            tests.push_back(t);
}

std::vector<CKyvFTest*> TComparisonFatigueForm::CollectTests() const {
    std::vector<CKyvFTest*> tests;
    if (source_ == ComparisonSource::Person) {
        AppendPersonTests(person_, tests);
    } else if (source_ == ComparisonSource::Group) {
        // Tests come person by person in the group's order, which also becomes the order of the
        // grid rows.
        if (group_)
            for (CKyvPerson* p = group_->FirstPerson(); p; p = group_->NextPerson())
                AppendPersonTests(p, tests);
    } else if (Controller) {
        // The list is typed by the base class, so the kind is checked before the cast to
        // CKyvFTest.
        for (CKyvFBaseTest* t : Controller->TestList)
            if (t && t->Kind() == TestKind::Fatigue)
                tests.push_back(static_cast<CKyvFTest*>(t));
    }
    return tests;
}

void TComparisonFatigueForm::Rebuild() {
    // The test the user picked stays picked, in the grid and on the chart.
    const int pickedRow = ui_->DataStringGrid->currentRow();
    // Taken before compared_ is replaced below. The pointer is later only compared, never
    // followed, so the test may be gone from the new list.
    const CKyvFTest* picked = pickedRow >= 0 && pickedRow < int(compared_.size())
                                  ? compared_[size_t(pickedRow)]
                                  : nullptr;
    // The chart has to be empty first, because LineOfRow and PointsOfRow work out series positions
    // counted from 0.
    ui_->CompareChart->Model().RemoveAllSeries();
    // Starts with the heading row alone, with cells for owner and creation time; the part columns
    // follow from index 2.
    table_.assign(1, Row(2));
    partColumns_ = 0;
    pointValues_.clear();
    compared_ = CollectTests();
    for (size_t k = 0; k < compared_.size(); ++k) {
        // The row must be there before AddTest runs, since ComputeParts writes into table_[k + 1].
        table_.push_back(Row(2));
        AddTest(compared_[k], int(k));
    }
    // Every row has P + 2 cells, the part labels in the heading row.
    const std::vector<std::string> labels = FatiguePartLabels(partColumns_, Filter());
    // Tests may have different numbers of parts: with 3 and 5 parts, both rows and the headings
    // end up with 7 cells, the missing ones empty.
    for (Row& row : table_)
        row.resize(size_t(partColumns_) + 2);
    // The heading row was widened just above, which makes room for the labels.
    std::copy(labels.begin(), labels.end(), table_[0].begin() + 2);
    // A comparison needs at least two tests; with fewer, the headings, names and dates stay empty
    // and the axes are not set.
    built_ = compared_.size() >= 2;
    if (built_) {
        table_[0][0] = "Owner";
        table_[0][1] = "Created";
        for (size_t k = 0; k < compared_.size(); ++k) {
            // A test without a person keeps an empty owner cell.
            if (const CKyvPerson* p = compared_[k]->Person())
                table_[k + 1][0] = p->FirstName() + " " + p->LastName();
            table_[k + 1][1] = classlib::DateTimeToString(compared_[k]->Created());
        }
        SetChartAxes();
    }
    // Also done with too few tests, so that no rows of the previous comparison remain in the grid.
    FillGrid();
    if (!built_) {
        classlib::ShowMessage(classlib::LoadStr(NotEnoughTests));
        return;
    }
    const auto found = std::find(compared_.begin(), compared_.end(), picked);
    // Falls back to the first row when nothing was picked or the picked test is no longer among
    // those compared.
    const int row = found == compared_.end() ? 0 : int(found - compared_.begin());
    {
        // FillGrid has already made row 0 current, so the signal would come for other rows but not
        // for 0. It is blocked, and the handler is called once below for either case.
        QSignalBlocker blocker(ui_->DataStringGrid);
        ui_->DataStringGrid->setCurrentCell(row, 0);
    }
    DataStringGridSelectCell(row + 1);
}

void TComparisonFatigueForm::AddTest(CKyvFTest* test, int k) {
    charting::Chart& chart = ui_->CompareChart->Model();
    // The line and then the points are added for every test, before anything can fail. This fixed
    // pair is what lets a row be turned into series positions.
    charting::LineSeries* line = chart.AddLineSeries();
    line->SetColour(Qt::green);
    charting::PointSeries* points = chart.AddPointSeries();
    points->SetColour(Qt::red);
    // CompareChartClickSeries recognises point series by this exact title, so the two texts must
    // change together.
    points->SetTitle("PointSeries");
    points->SetPointer(charting::PointSeries::Pointer::Rectangle);
    points->SetPointerSize(4, 4);
    // Recordings are loaded only when the test has none in memory, so later rebuilds can reuse
    // them.
    if (!test->FirstPerformance() && dataManager_)
        dataManager_->LoadTestPerformances(*test);
    std::vector<std::unique_ptr<Analysis>> analyses;
    try {
        // The same chain as the test's own fatigue view, so both show the same numbers.
        for (CKyvFTestPerformance* p = test->FirstPerformance(); p; p = test->NextPerformance())
            analyses.push_back(views::AnalyseStoredJump(
                *test, p, analyses.empty() ? nullptr : analyses.back().get()));
        // A second pass, so results are computed only once every recording of the test has its
        // analysis; each analysis was given the one before it, the first a null pointer.
        for (const auto& a : analyses)
            a->ComputeResults();
    } catch (...) {
        classlib::ShowError("Can't read from database...\nTest data is not valid", "Analyze error");
        // The test keeps its row and its two empty series, so the numbering of the tests after it
        // still holds and the comparison goes on.
        return;
    }
    ComputeParts(analyses, test->SamplingRate(), k, line, points);
}

void TComparisonFatigueForm::ComputeParts(const std::vector<std::unique_ptr<Analysis>>& analyses,
                                          int rate, int k, charting::LineSeries* line,
                                          charting::PointSeries* points) {
    std::vector<int> samples;
    std::vector<const TestResults*> results;
    long long total = 0;
    for (const auto& a : analyses) {
        // An analysis without a recording counts as 0 samples but keeps its place, so samples and
        // results stay parallel.
        const int n = a->Performance() ? int(a->Performance()->Data().size()) : 0;
        samples.push_back(n);
        total += n;
        // These pointers lead into the analyses owned by AddTest and are valid only during this
        // call.
        results.push_back(&a->Results());
    }
    const FatigueFilter filter = Filter();
    // Keeps the largest number of parts of any test so far; Rebuild widens all rows to it
    // afterwards.
    partColumns_ =
        std::max(partColumns_, FatiguePartColumns(int(analyses.size()), total, rate, filter));
    Row& row = table_[size_t(k) + 1];
    for (const FatigueComparedPart& part :
         FatigueComparedParts(results, samples, rate, filter, Parameter())) {
        // Grows the row just far enough for this part; part columns begin at 2, after owner and
        // creation time.
        if (row.size() <= size_t(part.column))
            row.resize(size_t(part.column) + 1);
        row[size_t(part.column)] = part.cell;
        // A part without a mean still shows its cell text, but gets no point and has no effect on
        // the left axis.
        if (!part.mean)
            continue;
        // Column 2 holds the first part, so subtracting 1 puts it at x = 1.
        line->AddXY(part.column - 1, *part.mean, part.label);
        points->AddXY(part.column - 1, *part.mean, part.label);
        // Collects the values of all tests, because they share one left axis.
        pointValues_.push_back(*part.mean);
    }
}

void TComparisonFatigueForm::SetChartAxes() {
    charting::Chart& chart = ui_->CompareChart->Model();
    // Part x values run from 1 to partColumns_, so 5 parts get an axis from 0.5 to 5.5 and no
    // point lies on the edge.
    chart.BottomAxis().SetMinMax(0.5, partColumns_ + 0.5);
    chart.LeftAxis().SetTitle(FatigueAxisTitleOf(Parameter()));
    const AxisRange range = FatigueLeftAxisRange(pointValues_);
    chart.LeftAxis().SetMinMax(range.minimum, range.maximum);
}

void TComparisonFatigueForm::FillGrid() {
    // Clearing and refilling changes the current cell; without the blocker the row handler would
    // run on a half-filled grid.
    QSignalBlocker blocker(ui_->DataStringGrid);
    ui_->DataStringGrid->clear();
    const int columns = int(table_[0].size());
    ui_->DataStringGrid->setColumnCount(columns);
    // One row less than table_, whose first row becomes the header captions. Rebuild always puts
    // that row in, so the count is never negative.
    ui_->DataStringGrid->setRowCount(int(table_.size()) - 1);
    QStringList captions;
    for (const std::string& caption : table_[0])
        captions << Q(caption);
    ui_->DataStringGrid->setHorizontalHeaderLabels(captions);
    for (int c = 0; c < columns; ++c)
        ui_->DataStringGrid->setColumnWidth(c, c == 0   ? OwnerWidth
                                               : c == 1 ? CreatedWidth
                                                        : PartWidth);
    for (size_t r = 1; r < table_.size(); ++r)
        for (int c = 0; c < columns; ++c) {
            auto* item = new QTableWidgetItem(Q(table_[r][size_t(c)]));
            item->setTextAlignment(Qt::AlignCenter);
            item->setForeground(Qt::black);
            // Table row r goes to grid row r - 1, and the grid owns the item from here on.
            ui_->DataStringGrid->setItem(int(r) - 1, c, item);
        }
    views::FitGridColumns(*ui_->DataStringGrid);
    if (ui_->DataStringGrid->rowCount() > 0)
        ui_->DataStringGrid->setCurrentCell(0, 0);
}

charting::LineSeries* TComparisonFatigueForm::LineOfRow(int row) const {
    const auto& all = ui_->CompareChart->Model().AllSeries();
    // Row 1 has its line at 0 and row 2 at 2. Row 0 would wrap to a huge number, but the row check
    // comes before any use of it.
    const size_t at = size_t(2 * row - 2);
    if (row < 1 || at + 1 >= all.size())
        return nullptr;
    return static_cast<charting::LineSeries*>(all[at].get());
}

charting::PointSeries* TComparisonFatigueForm::PointsOfRow(int row) const {
    const auto& all = ui_->CompareChart->Model().AllSeries();
    // The points follow their line: row 1 is at 1, row 3 at 5.
    const size_t at = size_t(2 * row - 1);
    if (row < 1 || at >= all.size())
        return nullptr;
    return static_cast<charting::PointSeries*>(all[at].get());
}

void TComparisonFatigueForm::DataStringGridSelectCell(int row) {
    for (const auto& series : ui_->CompareChart->Model().AllSeries()) {
        // All series are reset, so the previously selected row need not be remembered. The lines,
        // created green, turn red here as well.
        series->Recolour(Qt::red);
        if (series->GetKind() == charting::Series::Kind::Point) {
            auto& points = static_cast<charting::PointSeries&>(*series);
            points.SetPointer(charting::PointSeries::Pointer::Rectangle);
            points.SetPointerSize(4, 4);
        }
    }
    if (charting::PointSeries* points = PointsOfRow(row)) {
        // Needs no null check: LineOfRow accepts a row under the same bounds as PointsOfRow, which
        // has just succeeded.
        LineOfRow(row)->Recolour(Qt::black);
        points->Recolour(Qt::black);
        points->SetPointer(charting::PointSeries::Pointer::Diamond);
        points->SetPointerSize(8, 8);
    }
    // Comes last and reads the grid's current row, not the argument, so callers must have moved
    // the current cell already.
    ShowSelection();
}

void TComparisonFatigueForm::ShowSelection() {
    const int row = ui_->DataStringGrid->currentRow();
    const QTableWidgetItem* owner = row >= 0 ? ui_->DataStringGrid->item(row, 0) : nullptr;
    const QTableWidgetItem* created = row >= 0 ? ui_->DataStringGrid->item(row, 1) : nullptr;
    // Without a current row both parts are empty and the label shows just the separator.
    ui_->AnalysisItemLabel->setText((owner ? owner->text() : QString()) + " - " +
                                    (created ? created->text() : QString()));
    ui_->NumberOfItemsLabel->setText(QString::number(compared_.size()));
}

void TComparisonFatigueForm::CompareChartClickSeries(const charting::Series* series) {
    // Clicks beside the series or on a line are ignored; only a point selects a test.
    if (!series || series->Title() != "PointSeries")
        return;
    const auto& all = ui_->CompareChart->Model().AllSeries();
    const auto found =
        std::find_if(all.begin(), all.end(), [series](const auto& s) { return s.get() == series; });
    if (found == all.end())
        return;
    // Both series of a pair give the same row: positions 4 and 5 divide to 2 and yield row 3,
    // which is grid row 2.
    const int row = int(found - all.begin()) / 2 + 1;
    // The grid's selection change selects the row's series.
    if (ui_->DataStringGrid->currentRow() == row - 1)
        DataStringGridSelectCell(row);
    else
        ui_->DataStringGrid->setCurrentCell(row - 1, 0);
}

void TComparisonFatigueForm::CompareChartMouseMove(const QPoint& position) {
    const charting::ChartWidget::Values values = ui_->CompareChart->ValueAt(position);
    const charting::Axis& left = ui_->CompareChart->Model().LeftAxis();
    ValuesLabel->setText(Q(
        FatigueTipText(values.left, left.Maximum() - left.Minimum(), FatigueUnitOf(Parameter()))));
    // Resized before its width is read, otherwise the placement would use the width of the
    // previous text.
    ValuesLabel->adjustSize();
    const int width = ValuesLabel->width();
    // Right of the mouse where it fits, else flush with the chart's right edge. In a chart 400
    // wide, a 60 wide tip goes to 315 for the mouse at 300, and to 340 for the mouse at 350.
    const int x = position.x() + 15 + width < ui_->CompareChart->width()
                      ? position.x() + 15
                      : ui_->CompareChart->width() - width;
    ValuesLabel->move(x, position.y() + 10);
    ValuesLabel->show();
    ValuesLabel->raise();
}

void TComparisonFatigueForm::IndexCheckBoxClick(QCheckBox* clicked) {
    // Exactly one box stays checked; the axis title follows it.
    QCheckBox* other =
        clicked == ui_->SumIndexCheckBox ? ui_->SumSecondsCheckBox : ui_->SumIndexCheckBox;
    // The clicked box has already changed state, so unchecking one checks the other: every click
    // switches the mode.
    other->setChecked(!clicked->isChecked());
    // Filter reads the index box, so the title can be set only after both boxes have their new
    // state.
    ui_->CompareChart->Model().BottomAxis().SetTitle(views::FatigueAxisTitle(Filter().mode));
    const classlib::BusyCursor busy;
    Rebuild();
}

void TComparisonFatigueForm::SumCountCSpinEditChange() {
    // In seconds mode the number is merely kept; it takes effect when the index box is next
    // checked.
    if (ui_->SumIndexCheckBox->isChecked()) {
        const classlib::BusyCursor busy;
        Rebuild();
    }
}

void TComparisonFatigueForm::SumSecondsCSpinEditChange() {
    // The counterpart of the count box: a change matters only while parts are measured in seconds.
    if (ui_->SumSecondsCheckBox->isChecked()) {
        const classlib::BusyCursor busy;
        Rebuild();
    }
}

void TComparisonFatigueForm::SortComboBoxChange() {
    const classlib::BusyCursor busy;
    // The chosen value goes into the cells as well as the points, so changing the axis alone would
    // not be enough.
    Rebuild();
}

void TComparisonFatigueForm::AnalyzeBitBtnClick() {
    const int row = ui_->DataStringGrid->currentRow();
    // No row may be current, as when no fatigue test was found.
    if (row < 0 || row >= int(compared_.size()))
        return;
    // Taken out of compared_ before the analysis opens, so the call below does not depend on this
    // view's list.
    CKyvFTest* test = compared_[size_t(row)];
    // Opening the analysis replaces the controller while this click still runs; the view must
    // outlive it.
    if (Controller)
        Controller->KeepView = true;
    // Without a main form the click has no further effect.
    if (CaKyvMainForm* main = MainForm())
        main->AnalyseTest(test);
}

void TComparisonFatigueForm::HeaderPanelClick() {
    ui_->HeaderPanel->setFocus();
}

bool TComparisonFatigueForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress &&
        (watched == ui_->HeaderPanel ||
         ui_->HeaderPanel->isAncestorOf(qobject_cast<QWidget*>(watched))))
        HeaderPanelClick();
    // The event is not consumed here, so the pressed widget handles it as usual.
    return QWidget::eventFilter(watched, event);
}

void TComparisonFatigueForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Focus starts on the header panel at each showing, so a key press does not land in a spin box
    // and start a rebuild.
    ui_->HeaderPanel->setFocus();
}

QWidget* TComparisonFatigueForm::GetHeaderPanel() {
    return ui_->HeaderPanel;
}

std::string TComparisonFatigueForm::GetExportText() {
    // Type, source and count are taken from the labels as shown. The cells come from table_, so an
    // empty one is exported empty and not as the drawn "-".
    const std::string text = FatigueComparisonExportText(
        ui_->TypeLabel->text().toStdString(), ui_->FromLabel->text().toStdString(),
        ui_->NumberOfItemsLabel->text().toStdString(), table_);
    // Asking for the text also replaces the clipboard's content.
    classlib::CopyToClipboard(text);
    return text;
}

void TComparisonFatigueForm::PrintReport(int preview) {
    // A local object, so the report is destroyed as soon as printing or the preview returns.
    TFComparisonReportForm report(this, *this);
    // The preview is modal: nothing can change or destroy this view while the report is shown.
    views::PrintOrPreview(report, preview);
}

} // namespace comparison
