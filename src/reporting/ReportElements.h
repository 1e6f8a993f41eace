#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>

#include <memory>
#include <string>
#include <vector>

namespace charting {
class Chart;
}

namespace reporting {

// The parts a band holds. Positions and sizes are millimetres inside the band (x from the left
// margin, y from the band's top). A disabled element is not printed. Owned by their band.
class ReportElement {
public:
    enum class Kind { Label, Memo, Shape, Image, Chart, SysData };

    virtual ~ReportElement() = default;
    ReportElement(const ReportElement&) = delete;
    ReportElement& operator=(const ReportElement&) = delete;

    Kind GetKind() const { return kind_; }

    QRectF Rect;
    bool Enabled = true;

protected:
    ReportElement(Kind kind, const QRectF& rect) : Rect(rect), kind_(kind) {}

private:
    Kind kind_;
};

// A text in its rectangle, aligned as told: one line, which runs past the rectangle rather than
// being cut, or with WordWrap the lines that fit its width, from its top down.
class ReportLabel : public ReportElement {
public:
    ReportLabel(const QRectF& rect, const std::string& caption, const QFont& font,
                Qt::Alignment alignment = Qt::AlignLeft)
        : ReportElement(Kind::Label, rect), Caption(caption), Font(font), Alignment(alignment) {}

    std::string Caption;
    QFont Font;
    Qt::Alignment Alignment;
    QColor Colour = Qt::black;
    bool WordWrap = false;
};

// Lines of text, each word-wrapped to the memo's width when WordWrap is on. A stretching memo
// grows downwards with its lines and makes its band grow; the stretching memos of one band
// share their top and their rows, so line i of each stands beside line i of the others, on
// every page the band continues on. A framed stretching memo keeps at least its own height and
// prints its frame even without lines; on every page it continues on, the frame closes round
// the lines printed there.
class ReportMemo : public ReportElement {
public:
    ReportMemo(const QRectF& rect, const QFont& font, Qt::Alignment alignment = Qt::AlignLeft)
        : ReportElement(Kind::Memo, rect), Font(font), Alignment(alignment) {}

    void Add(const std::string& line) { Lines.push_back(line); }

    std::vector<std::string> Lines;
    QFont Font;
    Qt::Alignment Alignment;
    bool WordWrap = true;
    bool Stretch = false;
    bool Frame = false;
    // Millimetres between a stretching memo's frame and its lines, on every side.
    double Padding = 0;
    // Lines that are never broken (the numbers of a table): a line wider than the memo prints
    // whole in the largest smaller size of the font that fits the width.
    bool ShrinkToFit = false;
};

// A filled rectangle or a horizontal line across the middle of its rectangle.
class ReportShape : public ReportElement {
public:
    enum class Form { Rectangle, HorizontalLine };
    ReportShape(const QRectF& rect, Form form, const QColor& fill = Qt::transparent)
        : ReportElement(Kind::Shape, rect), Shape(form), Fill(fill) {}

    Form Shape;
    QColor Fill;
    QColor Pen = Qt::black;
    // Millimetres; 0 draws no outline.
    double PenWidth = 0.2;
};

// A picture stretched over its rectangle.
class ReportImage : public ReportElement {
public:
    ReportImage(const QRectF& rect, const QImage& picture)
        : ReportElement(Kind::Image, rect), Picture(picture) {}

    QImage Picture;
};

// A chart of the report, drawn by the chart model's renderer; the element owns it.
class ReportChart : public ReportElement {
public:
    explicit ReportChart(const QRectF& rect);
    ~ReportChart() override;

    charting::Chart& Model() { return *chart_; }
    const charting::Chart& Model() const { return *chart_; }

private:
    std::unique_ptr<charting::Chart> chart_;
};

// A field the report fills when printing: the date and time of printing or the page number.
class ReportSysData : public ReportElement {
public:
    enum class Data { DateTime, PageNumber };
    ReportSysData(const QRectF& rect, Data data, const QFont& font,
                  Qt::Alignment alignment = Qt::AlignLeft)
        : ReportElement(Kind::SysData, rect), Field(data), Font(font), Alignment(alignment) {}

    Data Field;
    QFont Font;
    Qt::Alignment Alignment;
};

// The fonts of reports: a family and a size in points, without hinting, so a text measures
// the same on every device. Arial and Courier New are printed with their metric twins Liberation
// Sans and Liberation Mono.
QFont ReportFont(const std::string& family, double points, bool bold = false);

} // namespace reporting
