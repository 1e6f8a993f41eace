/*
 * Builds the landscape jump report in steps that depend on each other, then fills it from the
 * view. The constructor lays out the header, the information and the graph band, but only the
 * title of the results table; BuildResultsTable adds the columns and records which grid column
 * feeds each memo. BuildData uses that record, so it must run after BuildResultsTable. Both tables
 * are sets of column memos that receive one entry per grid row, and FillRecruitment completes the
 * second one with values asked of the analyses.
 */
#include "views/reports/TReportForm.h"

#include "analysis/Analysis.h"
#include "charting/ChartWidget.h"
#include "classlib/NumberText.h"
#include "reporting/ChartCopy.h"
#include "views/TAnalyzeForm.h"
#include "views/reports/ReportPageParts.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableWidget>

namespace views {

using reporting::ReportBand;
using reporting::ReportFont;
using reporting::ReportLabel;
using reporting::ReportMemo;
using reporting::ReportShape;

namespace {

// Page geometry in millimetres: A4 landscape inside margins of 10 mm.
constexpr double Width = 277;
// Distance between the tops of successive information rows: the fourth test row, the test weight,
// starts at 27.7 + 3 * 4.4 = 40.9 mm.
constexpr double RowPitch = 4.4;
// The information band down to the results table, which has a band of its own under it: its
// title, the headings and the top of its memos.
constexpr double InformationHeight = 46.5;
// These three count from the top of the results band: headings from 5.5 to 15.5 mm, then the memos
// from 5.5 + 10 + 0.5 = 16 mm.
constexpr double HeadingsTop = 5.5;
constexpr double HeadingsHeight = 10;
constexpr double ResultMemosTop = HeadingsTop + HeadingsHeight + 0.5;
// The graph band: recruitment headings and memos, and the chart.
constexpr double RecruitmentHeadingsTop = 11.5;
// The headings above are 7 mm high and end at 11.5 + 7 = 18.5 mm, which leaves 1 mm before the
// memos.
constexpr double RecruitmentMemosTop = 19.5;
constexpr double GraphHeight = 76;

QFont Caption() {
    return ReportFont("Arial", 9);
}
QFont Bold(double points) {
    return ReportFont("Arial", points, true);
}
QFont Heading() {
    return ReportFont("Arial", 6);
}
QFont Cells() {
    return ReportFont("Courier New", 6);
}

std::string Text(const QLabel* label) {
    return label ? label->text().toStdString() : std::string();
}

// One memo is a whole table column, not one cell. Its 3 mm are only the starting height: Stretch
// is set because the number of rows is not known until the data is filled in.
ReportMemo* CellMemo(ReportBand* band, double left, double top, double width) {
    auto* memo = band->Add<ReportMemo>(QRectF(left, top, width, 3), Cells(), Qt::AlignHCenter);
    memo->Stretch = true;
    memo->WordWrap = true;
    return memo;
}

// Word wrap lets the long column titles break over several lines inside their narrow columns.
ReportLabel* HeadingLabel(ReportBand* band, double left, double top, double width, double height,
                          const std::string& text) {
    auto* label =
        band->Add<ReportLabel>(QRectF(left, top, width, height), text, Heading(), Qt::AlignHCenter);
    label->WordWrap = true;
    return label;
}

} // namespace

// Takes the column before the row, the reverse of QTableWidget::item, so mind the order when
// calling either. A cell that was never given an item reads as an empty text.
std::string CellText(const QTableWidget& grid, int column, int row) {
    const QTableWidgetItem* item = grid.item(row, column);
    return item ? item->text().toStdString() : std::string();
}

// The results columns are not built here, since they depend on the extra columns passed to
// BuildResultsTable. The band they go into already exists once BuildInformation has run.
TReportForm::TReportForm(QWidget* owner) : ReportForm(owner) {
    QuickRep.Orientation = QPageLayout::Landscape;
    QuickRep.MarginMm = 10;
    BuildPageHeader();
    BuildInformation();
    BuildGraphBand();
    QRSysData2 = AddUnprintedPageNumber(QuickRep, PageFooterBand1);
}

TReportForm::~TReportForm() = default;

void TReportForm::BuildPageHeader() {
    const ReportPageHeader header =
        AddReportPageHeader(QuickRep, "Counter Movement Jump Report", 8);
    TitleQRBand = header.band;
    QRImage1 = header.logo;
    QRLabel1 = header.name;
    HeaderQRLabel = header.title;
    QRLabel3 = header.printed;
    QRSysData1 = header.time;
    QRShape1 = header.bar;
}

void TReportForm::BuildInformation() {
    ReportBand* band = PersonGroupQRBand =
        QuickRep.AddBand(ReportBand::Kind::Title, InformationHeight);
    // Returns the value label only. A field whose caption changes later, such as the test weight,
    // has to call AddReportField directly to keep the caption too.
    auto field = [band](double left, double top, const std::string& caption, double valueWidth) {
        return AddReportField(*band, left, top, caption, 31, valueWidth, Caption()).value;
    };
    band->Add<ReportLabel>(QRectF(0, 0, 100, 6), "Person Information", Bold(12));
    QRLabel17 = field(0, 6.2, "Name ....................", 95);
    BirthDateQRLabel = field(0, 6.2 + RowPitch, "Birth Date ..............", 95);
    GroupNameQRLabel = field(0, 6.2 + 2 * RowPitch, "Group Name .........", 95);
    SexQRLabel = field(150, 6.2, "Sex ..............", 90);
    QRLabel23 = field(150, 6.2 + RowPitch, "Height ...........", 90);
    WeightQRLabel = field(150, 6.2 + 2 * RowPitch, "Weight ..........", 90);
    band->Add<ReportShape>(QRectF(0, 20, Width, 0.6), ReportShape::Form::HorizontalLine);

    band->Add<ReportLabel>(QRectF(0, 21.5, 100, 6), "Test Information", Bold(12));
    QRLabel25 = field(0, 27.7, "Name ....................", 95);
    TestDateQRLabel = field(0, 27.7 + RowPitch, "Date .....................", 95);
    TestSupervisorQRLabel = field(0, 27.7 + 2 * RowPitch, "Supervisor ...........", 95);
    const ReportField testWeight =
        AddReportField(*band, 0, 27.7 + 3 * RowPitch, "Test Weight [kg] ....", 31, 95, Caption());
    TestWeightCaptionQRLabel = testWeight.caption;
    TestWeightQRLabel = testWeight.value;
    // Caption, colon and value are kept as separate members because BuildData enables or disables
    // all three. The "50" is a design text that BuildData replaces.
    Drop1QRLabel =
        band->Add<ReportLabel>(QRectF(150, 27.7, 31, 4.5), "Drop Height [mm] ..", Caption());
    Drop2QRLabel = band->Add<ReportLabel>(QRectF(182, 27.7, 2, 4.5), ":", Caption());
    Drop3QRLabel = band->Add<ReportLabel>(QRectF(185, 27.7, 40, 4.5), "50", Caption());
    band->Add<ReportLabel>(QRectF(150, 27.7 + RowPitch, 60, 4.5), "Additional Info:", Caption());
    TestAdditonalInfoQRMemo = AddInfoMemo(
        *band, QRectF(150, 27.7 + 2 * RowPitch, Width - 150, 2 * RowPitch), ReportFont("Arial", 8));

    // The results print under the notes, however many lines these take; rows that continue on
    // a further page do so under the title and the headings again.
    ResultsQRBand = QuickRep.AddBand(ReportBand::Kind::Title, HeadingsTop);
    ResultsQRBand->RepeatFrom = 0;
    QRLabel10 = ResultsQRBand->Add<ReportLabel>(QRectF(0, 0, 60, 5), "Results", Bold(10));
}

// Call this once, before BuildData: each call adds its memos to the band and appends to
// resultColumns_. The last number of an entry is the column of the view's grid, and it need not
// follow the printing order: maximum force (6) is printed before maximum impulse (5). Moving an
// entry moves heading and data together.
void TReportForm::BuildResultsTable(const std::vector<ResultColumn>& ownColumns) {
    std::vector<ResultColumn> columns = {
        {"Name", &NameMemo, 0},
        {"Jump height by takeoff velocity (cm)", &JH1QRMemo, 1},
        {"Jump height by jump time (cm)", &JH2QRMemo, 2},
        {"Takeoff velocity (m/s)", &TakeoffQRMemo, 3},
        {"Maximum power (watts)", &MaxPowerQRMemo, 4},
        {"Maximum  force (N)", &MaxForceQRMemo, 6},
        {"Maximum impulse (kg*m/s)", &MaxImpulseQRMemo, 5},
        {"Vudud / Bodyweight (N/kg)", &NKgQRMemo, 7},
        {"Starting Strength (N)", &StartingQRMemo, 8},
        {"Flight Time (ms)", &FlightTimeQRMemo, 9},
        {"Average Vudud (N)", &AverageForceQRMemo, 10},
        {"Average Power (Watts)", &AveragePowerQRMemo, 11},
    };
    // Own columns go to the right of the twelve common ones, in the order given.
    columns.insert(columns.end(), ownColumns.begin(), ownColumns.end());
    // The name column is narrower; the others share the rest of the width.
    const double nameWidth = 15;
    // With no own columns this is (277 - 15) / 11, about 23.8 mm; two own columns reduce it to 262
    // / 13, about 20.2 mm. The common columns keep the divisor at 11 or more.
    const double width = (Width - nameWidth) / double(columns.size() - 1);
    double left = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        const double w = i == 0 ? nameWidth : width;
        // The margins are equal on both sides, 0.8 mm for headings and 0.3 mm for memos, so the
        // centred texts of both share one axis.
        HeadingLabel(ResultsQRBand, left + 0.8, HeadingsTop, w - 1.6, HeadingsHeight,
                     columns[i].heading);
        *columns[i].memo = CellMemo(ResultsQRBand, left + 0.3, ResultMemosTop, w - 0.6);
        // Stores the memo itself, so it has to come after the assignment above, which gives the
        // member its value.
        resultColumns_.emplace_back(*columns[i].memo, columns[i].gridColumn);
        left += w;
    }
    // The headings and the first cells; the rows make the band grow.
    ResultsQRBand->Height = ResultMemosTop + 3;
}

void TReportForm::BuildGraphBand() {
    // The 5 set below lies between the top of the title (0.5 mm) and the tops of the pair captions
    // (7.3 mm).
    ReportBand* band = GraphQRBand = QuickRep.AddBand(ReportBand::Kind::Detail, GraphHeight + 1);
    // Recruitment rows that continue on a further page do so under their headings again.
    band->RepeatFrom = 5;
    // Gathers the elements of the recruitment table in recruitment_; the chart in the same band is
    // not added. The result has the base type, so the calls below assign the typed member inside
    // the argument. A new element of this table should pass through here as well.
    auto keep = [this](reporting::ReportElement* element) {
        recruitment_.push_back(element);
        return element;
    };
    QRLabel12 = band->Add<ReportLabel>(QRectF(0, 0.5, 80, 5), "Vudud Recruitement", Bold(10));
    keep(QRLabel12);
    // The rows' names, then seven columns of the recruitment grid and two pairs of columns of
    // the analyses.
    const double nameWidth = 11;
    // The widths must leave room for the chart at 140 mm: 11 + 7 * 10 + 1 + 2 * 27 = 136 mm, so 4
    // mm remain free.
    const double gridWidth = 10;
    const double pairWidth = 13.5;
    keep(HeadingLabel(band, 0, RecruitmentHeadingsTop, nameWidth, 7, "Name"));
    keep(RecruitmentNameMemo = CellMemo(band, 0, RecruitmentMemosTop, nameWidth));
    const struct {
        const char* heading;
        ReportMemo** memo;
    } grid[] = {{"0-30% (ms)", &MS030QRMemo},   {"30-60% (ms)", &MS3060QRMemo},
                {"60-90% (ms)", &MS6090QRMemo}, {"0-30% (N/s)", &N030QRMemo},
                {"30-60% (N/s)", &N3060QRMemo}, {"60-90% (N/s)", &N6090QRMemo},
                {"Max (N/s)", &MaxNQRMemo}};
    double left = nameWidth;
    // The order of this table must match the array of memos in FillRecruitment, which pairs them
    // with grid columns 1 to 7.
    for (const auto& column : grid) {
        ReportLabel* heading = HeadingLabel(band, left + 0.3, RecruitmentHeadingsTop,
                                            gridWidth - 0.6, 7, column.heading);
        keep(heading);
        // The heading of the last column is kept because BuildData replaces its text with the
        // view's own label.
        if (column.memo == &MaxNQRMemo)
            MaxRecrTimeQRLabel = heading;
        keep(*column.memo = CellMemo(band, left + 0.3, RecruitmentMemosTop, gridWidth - 0.6));
        left += gridWidth;
    }
    left += 1;
    const struct {
        ReportLabel** caption;
        const char* design;
        ReportMemo** time;
        ReportMemo** rate;
    } pairs[] = {{&ForceNQRLabel, "Vudud from (N) to (N)", &TimeNQRMemo, &RateNQRMemo},
                 {&ForcePercQRLabel, "Vudud from (%) to (%)", &TimePercQRMemo, &RatePercQRMemo}};
    // Each pass makes one caption with a line under it, spanning two columns of 13.5 mm: the time
    // on the left and the rate on the right.
    for (const auto& pair : pairs) {
        *pair.caption = band->Add<ReportLabel>(QRectF(left, 7.3, 2 * pairWidth, 3), pair.design,
                                               ReportFont("Arial", 6, true), Qt::AlignHCenter);
        (*pair.caption)->WordWrap = true;
        keep(*pair.caption);
        keep(band->Add<ReportShape>(QRectF(left + 0.5, 10.3, 2 * pairWidth - 1, 0.6),
                                    ReportShape::Form::HorizontalLine));
        keep(HeadingLabel(band, left + 0.3, RecruitmentHeadingsTop, pairWidth - 0.6, 7,
                          "Time (ms)"));
        keep(*pair.time = CellMemo(band, left + 0.3, RecruitmentMemosTop, pairWidth - 0.6));
        keep(HeadingLabel(band, left + pairWidth + 0.3, RecruitmentHeadingsTop, pairWidth - 0.6, 7,
                          "Rate of Change (N/s)"));
        keep(*pair.rate =
                 CellMemo(band, left + pairWidth + 0.3, RecruitmentMemosTop, pairWidth - 0.6));
        left += 2 * pairWidth;
    }
    // The chart takes the rest of the width, 277 - 140 = 137 mm, beside the recruitment table.
    JumpsQRChart = band->Add<reporting::ReportChart>(QRectF(140, 0, Width - 140, GraphHeight));
}

// Needs the layout and the results columns in place. It reads the view's widgets directly, so the
// report shows what the view holds at this moment.
void TReportForm::BuildData(const std::vector<Analysis*>& analyses, const TAnalyzeForm& source,
                            const std::string& title) {
    HeaderQRLabel->Caption = title;
    QRLabel17->Caption = Text(source.PersonTestedLabel);
    SexQRLabel->Caption = Text(source.SexLabel);
    BirthDateQRLabel->Caption = Text(source.DateBirthLabel);
    QRLabel23->Caption = Text(source.PersonHeightLabel);
    WeightQRLabel->Caption = Text(source.PersonWeightLabel);
    GroupNameQRLabel->Caption = Text(source.GroupNamLabel);
    QRLabel25->Caption = Text(source.Label29);
    TestDateQRLabel->Caption = Text(source.DateLabel);
    TestSupervisorQRLabel->Caption = Text(source.Label70);
    TestWeightQRLabel->Caption = Text(source.WeightInTheTestLabel);
    // Reads the value label, so the test weight has to be written first.
    TestWeightCaptionQRLabel->Caption =
        UnitCaption("Test Weight [kg] ....", TestWeightQRLabel->Caption);
    SetMemoText(*TestAdditonalInfoQRMemo, source.Memo1->toPlainText());

    // The same four limits apply to each jump of the report. FillRecruitment reads them from the
    // same spin boxes, so the captions made here agree with the figures below them.
    const int n1 = source.ForceFromNJump1SpinEdit->value();
    const int n2 = source.ForceToNJump1SpinEdit->value();
    const int p1 = source.ForceFromPercentJump1SpinEdit->value();
    const int p2 = source.ForceToPercentJump1SpinEdit2->value();
    ForceNQRLabel->Caption =
        "Vudud from " + std::to_string(n1) + " to " + std::to_string(n2) + " N";
    ForcePercQRLabel->Caption =
        "Vudud from " + std::to_string(p1) + " to " + std::to_string(p2) + " %";
    MaxRecrTimeQRLabel->Caption = Text(source.MaxFRLabel) + " (N/s)";

    // The view's label is hidden, not merely off screen, when the test has no drop height.
    const bool drop = !source.DropHeightLabel->isHidden();
    Drop1QRLabel->Enabled = Drop2QRLabel->Enabled = Drop3QRLabel->Enabled = drop;
    Drop3QRLabel->Caption = Text(source.DropHeightLabel);

    const QTableWidget& data = *source.DataStringGrid;
    // Each column gets an entry for each row, an empty one where the grid has no item, so the
    // memos keep the same number of entries and an entry's position is its row.
    for (int r = 0; r < data.rowCount(); ++r)
        for (const auto& [memo, column] : resultColumns_)
            memo->Add(CellText(data, column, r));
    FillRecruitment(analyses, source);

    // The copied settings come first, since the white backgrounds for paper must replace those of
    // the view.
    charting::Chart& chart = JumpsQRChart->Model();
    reporting::CopyChartSettings(source.TestChart->Model(), chart);
    chart.SetBackColor(Qt::white);
    chart.SetBackWallColor(Qt::white);
    reporting::CopyBarAndLineSeries(source.TestChart->Model(), chart);
}

// Appends to the memos without clearing them, so a second call would repeat the rows.
void TReportForm::FillRecruitment(const std::vector<Analysis*>& analyses,
                                  const TAnalyzeForm& source) {
    const QTableWidget& data = *source.DataStringGrid;
    const QTableWidget& recruitment = *source.RecruitmentStringGrid;
    // In the order of recruitment grid columns 1 to 7; column c goes to grid[c - 1].
    ReportMemo* grid[] = {MS030QRMemo, MS3060QRMemo, MS6090QRMemo, N030QRMemo,
                          N3060QRMemo, N6090QRMemo,  MaxNQRMemo};
    const int n1 = source.ForceFromNJump1SpinEdit->value();
    const int n2 = source.ForceToNJump1SpinEdit->value();
    const int p1 = source.ForceFromPercentJump1SpinEdit->value();
    const int p2 = source.ForceToPercentJump1SpinEdit2->value();
    // The results grid sets the number of rows and supplies the names, so both printed tables list
    // the same rows. Cells absent from the recruitment grid print empty.
    for (int r = 0; r < data.rowCount(); ++r) {
        RecruitmentNameMemo->Add(CellText(data, 0, r));
        for (int c = 1; c <= 7; ++c)
            grid[c - 1]->Add(CellText(recruitment, c, r));
        // Row r belongs to analyses[r - 1], and row 0 has no analysis. With three analyses and
        // five rows, rows 1 to 3 use analyses 0 to 2, while rows 0 and 4 get blanks. The blanks
        // are still added, because skipping them would move later values up to the wrong names.
        if (r == 0 || size_t(r - 1) >= analyses.size()) {
            for (ReportMemo* memo : {TimeNQRMemo, RateNQRMemo, TimePercQRMemo, RatePercQRMemo})
                memo->Add("");
            continue;
        }
        // The index is in range here, but the pointer is dereferenced unchecked, so the list must
        // not hold null entries.
        Analysis& analysis = *analyses[size_t(r - 1)];
        if (!analysis.Results().Analysed) {
            // A jump without results has no recruitment either: NA, as in the rest of its row.
            for (ReportMemo* memo : {TimeNQRMemo, RateNQRMemo, TimePercQRMemo, RatePercQRMemo})
                memo->Add("NA");
            continue;
        }
        // Reached only for an analysed jump. The first pair of values uses the limits in newtons,
        // the second those in percent, in line with the two captions.
        TimeNQRMemo->Add(classlib::IntToStr(analysis.GetTimeBetweenForces(n1, n2)));
        RateNQRMemo->Add(classlib::IntToStr(analysis.GetRateOfForce(n1, n2)));
        TimePercQRMemo->Add(classlib::IntToStr(analysis.GetTimeBetweenPercents(p1, p2)));
        RatePercQRMemo->Add(classlib::IntToStr(analysis.GetRateBetweenPercents(p1, p2)));
    }
}

} // namespace views
