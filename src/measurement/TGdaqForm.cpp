/*
 * Controls a live recording of the platform's sensors and draws it in the chosen unit and view.
 * Start checks the sampling time, has the controller check the zero points and set up the
 * sampling, empties the chart and starts the acquisition. UpdateLive then converts the readings,
 * extends the curves and axes and fills the read-outs, guided by viewChoice_, valuesChoice_ and
 * shownSensor_, which the handlers keep in step with the controls. AcquisitionEnded returns the
 * window to idle. The choices come from the settings in the constructor and go back to them when
 * the dialog ends.
 */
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

// In UpdateLive this marks a sum the chosen view has not worked out; in ResetExtremes it fills the
// empty extremes. A real sum equal to it is merely computed a second time.
constexpr double NotComputed = -9999;
const char* const ConvertFailedText =
    "Cannot convert DAQ Data to Graph.\nTry to recalibrate the platform...\nPlease contact Kyv "
    "for technical support if this doesn't help.";
const char* const StartFailedText = "Error reading data from platform device!";

// The bottom axis shows the first 11 s, then the last 10 s and 1 s ahead.
constexpr double ShownBack = 10000;
constexpr double ShownAhead = 1000;

// Sensors 1 to 4, then the sum: the curves and the coloured squares both index this order.
const QColor SeriesColours[5] = {Qt::blue, Qt::red, Qt::green, Qt::yellow, Qt::black};

using classlib::Q;

std::string Fixed(double value, int digits) {
    return classlib::FloatToStrF(value, classlib::FloatFormat::Fixed, 15, digits);
}

// A child widget does not fill its own background by default, so without the first call the
// palette's colour would not show.
void Paint(QFrame* square, const QColor& colour) {
    square->setAutoFillBackground(true);
    QPalette palette = square->palette();
    palette.setColor(QPalette::Window, colour);
    square->setPalette(palette);
}

} // namespace

TGdaqForm::TGdaqForm(QWidget* owner, CGDACtrl* controller)
    : QDialog(owner), ui_(std::make_unique<Ui::TGdaqForm>()), controller_(controller) {
    ui_->setupUi(this);

    // Resizable with the system menu and a maximise box; a dialog of its owner, so that the
    // window manager keeps it above the main window it blocks.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    charting::Chart& chart = ui_->MChannelChart->Model();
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
    // Panel5 comes before Panel4 on purpose of the index: the fourth square goes with sensor 4 and
    // the last with the sum.
    QFrame* squares[5] = {ui_->Panel1, ui_->Panel2, ui_->Panel3, ui_->Panel5, ui_->Panel4};
    for (int i = 0; i < 5; ++i)
        Paint(squares[i], SeriesColours[i]);

    // 1. The sampling time and its edit.
    const Settings& settings = Settings::Instance();
    samplingTime_ = settings.GDASamplingTime;
    ui_->SamplingTimeEdit->setText(QString::number(samplingTime_));
    // 5. Digits only.
    ui_->SamplingTimeEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9]*"), ui_->SamplingTimeEdit));

    ConnectHandlers();

    // 2. The view and its sensor.
    const int view = settings.GDAView;
    // The stored code is 4 for all sensors, 5 to 8 for the list entries 0 to 3 and 9 for the sum,
    // as FormClose writes it: 7 selects the single-sensor view with entry 2. Another code leaves
    // the group's choice alone.
    if (view == 4) {
        ui_->ViewRadioGroup->SetItemIndex(AllSensorsView);
        ui_->SensorComboBox->setCurrentIndex(0);
    } else if (view >= 5 && view <= 8) {
        ui_->ViewRadioGroup->SetItemIndex(SensorView);
        ui_->SensorComboBox->setCurrentIndex(view - 5);
    } else if (view == 9) {
        ui_->ViewRadioGroup->SetItemIndex(SumView);
        ui_->SensorComboBox->setCurrentIndex(0);
    }
    viewChoice_ = ui_->ViewRadioGroup->ItemIndex();
    ViewRadioGroupClick();
    // 3. Mode, rate and values.
    ui_->DaqModeRadioGroup->SetItemIndex(settings.GDAMode);
    DaqModeRadioGroupClick();
    const int rate = settings.GDASamplingRate;
    // A stored index outside the list selects nothing, and GetSamplingRate then answers 200.
    ui_->SampleRateComboBox->setCurrentIndex(
        rate >= 0 && rate < ui_->SampleRateComboBox->count() ? rate : -1);
    ui_->ShowValuesRadioGroup->SetItemIndex(settings.GDAValues);
    valuesChoice_ = ui_->ShowValuesRadioGroup->ItemIndex();
    // 4. The read-outs' extremes; the shown sensor follows the list.
    ResetExtremes();
    // Called directly because a combo box already on the stored index signals no change.
    SensorComboBoxChange();
    // 6. Nothing to save yet.
    ui_->SaveBitBtn->setEnabled(false);
    // 7. The chart's cursors.
    charting::ChartCursors::Instance().AttachToChart(*ui_->MChannelChart);
    // 8.
    UpdateValueLabels();
}

TGdaqForm::~TGdaqForm() = default;

void TGdaqForm::ConnectHandlers() {
    connect(ui_->StartBitBtn, &QPushButton::clicked, this, &TGdaqForm::StartBitBtnClick);
    connect(ui_->StopBitBtn, &QPushButton::clicked, this, &TGdaqForm::StopBitBtnClick);
    connect(ui_->SaveBitBtn, &QPushButton::clicked, this, &TGdaqForm::SaveBitBtnClick);
    connect(ui_->DaqModeRadioGroup, &RadioGroup::Click, this, &TGdaqForm::DaqModeRadioGroupClick);
    connect(ui_->ViewRadioGroup, &RadioGroup::Click, this, &TGdaqForm::ViewRadioGroupClick);
    connect(ui_->ShowValuesRadioGroup, &RadioGroup::Click, this,
            &TGdaqForm::ShowValuesRadioGroupClick);
    connect(ui_->SensorComboBox, &QComboBox::currentIndexChanged, this,
            &TGdaqForm::SensorComboBoxChange);
    // The typed number counts at once; an emptied edit gets the default back once the user
    // leaves it, so that it can be cleared and typed anew.
    connect(ui_->SamplingTimeEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        bool ok = false;
        // An empty text fails to convert and leaves samplingTime_ as it was. A number too large
        // for int is held at the largest one: 3000000000 becomes 2147483647.
        const long long value = text.toLongLong(&ok);
        if (ok)
            samplingTime_ = int(std::min<long long>(value, std::numeric_limits<int>::max()));
    });
    // QLineEdit sends editingFinished only when the validator accepts the text; the pattern takes
    // an empty text too, so a cleared edit also reaches the handler.
    connect(ui_->SamplingTimeEdit, &QLineEdit::editingFinished, this,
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
    // The rows must keep the order of the items in ShowValuesRadioGroup; an index below 0 falls
    // back to the first row.
    const Labels& l = labels[std::clamp(valuesChoice_, 0, 2)];
    ui_->MChannelChart->Model().LeftAxis().SetTitle(l.axis);
    ui_->MaxLabel->setText(l.max);
    ui_->MinLabel->setText(l.min);
    ui_->SumLabel->setText(l.sum);
}

// Works in single precision: a raw reading stays as it is, newtons come from the sensor's zero and
// slope, and kilograms from the newtons. `widen` says whether the value joins the Max and Min
// read-outs, which the terms of a sum must not.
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
    // An unusable zero or slope can give infinity or NaN. The throw comes before Widen, so such a
    // value never reaches the extremes; UpdateLive catches it and stops the acquisition.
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

// These numbers are not shown: while extremesShown_ is false the read-outs stay empty, and the
// first value given to Widen replaces both.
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
            // shownSensor_ counts from 1. Sensor 4 on a platform with three gives k = 3, which is
            // not below n: no curve grows, but the sum below is still worked out.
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
            // The terms are converted without widening, so that Max and Min follow the sum and not
            // the single sensors. A view index that matches neither case above lands here too.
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
        // The single-sensor view arrives here without a sum. Adding up without widening keeps the
        // extremes those of the sensor shown.
        if (sum == NotComputed) {
            float s = 0;
            for (int i = 0; i < n; ++i)
                s += float(ConvertValue(raw(i), i, record, false));
            sum = s;
        }
    } catch (const std::exception&) {
        // Stopped before the message appears, so that the recording does not run on until the user
        // answers.
        StopBitBtnClick();
        classlib::ShowError(ConvertFailedText, classlib::ApplicationTitle);
        return;
    }
    charting::Chart& chart = ui_->MChannelChart->Model();
    // A tenth of the span stays free above and below: limits of -0.01 and 800 give an axis from
    // -80.011 to 880.001. The small limits set by Start keep the span above 0 even when the
    // readings are 0.
    const double d = axisMaximum_ - axisMinimum_;
    chart.LeftAxis().SetMinMax(axisMinimum_ - 0.1 * d, axisMaximum_ + 0.1 * d);
    // The range stands still up to 10000 ms and then moves along, at 25000 from 15000 to 26000.
    // Both branches give 0 to 11000 at exactly 10000, so the change makes no jump.
    if (t <= ShownBack)
        chart.BottomAxis().SetMinMax(0, ShownBack + ShownAhead);
    else
        chart.BottomAxis().SetMinMax(t - ShownBack, t + ShownAhead);
    ui_->CounterEdit->setText(QString::number(t));
    ui_->MaxEdit->setText(extremesShown_ ? Q(Fixed(shownMaximum_, 2)) : QString());
    ui_->MinEdit->setText(extremesShown_ ? Q(Fixed(shownMinimum_, 2)) : QString());
    ui_->SumEdit->setText(Q(Fixed(sum, 0)));
}

void TGdaqForm::SetChoicesEnabled(bool enabled) {
    for (QWidget* w : std::initializer_list<QWidget*>{
             ui_->ShowValuesRadioGroup, ui_->DaqModeRadioGroup, ui_->ViewRadioGroup,
             ui_->SampleRateComboBox, ui_->SampleRateLabel})
        w->setEnabled(enabled);
    // The sampling time counts only for a time-limited read.
    const bool time = enabled && ui_->DaqModeRadioGroup->ItemIndex() != 0;
    ui_->SamplingTimeEdit->setEnabled(time);
    ui_->SamplingTimeLabel->setEnabled(time);
}

// Serves a finished recording and also a start that failed. Start is enabled before the focus
// moves, because a disabled button cannot take it.
void TGdaqForm::AcquisitionEnded() {
    ui_->StopBitBtn->setEnabled(false);
    ui_->StartBitBtn->setEnabled(true);
    SetChoicesEnabled(true);
    ui_->SaveBitBtn->setEnabled(true);
    // The focus leaves Stop as it goes grey: Start takes it, not a read-out.
    ui_->StartBitBtn->setFocus();
}

// The rate is the number in the chosen entry's text, not its index; without an entry, or with a
// text that is no number, it is 200.
int TGdaqForm::GetSamplingRate() const {
    bool ok = false;
    const int rate = ui_->SampleRateComboBox->currentText().toInt(&ok);
    return ui_->SampleRateComboBox->currentIndex() >= 0 && ok ? rate : 200;
}

void TGdaqForm::StartBitBtnClick() {
    if (!controller_)
        return;
    // A time-limited read lasts at least 1 ms and at most the longest read. A time outside
    // that is refused as typed: a read of another length, or of none, would be started without
    // a word.
    if (ui_->DaqModeRadioGroup->ItemIndex() != 0) {
        bool ok = false;
        const long long typed = ui_->SamplingTimeEdit->text().toLongLong(&ok);
        if (!ok || typed < 1 || typed > MaxSamplingTime) {
            classlib::ShowMessage("The Sampling Time must be a whole number of milliseconds from "
                                  "1 to " +
                                  std::to_string(MaxSamplingTime) + ".");
            ui_->SamplingTimeEdit->setFocus();
            ui_->SamplingTimeEdit->selectAll();
            return;
        }
        samplingTime_ = int(typed);
    }
    // An acquisition on zero values the platform no longer holds would be wrong.
    if (!controller_->ZeroPointsHold())
        return;
    // Up to here the window has not touched the last recording's curves or its Save button, so a
    // refusal leaves them as they were.
    if (!controller_->SetupSampling()) {
        classlib::ShowMessage(StartFailedText);
        return;
    }
    // Noted because AcquisitionEnded enables Save without asking whether there is a recording; a
    // failed start puts this state back.
    const bool couldSave = ui_->SaveBitBtn->isEnabled();
    ui_->StopBitBtn->setEnabled(true);
    ui_->StartBitBtn->setEnabled(false);
    ResetExtremes();
    axisMaximum_ = 0.01;
    axisMinimum_ = -0.01;
    charting::Chart& chart = ui_->MChannelChart->Model();
    chart.ResetZoom();
    chart.BottomAxis().SetMinMax(0, ShownBack + ShownAhead);
    // Locked before the start because UpdateLive reads the unit and the view for each sample: a
    // change in mid-run would mix newtons and kilograms on one curve.
    ui_->ShowValuesRadioGroup->setEnabled(false);
    ui_->DaqModeRadioGroup->setEnabled(false);
    ui_->ViewRadioGroup->setEnabled(false);
    for (charting::LineSeries* s :
         {MChannel0Series, MChannel1Series, MChannel2Series, MChannel3Series, MSumSeries})
        s->Clear();
    ui_->CounterEdit->setText("0");
    UpdateValueLabels();
    if (!controller_->StartAcquisition()) {
        // Nothing runs: back to idle, the last recording still there to save.
        AcquisitionEnded();
        ui_->SaveBitBtn->setEnabled(couldSave);
        classlib::ShowMessage(StartFailedText);
        return;
    }
    // Start was disabled above and cannot hold the focus, so Stop takes it. The rate and time
    // controls are locked only now that the acquisition runs; AcquisitionEnded frees them.
    ui_->StopBitBtn->setFocus();
    ui_->SaveBitBtn->setEnabled(false);
    ui_->SampleRateComboBox->setEnabled(false);
    ui_->SampleRateLabel->setEnabled(false);
    ui_->SamplingTimeEdit->setEnabled(false);
    ui_->SamplingTimeLabel->setEnabled(false);
}

// Only asks the controller to stop; the buttons change in AcquisitionEnded. UpdateLive comes here
// too when a conversion fails.
void TGdaqForm::StopBitBtnClick() {
    if (controller_)
        controller_->StopAcquisition();
}

// The button's enabled state doubles as the mark of an unsaved recording, which reject() reads, so
// it is cleared only when SaveTest reports success.
void TGdaqForm::SaveBitBtnClick() {
    // A recording once stored is not stored again by a second click.
    if (controller_ && controller_->SaveTest())
        ui_->SaveBitBtn->setEnabled(false);
}

// The constructor calls this before the window is shown. The focus moves only on a visible window,
// so that opening it does not put the user into this edit.
void TGdaqForm::DaqModeRadioGroupClick() {
    const bool time = ui_->DaqModeRadioGroup->ItemIndex() != 0;
    ui_->SamplingTimeLabel->setEnabled(time);
    ui_->SamplingTimeEdit->setEnabled(time);
    if (time && isVisible())
        ui_->SamplingTimeEdit->setFocus();
}

void TGdaqForm::ViewRadioGroupClick() {
    ui_->SensorComboBox->setEnabled(false);
    viewChoice_ = ui_->ViewRadioGroup->ItemIndex();
    if (viewChoice_ == SensorView) {
        ui_->SensorComboBox->setEnabled(true);
        if (isVisible())
            ui_->SensorComboBox->setFocus();
    }
}

// The sensor is the number in the entry's text, not its index. No entry counts as sensor 1; a text
// that is no number gives 0, for which UpdateLive draws no curve.
void TGdaqForm::SensorComboBoxChange() {
    const int index = ui_->SensorComboBox->currentIndex();
    shownSensor_ = index >= 0 ? ui_->SensorComboBox->itemText(index).toInt() : 1;
}

void TGdaqForm::SamplingTimeEditChange() {
    bool ok = false;
    const long long value = ui_->SamplingTimeEdit->text().toLongLong(&ok);
    samplingTime_ =
        ok ? int(std::min<long long>(value, std::numeric_limits<int>::max())) : DefaultSamplingTime;
    // A number stays as typed (Start refuses one outside the range); an emptied edit shows the
    // default again.
    if (!ok)
        ui_->SamplingTimeEdit->setText(QString::number(samplingTime_));
}

void TGdaqForm::ShowValuesRadioGroupClick() {
    valuesChoice_ = ui_->ShowValuesRadioGroup->ItemIndex();
    UpdateValueLabels();
}

// Packs the view into the one number the constructor unpacks: the single-sensor view with entry 2
// becomes 7. With no entry chosen it is stored as 4, all sensors, so the code never falls below
// that range.
void TGdaqForm::FormClose() {
    Settings& settings = Settings::Instance();
    bool ok = false;
    const int time = ui_->SamplingTimeEdit->text().toInt(&ok);
    settings.GDASamplingTime = ok ? time : DefaultSamplingTime;
    const int item = ui_->ViewRadioGroup->ItemIndex();
    if (item == SensorView) {
        const int index = ui_->SensorComboBox->currentIndex();
        settings.GDAView = index >= 0 ? 5 + index : 4;
    } else if (item == AllSensorsView) {
        settings.GDAView = 4;
    } else {
        settings.GDAView = 9;
    }
    settings.GDAMode = ui_->DaqModeRadioGroup->ItemIndex();
    settings.GDASamplingRate = ui_->SampleRateComboBox->currentIndex();
    settings.GDAValues = ui_->ShowValuesRadioGroup->ItemIndex();
    settings.Save();
}

void TGdaqForm::keyPressEvent(QKeyEvent* event) {
    // QDialog would turn Escape into reject(); taken here, a stray key neither ends the window nor
    // raises its questions.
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
        // One question is enough: a user who agreed to end a running recording is not asked again
        // about saving it.
        controller_->StopAcquisition();
    } else if (ui_->SaveBitBtn->isEnabled() && !classlib::AskYesNo(UnsavedQuestion)) {
        return;
    }
    QDialog::reject();
}

// QDialog's accept() and reject() both end in done(), so storing the settings here covers either
// way out; a close the user declined in reject() does not get this far.
void TGdaqForm::done(int result) {
    FormClose();
    QDialog::done(result);
}
