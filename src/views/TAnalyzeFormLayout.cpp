// The controls of the jump-test view and their design values.

#include "views/TAnalyzeForm.h"

#include "charting/ChartWidget.h"
#include "views/GridColumns.h"

#include <QAbstractSpinBox>
#include <QActionGroup>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace views {

namespace {

// Builds a spin box whose range is set before its value, because setValue clamps to the current
// range: a new QSpinBox allows 0 to 99, so an end flag of 5000 set first would come out as 99.
// With keyboard tracking off, typing 250 reports one change when the entry is finished, not one
// for each digit.
QSpinBox* SpinField(QWidget* parent, int minimum, int maximum, int step, int value,
                    bool typeable = true) {
    auto* spin = new QSpinBox(parent);
    spin->setRange(minimum, maximum);
    spin->setSingleStep(step);
    spin->setValue(value);
    spin->setKeyboardTracking(false);
    // Makes just the inner line edit read-only, so the arrows still step the value. Calling
    // setReadOnly on the spin box itself would stop the arrows as well. The edit is found as a
    // child because QAbstractSpinBox keeps its lineEdit() accessor protected.
    if (!typeable)
        spin->findChild<QLineEdit*>()->setReadOnly(true);
    return spin;
}

// A result box that the program fills and the user can still select and copy from. The width is
// capped at 70 pixels, so a layout with room to spare does not stretch it.
QLineEdit* ReadOnlyField(QWidget* parent, const char* text = "") {
    auto* edit = new QLineEdit(QString::fromUtf8(text), parent);
    edit->setReadOnly(true);
    edit->setMaximumWidth(70);
    return edit;
}

// Paints a small colour sample through the palette. The Window colour fills the frame because
// autoFillBackground is on. The palette is copied, changed and set back, since palette() gives
// read-only access to the widget's own.
QFrame* Swatch(QWidget* parent, const QColor& colour) {
    auto* frame = new QFrame(parent);
    frame->setFixedSize(24, 12);
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, colour);
    frame->setPalette(palette);
    frame->setFrameShape(QFrame::Box);
    return frame;
}

// Makes an empty table with one column for each entry in widths and no rows. The column count has
// to come first, because a width can be set just for a column that exists.
QTableWidget* Grid(QWidget* parent, const std::vector<int>& widths, bool lines) {
    auto* grid = new QTableWidget(parent);
    grid->setColumnCount(int(widths.size()));
    for (size_t c = 0; c < widths.size(); ++c)
        grid->setColumnWidth(int(c), widths[c]);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(16);
    // The minimum goes down to 16 together with the default height, so that a style with a larger
    // minimum does not keep the rows taller than asked.
    grid->verticalHeader()->setMinimumSectionSize(16);
    // Centring is an alignment flag and word wrap a text flag, two different enums, so they are
    // joined as integers. The wrap lets a long title break over several lines in a narrow column,
    // and the 44 pixel header height leaves room for them.
    grid->horizontalHeader()->setDefaultAlignment(
        Qt::Alignment(int(Qt::AlignCenter) | int(Qt::TextWordWrap)));
    grid->horizontalHeader()->setMinimumHeight(44);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setShowGrid(lines);
    grid->setWordWrap(false);
    return grid;
}

// Adds a tickable entry and returns it for the caller to keep. The tick is set before the caller
// can connect anything to the entry, so the starting state runs no handler.
QAction* CheckItem(QMenu* menu, const char* text, bool checked = false) {
    QAction* item = menu->addAction(QString::fromUtf8(text));
    item->setCheckable(true);
    item->setChecked(checked);
    return item;
}

} // namespace

// Stacks the header above a splitter that holds the chart on top and the pages below. The splitter
// has the layout's stretch, so added window height goes to it and not to the header, and the 3 to
// 2 factors favour the chart. As the panes cannot collapse, dragging the handle stops at their
// minimum heights, 220 for the chart and 150 for the pages.
void TAnalyzeForm::BuildLayout() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(BuildHeader());
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(BuildMiddle());
    splitter->addWidget(BuildPages());
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    splitter->setChildrenCollapsible(false);
    layout->addWidget(splitter, 1);
    BuildPopupMenu();
}

// Ties each caption to the label that shows the value and to the member of HeaderTexts the value
// comes from. The table holds addresses of the label pointers, so it can be made before the labels
// exist. The last entry has a null text member, so its value has no source in HeaderTexts, and it
// names a second label, DropLabel.
std::vector<HeaderField> TAnalyzeForm::HeaderFields() {
    return {{"Test Name:", &Label29, &HeaderTexts::testName},
            {"Test Type:", &TTypeLabel, &HeaderTexts::testType},
            {"Height:", &PersonHeightLabel, &HeaderTexts::height},
            {"Person Tested:", &PersonTestedLabel, &HeaderTexts::personTested},
            {"Group Name:", &GroupNamLabel, &HeaderTexts::groupName},
            {"Weight:", &PersonWeightLabel, &HeaderTexts::weight},
            {"Test Date:", &DateLabel, &HeaderTexts::testDate},
            {"Date Of Birth:", &DateBirthLabel, &HeaderTexts::dateOfBirth},
            {"Test Weight:", &WeightInTheTestLabel, &HeaderTexts::testWeight},
            {"Supervisor:", &Label70, &HeaderTexts::supervisor},
            {"Sex:", &SexLabel, &HeaderTexts::sex},
            // Shown for a drop test only, with the number the test gives.
            {"Drop Height:", &DropHeightLabel, nullptr, &DropLabel}};
}

// Sets just the look of the header and leaves the building to BuildHeaderPanel, which gets the
// field table and Memo1. Members of HeaderLook not named here keep their defaults.
QWidget* TAnalyzeForm::BuildHeader() {
    HeaderLook look;
    look.rows = 3;
    look.height = 73;
    look.columnSpacing = 6;
    look.captionsRight = true;
    look.selectableValues = true;
    HeaderPanel = BuildHeaderPanel(this, HeaderFields(), look, Memo1);
    return HeaderPanel;
}

// Places the chart, which takes all spare width, beside a side panel of fixed width with the
// legend, the time shift and the jump selection.
QWidget* TAnalyzeForm::BuildMiddle() {
    auto* middle = new QWidget(this);
    auto* row = new QHBoxLayout(middle);
    row->setContentsMargins(0, 0, 0, 0);
    TestChart = new charting::ChartWidget(middle);
    TestChart->setMinimumHeight(220);
    row->addWidget(TestChart, 1);
    // The readout is a child of the chart but in no layout, so it floats over the curves and can
    // be moved freely. It starts hidden, as there is no position to report yet.
    ValuesLabel = new QLabel(TestChart);
    ValuesLabel->setAutoFillBackground(true);
    QPalette tip = ValuesLabel->palette();
    tip.setColor(QPalette::Window, QColor(255, 255, 225));
    ValuesLabel->setPalette(tip);
    ValuesLabel->setFrameShape(QFrame::Box);
    // Without this the label would take the mouse moves whenever it lies under the pointer, and
    // the chart would stop receiving them.
    ValuesLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    ValuesLabel->hide();

    // The panel's width is fixed at the end, after the groups are in its layout, because the
    // minimum size hint is worked out from them. A hint of 120 gives 151 pixels, a hint of 170
    // gives 170.
    auto* axisPanel = new QWidget(middle);
    auto* column = new QVBoxLayout(axisPanel);
    column->setContentsMargins(2, 2, 2, 2);
    auto* legend = new QGroupBox("Legend", axisPanel);
    auto* legendGrid = new QGridLayout(legend);
    // The legend colours are constants here and are not read from the chart, so a change to a
    // curve's colour has to be made here too.
    legendGrid->addWidget(Swatch(legend, Qt::red), 0, 0);
    legendGrid->addWidget(new QLabel("Vudud", legend), 0, 1);
    legendGrid->addWidget(Swatch(legend, QColor(0, 128, 128)), 1, 0);
    legendGrid->addWidget(new QLabel("Velocity", legend), 1, 1);
    legendGrid->addWidget(Swatch(legend, QColor(128, 128, 128)), 2, 0);
    auto* displacement = new QLabel("Vertical Displacement", legend);
    displacement->setWordWrap(true);
    // Wrapped, but never narrower than its longest word.
    displacement->setMinimumWidth(displacement->fontMetrics().horizontalAdvance("Displacement"));
    // At that width it takes two lines; the legend keeps room for both.
    displacement->setMinimumHeight(2 * displacement->fontMetrics().lineSpacing());
    legendGrid->addWidget(displacement, 2, 1);
    legendGrid->setColumnStretch(1, 1);
    column->addWidget(legend);
    auto* sync = new QGroupBox("Sync Time Shift", axisPanel);
    auto* syncRow = new QHBoxLayout(sync);
    // The shift may be negative, which moves a curve to the left. The flag positions on the Flags
    // page start at 0 instead.
    Jump1SyncCSpinEdit = SpinField(sync, -5000, 5000, 10, 0);
    syncRow->addWidget(Jump1SyncCSpinEdit, 1);
    syncRow->addWidget(new QLabel("ms", sync));
    column->addWidget(sync);
    auto* selected = new QGroupBox("Selected Jump", axisPanel);
    auto* selectedRow = new QHBoxLayout(selected);
    JumpComboBox = new QComboBox(selected);
    selectedRow->addWidget(JumpComboBox);
    column->addWidget(selected);
    column->addStretch(1);
    // The design width, or more where the fonts need it.
    axisPanel->setFixedWidth(std::max(151, axisPanel->minimumSizeHint().width()));
    row->addWidget(axisPanel);
    return middle;
}

// Builds the four pages in tab order: data, recruitment, flags, chart. That order fixes their
// indexes 0 to 3, and the view opens on index 0. Controls get their starting states here without
// any handler being connected.
QWidget* TAnalyzeForm::BuildPages() {
    T = new QTabWidget(this);
    T->setMinimumHeight(150);

    TestGraphTabSheet = new QWidget(T);
    auto* dataLayout = new QVBoxLayout(TestGraphTabSheet);
    dataLayout->setContentsMargins(2, 2, 2, 2);
    // Sixteen widths make sixteen columns, 1148 pixels in total, so the table scrolls sideways in
    // a narrower window. Titles are not set here; the header is raised from 44 to 58 pixels to
    // hold longer ones.
    DataStringGrid =
        Grid(TestGraphTabSheet, {90, 89, 77, 55, 55, 55, 57, 69, 55, 47, 55, 55, 63, 87, 127, 112},
             false);
    DataStringGrid->horizontalHeader()->setMinimumHeight(58);
    dataLayout->addWidget(DataStringGrid);
    T->addTab(TestGraphTabSheet, "Analyzed Data");

    ForceRecrutementTabSheet = new QWidget(T);
    auto* recruitLayout = new QHBoxLayout(ForceRecrutementTabSheet);
    recruitLayout->setContentsMargins(2, 2, 2, 2);
    RecruitmentStringGrid = Grid(ForceRecrutementTabSheet, {48, 53, 57, 61, 55, 57, 59, 59}, true);
    recruitLayout->addWidget(RecruitmentStringGrid, 1);
    // The label is in no layout, so if it were not hidden it would appear in the page's top left
    // corner, over the table.
    MaxFRLabel = new QLabel("Max (N/s)", ForceRecrutementTabSheet);
    MaxFRLabel->hide(); // its text titles the last column
    auto* force = new QGroupBox("Vudud", ForceRecrutementTabSheet);
    auto* forceGrid = new QGridLayout(force);
    // The headings sit in columns 5 and 7, where fieldRow puts the time and the rate of change.
    // Moving those fields means moving the headings too.
    forceGrid->addWidget(new QLabel("Time ", force), 0, 5);
    forceGrid->addWidget(new QLabel("Rate of change", force), 0, 7);
    // These four limits are changed with the arrows and not by typing. The percent pair starts at
    // 0 to 100, the full span, while the N pair starts at 0 for both ends.
    ForceFromNJump1SpinEdit = SpinField(force, 0, 100000, 10, 0, false);
    ForceToNJump1SpinEdit = SpinField(force, 0, 100000, 10, 0, false);
    ForceFromPercentJump1SpinEdit = SpinField(force, 0, 100, 1, 0, false);
    ForceToPercentJump1SpinEdit2 = SpinField(force, 0, 100, 1, 100, false);
    Jump1RecrutTimeNEdit = ReadOnlyField(force, "0");
    Jump1RecrutChangeNEdit = ReadOnlyField(force, "0");
    Jump1RecrutTimePercentEdit = ReadOnlyField(force, "0");
    Jump1RecrutChangePercentEdit = ReadOnlyField(force, "0");
    // Lays one from-to line over columns 0 to 8, so the N and percent lines stay aligned. The
    // fields are created beforehand because they are members; the captions are made on the spot.
    auto fieldRow = [&](int row, QSpinBox* from, QSpinBox* to, const char* unit, QLineEdit* time,
                        QLineEdit* change) {
        forceGrid->addWidget(new QLabel("Vudud from:", force), row, 0);
        forceGrid->addWidget(from, row, 1);
        forceGrid->addWidget(new QLabel("to:", force), row, 2);
        forceGrid->addWidget(to, row, 3);
        forceGrid->addWidget(new QLabel(QString::fromUtf8(unit), force), row, 4);
        forceGrid->addWidget(time, row, 5);
        forceGrid->addWidget(new QLabel("(ms)", force), row, 6);
        forceGrid->addWidget(change, row, 7);
        forceGrid->addWidget(new QLabel("(N / s)", force), row, 8);
    };
    fieldRow(1, ForceFromNJump1SpinEdit, ForceToNJump1SpinEdit, "N", Jump1RecrutTimeNEdit,
             Jump1RecrutChangeNEdit);
    fieldRow(2, ForceFromPercentJump1SpinEdit, ForceToPercentJump1SpinEdit2, "%",
             Jump1RecrutTimePercentEdit, Jump1RecrutChangePercentEdit);
    // The empty row 3 takes the spare height and keeps both lines at the top. The Maximum policy
    // keeps the box from growing past its size hint, which leaves the spare width to the table.
    forceGrid->setRowStretch(3, 1);
    force->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    recruitLayout->addWidget(force);
    T->addTab(ForceRecrutementTabSheet, "Vudud Recruitement Data");

    Flags = new QWidget(T);
    auto* flagsLayout = new QHBoxLayout(Flags);
    auto* show = new QGroupBox("Show", Flags);
    auto* showColumn = new QVBoxLayout(show);
    ShowJump1FlagsCheckBox = new QCheckBox("Flags Visible", show);
    ShowJump1FlagsCheckBox->setChecked(true);
    ContractionFlagsCheckBox = new QCheckBox("Contraction Flags", show);
    ResetFlagsBitBtn = new QPushButton("Reset Flags", show);
    showColumn->addWidget(ShowJump1FlagsCheckBox);
    showColumn->addWidget(ContractionFlagsCheckBox);
    showColumn->addWidget(ResetFlagsBitBtn);
    showColumn->addStretch(1);
    flagsLayout->addWidget(show);
    auto* position = new QGroupBox("Flag Position", Flags);
    auto* positionGrid = new QGridLayout(position);
    // Together the two flags start out spanning the whole allowed range, 0 to 5000 ms.
    Start1CSpinEdit = SpinField(position, 0, 5000, 10, 0);
    End1CSpinEdit = SpinField(position, 0, 5000, 10, 5000);
    positionGrid->addWidget(new QLabel("Start Flag", position), 0, 0);
    positionGrid->addWidget(Start1CSpinEdit, 0, 1);
    positionGrid->addWidget(new QLabel("ms", position), 0, 2);
    positionGrid->addWidget(new QLabel("End Flag", position), 1, 0);
    positionGrid->addWidget(End1CSpinEdit, 1, 1);
    positionGrid->addWidget(new QLabel("ms", position), 1, 2);
    positionGrid->setRowStretch(2, 1);
    flagsLayout->addWidget(position);
    auto* info = new QGroupBox("Info", Flags);
    auto* infoColumn = new QVBoxLayout(info);
    auto* infoText = new QLabel("Flags indicate the part of the test used for calculations. Flags "
                                "do not, however, affect the Jump Height by Jump Time or Vudud "
                                "Recruitement.",
                                info);
    infoText->setWordWrap(true);
    infoColumn->addWidget(infoText);
    infoColumn->addStretch(1);
    flagsLayout->addWidget(info, 1);
    auto* height = new QGroupBox("Jump Height by Takeoff Velocity", Flags);
    auto* heightRow = new QGridLayout(height);
    JumpLabel = new QLabel("Jump 1", height);
    JHEdit = ReadOnlyField(height);
    heightRow->addWidget(JumpLabel, 0, 0);
    heightRow->addWidget(JHEdit, 0, 1);
    heightRow->addWidget(new QLabel("cm", height), 0, 2);
    heightRow->setRowStretch(1, 1);
    flagsLayout->addWidget(height);
    T->addTab(Flags, "Flags");

    TabSheet1 = new QWidget(T);
    auto* chartLayout = new QHBoxLayout(TabSheet1);
    auto* curves = new QGroupBox("Chart", TabSheet1);
    auto* curvesColumn = new QVBoxLayout(curves);
    ForceCheckBox = new QCheckBox("Vudud", curves);
    ForceCheckBox->setChecked(true);
    VelocityCheckBox = new QCheckBox("Velocity", curves);
    VerticalDCheckBox = new QCheckBox("Vertical Displacement", curves);
    for (QCheckBox* box : {ForceCheckBox, VelocityCheckBox, VerticalDCheckBox})
        curvesColumn->addWidget(box);
    curvesColumn->addStretch(1);
    chartLayout->addWidget(curves);
    // Builds a titled set of radio buttons and hands back two things: the button group as the
    // result and the box through the reference. Each button's id is its position in items, so
    // checkedId() gives the chosen index directly. The group is a child of the box and is deleted
    // with it.
    auto radioGroup = [&](const char* title, const std::vector<const char*>& items, int index,
                          QGroupBox*& box) {
        box = new QGroupBox(QString::fromUtf8(title), TabSheet1);
        auto* column = new QVBoxLayout(box);
        auto* group = new QButtonGroup(box);
        for (size_t i = 0; i < items.size(); ++i) {
            auto* radio = new QRadioButton(QString::fromUtf8(items[i]), box);
            radio->setChecked(int(i) == index);
            group->addButton(radio, int(i));
            column->addWidget(radio);
        }
        column->addStretch(1);
        chartLayout->addWidget(box);
        return group;
    };
    LeftAxisRadioGroup =
        radioGroup("Left Axis", {"Vudud", "Velocity", "Vertical Displacement"}, 0, LeftAxisBox);
    // None comes last, so ids 0 to 2 mean the same curve on both axes and 3 stands for an unused
    // right axis.
    RightAxisRadioGroup = radioGroup(
        "Right Axis", {"Vudud", "Velocity", "Vertical Displacement", "None"}, 3, RightAxisBox);
    auto* lines = new QGroupBox("Lines", TabSheet1);
    auto* linesColumn = new QVBoxLayout(lines);
    AlignButton = new QPushButton("Align Lines", lines);
    UnArrangeButton = new QPushButton("Reset Lines", lines);
    linesColumn->addWidget(AlignButton);
    linesColumn->addWidget(UnArrangeButton);
    linesColumn->addStretch(1);
    chartLayout->addWidget(lines);
    chartLayout->addStretch(1);
    T->addTab(TabSheet1, "Chart");
    T->setCurrentIndex(0);
    return T;
}

// The grid is dereferenced without a check, so this can be called just after BuildPages has
// created the tables.
void TAnalyzeForm::FitColumnsToTitles(QTableWidget* grid) {
    // No word of a title and no value is cut.
    FitGridColumns(*grid);
}

// Offers the choices of the Chart page as a context menu. The starting ticks repeat those of the
// page: Vudud shown, Vudud on the left axis, None on the right. A default changed in one place has
// to be changed in the other, or the two disagree when the view opens.
void TAnalyzeForm::BuildPopupMenu() {
    PopupMenu1 = new QMenu(this);
    AlignLines1 = CheckItem(PopupMenu1, "Align Lines");
    PopupMenu1->addSeparator();
    Axid1 = PopupMenu1->addMenu("Chart");
    Force1 = CheckItem(Axid1, "Vudud", true);
    Velocity1 = CheckItem(Axid1, "Velocity");
    VerticalDisplacement1 = CheckItem(Axid1, "Vertical Displacement");
    Axis1 = PopupMenu1->addMenu("Left Axis");
    Force2 = CheckItem(Axis1, "Vudud", true);
    Velocity2 = CheckItem(Axis1, "Velocity");
    VerticalDisplacement2 = CheckItem(Axis1, "Vertical Displacement");
    RightAxis1 = PopupMenu1->addMenu("Right Axis");
    Force3 = CheckItem(RightAxis1, "Vudud");
    Velocity3 = CheckItem(RightAxis1, "Velocity");
    VerticalDisplacement3 = CheckItem(RightAxis1, "Vertical Displacement");
    None1 = CheckItem(RightAxis1, "None", true);
    PopupMenu1->addSeparator();
    // This submenu is created without entries and kept in a member, so that entries can be added
    // once the jumps are known.
    ShowItem = PopupMenu1->addMenu("Show Jump");
    PopupMenu1->addSeparator();
    Export1 = PopupMenu1->addMenu("Export to Clipboard");
    AllReadings1 = Export1->addAction("All Data");
}

} // namespace views
