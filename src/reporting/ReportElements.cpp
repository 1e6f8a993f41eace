/*
 * Creates and destroys the chart model that a chart element owns, and builds the fonts report
 * texts use.
 */
#include "reporting/ReportElements.h"

#include "charting/Chart.h"

namespace reporting {

ReportChart::ReportChart(const QRectF& rect)
    : ReportElement(Kind::Chart, rect), chart_(std::make_unique<charting::Chart>()) {}

// Defined here, where Chart is a complete type: unique_ptr needs that to delete the model.
ReportChart::~ReportChart() = default;

QFont ReportFont(const std::string& family, double points, bool bold) {
    QString name = QString::fromStdString(family);
    if (name.compare("Arial", Qt::CaseInsensitive) == 0)
        name = "Liberation Sans";
    else if (name.compare("Courier New", Qt::CaseInsensitive) == 0)
        name = "Liberation Mono";
    QFont font(name);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

} // namespace reporting
