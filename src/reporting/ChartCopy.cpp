/*
 * Rebuilds a chart's settings and series on another chart through their getters and setters, for
 * use on paper. The functions for one kind of series add an empty series to the target, set what
 * is particular to that kind and leave the common part to CopySeries. CopyBarAndLineSeries walks a
 * whole chart and picks the copy by kind. Colours change only where darkening is asked for, which
 * the chart-wide copy does for lines alone.
 */
#include "reporting/ChartCopy.h"

#include "charting/Chart.h"

namespace reporting {

namespace {

void CopyAxis(const charting::Axis& source, charting::Axis& target) {
    // An automatic axis is passed on as automatic, so the target works out its range from its own
    // series; only a fixed range, say 0 to 500, is copied as numbers.
    if (source.Automatic())
        target.SetAutomatic(true);
    else
        target.SetMinMax(source.Minimum(), source.Maximum());
    target.SetTitle(source.Title());
    target.SetAxisLineVisible(source.AxisLineVisible());
    target.SetVisible(source.Visible());
    target.SetPointLabels(source.PointLabels());
    target.SetWholeNumbers(source.WholeNumbers());
}

} // namespace

QColor DarkenForPaper(const QColor& colour) {
    // rgb() leaves out transparency, so a translucent pale red also becomes opaque red. The match
    // is exact: (192, 220, 192) turns teal, while (192, 220, 193) is returned unchanged, with its
    // transparency.
    const QRgb rgb = colour.rgb();
    if (rgb == qRgb(255, 168, 168))
        return QColor(Qt::red);
    if (rgb == qRgb(192, 220, 192))
        return QColor(0, 128, 128); // teal
    if (rgb == qRgb(192, 192, 192))
        return QColor(128, 128, 128); // grey
    return colour;
}

void CopyChartSettings(const charting::Chart& source, charting::Chart& target) {
    target.SetBackColor(source.BackColor());
    target.SetBackWallColor(source.BackWallColor());
    target.SetTitle(source.Title());
    target.SetTitleVisible(source.TitleVisible());
    target.SetLegendVisible(source.LegendVisible());
    CopyAxis(source.LeftAxis(), target.LeftAxis());
    CopyAxis(source.BottomAxis(), target.BottomAxis());
    CopyAxis(source.RightAxis(), target.RightAxis());
    // Any zoom the target had is dropped first; otherwise it would survive when the source is not
    // zoomed.
    target.ResetZoom();
    if (source.Zoomed())
        target.Zoom(source.CurrentZoom());
}

// Points are added to those the target already has, so the callers here pass a series they have
// just created.
void CopySeries(const charting::Series& source, charting::Series& target, bool darken) {
    target.SetTitle(source.Title());
    target.SetColour(darken ? DarkenForPaper(source.Colour()) : source.Colour());
    target.SetVisible(source.Visible());
    target.SetValueAxis(source.GetValueAxis());
    target.SetMarksVisible(source.MarksVisible());
    target.SetMarksFormat(source.MarksFormat());
    target.SetMarksFontSize(source.MarksFontSize());
    // Samples are shared, in the copy's colour.
    if (const charting::SampledPoints* samples = source.Samples()) {
        // A sampled series is done at this point: adding its points one by one as well would show
        // the curve twice.
        target.SetSamples(*samples);
        return;
    }
    // Each point carries a colour of its own, which is darkened separately from the series colour
    // set above.
    for (const charting::ChartPoint& p : source.Points())
        target.AddXY(p.x, p.y, p.label, darken ? DarkenForPaper(p.colour) : p.colour);
}

charting::BarSeries* CopyBarSeries(const charting::BarSeries& source, charting::Chart& target) {
    charting::BarSeries* to = target.AddBarSeries();
    to->SetBarWidthPercent(source.BarWidthPercent());
    to->SetOrigin(source.Origin());
    to->SetUseOrigin(source.UseOrigin());
    // Without darkening: a bar in silver (192, 192, 192) stays silver on paper, where a line would
    // turn grey.
    CopySeries(source, *to, false);
    return to;
}

charting::AreaSeries* CopyAreaSeries(const charting::AreaSeries& source, charting::Chart& target) {
    charting::AreaSeries* to = target.AddAreaSeries();
    to->SetBaseLine(source.BaseLine());
    CopySeries(source, *to, false);
    return to;
}

charting::FlagLineSeries* CopyFlagLineSeries(const charting::FlagLineSeries& source,
                                             charting::Chart& target) {
    charting::FlagLineSeries* to = target.AddFlagLineSeries();
    to->SetPenWidth(source.PenWidth());
    CopySeries(source, *to, false);
    return to;
}

// Reached only by a direct call, since CopyBarAndLineSeries passes over point series.
charting::PointSeries* CopyPointSeries(const charting::PointSeries& source,
                                       charting::Chart& target) {
    charting::PointSeries* to = target.AddPointSeries();
    to->SetPointer(source.GetPointer());
    to->SetPointerSize(source.PointerWidth(), source.PointerHeight());
    CopySeries(source, *to, false);
    return to;
}

int CopyBarAndLineSeries(const charting::Chart& source, charting::Chart& target) {
    int copied = 0;
    // Series are added in the source's order. The kind decides the downcast, so a series must
    // report the kind that matches its class.
    for (const auto& series : source.AllSeries()) {
        switch (series->GetKind()) {
        case charting::Series::Kind::Bar:
            CopyBarSeries(static_cast<const charting::BarSeries&>(*series), target);
            ++copied;
            break;
        case charting::Series::Kind::Area:
            CopyAreaSeries(static_cast<const charting::AreaSeries&>(*series), target);
            ++copied;
            break;
        case charting::Series::Kind::FlagLine:
            CopyFlagLineSeries(static_cast<const charting::FlagLineSeries&>(*series), target);
            ++copied;
            break;
        // Does the same as CopyLineSeries with darkening on; a new setting of line series has to
        // be added in both places.
        case charting::Series::Kind::Line: {
            const auto& from = static_cast<const charting::LineSeries&>(*series);
            charting::LineSeries* to = target.AddLineSeries();
            to->SetPointerVisible(from.PointerVisible());
            to->SetPenWidth(from.PenWidth());
            to->SetEnvelopeDrawn(from.EnvelopeDrawn());
            CopySeries(from, *to, true);
            ++copied;
            break;
        }
        // Not counted: a chart with two bar series, one line and one series of another kind
        // returns 3.
        default:
            break;
        }
    }
    return copied;
}

// Unlike the other copies of a single series, this one lets the caller choose between screen and
// paper colours.
charting::LineSeries* CopyLineSeries(const charting::LineSeries& source, charting::Chart& target,
                                     bool darken) {
    charting::LineSeries* to = target.AddLineSeries();
    to->SetPointerVisible(source.PointerVisible());
    to->SetPenWidth(source.PenWidth());
    to->SetEnvelopeDrawn(source.EnvelopeDrawn());
    CopySeries(source, *to, darken);
    return to;
}

} // namespace reporting
