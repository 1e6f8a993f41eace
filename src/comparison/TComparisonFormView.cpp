// What the test comparison shows and how the user works with it: the layout of the kind, the
// grids, the chart with its highlight point and value tip, the selection shared by grids and
// chart, Analyze and the export text.

#include "comparison/TComparisonForm.h"

#include "ui_TComparisonForm.h"

#include "charting/ChartWidget.h"
#include "classlib/Clipboard.h"
#include "classlib/DateTime.h"
#include "classlib/QtText.h"
#include "comparison/ComparisonCtrl.h"
#include "comparison/reports/TElasticComparisonReportForm.h"
#include "comparison/reports/TStandardComparisonReportForm.h"
#include "data/CKyvFElasticityTest.h"
#include "data/CKyvFTest.h"
#include "data/CKyvPerson.h"
#include "data/CaKyvMainForm.h"
#include "data/Settings.h"
#include "data/TextDecoding.h"
#include "views/GridColumns.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace comparison {

namespace {

using classlib::Q;

const int DataWidths[] = {22, 79, 95, 103, 89, 77, 55, 63, 55, 49,
                          69, 55, 47, 55,  55, 71, 71, 95, 108};
const int RecruitmentWidths[] = {22, 79, 95, 103, 59, 57, 61, 55, 57, 59, 55};
const int ElasticityWidths[] = {22, 79, 95, 103, 91, 75};
const int DropWidths[] = {22, 79, 95, 103, 63, 89};

// Room for captions of up to four lines.
constexpr int CaptionHeight = 58;
// The result grid of a counter movement or squat comparison is wider than the page, which
// scrolls.
constexpr int WideResultGrid = 1349;

// The grid's columns with their captions and widths. Captions the grid shows already stay.
void SetColumns(QTableWidget& grid, const Row& captions, const int* widths) {
    QStringList labels;
    for (const std::string& caption : captions)
        labels << Q(caption);
    bool same = grid.columnCount() == int(captions.size());
    for (int c = 0; same && c < grid.columnCount(); ++c) {
        const QTableWidgetItem* header = grid.horizontalHeaderItem(c);
        same = header && header->text() == labels[c];
    }
    if (!same) {
        grid.setColumnCount(int(captions.size()));
        grid.setHorizontalHeaderLabels(labels);
    }
    for (int c = 0; c < grid.columnCount(); ++c)
        grid.setColumnWidth(c, widths[c]);
    grid.horizontalHeader()->setFixedHeight(CaptionHeight);
}

// The texts of a grid's cells, row after row in one block: a rebuild writes every cell again,
// just after the analyses have pushed everything else out of the processor's caches, and
// texts kept by the cells' items, each in memory of its own, cost a cache miss or more per cell.
// A cell's item reads its text from here while it is bound to it. Any change to the grid that
// its fill did not make (a cell's text set, an item put in or taken out, rows or columns added
// or removed) lets the next fill walk the items again and bind them afresh. A child of its
// grid, made after the grid's model, so it outlives the grid's items.
class CellTexts : public QObject {
public:
    explicit CellTexts(QTableWidget& grid) : QObject(&grid) {
        setObjectName(Name);
        QAbstractItemModel* model = grid.model();
        const auto changed = [this] {
            if (!filling_)
                stale_ = true;
        };
        connect(model, &QAbstractItemModel::dataChanged, this, changed);
        connect(model, &QAbstractItemModel::rowsInserted, this, changed);
        connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
        connect(model, &QAbstractItemModel::rowsMoved, this, changed);
        connect(model, &QAbstractItemModel::columnsInserted, this, changed);
        connect(model, &QAbstractItemModel::columnsRemoved, this, changed);
        connect(model, &QAbstractItemModel::columnsMoved, this, changed);
        connect(model, &QAbstractItemModel::layoutChanged, this, changed);
        connect(model, &QAbstractItemModel::modelReset, this, changed);
    }

    // The grid's texts, made on its first fill.
    static CellTexts& Of(QTableWidget& grid) {
        if (QObject* found = grid.findChild<QObject*>(Name, Qt::FindDirectChildrenOnly))
            return *static_cast<CellTexts*>(found);
        return *new CellTexts(grid);
    }

    // Whether every cell of the grid, as large as it is, is bound here and unchanged since.
    bool Holds(int rows, int columns) const {
        return !stale_ && complete_ && rows == rows_ && columns == columns_;
    }
    // Room for the cells of a grid of this size, none of them bound.
    void Reset(int rows, int columns) {
        rows_ = rows;
        columns_ = columns;
        const size_t cells = size_t(std::max(0, rows)) * size_t(std::max(0, columns));
        slots_.assign(cells, Slot{});
        longTexts_.assign(cells, QString());
        complete_ = false;
        stale_ = false;
    }
    // After a fill: whether it bound every cell.
    void Filled(bool complete) {
        complete_ = complete_ || complete;
        stale_ = false;
    }
    // Tells the grid's views that the cells changed, without counting it as a change to them.
    void Announce(QAbstractItemModel& model) {
        filling_ = true;
        emit model.dataChanged(model.index(0, 0),
                               model.index(model.rowCount() - 1, model.columnCount() - 1));
        filling_ = false;
    }

    int Index(int row, int column) const { return row * columns_ + column; }

    // The text from UTF-8. A short ASCII text (every number, most names) is written in the
    // cell's own place.
    void Set(int index, std::string_view text) {
        Slot& slot = slots_[size_t(index)];
        if (text.size() > Slot::Room || !IsAscii(text)) {
            longTexts_[size_t(index)] = QString::fromUtf8(text.data(), qsizetype(text.size()));
            slot.length = Slot::Long;
            return;
        }
        for (size_t i = 0; i < text.size(); ++i)
            slot.text[i] = char16_t(static_cast<unsigned char>(text[i]));
        slot.length = std::uint8_t(text.size());
    }
    // Empty for a place the texts no longer have (an item taken out of its grid before they
    // were made again for a smaller one).
    QStringView View(int index) const {
        if (index < 0 || size_t(index) >= slots_.size())
            return {};
        const Slot& slot = slots_[size_t(index)];
        if (slot.length == Slot::Long)
            return longTexts_[size_t(index)];
        return QStringView(slot.text.data(), qsizetype(slot.length));
    }

private:
    static constexpr const char* Name = "comparisonCellTexts";

    // Half a cache line a cell.
    struct alignas(32) Slot {
        static constexpr size_t Room = 15;
        static constexpr std::uint8_t Long = 0xFF; // the text is the cell's long text
        std::array<char16_t, Room> text{};
        std::uint8_t length = 0;
    };

    std::vector<Slot> slots_;
    // By cell, the texts that do not fit their slot or are not ASCII; only those cells use it.
    std::vector<QString> longTexts_;
    int rows_ = 0;
    int columns_ = 0;
    bool complete_ = false;
    bool stale_ = true;
    bool filling_ = false;
};

// A cell of a comparison grid, in black, centred: its text read from the grid's cell texts
// while bound to them, its own once set from outside a fill.
class CellItem : public QTableWidgetItem {
public:
    CellItem() : QTableWidgetItem(UserType) {
        setTextAlignment(Qt::AlignCenter);
        setForeground(Qt::black);
    }
    CellItem(const CellItem& other) : QTableWidgetItem(other), text_(other.Text()) {}

    void Bind(const CellTexts* texts, int index) {
        texts_ = texts;
        index_ = index;
    }
    // Takes the text it shows as its own, before the cell texts are made again.
    void Unbind() {
        if (texts_)
            text_ = Text();
        texts_ = nullptr;
    }
    QString Text() const { return texts_ ? texts_->View(index_).toString() : text_; }

    QVariant data(int role) const override {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return Text();
        return QTableWidgetItem::data(role);
    }
    void setData(int role, const QVariant& value) override {
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            texts_ = nullptr;
            text_ = value.toString();
        }
        QTableWidgetItem::setData(role, value);
    }
    QTableWidgetItem* clone() const override { return new CellItem(*this); }

private:
    const CellTexts* texts_ = nullptr;
    int index_ = 0;
    QString text_;
};

// Fills the rows of a grid: each cell in black on one line, centred both ways. No signal goes
// out per cell (the views hear of the new cells once, when the fill ends), and the columns are
// fitted to the texts as they are set. A rebuild shows the same tests again: when every cell is
// still bound to the grid's cell texts, only the texts are written; otherwise each cell's item
// is bound again (a cell filled before keeps its item) or made. Made once the grid has its
// columns, at their design widths, and its rows.
class GridFill {
public:
    explicit GridFill(QTableWidget& grid)
        : grid_(grid), blocker_(grid.model()), fit_(grid), texts_(CellTexts::Of(grid)) {
        const int rows = grid.rowCount();
        const int columns = grid.columnCount();
        bound_ = texts_.Holds(rows, columns);
        if (!bound_) {
            // The items read the texts made so far: they keep them before these go.
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < columns; ++c)
                    if (QTableWidgetItem* item = grid.item(r, c);
                        item && item->type() == QTableWidgetItem::UserType)
                        static_cast<CellItem*>(item)->Unbind();
            texts_.Reset(rows, columns);
        }
    }
    GridFill(const GridFill&) = delete;
    GridFill& operator=(const GridFill&) = delete;

    void SetRow(int row, const Row& cells) {
        const int columns = std::min(grid_.columnCount(), int(cells.size()));
        for (int c = 0; c < columns; ++c) {
            const int index = texts_.Index(row, c);
            texts_.Set(index, cells[size_t(c)]);
            fit_.Add(c, texts_.View(index));
            ++set_;
            if (bound_)
                continue;
            QTableWidgetItem* item = grid_.item(row, c);
            CellItem* cell = item && item->type() == QTableWidgetItem::UserType
                                 ? static_cast<CellItem*>(item)
                                 : nullptr;
            if (!cell) {
                cell = new CellItem;
                grid_.setItem(row, c, cell);
            }
            cell->Bind(&texts_, index);
        }
    }

    // Tells the views of the new cells and fits the columns.
    void Finish() {
        blocker_.unblock();
        texts_.Filled(set_ == grid_.rowCount() * grid_.columnCount());
        QAbstractItemModel& model = *grid_.model();
        if (model.rowCount() > 0 && model.columnCount() > 0)
            texts_.Announce(model);
        fit_.Apply();
    }

private:
    QTableWidget& grid_;
    QSignalBlocker blocker_;
    views::GridColumnFit fit_;
    CellTexts& texts_;
    bool bound_ = false;
    int set_ = 0;
};

Cells CellsOf(const QTableWidget& grid) {
    Cells cells(size_t(grid.rowCount()), Row(size_t(grid.columnCount())));
    for (int r = 0; r < grid.rowCount(); ++r)
        for (int c = 0; c < grid.columnCount(); ++c)
            if (const QTableWidgetItem* item = grid.item(r, c))
                cells[size_t(r)][size_t(c)] = item->text().toStdString();
    return cells;
}

std::string CreatedText(classlib::DateTime created) {
    return classlib::DateTimeToString(created);
}

} // namespace

void TComparisonForm::ConnectHandlers() {
    connect(SelectButtons, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked && !arranging_)
            SelectRadioGroupClick();
    });
    connect(ElasticButtons, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked && !arranging_)
            SelectRadioGroupClick();
    });
    connect(ui_->SortComboBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!arranging_)
            SortComboBoxChange();
    });
    connect(ui_->ElasticityComboBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!arranging_)
            ElasticityComboBoxChange();
    });
    connect(ui_->ShowValuesCheckBox, &QCheckBox::toggled, this,
            &TComparisonForm::ShowValuesCheckBoxClick);
    for (QTableWidget* grid :
         {ui_->DataStringGrid, ui_->RecrStringGrid, ui_->ElasticStringGrid, ui_->DropStringGrid})
        connect(grid, &QTableWidget::currentCellChanged, this,
                [this, grid](int row, int, int previous, int) {
                    if (!arranging_ && row != previous)
                        GridSelectCell(grid, row);
                });
    connect(ui_->PageControl, &QTabWidget::currentChanged, this, [this](int index) {
        if (arranging_)
            return;
        QWidget* page = ui_->PageControl->widget(index);
        if (page == ui_->ResultTabSheet)
            ResultTabSheetShow();
        else if (page && page->isAncestorOf(SecondGrid()))
            RecruitementTabSheetShow();
    });
    connect(ui_->AnalyzeBitBtn, &QPushButton::clicked, this, &TComparisonForm::AnalyzeClick);
    ui_->CompareChart->SetMouseMoveHandler(
        [this](charting::ChartWidget&, const charting::ChartWidget::MouseArgs& args) {
            CompareChartMouseMove(args.position);
        });
    ui_->CompareChart->SetMouseDownHandler(
        [this](charting::ChartWidget& chart, const charting::ChartWidget::MouseArgs& args) {
            if (args.button != Qt::LeftButton)
                return;
            const charting::ChartWidget::PointHit hit = chart.PointAt(args.position);
            // Clicks on the highlight or beside the points change nothing.
            if (hit.series == points_)
                CompareChartClickSeries(int(points_->Points()[size_t(hit.index)].x) - 1);
        });
    ui_->HeaderPanel->installEventFilter(this);
    for (QLabel* label : ui_->HeaderPanel->findChildren<QLabel*>())
        label->installEventFilter(this);
}

void TComparisonForm::SetUpGraphChoices() {
    arranging_ = true;
    graphItems_ = GraphItems(
        CompareKind == ComparisonKind::Elasticity ? ComparisonKind::CounterMovement : CompareKind);
    ui_->SortComboBox->clear();
    for (const GraphItem& item : graphItems_)
        ui_->SortComboBox->addItem(Q(item.text));
    ui_->SortComboBox->setCurrentIndex(0);
    arranging_ = false;
}

void TComparisonForm::LayoutOfKind() {
    static const char* const types[] = {"Counter Movement", "Squat", "Drop", "Elasticity"};
    if (size_t(Code(CompareKind)) < std::size(types))
        ui_->TypeLabel->setText(types[Code(CompareKind)]);
    // Counter movement and squat comparisons show columns 15 to 18, so their result page
    // scrolls sideways.
    const bool wide =
        CompareKind == ComparisonKind::CounterMovement || CompareKind == ComparisonKind::Squat;
    ui_->DataStringGrid->setMinimumWidth(wide ? WideResultGrid : 0);
    if (CompareKind == ComparisonKind::Elasticity)
        ui_->CompareChart->Model().LeftAxis().SetTitle("Elasticity Percent %");
    ArrangePages();
}

void TComparisonForm::ArrangePages() {
    arranging_ = true;
    const bool elasticity = CompareKind == ComparisonKind::Elasticity;
    const auto remove = [this](QWidget* page) {
        const int index = ui_->PageControl->indexOf(page);
        if (index >= 0)
            ui_->PageControl->removeTab(index);
    };
    if (elasticity) {
        remove(ui_->ResultTabSheet);
        remove(ui_->RecruitementTabSheet);
        ui_->PageControl->setTabVisible(ui_->PageControl->indexOf(ui_->DropTabSheet), false);
    } else {
        remove(ui_->ElasticityTabSheet);
        ui_->PageControl->setTabVisible(ui_->PageControl->indexOf(ui_->RecruitementTabSheet),
                                        CompareKind != ComparisonKind::Drop);
        ui_->PageControl->setTabVisible(ui_->PageControl->indexOf(ui_->DropTabSheet),
                                        CompareKind == ComparisonKind::Drop);
    }
    ui_->SortComboBox->setVisible(!elasticity);
    ui_->ElasticityComboBox->setVisible(elasticity);
    ui_->SelectRadioGroup->setVisible(!elasticity);
    ui_->ElasticRadioGroup->setVisible(elasticity);
    for (int i = 0; i < ui_->PageControl->count(); ++i)
        if (ui_->PageControl->isTabVisible(i)) {
            ui_->PageControl->setCurrentIndex(i);
            break;
        }
    arranging_ = false;
}

RowHeading TComparisonForm::HeadingOf(const CKyvFBaseTest& test) const {
    RowHeading heading;
    heading.name = test.Name();
    if (const CKyvPerson* person = test.Person())
        heading.owner = person->FirstName() + " " + person->LastName();
    heading.created = CreatedText(test.Created());
    return heading;
}

void TComparisonForm::FillGrids() {
    arranging_ = true;
    const int rows = RowCount();
    // Every build starts on the first test, in every grid as in the header and the chart.
    const auto selectFirst = [](QTableWidget& grid) { grid.setCurrentCell(0, 0); };
    if (CompareKind == ComparisonKind::Elasticity) {
        SetColumns(*ui_->ElasticStringGrid, ElasticityCaptions(), ElasticityWidths);
        ui_->ElasticStringGrid->setRowCount(rows);
        GridFill fill(*ui_->ElasticStringGrid);
        for (int r = 0; r < rows; ++r)
            fill.SetRow(r, ElasticityCells(r, HeadingOf(*shown_.elasticityTests[size_t(r)]),
                                           shown_.results[size_t(r)]));
        fill.Finish();
        selectFirst(*ui_->ElasticStringGrid);
        arranging_ = false;
        return;
    }
    ui_->MaxFRLabel->setText(Q(MaxRateCaption(Settings::Instance().GetFRInterval())));
    SetColumns(*ui_->DataStringGrid, DataCaptions(CompareKind), DataWidths);
    SetColumns(*ui_->RecrStringGrid,
               RecruitmentCaptions(CompareKind, ui_->MaxFRLabel->text().toStdString()),
               RecruitmentWidths);
    SetColumns(*ui_->DropStringGrid, DropCaptions(), DropWidths);
    for (QTableWidget* grid : {ui_->DataStringGrid, ui_->RecrStringGrid, ui_->DropStringGrid})
        grid->setRowCount(rows);
    GridFill dataFill(*ui_->DataStringGrid);
    GridFill recruitment(*ui_->RecrStringGrid);
    GridFill drop(*ui_->DropStringGrid);
    for (int r = 0; r < rows; ++r) {
        const CKyvFTest& test = *shown_.jumpTests[size_t(r)];
        const RowHeading heading = HeadingOf(test);
        const ComparedValues& values = shown_.results[size_t(r)];
        const double baseline = test.Person() ? test.Person()->FlightContractionBaseline() : 0;
        dataFill.SetRow(r, DataCells(CompareKind, r, heading, values, baseline));
        recruitment.SetRow(r, RecruitmentCells(CompareKind, r, heading, values));
        if (CompareKind == ComparisonKind::Drop)
            drop.SetRow(r, DropCells(r, heading, values));
    }
    for (GridFill* fill : {&dataFill, &recruitment, &drop})
        fill->Finish();
    for (QTableWidget* grid : {ui_->DataStringGrid, ui_->RecrStringGrid, ui_->DropStringGrid})
        selectFirst(*grid);
    arranging_ = false;
}

GraphItem TComparisonForm::ChartedItem() const {
    if (CompareKind == ComparisonKind::Elasticity) {
        const std::vector<GraphItem> items = GraphItems(ComparisonKind::Elasticity);
        return items[size_t(std::clamp(ui_->ElasticityComboBox->currentIndex(), 0, 1))];
    }
    const int index = std::clamp(ui_->SortComboBox->currentIndex(), 0, int(graphItems_.size()) - 1);
    return graphItems_[size_t(index)];
}

void TComparisonForm::FillChart() {
    charting::Chart& chart = ui_->CompareChart->Model();
    points_->Clear();
    const int rows = RowCount();
    chart.BottomAxis().SetMinMax(0.5, rows + 0.5);
    const GraphItem item = ChartedItem();
    std::vector<double> ys;
    for (int i = 0; i < rows; ++i) {
        // A test without the value (no analysed jump) has no point; the others keep their places.
        const ComparedValues& values = shown_.results[size_t(i)];
        if (!values.Has(item.value))
            continue;
        // The chart holds single precision values.
        const double y = double(float(values[item.value]));
        points_->AddXY(i + 1, y, "", Qt::black);
        ys.push_back(y);
    }
    chart.LeftAxis().SetTitle(item.axisTitle);
    const AxisRange range = LeftAxisRange(ys, CompareKind == ComparisonKind::Elasticity);
    chart.LeftAxis().SetMinMax(range.minimum, range.maximum);
    ShowHighlight(ActiveGrid()->currentRow());
}

void TComparisonForm::ShowHighlight(int row) {
    highlight_->Clear();
    // Each point stands at its row's place, one up from the row.
    for (const charting::ChartPoint& point : points_->Points())
        if (point.x == row + 1) {
            highlight_->AddXY(point.x, point.y);
            return;
        }
}

void TComparisonForm::FillHeader() {
    QTableWidget* grid =
        CompareKind == ComparisonKind::Elasticity ? ui_->ElasticStringGrid : ui_->DataStringGrid;
    const QTableWidgetItem* first = grid->item(0, 1);
    ui_->AnalysisItemLabel->setText(first ? first->text() : QString());
    ui_->NumberOfItemsLabel->setText(QString::number(RowCount()));
    // A creation time later than now never counts as the oldest.
    classlib::DateTime oldest = classlib::Now();
    classlib::DateTime youngest = 0;
    for (int r = 0; r < RowCount(); ++r) {
        const CKyvFBaseTest* test = TestOfRow(r);
        oldest = std::min(oldest, test->Created());
        youngest = std::max(youngest, test->Created());
    }
    ui_->OldestCreatedLabel->setText(Q(CreatedText(oldest)));
    ui_->YoungestCreatedLabel->setText(Q(CreatedText(youngest)));
}

CKyvFBaseTest* TComparisonForm::TestOfRow(int row) const {
    if (row < 0 || row >= RowCount())
        return nullptr;
    if (CompareKind == ComparisonKind::Elasticity)
        return shown_.elasticityTests[size_t(row)];
    return shown_.jumpTests[size_t(row)];
}

QTableWidget* TComparisonForm::SecondGrid() const {
    return CompareKind == ComparisonKind::Drop ? ui_->DropStringGrid : ui_->RecrStringGrid;
}

QTableWidget* TComparisonForm::ActiveGrid() const {
    if (CompareKind == ComparisonKind::Elasticity)
        return ui_->ElasticStringGrid;
    return ui_->PageControl->currentWidget() == ui_->ResultTabSheet ? ui_->DataStringGrid
                                                                    : SecondGrid();
}

void TComparisonForm::SortComboBoxChange() {
    FillChart();
}

void TComparisonForm::ElasticityComboBoxChange() {
    FillChart();
}

void TComparisonForm::ShowValuesCheckBoxClick() {
    points_->SetMarksVisible(ui_->ShowValuesCheckBox->isChecked());
}

void TComparisonForm::GridSelectCell(QTableWidget* grid, int row) {
    ShowHighlight(row);
    if (const QTableWidgetItem* name = grid->item(row, 1))
        ui_->AnalysisItemLabel->setText(name->text());
}

void TComparisonForm::CompareChartClickSeries(int row) {
    if (row < 0 || row >= RowCount())
        return;
    ShowHighlight(row);
    if (CompareKind == ComparisonKind::Elasticity) {
        ui_->ElasticStringGrid->setCurrentCell(row, 0);
        return;
    }
    ui_->DataStringGrid->setCurrentCell(row, 0);
    SecondGrid()->setCurrentCell(row, 0);
}

void TComparisonForm::CompareChartMouseMove(const QPoint& position) {
    const charting::ChartWidget::Values values = ui_->CompareChart->ValueAt(position);
    const charting::Axis& left = ui_->CompareChart->Model().LeftAxis();
    ValuesLabel->setText(
        Q(TipText(values.left, values.x, left.Maximum() - left.Minimum(), ChartedItem().unit)));
    ValuesLabel->adjustSize();
    const int width = ValuesLabel->width();
    const int x = position.x() + width + 15 < ui_->CompareChart->width()
                      ? position.x() + 15
                      : ui_->CompareChart->width() - width;
    ValuesLabel->move(x, position.y() + 10);
    ValuesLabel->show();
    ValuesLabel->raise();
}

void TComparisonForm::ResultTabSheetShow() {
    const int second = SecondGrid()->currentRow();
    if (second >= 0 && second != ui_->DataStringGrid->currentRow())
        ui_->DataStringGrid->setCurrentCell(second, 0);
}

void TComparisonForm::RecruitementTabSheetShow() {
    const int row = ui_->DataStringGrid->currentRow();
    if (row >= 0 && row != SecondGrid()->currentRow())
        SecondGrid()->setCurrentCell(row, 0);
}

void TComparisonForm::AnalyzeClick() {
    CKyvFBaseTest* test = TestOfRow(ActiveGrid()->currentRow());
    if (!test)
        return;
    // Opening the analysis replaces the controller while this click still runs; the view must
    // outlive it.
    if (Controller)
        Controller->KeepView = true;
    if (CaKyvMainForm* main = MainForm())
        main->AnalyseTest(test);
}

void TComparisonForm::HeaderPanelClick() {
    ui_->HeaderPanel->setFocus();
}

bool TComparisonForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress &&
        (watched == ui_->HeaderPanel ||
         ui_->HeaderPanel->isAncestorOf(qobject_cast<QWidget*>(watched))))
        HeaderPanelClick();
    return QWidget::eventFilter(watched, event);
}

void TComparisonForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    ui_->HeaderPanel->setFocus();
}

std::string TComparisonForm::GetExportText() {
    std::string text;
    if (CompareKind == ComparisonKind::Elasticity)
        text = ExportText(ComparisonKind::Elasticity, CellsOf(*ui_->ElasticStringGrid), {}, {});
    else
        text = ExportText(CompareKind, CellsOf(*ui_->DataStringGrid), CellsOf(*SecondGrid()),
                          ui_->MaxFRLabel->text().toStdString());
    classlib::CopyToClipboard(text);
    return text;
}

void TComparisonForm::PrintReport(int preview) {
    // The preview is modal: nothing can change or destroy this view while the report is shown.
    if (CompareKind == ComparisonKind::Elasticity) {
        TElasticComparisonReportForm report(this, *this);
        views::PrintOrPreview(report, preview);
        return;
    }
    std::unique_ptr<TComparisonReportForm> report;
    if (CompareKind == ComparisonKind::Drop)
        report = std::make_unique<TDropComparisonReportForm>(this, *this);
    else
        report = std::make_unique<TStandardComparisonReportForm>(this, *this);
    views::PrintOrPreview(*report, preview);
}

} // namespace comparison
