// The controls of the fatigue view and their design values.

#include "views/TFatigueAnalysisForm.h"

#include "charting/Chart.h"
#include "charting/ChartWidget.h"
#include "views/TextTableModel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace views {

namespace {

// A table of whole-row selection without fixed rows or columns, rows 16 pixels high; its
// columns (there already) of the widths.
void DressGrid(QTableView* grid, const char* name, const std::vector<int>& widths, bool lines) {
    // The columns have to exist before this runs, because a width set on a missing column is
    // ignored. Grid sets the column count first, and BuildJumpPage sets the model first.
    grid->setObjectName(name);
    grid->horizontalHeader()->setDefaultAlignment(
        Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    grid->horizontalHeader()->setMinimumHeight(44);
    // Each width is a bare design value that gets 18 pixels more, so 82 gives a column of 100.
    for (size_t c = 0; c < widths.size(); ++c)
        grid->setColumnWidth(int(c), widths[c] + 18);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(16);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setShowGrid(lines);
}

// Makes an item table with as many columns as there are widths. Titles beyond that count are
// dropped, so widths and titles have to grow together.
QTableWidget* Grid(QWidget* parent, const char* name, const std::vector<int>& widths,
                   const QStringList& titles, bool lines) {
    auto* grid = new QTableWidget(parent);
    grid->setColumnCount(int(widths.size()));
    grid->setHorizontalHeaderLabels(titles);
    DressGrid(grid, name, widths, lines);
    return grid;
}

// Fills the box with one radio button per item and returns the group that links them; the box owns
// the layout, the buttons and the group. A button's id is its position in items, so in Bars and
// Lines the id 1 means Lines. The items must not be empty, since button(0) would then be null.
QButtonGroup* RadioGroup(QGroupBox* box, const QStringList& items) {
    auto* layout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i], box);
        group->addButton(radio, i);
        layout->addWidget(radio);
    }
    group->button(0)->setChecked(true);
    return group;
}

QFrame* Swatch(QWidget* parent, const QColor& colour) {
    auto* frame = new QFrame(parent);
    frame->setFixedSize(14, 14);
    // The colour enters the style sheet as hex text: QColor(0, 128, 128) becomes #008080.
    frame->setStyleSheet(QString("background:%1; border:1px solid black;").arg(colour.name()));
    return frame;
}

// A tab page that scrolls its contents, named name, so that a short lower panel shows the
// page's charts, boxes and table at their least size rather than squeezing them.
QScrollArea* ScrollingPage(QWidget* contents, const char* name) {
    auto* page = new QScrollArea;
    page->setObjectName(name);
    page->setFrameShape(QFrame::NoFrame);
    // The contents widen and grow with the area, but not below their minimum size; from there on
    // the scroll bars appear.
    page->setWidgetResizable(true);
    // The area takes ownership of the contents. Both page builders call this last, when the layout
    // of the page is complete.
    page->setWidget(contents);
    return page;
}

// Makes a named chart with a title and no legend. The title belongs to the model inside the
// widget, which the page builders fetch again through Model() to add axis titles and series.
charting::ChartWidget* Chart(QWidget* parent, const char* name, const char* title) {
    auto* widget = new charting::ChartWidget(parent);
    widget->setObjectName(name);
    charting::Chart& chart = widget->Model();
    chart.SetTitle(title);
    chart.SetLegendVisible(false);
    return widget;
}

} // namespace

// Creates the controls and keeps those needed later in the form's members, with the header above
// the tabs. ConnectHandlers has to run after this, as it connects the controls made here; the
// starting values set during the build therefore reach no handler.
void TFatigueAnalysisForm::BuildLayout() {
    setObjectName("TFatigueAnalysisForm");
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(BuildHeader());
    PageControl = new QTabWidget(this);
    PageControl->setObjectName("PageControl");
    DataTabSheet = BuildJumpPage();
    SummaryTabSheet = BuildSummaryPage();
    PageControl->addTab(DataTabSheet, "Jump Results");
    PageControl->addTab(SummaryTabSheet, "Summary");
    // The stretch hands spare height to the tabs and leaves the header at its own size.
    root->addWidget(PageControl, 1);
}

// Ties each caption to the address of the label member that shows the value and to the HeaderTexts
// member that supplies it. Jump Count names no HeaderTexts member, so its text has to be set
// through JumpCountLabel itself.
std::vector<HeaderField> TFatigueAnalysisForm::HeaderFields() {
    return {{"Test Name:", &Label29, &HeaderTexts::testName},
            {"Person Tested:", &PersonTestedLabel, &HeaderTexts::personTested},
            {"Test Date:", &DateLabel, &HeaderTexts::testDate},
            {"Supervisor:", &Label70, &HeaderTexts::supervisor},
            {"Test Type:", &TTypeLabel, &HeaderTexts::testType},
            {"Group Name:", &GroupNamLabel, &HeaderTexts::groupName},
            {"Date Of Birth:", &DateBirthLabel, &HeaderTexts::dateOfBirth},
            {"Sex:", &SexLabel, &HeaderTexts::sex},
            {"Height:", &PersonHeightLabel, &HeaderTexts::height},
            {"Weight:", &PersonWeightLabel, &HeaderTexts::weight},
            {"Test Weight:", &WeightInTheTestLabel, &HeaderTexts::testWeight},
            {"Jump Count:", &JumpCountLabel}};
}

QWidget* TFatigueAnalysisForm::BuildHeader() {
    HeaderLook look;
    look.memoHeight = 70;
    look.selectableValues = true;
    HeaderPanel = BuildHeaderPanel(this, HeaderFields(), look, Memo1);
    return HeaderPanel;
}

// Lays out the two charts and the side panel in a row, with the table of jumps below. The page is
// made without a parent because the scroll area adopts it at the end.
QWidget* TFatigueAnalysisForm::BuildJumpPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* upper = new QHBoxLayout;

    MidlePanel = new QWidget(page);
    MidlePanel->setObjectName("MidlePanel");
    auto* middle = new QHBoxLayout(MidlePanel);
    middle->setContentsMargins(0, 0, 0, 0);
    TestChart = Chart(MidlePanel, "TestChart", "Vudud");
    TestChart->setCursor(Qt::CrossCursor);
    charting::Chart& chart = TestChart->Model();
    chart.BottomAxis().SetTitle("Time (ms)");
    chart.LeftAxis().SetTitle("Vudud (N)");
    // The starting scale suits the Vudud choice, which is the radio button checked first.
    chart.LeftAxis().SetMinMax(-500, 4000);
    Line1Series = chart.AddBarSeries();
    Line1Series->SetTitle("Line1Series");
    // The label is a child of the chart but is in no layout, so it floats over the plot wherever
    // it is moved. It fills its own background, as a plain label would let the bars show through.
    ValuesLabel = new QLabel(TestChart);
    ValuesLabel->setObjectName("ValuesLabel");
    ValuesLabel->setAutoFillBackground(true);
    ValuesLabel->setBackgroundRole(QPalette::ToolTipBase);
    ValuesLabel->setForegroundRole(QPalette::ToolTipText);
    // Without this the label would appear together with the chart, before the mouse has pointed at
    // a value.
    ValuesLabel->hide();
    middle->addWidget(TestChart, 1);
    PosturogramChart = Chart(MidlePanel, "PosturogramChart", "Balance");
    PosturogramChart->SetZoomEnabled(false);
    PosturogramChart->SetScrollEnabled(false);
    // Mouse events pass through this chart to MidlePanel beneath it, as if the chart were not
    // there.
    PosturogramChart->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The platform's outline, drawn under every jump's path.
    SeriesPlatformArea = PosturogramChart->Model().AddShapeSeries();
    SeriesPlatformArea->SetTitle("SeriesPlatformArea");
    SeriesPlatformArea->SetBrushColour(QColor(192, 192, 192));
    SeriesPlatformArea->SetBrushStyle(Qt::DiagCrossPattern);
    SeriesPlatformArea->SetPenColour(QColor(128, 128, 128));
    // Hidden at the start, so an empty chart shows no platform.
    SeriesPlatformArea->SetVisible(false);
    // Two series that stay empty; drawing a jump moves its posturogram series back past them.
    SeriesPosturogram = PosturogramChart->Model().AddPointSeries();
    SeriesPosturogram->SetTitle("SeriesPosturogram");
    Series1 = PosturogramChart->Model().AddLineSeries();
    Series1->SetTitle("Series1");
    middle->addWidget(PosturogramChart);
    // The form's eventFilter sees the events of MidlePanel before the panel does. The panel has to
    // exist as a widget of its own for this, not just as a nested layout.
    MidlePanel->installEventFilter(this);
    upper->addWidget(MidlePanel, 1);

    auto* axisPanel = new QWidget(page);
    axisPanel->setObjectName("AxisPanel");
    auto* axisLayout = new QVBoxLayout(axisPanel);
    auto* jumpBox = new QGroupBox("Selected Jump", axisPanel);
    auto* jumpLayout = new QVBoxLayout(jumpBox);
    JumpComboBox = new QComboBox(jumpBox);
    JumpComboBox->setObjectName("JumpComboBox");
    jumpLayout->addWidget(JumpComboBox);
    axisLayout->addWidget(jumpBox);
    auto* chartBox = new QGroupBox("Chart", axisPanel);
    chartBox->setObjectName("ChartRadioGroup");
    // The ids follow the list: 0 for Vudud, 1 for Velocity, 2 for Vertical Displacement. The
    // object name ChartRadioGroup is on the box, while the member of that name holds the button
    // group.
    ChartRadioGroup = RadioGroup(chartBox, {"Vudud", "Velocity", "Vertical Displacement"});
    axisLayout->addWidget(chartBox);
    auto* legend = new QGroupBox("Legend", axisPanel);
    auto* legendLayout = new QGridLayout(legend);
    legendLayout->addWidget(Swatch(legend, QColor(0, 128, 128)), 0, 0);
    legendLayout->addWidget(new QLabel("Landing", legend), 0, 1);
    legendLayout->addWidget(Swatch(legend, QColor(128, 128, 128)), 1, 0);
    legendLayout->addWidget(new QLabel("Takeoff", legend), 1, 1);
    axisLayout->addWidget(legend);
    axisLayout->addStretch(1);
    upper->addWidget(axisPanel);
    layout->addLayout(upper, 1);

    // The first column has a blank heading, so the title at position k of FatigueColumnTitles
    // stands in column k + 1.
    QStringList titles{""};
    for (const std::string& title : FatigueColumnTitles())
        titles << QString::fromStdString(title);
    // A row per jump: a test of ten minutes has near a thousand. The texts are held by a model
    // of their own, a few bytes each, not by an item per cell.
    DataStringGrid = new QTableView(page);
    JumpTable = new TextTableModel(titles, DataStringGrid);
    // The model comes before DressGrid because the view has no columns to size until it has a
    // model.
    DataStringGrid->setModel(JumpTable);
    DressGrid(DataStringGrid, "DataStringGrid",
              {82, 65, 61, 55, 55, 47, 47, 55, 49, 69, 55, 47, 55}, true);
    // With the table at a fixed height, the row of charts above takes the rest of the page.
    DataStringGrid->setFixedHeight(170);
    layout->addWidget(DataStringGrid);
    return ScrollingPage(page, "DataTabSheet");
}

// Builds the summary chart, its filter and the table of parts. The axis title, the text beside
// Part and the first column heading all say seconds, in step with By Seconds being checked at the
// start; a change to that default has to change them too.
QWidget* TFatigueAnalysisForm::BuildSummaryPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* upper = new QHBoxLayout;

    SummaryChart = Chart(page, "SummaryChart", "Summary");
    SummaryChart->SetZoomEnabled(false);
    SummaryChart->SetScrollEnabled(false);
    charting::Chart& chart = SummaryChart->Model();
    chart.BottomAxis().SetTitle("Part (seconds)");
    SummaryBarSeries = chart.AddBarSeries();
    SummaryBarSeries->SetTitle("SummaryBarSeries");
    SummaryBarSeries->SetColour(Qt::blue);
    SummaryBarSeries->SetBarWidthPercent(75);
    SummaryBarSeries->SetMarksVisible(true);
    // The pattern groups thousands and shows at most two decimals, so 1234.5 reads 1,234.5.
    SummaryBarSeries->SetMarksFormat("#,##0.##");
    // The parts' labels along the bottom.
    chart.BottomAxis().SetPointLabels(true);
    // The line and the points share one colour and lie over each other as a single curve with
    // round markers. They exist beside the bars from the start, so a switch between Bars and Lines
    // needs no new series.
    SummaryLineSeries = chart.AddLineSeries();
    SummaryLineSeries->SetTitle("SummaryLineSeries");
    SummaryLineSeries->SetColour(Qt::green);
    SummaryPointSeries = chart.AddPointSeries();
    SummaryPointSeries->SetTitle("SummaryPointSeries");
    SummaryPointSeries->SetPointer(charting::PointSeries::Pointer::Circle);
    SummaryPointSeries->SetPointerSize(4, 4);
    SummaryPointSeries->SetColour(Qt::green);
    upper->addWidget(SummaryChart, 1);

    auto* side = new QWidget(page);
    auto* sideLayout = new QVBoxLayout(side);
    auto* filter = new QGroupBox("Filter", side);
    auto* filterLayout = new QGridLayout(filter);
    // The two check boxes are in no button group, so Qt does not make them exclude each other;
    // that is left to the click handler.
    SumIndexCheckBox = new QCheckBox("By Count", filter);
    SumIndexCheckBox->setObjectName("SumIndexCheckBox");
    SumCountCSpinEdit = new QSpinBox(filter);
    SumCountCSpinEdit->setObjectName("SumCountCSpinEdit");
    // A part has at least one jump. Raising the minimum also lifts the initial value from 0 to 1,
    // and the upper limit stays at the 99 that Qt gives a spin box.
    SumCountCSpinEdit->setMinimum(1);
    // The value is reported when typing ends, with Enter or loss of focus, so typing 25 does not
    // first summarise by 2.
    SumCountCSpinEdit->setKeyboardTracking(false);
    SumSecondsCheckBox = new QCheckBox("By Seconds", filter);
    SumSecondsCheckBox->setObjectName("SumSecondsCheckBox");
    SumSecondsCheckBox->setChecked(true);
    SumSecondsCSpinEdit = new QSpinBox(filter);
    SumSecondsCSpinEdit->setObjectName("SumSecondsCSpinEdit");
    SumSecondsCSpinEdit->setMinimum(1);
    SumSecondsCSpinEdit->setKeyboardTracking(false);
    SummaryComboBox = new QComboBox(filter);
    SummaryComboBox->setObjectName("SummaryComboBox");
    // The entries keep the order of FatigueParameterNames, so the combo box's index is also the
    // index of the parameter.
    for (const std::string& name : FatigueParameterNames())
        SummaryComboBox->addItem(QString::fromStdString(name));
    SummaryComboBox->setCurrentIndex(0);
    filterLayout->addWidget(SumIndexCheckBox, 0, 0);
    filterLayout->addWidget(SumCountCSpinEdit, 0, 1);
    filterLayout->addWidget(SumSecondsCheckBox, 1, 0);
    filterLayout->addWidget(SumSecondsCSpinEdit, 1, 1);
    filterLayout->addWidget(SummaryComboBox, 2, 0, 1, 2);
    sideLayout->addWidget(filter);
    auto* graph = new QGroupBox("Graph", side);
    graph->setObjectName("SeriesRadioGroup");
    SeriesRadioGroup = RadioGroup(graph, {"Bars", "Lines"});
    sideLayout->addWidget(graph);
    sideLayout->addStretch(1);
    upper->addWidget(side);
    layout->addLayout(upper, 1);

    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(new QLabel("Part", page));
    PartTypeStaticText = new QLabel("(seconds)", page);
    PartTypeStaticText->setObjectName("PartTypeStaticText");
    titleRow->addWidget(PartTypeStaticText);
    titleRow->addStretch(1);
    layout->addLayout(titleRow);
    // Two columns precede the shared titles here against one in the jump table, so column c there
    // matches column c + 1 here. A new entry in FatigueColumnTitles needs a new width in both
    // tables.
    QStringList titles{"Part\n(seconds)", "Reps"};
    for (const std::string& title : FatigueColumnTitles())
        titles << QString::fromStdString(title);
    SummaryStringGrid =
        Grid(page, "SummaryStringGrid", {56, 33, 65, 61, 55, 55, 47, 47, 55, 49, 69, 55, 47, 55},
             titles, true);
    SummaryStringGrid->setFixedHeight(170);
    layout->addWidget(SummaryStringGrid);
    return ScrollingPage(page, "SummaryTabSheet");
}

// Joins the controls to the form's handlers. It should run once, after BuildLayout: a second run
// would call each handler twice per change.
void TFatigueAnalysisForm::ConnectHandlers() {
    connect(TestChart, &charting::ChartWidget::MouseMoved, this,
            &TFatigueAnalysisForm::ShowValuesAt);
    // This signal also comes when code changes the index, for example on filling or clearing the
    // list, where the index can be -1.
    connect(JumpComboBox, &QComboBox::currentIndexChanged, this,
            &TFatigueAnalysisForm::JumpComboBoxChange);
    // Choosing another button toggles two of them, the old one off and the new one on. Acting on
    // the checked one alone redraws once, and a click on the button already chosen does nothing.
    connect(ChartRadioGroup, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            ChartRadioGroupClick();
    });
    // The clicked signal comes from the user alone, so the handler can set either box with
    // setChecked without calling itself again. It is told which box was clicked.
    connect(SumIndexCheckBox, &QCheckBox::clicked, this,
            [this] { SummaryCheckBoxClick(SumIndexCheckBox); });
    connect(SumSecondsCheckBox, &QCheckBox::clicked, this,
            [this] { SummaryCheckBoxClick(SumSecondsCheckBox); });
    // Unlike clicked, valueChanged also follows a setValue made in code.
    connect(SumCountCSpinEdit, &QSpinBox::valueChanged, this,
            &TFatigueAnalysisForm::SumCountCSpinEditChange);
    connect(SumSecondsCSpinEdit, &QSpinBox::valueChanged, this,
            &TFatigueAnalysisForm::SumSecondsCSpinEditChange);
    connect(SummaryComboBox, &QComboBox::currentIndexChanged, this,
            &TFatigueAnalysisForm::SummaryComboBoxChange);
    connect(SeriesRadioGroup, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            SeriesRadioGroupClick();
    });
}

} // namespace views
