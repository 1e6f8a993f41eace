/*
 * Works in two phases: the layout constructor creates the bands and labels with design texts, and
 * BuildData then writes the view's texts and curves into them. The data constructor delegates to
 * the layout constructor, so the labels and the chart exist before BuildData dereferences them.
 * Member pointers filled during layout are the link between the phases. The view's test type text
 * decides which curves reach the chart and whether a legend is shown, while the visibility of the
 * view's sum group decides whether the sum block is enabled.
 */
#include "views/reports/TGDAReportForm.h"

#include "charting/Chart.h"
#include "charting/ChartWidget.h"
#include "charting/LineSeries.h"
#include "reporting/ChartCopy.h"
#include "views/TGDAAnalyzeForm.h"
#include "views/reports/ReportPageParts.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace views {

using reporting::ReportBand;
using reporting::ReportFont;
using reporting::ReportLabel;
using reporting::ReportMemo;
using reporting::ReportShape;

namespace {

// Page geometry in millimetres: A4 portrait inside margins of 10 mm.
constexpr double Width = 190;
// Distance between the tops of successive rows. The test rows start at 32 mm, so the fourth one,
// the supervisor, is at 32 + 3 * 5 = 47 mm.
constexpr double RowPitch = 5;
constexpr double RightColumn = 100;
// The person and test information, then the sums in a band of their own under the notes.
constexpr double SumsTop = 54;
// Measured from the top of the person band, so the sum band gets only the rest: 70 - 54 = 16 mm,
// which holds two rows of 5 mm and the closing line at 14 mm.
constexpr double InformationHeight = 70;
constexpr double ChartTop = 7;
constexpr double ChartHeight = 150;

QFont Values() {
    return ReportFont("Arial", 10);
}

// A null edit reads as an empty text, so its field prints blank.
std::string Text(const QLineEdit* edit) {
    return edit ? edit->text().toStdString() : std::string();
}

} // namespace

TGDAReportForm::TGDAReportForm(QWidget* owner) : ReportForm(owner) {
    QuickRep.Orientation = QPageLayout::Portrait;
    QuickRep.MarginMm = 10;
    const ReportPageHeader header = AddReportPageHeader(QuickRep, "Information", 10);
    TitleQRBand = header.band;
    QRImage1 = header.logo;
    QRLabel1 = header.name;
    HeaderTestInfoQRLabel = header.title;
    QRLabel3 = header.printed;
    QRSysData1 = header.time;
    QRShape1 = header.bar;
    BuildInformation();
    // Full height is 7 + 150 + 1 = 158 mm; the minimum set below is 7 + 100 + 1 = 108 mm.
    GraphQRBand = QuickRep.AddBand(ReportBand::Kind::Detail, ChartTop + ChartHeight + 1);
    // Longer notes shorten the chart, which stays on the page of the sums down to two thirds of
    // its height.
    GraphQRBand->MinHeight = ChartTop + ChartHeight * 2 / 3 + 1;
    QRLabel2 = GraphQRBand->Add<ReportLabel>(QRectF(0, 0.5, Width, 5.5), "Test Graph",
                                             ReportFont("Arial", 10, true));
    JumpsQRChart =
        GraphQRBand->Add<reporting::ReportChart>(QRectF(0, ChartTop, Width, ChartHeight));
    QRSysData2 = AddUnprintedPageNumber(QuickRep, PageFooterBand1);
}

TGDAReportForm::TGDAReportForm(QWidget* owner, const TGDAAnalyzeForm& source,
                               const std::string& title)
    : TGDAReportForm(owner) {
    BuildData(source, title);
}

TGDAReportForm::~TGDAReportForm() = default;

void TGDAReportForm::BuildInformation() {
    ReportBand* band = PersonGroupQRBand = QuickRep.AddBand(ReportBand::Kind::Title, SumsTop);
    // The band is captured by reference on purpose: the variable is pointed at the sum band
    // further down, and the same lambda must then add its fields there. Captured by value, the
    // sums would land on top of the person information.
    auto field = [&band](double left, double top, const std::string& caption) {
        return AddReportField(*band, left, top, caption, 30, 55, Values());
    };
    band->Add<ReportLabel>(QRectF(0, 0, 100, 6), "Person Information",
                           ReportFont("Arial", 12, true));
    QRLabel17 = field(0, 7, "Name ......").value;
    BirthDateQRLabel = field(0, 7 + RowPitch, "Birth Date").value;
    GroupNameQRLabel = field(0, 7 + 2 * RowPitch, "Group Name ...").value;
    SexQRLabel = field(RightColumn, 7, "Sex ..........").value;
    // Height and weight keep their caption labels as well, because BuildData rewrites the units in
    // them.
    const ReportField height = field(RightColumn, 7 + RowPitch, "Height [cm]");
    const ReportField weight = field(RightColumn, 7 + 2 * RowPitch, "Weight [kg]");
    HeightCaptionQRLabel = height.caption;
    QRLabel23 = height.value;
    WeightCaptionQRLabel = weight.caption;
    WeightQRLabel = weight.value;
    band->Add<ReportShape>(QRectF(0, 23, Width, 0.6), ReportShape::Form::HorizontalLine);

    band->Add<ReportLabel>(QRectF(0, 25, 100, 6), "Test Information",
                           ReportFont("Arial", 12, true));
    QRLabel25 = field(0, 32, "Name .............").value;
    TestDateQRLabel = field(0, 32 + RowPitch, "Date ...............").value;
    TestTypeNameQRLabel = field(0, 32 + 2 * RowPitch, "Test Type .......").value;
    TestSupervisorQRLabel = field(0, 32 + 3 * RowPitch, "Supervisor .......").value;
    band->Add<ReportLabel>(QRectF(RightColumn, 32, 60, 5), "Additional Info:", Values());
    TestAdditonalInfoQRMemo =
        AddInfoMemo(*band, QRectF(RightColumn, 32 + RowPitch, Width - RightColumn, 3 * RowPitch),
                    ReportFont("Arial", 10));

    // The sums print under the notes, however many lines these take.
    band = SumQRBand = QuickRep.AddBand(ReportBand::Kind::Title, InformationHeight - SumsTop);
    const double sumTop = 0;
    // Each entry holds the addresses of three member pointers, so that the loop below can fill
    // them. The tops count from the top of the sum band, not from the person band.
    const struct {
        double left, top;
        const char* caption;
        ReportLabel** captionLabel;
        ReportLabel** colon;
        ReportLabel** value;
    } sums[] = {
        {0, sumTop, "Max Sum [kg] .", &QRLabel5, &QRLabel7, &MaxKgQRLabel},
        {0, sumTop + RowPitch, "Min Sum [kg] ..", &QRLabel8, &QRLabel10, &MinKgQRLabel},
        {RightColumn, sumTop, "Max Sum [N] ..", &QRLabel6, &QRLabel12, &MaxNQRLabel},
        {RightColumn, sumTop + RowPitch, "Min Sum [N] ...", &QRLabel14, &QRLabel33, &MinNQRLabel},
    };
    for (const auto& sum : sums) {
        const ReportField f = field(sum.left, sum.top, sum.caption);
        *sum.captionLabel = f.caption;
        *sum.colon = f.colon;
        *sum.value = f.value;
    }
    band->Add<ReportShape>(QRectF(0, InformationHeight - SumsTop - 2, Width, 0.6),
                           ReportShape::Form::HorizontalLine);
}

void TGDAReportForm::BuildData(const TGDAAnalyzeForm& source, const std::string& title) {
    HeaderTestInfoQRLabel->Caption = title;
    QRLabel17->Caption = Text(source.FirstNameEdit) + " " + Text(source.LastNameEdit);
    SexQRLabel->Caption = source.MaleRadio->isChecked()     ? "Male"
                          : source.FemaleRadio->isChecked() ? "Female"
                                                            : "";
    // The dots are added whatever the edits hold, so three empty edits give "..".
    BirthDateQRLabel->Caption =
        Text(source.DayEdit) + "." + Text(source.MonthEdit) + "." + Text(source.YearEdit);
    QRLabel23->Caption = Text(source.HeightEdit);
    WeightQRLabel->Caption = Text(source.WeightEdit);
    // These two read the value labels, so the height and weight must have been written before.
    HeightCaptionQRLabel->Caption = UnitCaption("Height [cm]", QRLabel23->Caption);
    WeightCaptionQRLabel->Caption = UnitCaption("Weight [kg]", WeightQRLabel->Caption);
    GroupNameQRLabel->Caption = Text(source.GroupNameEdit);
    QRLabel25->Caption = Text(source.TestNameEdit);
    TestDateQRLabel->Caption = Text(source.DateOfTestEdit);
    TestTypeNameQRLabel->Caption = Text(source.TestTypeEdit);
    TestSupervisorQRLabel->Caption = Text(source.SupervisorEdit);
    SetMemoText(*TestAdditonalInfoQRMemo, source.AdditionalInfoMemo->toPlainText());
    MinKgQRLabel->Caption = Text(source.MinKgEdit);
    MaxKgQRLabel->Caption = Text(source.MaxKgEdit);
    MinNQRLabel->Caption = Text(source.MinNEdit);
    MaxNQRLabel->Caption = Text(source.MaxNEdit);
    // The view hides its sum group, not merely off screen, when there are no sums to show.
    const bool sums = !source.SumGroupBox->isHidden();
    // Values, captions and colons are switched together, so no caption is left standing without
    // its number. The texts are written in either case; only Enabled differs.
    for (ReportLabel* label :
         {MaxKgQRLabel, MinKgQRLabel, MaxNQRLabel, MinNQRLabel, QRLabel5, QRLabel8, QRLabel6,
          QRLabel14, QRLabel7, QRLabel10, QRLabel12, QRLabel33})
        label->Enabled = sums;

    charting::Chart& chart = JumpsQRChart->Model();
    // The settings are copied first, so that the white backgrounds and the hidden legend set next
    // have the last word over the view's own.
    reporting::CopyChartSettings(source.TestChart->Model(), chart);
    chart.SetBackColor(Qt::white);
    chart.SetBackWallColor(Qt::white);
    chart.SetLegendVisible(false);
    // The channels the acquisition recorded, by the type text: series 1 … 4 are the sensors,
    // series 5 their sum.
    const std::string type = Text(source.TestTypeEdit);
    // Sensor numbers count from 1 and the view's series from 0: "Sensor 3" matches at k = 3 only
    // and copies Series(2), while "All Sensors" matches at each k and copies Series(0) to
    // Series(3). The comparison is exact, so a type text that matches none of the names used here
    // copies no curve.
    for (int k = 1; k <= 4; ++k)
        if (type == std::string("Sensor ") + std::to_string(k) || type == "All Sensors")
            reporting::CopyLineSeries(*source.Series(k - 1), chart, false);
    if (type == "Sum Of All")
        reporting::CopyLineSeries(*source.Series(4), chart, false);
    // The legend hidden above comes back only for "All Sensors", where four curves have to be told
    // apart; a single curve is named by this caption.
    QRLabel2->Caption = std::string("Test Graph - ") + type;
    if (type == "All Sensors")
        chart.SetLegendVisible(true);
}

} // namespace views
