#include "comparison/reports/ComparisonReportParts.h"

#include "charting/Chart.h"
#include "charting/PointSeries.h"
#include "comparison/TComparisonForm.h"
#include "reporting/ChartCopy.h"
#include "views/reports/ReportPageParts.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>

namespace comparison {

using reporting::ReportBand;
using reporting::ReportFont;
using reporting::ReportLabel;

namespace {

// The page height inside the margins, less the page header.
constexpr double GraphBandHeight = 162;

} // namespace

ComparisonReportPage AddComparisonReportPage(reporting::Report& report) {
    report.PageSize = QPageSize(QPageSize::A4);
    report.Orientation = QPageLayout::Landscape;
    report.MarginMm = 10;
    const double width = report.ContentWidthMm();
    ComparisonReportPage p;
    const views::ReportPageHeader header =
        views::AddReportPageHeader(report, "Comparison Report", 8);
    p.TitleQRBand = header.band;
    p.QRImage1 = header.logo;
    p.QRLabel1 = header.name;
    p.HeaderQRLabel = header.title;
    p.QRLabel3 = header.printed;
    p.QRSysData1 = header.time;
    p.QRShape1 = header.bar;
    // A header of 19.5 mm leaves a band of 65 rows room on its page.
    p.QRShape1->Rect = QRectF(0, 17, width, 2);
    p.TitleQRBand->Height = 19.5;
    const QFont small = ReportFont("Arial", 8);
    p.PageQRLabel = p.TitleQRBand->Add<ReportLabel>(QRectF(width - 60, 12.5, 50, 4.5),
                                                    "Page:", small, Qt::AlignRight);
    p.QRSysData2 = p.TitleQRBand->Add<reporting::ReportSysData>(
        QRectF(width - 9, 12.4, 9, 4), reporting::ReportSysData::Data::PageNumber, small,
        Qt::AlignRight);

    ReportBand* band = p.GraphQRBand = report.AddBand(ReportBand::Kind::Title, GraphBandHeight);
    const QFont bold = ReportFont("Arial", 10, true);
    auto label = [band, &bold](double left, double top, double w, const std::string& text) {
        return band->Add<ReportLabel>(QRectF(left, top, w, 5), text, bold);
    };
    p.ITypeQRLabel = label(0, 1, 36, "Test Type:");
    p.TypeQRLabel = label(37, 1, 90, "");
    p.IFromQRLabel = label(0, 6.5, 36, "Tests Taken From:");
    p.FromQRLabel = label(37, 6.5, 90, "");
    label(width - 130, 1, 32, "Graph:");
    p.GraphQRLabel = label(width - 97, 1, 97, "");
    label(width - 130, 6.5, 32, "Selected Values:");
    p.ValuesQRLabel = label(width - 97, 6.5, 97, "");
    p.JumpsQRChart =
        band->Add<reporting::ReportChart>(QRectF(5, 14, width - 10, GraphBandHeight - 16));
    return p;
}

void CopyHeaderCaptions(const TComparisonForm& source, ComparisonReportPage& page) {
    page.ITypeQRLabel->Caption = TextOf(source.Label29);
    page.TypeQRLabel->Caption = TextOf(source.TypeLabel);
    page.IFromQRLabel->Caption = TextOf(source.OwnerLabel);
    page.FromQRLabel->Caption = TextOf(source.FromLabel);
}

int CopyComparisonChart(const charting::Chart& source, charting::Chart& target) {
    reporting::CopyChartSettings(source, target);
    target.SetBackColor(Qt::white);
    target.SetBackWallColor(Qt::white);
    int copied = 0;
    for (const auto& series : source.AllSeries()) {
        if (series->GetKind() != charting::Series::Kind::Point)
            continue;
        const auto& from = static_cast<const charting::PointSeries&>(*series);
        charting::PointSeries* to = target.AddPointSeries();
        to->SetPointer(from.GetPointer());
        to->SetPointerSize(from.PointerWidth(), from.PointerHeight());
        to->SetTitle(from.Title());
        to->SetColour(from.Colour());
        to->SetVisible(from.Visible());
        to->SetValueAxis(from.GetValueAxis());
        to->SetMarksVisible(from.MarksVisible());
        to->SetMarksFormat(from.MarksFormat());
        for (const charting::ChartPoint& point : from.Points())
            to->AddXY(point.x, point.y, point.label, point.colour);
        ++copied;
    }
    return copied;
}

std::string TextOf(const QLabel* label) {
    return label ? label->text().toStdString() : std::string();
}

std::string TextOf(const QComboBox* box) {
    return box ? box->currentText().toStdString() : std::string();
}

std::string TextOf(const QAbstractButton* button) {
    return button ? button->text().toStdString() : std::string();
}

} // namespace comparison
