#include "measurement/TGdaqForm.h"

#include "classlib/QtText.h"
#include "ui_TGdaqForm.h"

#include "charting/ChartCursors.h"
#include "charting/ChartWidget.h"
#include "classlib/Exception.h"
#include "classlib/Messages.h"
#include "classlib/NumberText.h"
#include "classlib/Units.h"
#include "data/Settings.h"
#include "measurement/CGDACtrl.h"
#include "measurement/RadioGroup.h"
#include "platform/CPlatformRecord.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double NotComputed = -9999;
const char* const ConvertFailedText =
    "Cannot convert DAQ Data to Graph.\nTry to recalibrate the platform...\nPlease contact Kyv "
    "for technical support if this doesn't help.";
const char* const StartFailedText = "Error reading data from platform device!";

// The bottom axis shows the first 11 s, then the last 10 s and 1 s ahead.
constexpr double ShownBack = 10000;
constexpr double ShownAhead = 1000;

const QColor SeriesColours[5] = {Qt::blue, Qt::red, Qt::green, Qt::yellow, Qt::black};

using classlib::Q;

std::string Fixed(double value, int digits) {
    return classlib::FloatToStrF(value, classlib::FloatFormat::Fixed, 15, digits);
}

void Paint(QFrame* square, const QColor& colour) {
    square->setAutoFillBackground(true);
    QPalette palette = square->palette();
    palette.setColor(QPalette::Window, colour);
    square->setPalette(palette);
}

} // namespace

TGdaqForm::TGdaqForm(QWidget* owner, CGDACtrl* controller)
    : QDialog(owner), controller_(controller) {
    Ui::TGdaqForm ui;
    ui.setupUi(this);
    GraphPanel = ui.GraphPanel;
    MChannelChart = ui.MChannelChart;
    LegendGroupBox = ui.LegendGroupBox;
    Panel1 = ui.Panel1;
    Panel2 = ui.Panel2;
    Panel3 = ui.Panel3;
    Panel4 = ui.Panel4;
    Panel5 = ui.Panel5;
    Label1 = ui.Label1;
    Label2 = ui.Label2;
    Label3 = ui.Label3;
    Label4 = ui.Label4;
    Label5 = ui.Label5;
    SumLabel = ui.SumLabel;
    SumEdit = ui.SumEdit;
    MaxLabel = ui.MaxLabel;
    MaxEdit = ui.MaxEdit;
    MinLabel = ui.MinLabel;
    MinEdit = ui.MinEdit;
    Label7 = ui.Label7;
    CounterEdit = ui.CounterEdit;
    ShowValuesRadioGroup = ui.ShowValuesRadioGroup;
    DaqModeRadioGroup = ui.DaqModeRadioGroup;
    SampleRateLabel = ui.SampleRateLabel;
    SampleRateComboBox = ui.SampleRateComboBox;
    SamplingTimeLabel = ui.SamplingTimeLabel;
    SamplingTimeEdit = ui.SamplingTimeEdit;
    ViewRadioGroup = ui.ViewRadioGroup;
    SensorComboBox = ui.SensorComboBox;
    StartBitBtn = ui.StartBitBtn;
    StopBitBtn = ui.StopBitBtn;
    SaveBitBtn = ui.SaveBitBtn;

    // Resizable with the system menu and a maximise box; a dialog of its owner, so that the
    // window manager keeps it above the main window it blocks.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    charting::Chart& chart = MChannelChart->Model();
    chart.SetBackWallColor(Qt::white);
    chart.SetTitleVisible(false);
    chart.SetLegendVisible(false);
    chart.BottomAxis().SetMinMax(0, 11000);
    chart.BottomAxis().SetTitle("Time (ms)");
    chart.LeftAxis().SetMinMax(-10, 1000);
    chart.LeftAxis().SetTitle("Vudud (N)");
    const char* const titles[5] = {"Sensor 1", "Sensor 2", "Sensor 3", "Sensor 4",
                                   "Sum of All Sensors"};
    charting::LineSeries** series[5] = {&MChannel0Series, &MChannel1Series, &MChannel2Series,
                                        &MChannel3Series, &MSumSeries};
    for (int i = 0; i < 5; ++i) {
        charting::LineSeries* s = chart.AddLineSeries();
        s->SetTitle(titles[i]);
        s->SetColour(SeriesColours[i]);
        s->SetPointerVisible(false);
        // Five minutes of live samples are drawn by their envelopes.
        s->SetEnvelopeDrawn(true);
        *series[i] = s;
    }
    QFrame* squares[5] = {Panel1, Panel2, Panel3, Panel5, Panel4};
    for (int i = 0; i < 5; ++i)
        Paint(squares[i], SeriesColours[i]);

    // 1. The sampling time and its edit.
    const Settings& settings = Settings::Instance();
    samplingTime_ = settings.GDASamplingTime;
    SamplingTimeEdit->setText(QString::number(samplingTime_));
    // 5. Digits only.
    SamplingTimeEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9]*"), SamplingTimeEdit));

    ConnectHandlers();

    // 2. The view and its sensor.
    const int view = settings.GDAView;
    if (view == 4) {
        ViewRadioGroup->SetItemIndex(AllSensorsView);
        SensorComboBox->setCurrentIndex(0);
    } else if (view >= 5 && view <= 8) {
        ViewRadioGroup->SetItemIndex(SensorView);
        SensorComboBox->setCurrentIndex(view - 5);
    } else if (view == 9) {
        ViewRadioGroup->SetItemIndex(SumView);
        SensorComboBox->setCurrentIndex(0);
    }
    viewChoice_ = ViewRadioGroup->ItemIndex();
    ViewRadioGroupClick();
    // 3. Mode, rate and values.
    DaqModeRadioGroup->SetItemIndex(settings.GDAMode);
    DaqModeRadioGroupClick();
    const int rate = settings.GDASamplingRate;
    SampleRateComboBox->setCurrentIndex(rate >= 0 && rate < SampleRateComboBox->count() ? rate
                                                                                        : -1);
    ShowValuesRadioGroup->SetItemIndex(settings.GDAValues);
    valuesChoice_ = ShowValuesRadioGroup->ItemIndex();
    // 4. The read-outs' extremes; the shown sensor follows the list.
    ResetExtremes();
    SensorComboBoxChange();
    // 6. Nothing to save yet.
    SaveBitBtn->setEnabled(false);
    // 7. The chart's cursors.
    charting::ChartCursors::Instance().AttachToChart(*MChannelChart);
    // 8.
    UpdateValueLabels();
}

TGdaqForm::~TGdaqForm() = default;

void TGdaqForm::ConnectHandlers() {
    connect(StartBitBtn, &QPushButton::clicked, this, &TGdaqForm::StartBitBtnClick);
    connect(StopBitBtn, &QPushButton::clicked, this, &TGdaqForm::StopBitBtnClick);
    connect(SaveBitBtn, &QPushButton::clicked, this, &TGdaqForm::SaveBitBtnClick);
    connect(DaqModeRadioGroup, &RadioGroup::Click, this, &TGdaqForm::DaqModeRadioGroupClick);
    connect(ViewRadioGroup, &RadioGroup::Click, this, &TGdaqForm::ViewRadioGroupClick);
    connect(ShowValuesRadioGroup, &RadioGroup::Click, this, &TGdaqForm::ShowValuesRadioGroupClick);
    connect(SensorComboBox, &QComboBox::currentIndexChanged, this,
            &TGdaqForm::SensorComboBoxChange);
    // The typed number counts at once; an emptied edit gets the default back once the user
    // leaves it, so that it can be cleared and typed anew.
    connect(SamplingTimeEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        bool ok = false;
        const long long value = text.toLongLong(&ok);
        if (ok)
            samplingTime_ = int(std::min<long long>(value, std::numeric_limits<int>::max()));
    });
    connect(SamplingTimeEdit, &QLineEdit::editingFinished, this,
            &TGdaqForm::SamplingTimeEditChange);
}

void TGdaqForm::UpdateValueLabels() {
    struct Labels {
        const char* axis;
        const char* max;
        const char* min;
        const char* sum;
    };
    static const Labels labels[3] = {
        {"Vudud (N)", "Max [N]", "Min [N]", "Sum [N]"},
        {"Weight (kg)", "Max [kg]", "Min [kg]", "Sum [kg]"},
        {"Uncalibrated Data (16 bit/sensor)", "Max value", "Min value", "Sum"},
    };
    const Labels& l = labels[std::clamp(valuesChoice_, 0, 2)];
    MChannelChart->Model().LeftAxis().SetTitle(l.axis);
    MaxLabel->setText(l.max);
    MinLabel->setText(l.min);
    SumLabel->setText(l.sum);
}

double TGdaqForm::ConvertValue(uint16_t raw, int sensor, const CPlatformRecord& record,
                               bool widen) {
    float v = 0;
    if (valuesChoice_ == RawValues) {
        v = float(raw);
    } else {
        const CPlatformSensor& s = record.Sensors[size_t(std::clamp(sensor, 0, 3))];
        v = classlib::SensorNewtonsSingle(raw, s.Zero, s.Slope);
        if (valuesChoice_ == Kilograms)
            v = v * classlib::KgPerNewtonSingle;
    }
    if (!std::isfinite(v))
        throw classlib::Exception("The platform record gives no value for sensor " +
                                  std::to_string(sensor + 1) + ".");
    if (widen)
        Widen(v);
    return v;
}

void TGdaqForm::Widen(double value) {
    // The first value shown is both extremes: no sentinel lies inside the data's range.
    if (!extremesShown_) {
        shownMaximum_ = shownMinimum_ = value;
        extremesShown_ = true;
        return;
    }
    shownMaximum_ = std::max(shownMaximum_, value);
    shownMinimum_ = std::min(shownMinimum_, value);
}

void TGdaqForm::ResetExtremes() {
    shownMaximum_ = NotComputed;
    shownMinimum_ = -NotComputed;
    extremesShown_ = false;
}

charting::LineSeries* TGdaqForm::SensorSeries(int sensor) const {
    charting::LineSeries* const series[4] = {MChannel0Series, MChannel1Series, MChannel2Series,
                                             MChannel3Series};
    return series[std::clamp(sensor, 0, 3)];
}

void TGdaqForm::UpdateLive(int n, int32_t t, const CPlatformRecord& record,
                           const std::array<float, 4>& values) {
    n = std::clamp(n, 0, 4);
    const auto raw = [&](int i) { return uint16_t(values[size_t(i)]); };
    double sum = NotComputed;
    try {
        switch (viewChoice_) {
        case SensorView: {
            const int k = shownSensor_ - 1;
            if (k >= 0 && k < n) {
                const double v = ConvertValue(raw(k), k, record, true);
                axisMaximum_ = std::max(axisMaximum_, v);
                axisMinimum_ = std::min(axisMinimum_, v);
                SensorSeries(k)->AddXY(t, v);
            }
            break;
        }
        case AllSensorsView:
            sum = 0;
            for (int i = 0; i < n; ++i) {
                const double v = ConvertValue(raw(i), i, record, true);
                axisMaximum_ = std::max(axisMaximum_, v);
                axisMinimum_ = std::min(axisMinimum_, v);
                sum += v;
                SensorSeries(i)->AddXY(t, v);
            }
            break;
        default: {
            float s = 0;
            for (int i = 0; i < n; ++i)
                s += float(ConvertValue(raw(i), i, record, false));
            sum = s;
            axisMaximum_ = std::max(axisMaximum_, sum);
            axisMinimum_ = std::min(axisMinimum_, sum);
            Widen(sum);
            MSumSeries->AddXY(t, sum);
            break;
        }
        }
        if (sum == NotComputed) {
            float s = 0;
            for (int i = 0; i < n; ++i)
                s += float(ConvertValue(raw(i), i, record, false));
            sum = s;
        }
    } catch (const std::exception&) {
        StopBitBtnClick();
        classlib::ShowError(ConvertFailedText, classlib::ApplicationTitle);
        return;
    }
    charting::Chart& chart = MChannelChart->Model();
    const double d = axisMaximum_ - axisMinimum_;
    chart.LeftAxis().SetMinMax(axisMinimum_ - 0.1 * d, axisMaximum_ + 0.1 * d);
    if (t <= ShownBack)
        chart.BottomAxis().SetMinMax(0, ShownBack + ShownAhead);
    else
        chart.BottomAxis().SetMinMax(t - ShownBack, t + ShownAhead);
    CounterEdit->setText(QString::number(t));
    MaxEdit->setText(extremesShown_ ? Q(Fixed(shownMaximum_, 2)) : QString());
    MinEdit->setText(extremesShown_ ? Q(Fixed(shownMinimum_, 2)) : QString());
    SumEdit->setText(Q(Fixed(sum, 0)));
}

void TGdaqForm::SetChoicesEnabled(bool enabled) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{ShowValuesRadioGroup, DaqModeRadioGroup, ViewRadioGroup,
                                         SampleRateComboBox, SampleRateLabel})
        w->setEnabled(enabled);
    // The sampling time counts only for a time-limited read.
    const bool time = enabled && DaqModeRadioGroup->ItemIndex() != 0;
    SamplingTimeEdit->setEnabled(time);
    SamplingTimeLabel->setEnabled(time);
}

void TGdaqForm::AcquisitionEnded() {
    StopBitBtn->setEnabled(false);
    StartBitBtn->setEnabled(true);
    SetChoicesEnabled(true);
    SaveBitBtn->setEnabled(true);
    // The focus leaves Stop as it goes grey: Start takes it, not a read-out.
    StartBitBtn->setFocus();
}

int TGdaqForm::GetSamplingRate() const {
    bool ok = false;
    const int rate = SampleRateComboBox->currentText().toInt(&ok);
    return SampleRateComboBox->currentIndex() >= 0 && ok ? rate : 200;
}

void TGdaqForm::StartBitBtnClick() {
    if (!controller_)
        return;
    // A time-limited read lasts at least 1 ms and at most the longest read. A time outside
    // that is refused as typed: a read of another length, or of none, would be started without
    // a word.
    if (DaqModeRadioGroup->ItemIndex() != 0) {
        bool ok = false;
        const long long typed = SamplingTimeEdit->text().toLongLong(&ok);
        if (!ok || typed < 1 || typed > MaxSamplingTime) {
            classlib::ShowMessage("The Sampling Time must be a whole number of milliseconds from "
                                  "1 to " +
                                  std::to_string(MaxSamplingTime) + ".");
            SamplingTimeEdit->setFocus();
            SamplingTimeEdit->selectAll();
            return;
        }
        samplingTime_ = int(typed);
    }
    // An acquisition on zero values the platform no longer holds would be wrong.
    if (!controller_->ZeroPointsHold())
        return;
    if (!controller_->SetupSampling()) {
        classlib::ShowMessage(StartFailedText);
        return;
    }
    const bool couldSave = SaveBitBtn->isEnabled();
    StopBitBtn->setEnabled(true);
    StartBitBtn->setEnabled(false);
    ResetExtremes();
    axisMaximum_ = 0.01;
    axisMinimum_ = -0.01;
    charting::Chart& chart = MChannelChart->Model();
    chart.ResetZoom();
    chart.BottomAxis().SetMinMax(0, ShownBack + ShownAhead);
    ShowValuesRadioGroup->setEnabled(false);
    DaqModeRadioGroup->setEnabled(false);
    ViewRadioGroup->setEnabled(false);
    for (charting::LineSeries* s :
         {MChannel0Series, MChannel1Series, MChannel2Series, MChannel3Series, MSumSeries})
        s->Clear();
    CounterEdit->setText("0");
    UpdateValueLabels();
    if (!controller_->StartAcquisition()) {
        // Nothing runs: back to idle, the last recording still there to save.
        AcquisitionEnded();
        SaveBitBtn->setEnabled(couldSave);
        classlib::ShowMessage(StartFailedText);
        return;
    }
    StopBitBtn->setFocus();
    SaveBitBtn->setEnabled(false);
    SampleRateComboBox->setEnabled(false);
    SampleRateLabel->setEnabled(false);
    SamplingTimeEdit->setEnabled(false);
    SamplingTimeLabel->setEnabled(false);
}

void TGdaqForm::StopBitBtnClick() {
    if (controller_)
        controller_->StopAcquisition();
}

void TGdaqForm::SaveBitBtnClick() {
    // A recording once stored is not stored again by a second click.
    if (controller_ && controller_->SaveTest())
        SaveBitBtn->setEnabled(false);
}

void TGdaqForm::DaqModeRadioGroupClick() {
    const bool time = DaqModeRadioGroup->ItemIndex() != 0;
    SamplingTimeLabel->setEnabled(time);
    SamplingTimeEdit->setEnabled(time);
    if (time && isVisible())
        SamplingTimeEdit->setFocus();
}

void TGdaqForm::ViewRadioGroupClick() {
    SensorComboBox->setEnabled(false);
    viewChoice_ = ViewRadioGroup->ItemIndex();
    if (viewChoice_ == SensorView) {
        SensorComboBox->setEnabled(true);
        if (isVisible())
            SensorComboBox->setFocus();
    }
}

void TGdaqForm::SensorComboBoxChange() {
    const int index = SensorComboBox->currentIndex();
    shownSensor_ = index >= 0 ? SensorComboBox->itemText(index).toInt() : 1;
}

void TGdaqForm::SamplingTimeEditChange() {
    bool ok = false;
    const long long value = SamplingTimeEdit->text().toLongLong(&ok);
    samplingTime_ =
        ok ? int(std::min<long long>(value, std::numeric_limits<int>::max())) : DefaultSamplingTime;
    // A number stays as typed (Start refuses one outside the range); an emptied edit shows the
    // default again.
    if (!ok)
        SamplingTimeEdit->setText(QString::number(samplingTime_));
}

void TGdaqForm::ShowValuesRadioGroupClick() {
    valuesChoice_ = ShowValuesRadioGroup->ItemIndex();
    UpdateValueLabels();
}

void TGdaqForm::FormClose() {
    Settings& settings = Settings::Instance();
    bool ok = false;
    const int time = SamplingTimeEdit->text().toInt(&ok);
    settings.GDASamplingTime = ok ? time : DefaultSamplingTime;
    const int item = ViewRadioGroup->ItemIndex();
    if (item == SensorView) {
        const int index = SensorComboBox->currentIndex();
        settings.GDAView = index >= 0 ? 5 + index : 4;
    } else if (item == AllSensorsView) {
        settings.GDAView = 4;
    } else {
        settings.GDAView = 9;
    }
    settings.GDAMode = DaqModeRadioGroup->ItemIndex();
    settings.GDASamplingRate = SampleRateComboBox->currentIndex();
    settings.GDAValues = ShowValuesRadioGroup->ItemIndex();
    settings.Save();
}

void TGdaqForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TGdaqForm::reject() {
    // The close box never throws a recording away without a question, running or not saved.
    if (controller_ && controller_->Running()) {
        if (!classlib::AskYesNo(RunningQuestion))
            return;
        controller_->StopAcquisition();
    } else if (SaveBitBtn->isEnabled() && !classlib::AskYesNo(UnsavedQuestion)) {
        return;
    }
    QDialog::reject();
}

void TGdaqForm::done(int result) {
    FormClose();
    QDialog::done(result);
}
