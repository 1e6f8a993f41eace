/*
 * Shows one recorded test as five curves, four sensors and their sum, with tabs of read-only
 * details below. The constructor turns the test into a view model once; the texts, curves, mouse
 * readout and exports are then taken from that model. BuildForm has to create the controls before
 * FillHeader puts values into them, and FillHeader ends by drawing the curves. Both exports leave
 * their text on the clipboard as well as returning it, and printing hands the form itself to a
 * report.
 */
#include "views/TGDAAnalyzeForm.h"

#include "charting/Axis.h"
#include "charting/Chart.h"
#include "charting/ChartWidget.h"
#include "charting/LineSeries.h"
#include "classlib/BusyCursor.h"
#include "classlib/Clipboard.h"
#include "classlib/NumberText.h"
#include "classlib/QtText.h"
#include "data/CKyvFGDATest.h"
#include "data/Settings.h"
#include "views/reports/TGDAReportForm.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace views {

namespace {

using classlib::Q;

// Read-only instead of disabled, so the text can still be selected and copied unless the
// surrounding box is disabled.
QLineEdit* ReadOnly(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    return edit;
}

// A read-only field at least as wide as its text, with the frame and margins around it.
void FitToText(QLineEdit& edit) {
    // The style supplies the frame width, which is counted on both sides, and 12 pixels cover the
    // inner margins. A text 120 wide with a frame of 2 needs 120 + 4 + 12 = 136.
    const int frame = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &edit);
    const int needed = edit.fontMetrics().horizontalAdvance(edit.text()) + 2 * frame + 12;
    // The minimum is only ever raised, so a shorter text later leaves the field as wide as it was.
    if (needed > edit.minimumWidth())
        edit.setMinimumWidth(needed);
}

// The title and colour of one curve in the chart.
struct ChannelStyle {
    const char* title;
    QColor colour;
};
// The order is that of series_: positions 0 to 3 are the sensors and 4 is the sum, as DrawCurves
// fills them. BuildForm reads one entry per series, so series_ must not be longer than this table.
const ChannelStyle Channels[5] = {{"Sensor1", Qt::blue},
                                  {"Sensor2", Qt::red},
                                  {"Sensor3", QColor(0, 128, 128)},
                                  {"Sensor4", QColor(255, 128, 64)},
                                  {"SumOfAll", QColor(64, 0, 64)}};

} // namespace

// The choice of units is read here once, when the model is made, so a view already open keeps the
// units it was opened with. The calls below depend on their order: ValuesLabel and the fields
// exist only after BuildForm.
TGDAAnalyzeForm::TGDAAnalyzeForm(CKyvFGDATest& test, QWidget* parent)
    : QWidget(parent), model_(MakeGDAViewModel(test, Settings::Instance().GetSIUnits())) {
    setObjectName("TGDAAnalyzeForm");
    BuildForm();
    setWindowTitle(Q("General Data Aquicition Analysis: " + model_.testName));
    ValuesLabel->hide();
    FillHeader();
}

TGDAAnalyzeForm::~TGDAAnalyzeForm() = default;

// The same list serves twice, in BuildForm to make the header panel and in FillHeader to fill it,
// so captions, labels and texts cannot drift apart.
std::vector<HeaderField> TGDAAnalyzeForm::HeaderFields() {
    return {{"Test Name:", &Label29, &HeaderTexts::testName},
            {"Person Tested:", &PersonTestedLabel, &HeaderTexts::personTested},
            {"Date:", &DateLabel, &HeaderTexts::testDate},
            {"TestType:", &TTypeLabel, &HeaderTexts::testType},
            {"Supervisor:", &Label70, &HeaderTexts::supervisor}};
}

// Creates the controls without any data of the test. From top to bottom come the header, the chart
// with its legend, and the tabs; the middle row alone stretches with the window.
void TGDAAnalyzeForm::BuildForm() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);

    HeaderLook look;
    look.rows = 3;
    look.height = 73;
    HeaderPanel = BuildHeaderPanel(this, HeaderFields(), look, Memo1);
    root->addWidget(HeaderPanel);

    auto* middle = new QHBoxLayout;
    TestChart = new charting::ChartWidget(this);
    TestChart->setObjectName("TestChart");
    TestChart->setCursor(Qt::CrossCursor);
    charting::Chart& chart = TestChart->Model();
    chart.SetTitleVisible(false);
    chart.SetLegendVisible(false);
    chart.BottomAxis().SetTitle("Time (ms)");
    // This title holds just until FillHeader replaces it with the one for the model's unit.
    chart.LeftAxis().SetTitle("Vudud (N)");
    for (size_t k = 0; k < series_.size(); ++k) {
        series_[k] = chart.AddLineSeries();
        series_[k]->SetTitle(Channels[k].title);
        series_[k]->SetColour(Channels[k].colour);
        series_[k]->SetPointerVisible(false);
    }
    // The handler captures the form, which owns the chart as a child widget, so it is not called
    // after the form is gone.
    TestChart->SetMouseMoveHandler(
        [this](charting::ChartWidget&, const charting::ChartWidget::MouseArgs& args) {
            TestChartMouseMove(args.position);
        });
    // With this policy a right click makes Qt emit customContextMenuRequested, to which the menu
    // is connected below.
    TestChart->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* menu = new QMenu(this);
    menu->setObjectName("GDAPopupMenu");
    QAction* exportAll = menu->addAction("Export All Readings");
    exportAll->setObjectName("ExportAllReadings1");
    connect(exportAll, &QAction::triggered, this, [this] { ExportAllReadings1Click(); });
    // The signal gives the point in the chart's own coordinates, but popup wants screen
    // coordinates. The menu pointer is copied into the lambda, and the menu lives as long as the
    // form.
    connect(TestChart, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& at) { menu->popup(TestChart->mapToGlobal(at)); });
    // A child of the chart outside any layout, so TestChartMouseMove can place it freely in the
    // chart's coordinates.
    ValuesLabel = new QLabel(TestChart);
    ValuesLabel->setObjectName("ValuesLabel");
    ValuesLabel->setAutoFillBackground(true);
    ValuesLabel->setBackgroundRole(QPalette::ToolTipBase);
    ValuesLabel->setForegroundRole(QPalette::ToolTipText);
    middle->addWidget(TestChart, 1);

    auto* analyze = new QWidget(this);
    analyze->setObjectName("AnalyzePanel");
    auto* al = new QVBoxLayout(analyze);
    auto* legend = new QGroupBox("Legend", analyze);
    auto* ll = new QGridLayout(legend);
    const std::pair<const char*, QColor> legendItems[] = {{"Sensor 1", Qt::blue},
                                                          {"Sensor 2", Qt::red},
                                                          {"Sensor 3", Qt::green},
                                                          {"Sensor 4", QColor(255, 128, 64)},
                                                          {"Sum Of All", Qt::black}};
    int row = 0;
    for (const auto& [text, colour] : legendItems) {
        auto* square = new QFrame(legend);
        square->setFixedSize(12, 12);
        square->setStyleSheet(QString("background:%1;").arg(colour.name()));
        ll->addWidget(square, row, 0);
        // The row is stepped here, after both uses, so a square and its text share one row.
        ll->addWidget(new QLabel(text, legend), row++, 1);
    }
    al->addWidget(legend);
    al->addStretch(1);
    middle->addWidget(analyze);
    root->addLayout(middle, 1);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    // The fixed height leaves all further height to the chart.
    PageControl1->setFixedHeight(190);

    // Made without a parent, as addTab adopts it below. The labels without a parent are likewise
    // adopted by the widget whose layout they join.
    auto* person = new QWidget;
    person->setObjectName("GeneralInformationTabSheet");
    auto* pl = new QGridLayout(person);
    FirstNameEdit = ReadOnly(person);
    LastNameEdit = ReadOnly(person);
    GroupNameEdit = ReadOnly(person);
    TestNameEdit = ReadOnly(person);
    pl->addWidget(new QLabel("First Name:"), 0, 0);
    pl->addWidget(FirstNameEdit, 0, 1);
    pl->addWidget(new QLabel("Last Name:"), 1, 0);
    pl->addWidget(LastNameEdit, 1, 1);
    pl->addWidget(new QLabel("Group Name:"), 2, 0);
    pl->addWidget(GroupNameEdit, 2, 1);
    pl->addWidget(new QLabel("Test Name:"), 3, 0);
    pl->addWidget(TestNameEdit, 3, 1);
    auto* birth = new QGroupBox("Date of Birth", person);
    // Disabling the box disables the fields inside it too, so they are greyed and their text
    // cannot be selected.
    birth->setEnabled(false);
    auto* bl = new QGridLayout(birth);
    DayEdit = ReadOnly(birth);
    MonthEdit = ReadOnly(birth);
    YearEdit = ReadOnly(birth);
    bl->addWidget(new QLabel("Day:"), 0, 0);
    bl->addWidget(DayEdit, 0, 1);
    bl->addWidget(new QLabel("Month:"), 1, 0);
    bl->addWidget(MonthEdit, 1, 1);
    bl->addWidget(new QLabel("Year:"), 2, 0);
    bl->addWidget(YearEdit, 2, 1);
    // Spans the four rows of names beside it; the next column is shared by the body box in rows 0
    // and 1 and the sex box in rows 2 and 3.
    pl->addWidget(birth, 0, 2, 4, 1);
    auto* body = new QGroupBox(person);
    body->setEnabled(false);
    auto* bodyLayout = new QGridLayout(body);
    HeightEdit = ReadOnly(body);
    WeightEdit = ReadOnly(body);
    bodyLayout->addWidget(new QLabel("Height:"), 0, 0);
    bodyLayout->addWidget(HeightEdit, 0, 1);
    bodyLayout->addWidget(new QLabel("Weight:"), 1, 0);
    bodyLayout->addWidget(WeightEdit, 1, 1);
    pl->addWidget(body, 0, 3, 2, 1);
    auto* sex = new QGroupBox("Sex", person);
    sex->setObjectName("SexRadioGroup");
    auto* sl = new QVBoxLayout(sex);
    MaleRadio = new QRadioButton("Male", sex);
    FemaleRadio = new QRadioButton("Female", sex);
    // The group only shows the person's sex: a click puts it back.
    for (QRadioButton* radio : {MaleRadio, FemaleRadio}) {
        sl->addWidget(radio);
        // Reacts to clicked, which setChecked does not emit, so putting the buttons back does not
        // call this again. With sex F and a click on Male, Qt refuses to uncheck Male, the checked
        // button of its set; checking Female then clears it.
        connect(radio, &QRadioButton::clicked, this, [this] {
            MaleRadio->setChecked(model_.sex == "M");
            FemaleRadio->setChecked(model_.sex == "F");
        });
    }
    pl->addWidget(sex, 2, 3, 2, 1);
    // The empty column 4 takes the spare width, which keeps the fields together on the left.
    pl->setColumnStretch(4, 1);

    auto* general = new QWidget;
    general->setObjectName("AnalyzeTabSheet");
    auto* gl = new QGridLayout(general);
    TestTypeEdit = ReadOnly(general);
    DateOfTestEdit = ReadOnly(general);
    SupervisorEdit = ReadOnly(general);
    SampleRateEdit = ReadOnly(general);
    gl->addWidget(new QLabel("Test Type:"), 0, 0);
    gl->addWidget(TestTypeEdit, 0, 1);
    gl->addWidget(new QLabel("Test Date and Time: "), 1, 0);
    gl->addWidget(DateOfTestEdit, 1, 1);
    gl->addWidget(new QLabel("Supervisor:"), 2, 0);
    gl->addWidget(SupervisorEdit, 2, 1);
    gl->addWidget(new QLabel("Sample Rate:"), 3, 0);
    gl->addWidget(SampleRateEdit, 3, 1);
    SumGroupBox = new QGroupBox("Sum Results", general);
    SumGroupBox->setObjectName("SumGroupBox");
    auto* suml = new QGridLayout(SumGroupBox);
    MaxKgEdit = ReadOnly(SumGroupBox);
    MinKgEdit = ReadOnly(SumGroupBox);
    MaxNEdit = ReadOnly(SumGroupBox);
    MinNEdit = ReadOnly(SumGroupBox);
    suml->addWidget(new QLabel("Max [kg]:"), 0, 0);
    suml->addWidget(MaxKgEdit, 0, 1);
    suml->addWidget(new QLabel("Min [kg]:"), 1, 0);
    suml->addWidget(MinKgEdit, 1, 1);
    suml->addWidget(new QLabel("Max [N]:"), 0, 2);
    suml->addWidget(MaxNEdit, 0, 3);
    suml->addWidget(new QLabel("Min [N]:"), 1, 2);
    suml->addWidget(MinNEdit, 1, 3);
    // Stays hidden until DrawCurves finds that the model has sums to show.
    SumGroupBox->hide();
    gl->addWidget(SumGroupBox, 0, 2, 4, 1);
    InfoGroupBox = new QGroupBox("Additional Information ", general);
    InfoGroupBox->setObjectName("InfoGroupBox");
    auto* il = new QVBoxLayout(InfoGroupBox);
    AdditionalInfoMemo = new QPlainTextEdit(InfoGroupBox);
    AdditionalInfoMemo->setReadOnly(true);
    il->addWidget(AdditionalInfoMemo);
    gl->addWidget(InfoGroupBox, 0, 3, 4, 1);
    gl->setColumnStretch(3, 1);

    PageControl1->addTab(person, "Person Information");
    PageControl1->addTab(general, "General Test Information");
    // The general page opens first although its tab is the second.
    PageControl1->setCurrentWidget(general);
    root->addWidget(PageControl1);
}

// Copies the model's texts into the controls, then draws the curves. The values are shown as the
// model words them; apart from the sample rate, nothing is formatted here.
void TGDAAnalyzeForm::FillHeader() {
    const GDAViewModel& m = model_;
    TestChart->Model().LeftAxis().SetTitle(m.UnitAxisTitle());
    SumGroupBox->setTitle(Q("Sum Results" + m.UnitSuffix()));
    FirstNameEdit->setText(Q(m.firstName));
    LastNameEdit->setText(Q(m.lastName));
    GroupNameEdit->setText(Q(m.groupName));
    TestNameEdit->setText(Q(m.testName));
    DayEdit->setText(Q(m.day));
    MonthEdit->setText(Q(m.month));
    YearEdit->setText(Q(m.year));
    HeightEdit->setText(Q(m.height));
    WeightEdit->setText(Q(m.weight));
    SampleRateEdit->setText(Q(classlib::IntToStr(m.rate)));
    TestTypeEdit->setText(Q(m.TestTypeText()));
    DateOfTestEdit->setText(Q(m.testDate));
    // Has to follow setText, because the width is measured from the text in the field.
    FitToText(*DateOfTestEdit);
    AdditionalInfoMemo->setPlainText(Q(m.info));
    SupervisorEdit->setText(Q(m.supervisor));
    // Only the texts named in HeaderFields and the memo's information are set; the other members
    // of HeaderTexts have no label in this view. The header shows typeName, while the tab's field
    // shows TestTypeText().
    HeaderTexts header;
    header.testName = m.testName;
    header.personTested = m.personTested;
    header.testDate = m.testDate;
    header.testType = m.typeName;
    header.supervisor = m.supervisor;
    // The information whole, as the memo of the general page shows it.
    header.info = {m.info};
    FillHeaderPanel(HeaderFields(), *Memo1, header);
    MaleRadio->setChecked(m.sex == "M");
    FemaleRadio->setChecked(m.sex == "F");
    DrawCurves();
}

// Replaces the points of all five series and, where the model allows it, fills the sum fields. It
// can be called again, as the old points are cleared first.
void TGDAAnalyzeForm::DrawCurves() {
    const GDAViewModel& m = model_;
    for (charting::LineSeries* s : series_)
        s->Clear();
    // Turns sample positions into milliseconds through the sample rate and widens the floats to
    // double for the chart. The two lists have equal length, and a channel without samples gives
    // an empty curve.
    auto plot = [&](charting::LineSeries* series, const std::vector<float>& values) {
        std::vector<double> xs(values.size()), ys(values.size());
        for (size_t i = 0; i < values.size(); ++i) {
            xs[i] = GDASampleMs((long long)i, m.rate);
            ys[i] = values[i];
        }
        series->SetXY(xs, ys);
    };
    for (size_t k = 0; k < 4; ++k)
        plot(series_[k], m.sensors[k]);
    // The sum is held apart from the sensors in the model but has the last series, position 4.
    plot(series_[4], m.sum);
    if (m.SumGroupShown()) {
        const GDAViewModel::SumTexts s = m.Sums();
        MaxKgEdit->setText(Q(s.maxKg));
        MinKgEdit->setText(Q(s.minKg));
        MaxNEdit->setText(Q(s.maxN));
        MinNEdit->setText(Q(s.minN));
        SumGroupBox->show();
    }
    // One refresh at the end, after all series have their points.
    TestChart->Refresh();
}

// Shows the left axis value at the mouse's height, which is not necessarily a value of any curve.
// The position is in the chart's coordinates, the same that the label is moved in.
void TGDAAnalyzeForm::TestChartMouseMove(const QPoint& position) {
    const QRect plot = TestChart->PlotRect();
    // The left and top edges of the plot count as outside, although contains accepts them: with
    // the left edge at 50, x = 50 hides the label and 51 shows it.
    if (!plot.contains(position) || position.x() <= plot.left() || position.y() <= plot.top()) {
        ValuesLabel->hide();
        return;
    }
    const double v = TestChart->ValueAt(position).left;
    std::string text;
    // Kilograms and newtons get one decimal and their unit, so 72.34 reads 72.3 kg. Raw values are
    // whole numbers without a unit, so 1843.6 reads 1844.
    switch (model_.unit) {
    case RecordingUnit::Kilograms:
        text = classlib::FloatToStrF(v, classlib::FloatFormat::Fixed, 10, 1) + " kg";
        break;
    case RecordingUnit::Raw:
        text = classlib::FloatToStrF(v, classlib::FloatFormat::Fixed, 10, 0);
        break;
    default:
        text = classlib::FloatToStrF(v, classlib::FloatFormat::Fixed, 10, 1) + " N";
        break;
    }
    ValuesLabel->setText(Q(text));
    // No layout sizes the label, so it has to be fitted to the new text before its width is used.
    ValuesLabel->adjustSize();
    const int w = ValuesLabel->width();
    // The label stands 10 pixels right of the mouse, or against the right edge if it would not
    // fit. In a chart 600 wide with a label of 60, x = 500 puts it at 510, while x = 540 puts it
    // at 600 - 60 = 540.
    const int x =
        position.x() + w + 10 < TestChart->width() ? position.x() + 10 : TestChart->width() - w;
    ValuesLabel->move(x, position.y() + 5);
    ValuesLabel->show();
    ValuesLabel->raise();
}

// The argument is ignored. Whether the subject's name is included follows the setting at the time
// of the call, unlike the units, which were settled in the constructor.
std::string TGDAAnalyzeForm::GetExportText(const std::string&) {
    const std::string text = model_.ExportText(Settings::Instance().ExportSubjectName);
    classlib::CopyToClipboard(text);
    return text;
}

std::string TGDAAnalyzeForm::ExportAllReadings1Click() {
    // The object needs a name: it then lasts until the function returns, covering both the
    // building of the text and the copy, where a temporary would end at once.
    const classlib::BusyCursor busy;
    const std::string text = model_.AllReadingsText();
    classlib::CopyToClipboard(text);
    return text;
}

// The report takes its contents from this form and lives only for this call, so PrintOrPreview has
// to be done with it on return. The preview value is passed on unchanged.
void TGDAAnalyzeForm::PrintReport(int preview) {
    TGDAReportForm report(this, *this, "General Data Aquisition");
    PrintOrPreview(report, preview);
}

} // namespace views
