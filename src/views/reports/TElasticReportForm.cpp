/*
 * Lays out the elasticity report and then fills it from the view. The owner-only constructor adds
 * the bands from top to bottom and stores pointers to their elements; the constructor with a
 * source delegates to it and then calls BuildData, which writes through those pointers. The
 * results have a band apart from the information, so notes that grow push them down. Texts and
 * chart are copied during construction, with no later reading of the view in this code.
 */
#include "views/reports/TElasticReportForm.h"

#include "charting/ChartWidget.h"
#include "reporting/ChartCopy.h"
#include "views/TElasticAnalyzeForm.h"
#include "views/reports/ReportPageParts.h"
#include "views/reports/TReportForm.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QPlainTextEdit>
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
// Four test rows start at 27.7, 32.1, 36.5 and 40.9 mm, and the last ends at 45.4 mm, inside the
// information band's 47.5 mm.
constexpr double RowPitch = 4.4;
// The information band down to the results, which have a band of their own under it: the
// title, the headings, the two rows and the elasticity row under a line.
constexpr double InformationHeight = 47.5;
// These positions count from the top of the results band and build on one another, so a change to
// one moves what lies below it. The rows start at 14.5 mm, the line lies at 22.8 mm, the
// elasticity texts start at 24 mm, and the band is 30 mm high.
constexpr double HeadingsTop = 5.5;
constexpr double HeadingsHeight = 8.5;
constexpr double RowsTop = HeadingsTop + HeadingsHeight + 0.5;
constexpr double RowsHeight = 8;
constexpr double ElasticityLine = RowsTop + RowsHeight + 0.3;
constexpr double ElasticityTop = ElasticityLine + 1.2;
// The name column takes 25 mm and the seven value columns share the other 252 mm, 36 mm each.
constexpr double NameWidth = 25;
constexpr double ColumnWidth = (Width - NameWidth) / 7;
// The chart across the middle of the page, under the information.
constexpr double ChartWidth = 200;
// The chart's band adds 2 mm to this, so it is 86 mm high and may shrink to 58 mm.
constexpr double ChartHeight = 84;

QFont Caption() {
    return ReportFont("Arial", 9);
}
QFont Cells() {
    return ReportFont("Arial", 8);
}

// A label the view has not created gives an empty text.
std::string Text(const QLabel* label) {
    return label ? label->text().toStdString() : std::string();
}

// Column 0 holds the names and has its own width, so the even steps begin at column 1: column 1
// starts at 25 mm, column 2 at 61 mm, and column 7 at 241 mm, ending at the right margin of 277
// mm.
double ColumnLeft(int column) {
    return column == 0 ? 0 : NameWidth + (column - 1) * ColumnWidth;
}
double ColumnWidthOf(int column) {
    return column == 0 ? NameWidth : ColumnWidth;
}

} // namespace

TElasticReportForm::TElasticReportForm(QWidget* owner) : ReportForm(owner) {
    // Width is a constant that assumes this orientation and margin: 297 mm less twice 10 mm is 277
    // mm. Changing either setting means changing Width too.
    QuickRep.Orientation = QPageLayout::Landscape;
    QuickRep.MarginMm = 10;
    const ReportPageHeader header = AddReportPageHeader(QuickRep, "Elasticity Test Report", 8);
    TitleQRBand = header.band;
    QRImage1 = header.logo;
    QRLabel1 = header.name;
    HeaderQRLabel = header.title;
    QRLabel3 = header.printed;
    QRSysData1 = header.time;
    QRShape1 = header.bar;
    BuildInformation();
    GraphQRBand = QuickRep.AddBand(ReportBand::Kind::Detail, ChartHeight + 2);
    // Longer notes shorten the chart, which stays on the page of the results down to two thirds
    // of its height.
    GraphQRBand->MinHeight = ChartHeight * 2 / 3 + 2;
    JumpsQRChart = GraphQRBand->Add<reporting::ReportChart>(
        QRectF((Width - ChartWidth) / 2, 1, ChartWidth, ChartHeight));
    QRSysData2 = AddUnprintedPageNumber(QuickRep, PageFooterBand1);
}

// The delegated constructor must finish first, because BuildData writes through element pointers
// that are null until the layout exists.
TElasticReportForm::TElasticReportForm(QWidget* owner, const TElasticAnalyzeForm& source,
                                       const std::string& title)
    : TElasticReportForm(owner) {
    BuildData(source, title);
}

TElasticReportForm::~TElasticReportForm() = default;

void TElasticReportForm::BuildInformation() {
    ReportBand* band = PersonGroupQRBand =
        QuickRep.AddBand(ReportBand::Kind::Title, InformationHeight);
    // The band pointer is captured by value, so these fields stay on the information band even
    // though the variable is pointed at the results band further down. The values of the left
    // column end at 130 mm, short of the right column's start at 150 mm.
    auto field = [band](double left, double top, const std::string& caption, double valueWidth) {
        return AddReportField(*band, left, top, caption, 31, valueWidth, Caption()).value;
    };
    band->Add<ReportLabel>(QRectF(0, 0, 100, 6), "Person Information",
                           ReportFont("Arial", 12, true));
    QRLabel17 = field(0, 6.2, "Name ....................", 95);
    BirthDateQRLabel = field(0, 6.2 + RowPitch, "Birth Date ..............", 95);
    GroupNameQRLabel = field(0, 6.2 + 2 * RowPitch, "Group Name .........", 95);
    SexQRLabel = field(150, 6.2, "Sex ..............", 90);
    QRLabel23 = field(150, 6.2 + RowPitch, "Height ...........", 90);
    WeightQRLabel = field(150, 6.2 + 2 * RowPitch, "Weight ..........", 90);
    band->Add<ReportShape>(QRectF(0, 20, Width, 0.6), ReportShape::Form::HorizontalLine);

    band->Add<ReportLabel>(QRectF(0, 21.5, 100, 6), "Test Information",
                           ReportFont("Arial", 12, true));
    QRLabel25 = field(0, 27.7, "Name ....................", 95);
    TestDateQRLabel = field(0, 27.7 + RowPitch, "Date .....................", 95);
    TestSupervisorQRLabel = field(0, 27.7 + 2 * RowPitch, "Supervisor ...........", 95);
    // This field is added without the helper because its caption must be kept as well: BuildData
    // rewrites it to suit the unit of the value.
    const ReportField testWeight =
        AddReportField(*band, 0, 27.7 + 3 * RowPitch, "Test Weight [kg] ....", 31, 95, Caption());
    TestWeightCaptionQRLabel = testWeight.caption;
    TestWeightQRLabel = testWeight.value;
    band->Add<ReportLabel>(QRectF(150, 27.7, 60, 4.5), "Additional Info:", Caption());
    TestAdditonalInfoQRMemo = AddInfoMemo(
        *band, QRectF(150, 27.7 + RowPitch, Width - 150, 3 * RowPitch), ReportFont("Arial", 8));

    // The results print under the notes, however many lines these take.
    band = ResultsQRBand = QuickRep.AddBand(ReportBand::Kind::Title, ElasticityTop + 6);
    QRLabel10 =
        band->Add<ReportLabel>(QRectF(0, 0, 60, 5), "Results", ReportFont("Arial", 10, true));
    SelectionQRLabel =
        band->Add<ReportLabel>(QRectF(Width - 120, 0, 120, 5), "Jumps selected by Takeoff Velocity",
                               Caption(), Qt::AlignRight);

    // The table pairs each heading with the address of the member that will hold its memo, so one
    // loop can create the columns and set the members. The order here is the printed order from
    // left to right.
    const struct {
        const char* heading;
        ReportMemo** memo;
    } columns[] = {
        {"Name", &NameMemo},
        {"Jump height by takeoff velocity (cm)", &JH1QRMemo},
        {"Jump height by jump time (cm)", &JH2QRMemo},
        {"Takeoff velocity (m/s)", &TakeoffQRMemo},
        {"Maximum power (watts)", &MaxPowerQRMemo},
        {"Maximum force (N)", &MaxForceQRMemo},
        {"Maximum impulse (kg*m/s)", &MaxImpulseQRMemo},
        {"Vudud / Bodyweight (N/kg)", &NKgQRMemo},
    };
    for (int c = 0; c < 8; ++c) {
        const double left = ColumnLeft(c);
        const double width = ColumnWidthOf(c);
        auto* heading = band->Add<ReportLabel>(
            QRectF(left + 1, HeadingsTop, width - 2, HeadingsHeight), columns[c].heading,
            ReportFont("Arial", 8, true), Qt::AlignHCenter);
        // The longer headings do not fit on one line of a 36 mm column.
        heading->WordWrap = true;
        if (c == 0)
            Jump1QRLabel = heading;
        *columns[c].memo = band->Add<ReportMemo>(QRectF(left + 0.5, RowsTop, width - 1, RowsHeight),
                                                 Cells(), Qt::AlignHCenter);
    }
    // The shape is 0.6 mm high and starts 0.3 mm higher, which centres the line on ElasticityLine.
    band->Add<ReportShape>(QRectF(0, ElasticityLine - 0.3, Width, 0.6),
                           ReportShape::Form::HorizontalLine);
    QRLabel4 =
        band->Add<ReportLabel>(QRectF(0.5, ElasticityTop, NameWidth - 1, 4.5), "Elasticity %",
                               ReportFont("Arial", 8, true), Qt::AlignHCenter);
    // The two percentages stand under the two jump height columns they belong to, so they use the
    // left edges of columns 1 and 2.
    Elastic1QRLabel =
        band->Add<ReportLabel>(QRectF(ColumnLeft(1) + 0.5, ElasticityTop, ColumnWidth - 1, 4.5), "",
                               Cells(), Qt::AlignHCenter);
    Elastic2QRLabel =
        band->Add<ReportLabel>(QRectF(ColumnLeft(2) + 0.5, ElasticityTop, ColumnWidth - 1, 4.5), "",
                               Cells(), Qt::AlignHCenter);
}

// Meant to run once for each report: the result memos are appended to, so a second run would add
// the two jumps again under the first ones.
void TElasticReportForm::BuildData(const TElasticAnalyzeForm& source, const std::string& title) {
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
    // The value is set before its caption, since UnitCaption reads the unit from the value just
    // stored.
    TestWeightQRLabel->Caption = Text(source.WeightInTheTestLabel);
    TestWeightCaptionQRLabel->Caption =
        UnitCaption("Test Weight [kg] ....", TestWeightQRLabel->Caption);
    SetMemoText(*TestAdditonalInfoQRMemo, source.Memo1->toPlainText());

    // The cells are addressed by column first and then row. Rows 0 and 1 hold the two jumps and
    // row 3 the percentages; row 2 is not read.
    const QTableWidget& data = *source.DataStringGrid;
    // The elasticity percentages by take-off velocity and by flight time.
    Elastic1QRLabel->Caption = CellText(data, 1, 3);
    Elastic2QRLabel->Caption = CellText(data, 2, 3);
    // Any checked id other than 0 gives the flight time text, as does -1, which Qt returns when no
    // button is checked.
    SelectionQRLabel->Caption = source.BestRadioGroup->checkedId() == 0
                                    ? "Jumps selected by Takeoff Velocity"
                                    : "Jumps selected by Flight Time";
    // The grid's column of each memo: maximum force is column 6, maximum impulse column 5.
    const std::pair<ReportMemo*, int> columns[] = {
        {NameMemo, 0},       {JH1QRMemo, 1},      {JH2QRMemo, 2},        {TakeoffQRMemo, 3},
        {MaxPowerQRMemo, 4}, {MaxForceQRMemo, 6}, {MaxImpulseQRMemo, 5}, {NKgQRMemo, 7}};
    for (int row = 0; row < 2; ++row)
        for (const auto& [memo, column] : columns)
            memo->Add(CellText(data, column, row));

    // The settings are copied first and the white backgrounds set after them, so that the view's
    // own colours do not replace the white.
    charting::Chart& chart = JumpsQRChart->Model();
    reporting::CopyChartSettings(source.TestChart->Model(), chart);
    chart.SetBackColor(Qt::white);
    chart.SetBackWallColor(Qt::white);
    reporting::CopyBarAndLineSeries(source.TestChart->Model(), chart);
}

} // namespace views
