/*
 * Prints a fatigue test from its open view. The constructor adds the bands in printing order, then
 * BuildData copies the view's captions and charts into them. The summary rows are different: the
 * report asks for them through NeedData while it prints, and each call puts the next grid row into
 * one reused band of labels. The view must therefore stay alive, with its grid intact, until
 * printing has ended. Building the report also changes the view, because its summary chart is
 * switched through all twelve values.
 */
#include "views/reports/TFatigueReportForm.h"

#include "charting/Chart.h"
#include "charting/ChartWidget.h"
#include "reporting/ChartCopy.h"
#include "views/TFatigueAnalysisForm.h"
#include "views/reports/ReportPageParts.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTableWidget>

namespace views {

using reporting::ReportBand;
using reporting::ReportFont;
using reporting::ReportLabel;
using reporting::ReportShape;

namespace {

// Page geometry in millimetres: A4 landscape inside margins of 10 mm.
constexpr double Width = 277;
// The four rows start at 6.2, 10.6, 15 and 19.4 mm; the last ends at 23.9 mm, just above the
// notes' caption at 24.5 mm.
constexpr double RowPitch = 4.4;
// The height of the information band: the notes memo starts at 29 mm and ends at 37.5 mm before it
// grows.
constexpr double ChartsTop = 39;
// Also the width of the balance chart, which makes that chart's frame square.
constexpr double ChartsHeight = 70;
// A summary row's labels are 0.8 mm lower than this, which leaves 0.4 mm above and below the text.
constexpr double RowHeight = 4.5;
// The summary table: "Part" and "Reps" narrower, the twelve values sharing the rest.
constexpr double PartWidth = 21;
// After 21 mm and 12 mm for the first two columns, 244 mm remain, about 20.3 mm for each of the
// twelve values.
constexpr double RepsWidth = 12;
constexpr double ValueWidth = (Width - PartWidth - RepsWidth) / 12;

QFont Caption() {
    return ReportFont("Arial", 9);
}
QFont Bold(double points) {
    return ReportFont("Arial", points, true);
}
QFont Small() {
    return ReportFont("Arial", 8);
}

// The legend's pictures: a take-off and a landing pointer, a platform corner, a path.
enum class Sign { Takeoff, Landing, Corner, Path };
// Draws one legend sign on a transparent square of 48 pixels, which the legend places in a square
// of 3.5 mm.
QImage SignPicture(Sign sign) {
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    switch (sign) {
    case Sign::Takeoff:
        p.setBrush(QColor(128, 128, 128));
        // Image coordinates grow downwards, so the corner at y = 6 is the tip and this triangle
        // points up; the landing triangle has its tip at y = 42 and points down.
        p.drawPolygon(QPolygonF({QPointF(24, 6), QPointF(42, 40), QPointF(6, 40)}));
        break;
    case Sign::Landing:
        p.setBrush(QColor(0, 128, 128));
        p.drawPolygon(QPolygonF({QPointF(24, 42), QPointF(42, 8), QPointF(6, 8)}));
        break;
    case Sign::Corner:
        p.setPen(QPen(Qt::blue, 3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(8, 8, 32, 32));
        break;
    case Sign::Path:
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::red);
        p.drawRect(QRectF(2, 20, 44, 8));
        break;
    }
    return image;
}

std::string Text(const QLabel* label) {
    return label ? label->text().toStdString() : std::string();
}

// The report's copy of a fatigue view's chart: its settings on white, and its bar, line,
// point and shape series as they are (the view's colours print as they show), the bars' marks
// in 6 pt.
void CopyFatigueChart(const charting::Chart& source, charting::Chart& target) {
    // White is set after the settings are copied, so that the view's background does not come back
    // over it.
    reporting::CopyChartSettings(source, target);
    target.SetBackColor(Qt::white);
    // The series are added in the order of the source. Each cast relies on GetKind naming the real
    // class of the series.
    for (const auto& series : source.AllSeries()) {
        switch (series->GetKind()) {
        case charting::Series::Kind::Bar:
            // The bars' values in small marks, as on the comparison reports' charts.
            reporting::CopyBarSeries(static_cast<const charting::BarSeries&>(*series), target)
                ->SetMarksFontSize(6);
            break;
        case charting::Series::Kind::Line:
            reporting::CopyLineSeries(static_cast<const charting::LineSeries&>(*series), target,
                                      false);
            break;
        case charting::Series::Kind::Point:
            reporting::CopyPointSeries(static_cast<const charting::PointSeries&>(*series), target);
            break;
        // Style, corners, pen and brush belong to the shape and are carried over one by one, so a
        // new property of the shape needs a line here too.
        case charting::Series::Kind::Shape: {
            const auto& from = static_cast<const charting::ShapeSeries&>(*series);
            charting::ShapeSeries* to = target.AddShapeSeries();
            to->SetStyle(from.GetStyle());
            to->SetCorners(from.X0(), from.Y0(), from.X1(), from.Y1());
            to->SetPenColour(from.PenColour());
            to->SetPenStyle(from.PenStyle());
            to->SetBrushColour(from.BrushColour());
            to->SetBrushStyle(from.BrushStyle());
            reporting::CopySeries(from, *to);
            break;
        }
        // A series of another kind does not appear in the report.
        default:
            break;
        }
    }
}

} // namespace

// The order of the calls matters twice: bands are added from the top of the report down, and
// BuildData comes last because it writes through the pointers that the other steps set.
TFatigueReportForm::TFatigueReportForm(QWidget* owner, TFatigueAnalysisForm& source)
    : ReportForm(owner), source_(source) {
    QuickRep.Orientation = QPageLayout::Landscape;
    QuickRep.MarginMm = 10;
    // Returns to the first grid row, so a new run does not carry on where the last one stopped.
    // Both handlers hold this object's address, so it must outlive the printing.
    QuickRep.BeforePrint = [this] { row_ = 0; };
    QuickRep.NeedData = [this] { return NeedData(); };
    BuildPageHeader();
    BuildInformation();
    BuildSummaryTable();
    BuildSummaryCharts();
    BuildData();
}

TFatigueReportForm::~TFatigueReportForm() = default;

void TFatigueReportForm::BuildPageHeader() {
    // Only the band and the title are kept; the other header elements need no later access.
    const ReportPageHeader header = AddReportPageHeader(QuickRep, "Fatigue Test Report", 8);
    TitleQRBand = header.band;
    HeaderQRLabel = header.title;
}

void TFatigueReportForm::BuildInformation() {
    ReportBand* band = QRBand2 = QuickRep.AddBand(ReportBand::Kind::Title, ChartsTop);
    // The band is captured by reference, so a field added after the variable moves on to the
    // charts band would land there. All fields are therefore added before that point. The three
    // columns start at 0, 95 and 185 mm, and each field ends 90 mm after its start.
    auto field = [&band](double left, int row, const std::string& caption) {
        return AddReportField(*band, left, 6.2 + row * RowPitch, caption, 31, 55, Caption()).value;
    };
    band->Add<ReportLabel>(QRectF(0, 0, 100, 6), "Test Information", Bold(12));
    QRLabel17 = field(0, 0, "Person ..................");
    BirthDateQRLabel = field(0, 1, "Birth Date ..............");
    GroupNameQRLabel = field(0, 2, "Group Name .........");
    // The protocol is fixed text, so its label is not kept and BuildData does not set it.
    field(0, 3, "Protocol ................")->Caption = "Fatigue";
    SexQRLabel = field(95, 0, "Gender .........");
    QRLabel23 = field(95, 1, "Height ...........");
    WeightQRLabel = field(95, 2, "Weight ..........");
    TestWeightQRLabel = field(95, 3, "Test Weight ....");
    QRLabel25 = field(185, 0, "Name ....................");
    TestDateQRLabel = field(185, 1, "Date ......................");
    TestSupervisorQRLabel = field(185, 2, "Supervisor ............");
    JumpCountQRLabel = field(185, 3, "Jump Count ...........");
    band->Add<ReportLabel>(QRectF(0, 24.5, 60, 4.5), "Additional Info:", Caption());
    TestAdditonalInfoQRMemo = AddInfoMemo(*band, QRectF(0, 29, Width, 8.5), ReportFont("Arial", 8));

    // The charts print under the notes, however many lines these take.
    band = ChartsQRBand = QuickRep.AddBand(ReportBand::Kind::Title, ChartsHeight + 2);
    // The jump chart covers 0 to 160 mm, the balance chart 162 to 232 mm, and the legend uses the
    // rest from 236 mm to the right margin.
    JumpsQRChart = band->Add<reporting::ReportChart>(QRectF(0, 0, 160, ChartsHeight));
    BalanceQRChart = band->Add<reporting::ReportChart>(QRectF(162, 0, ChartsHeight, ChartsHeight));
    const std::pair<Sign, const char*> legend[] = {
        {Sign::Takeoff, "- Takeoff"},
        {Sign::Landing, "- Landing"},
        {Sign::Corner, "- Platform Corner"},
        {Sign::Path, "- Center of Pressure (COP) Line "}};
    // The entries start at 10, 18, 26 and 34 mm. A label is as high as this step of 8 mm, so a
    // wrapped text does not run into the next entry.
    double top = 10;
    for (const auto& [sign, text] : legend) {
        band->Add<reporting::ReportImage>(QRectF(236, top, 3.5, 3.5), SignPicture(sign));
        auto* label = band->Add<ReportLabel>(QRectF(240.5, top - 0.2, 36.5, 8), text, Small());
        label->WordWrap = true;
        top += 8;
    }
}

void TFatigueReportForm::BuildSummaryTable() {
    QRBand1 = QuickRep.AddBand(ReportBand::Kind::Title, 12);
    // The headings belong to the first page only.
    QRBand1->BeforePrint = [](int page) { return page == 1; };
    // The order must match the columns of the view's summary grid, because NeedData puts grid
    // column c into the label under heading c.
    const char* const headings[14] = {"Part",
                                      "Reps",
                                      "Jump height by takeoff velocity (cm)",
                                      "Jump height by jump time (cm)",
                                      "Takeoff velocity (m/s)",
                                      "Maximum power (watts)",
                                      "Average Power (Watts)",
                                      "Power / BW (W/kg)",
                                      "Maximum impulse (kg*m/s)",
                                      "Maximum    force   (N)",
                                      "Vudud / Bodyweight (N/kg)",
                                      "Contact Time (ms)",
                                      "Flight Time (ms)",
                                      "Flight to Contact Ratio"};
    // One band with one set of labels serves all the rows: NeedData changes the captions and the
    // background before each printing of the band.
    SummaryQRSubDetail = QuickRep.AddBand(ReportBand::Kind::SubDetail, RowHeight);
    double left = 0;
    for (int c = 0; c < 14; ++c) {
        const double w = c == 0 ? PartWidth : c == 1 ? RepsWidth : ValueWidth;
        // The first heading is only 4 mm high, which leaves room beneath it for the unit of the
        // parts. That text is a placeholder until BuildData replaces it with the view's own.
        auto* heading = QRBand1->Add<ReportLabel>(QRectF(left + 0.5, 0, w - 1, c == 0 ? 4 : 11),
                                                  headings[c], Small(), Qt::AlignHCenter);
        heading->WordWrap = true;
        if (c == 0)
            PartTypeQRLabel = QRBand1->Add<ReportLabel>(QRectF(left + 0.5, 4, w - 1, 4),
                                                        "(seconds)", Small(), Qt::AlignHCenter);
        RowLabels[size_t(c)] = SummaryQRSubDetail->Add<ReportLabel>(
            QRectF(left + 0.5, 0.4, w - 1, RowHeight - 0.8), "", Small(), Qt::AlignHCenter);
        // Heading and row label are placed from the same running edge, so they stay aligned; after
        // the last column it reaches 277 mm.
        left += w;
    }
}

// Twelve charts in three rows of four. Chart 5, for example, is in column 1 of row 1, so its left
// edge is at 69.25 mm and its top at 55 mm. The band is 161 mm high, less than the 190 mm between
// the margins of a landscape A4 page.
void TFatigueReportForm::BuildSummaryCharts() {
    constexpr double ChartWidth = Width / 4;
    constexpr double ChartHeight = 52;
    PersonGroupQRBand = QuickRep.AddBand(ReportBand::Kind::Summary, 3 * (ChartHeight + 1) + 2);
    for (int k = 0; k < 12; ++k)
        SummaryCharts[size_t(k)] = PersonGroupQRBand->Add<reporting::ReportChart>(QRectF(
            (k % 4) * ChartWidth, 2 + (k / 4) * (ChartHeight + 1), ChartWidth - 1.5, ChartHeight));
}

void TFatigueReportForm::BuildData() {
    TFatigueAnalysisForm& s = source_;
    QRLabel17->Caption = Text(s.PersonTestedLabel);
    SexQRLabel->Caption = Text(s.SexLabel);
    BirthDateQRLabel->Caption = Text(s.DateBirthLabel);
    QRLabel23->Caption = Text(s.PersonHeightLabel);
    WeightQRLabel->Caption = Text(s.PersonWeightLabel);
    GroupNameQRLabel->Caption = Text(s.GroupNamLabel);
    QRLabel25->Caption = Text(s.Label29);
    TestDateQRLabel->Caption = Text(s.DateLabel);
    TestSupervisorQRLabel->Caption = Text(s.Label70);
    TestWeightQRLabel->Caption = Text(s.WeightInTheTestLabel);
    JumpCountQRLabel->Caption = Text(s.JumpCountLabel);
    PartTypeQRLabel->Caption = Text(s.PartTypeStaticText);
    SetMemoText(*TestAdditonalInfoQRMemo, s.Memo1->toPlainText());

    for (auto [from, to] :
         {std::pair{s.TestChart, JumpsQRChart}, std::pair{s.PosturogramChart, BalanceQRChart}}) {
        CopyFatigueChart(from->Model(), to->Model());
        to->Model().SetTitleVisible(true);
    }
    // Each value's summary chart, rebuilt by the view; the view keeps the last value.
    for (int k = 0; k < 12; ++k) {
        {
            // Changing the index would otherwise signal the view, whose handler could then run in
            // addition to the direct call below. The block ends with this scope.
            const QSignalBlocker quiet(s.SummaryComboBox);
            s.SummaryComboBox->setCurrentIndex(k);
        }
        // Called directly, so the chart is also rebuilt when the index was already k and the combo
        // box would have reported no change.
        s.SummaryComboBoxChange();
        charting::Chart& chart = SummaryCharts[size_t(k)]->Model();
        // Each chart must be copied before the next pass, since the view has a single summary
        // chart that is rebuilt for the next value.
        CopyFatigueChart(s.SummaryChart->Model(), chart);
        // The name of the value moves from the left axis to the title above the small chart. It
        // has to be read before the axis title is cleared.
        chart.SetTitle(chart.LeftAxis().Title());
        chart.SetTitleVisible(true);
        chart.LeftAxis().SetTitle("");
    }
}

// Prepares one summary row for each call and returns false once the grid has no more. An empty
// grid gives false on the first call, so it supplies no row.
bool TFatigueReportForm::NeedData() {
    const QTableWidget& grid = *source_.SummaryStringGrid;
    if (row_ >= grid.rowCount())
        return false;
    // Rows alternate between light blue and white, starting with light blue for row 0.
    SummaryQRSubDetail->Colour = row_ % 2 == 0 ? QColor(221, 238, 255) : QColor(Qt::white);
    for (int c = 0; c < 14; ++c) {
        // Qt returns null for a cell that was never set. The label is still emptied, or it would
        // repeat the text of the row before.
        const QTableWidgetItem* item = grid.item(row_, c);
        RowLabels[size_t(c)]->Caption = item ? item->text().toStdString() : std::string();
    }
    // Moves on only after all columns are read, so the next call finds the following row.
    ++row_;
    return true;
}

} // namespace views
