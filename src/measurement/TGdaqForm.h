#pragma once

#include <QDialog>

#include <array>
#include <cstdint>
#include <memory>

class CGDACtrl;
class CPlatformRecord;
class QKeyEvent;
namespace charting {
class LineSeries;
} // namespace charting

namespace Ui {
class TGdaqForm;
}

// The window of a general data acquisition: the unit of the values (newtons, kilograms, raw),
// the mode (continuous up to 5 minutes, or a given time), the sampling rate and time and the
// view (one sensor, all sensors, their sum). It draws the live chart from the samples its
// controller hands it, converting each raw value with the controller's copy of the platform
// record, shows time, maximum, minimum and sum, and keeps its choices in the settings' GDA
// section when it closes.
//
// Created, owned and shown by its controller (CGDACtrl), which it does not own. Owns its
// controls through Qt's parents. User-interface thread only.
class TGdaqForm : public QDialog {
    Q_OBJECT

public:
    TGdaqForm(QWidget* owner, CGDACtrl* controller);
    ~TGdaqForm() override;

    int ShowModal() { return exec(); }

    // The widgets as the form's .ui file names them (callers include "ui_TGdaqForm.h"). The
    // legend's colour squares and labels (PanelN, LabelN): sensors 1, 2, 3 are 1, 2, 3; sensor 4
    // is 5, the sum 4.
    const Ui::TGdaqForm& Widgets() const { return *ui_; }

    charting::LineSeries* MChannel0Series = nullptr;
    charting::LineSeries* MChannel1Series = nullptr;
    charting::LineSeries* MChannel2Series = nullptr;
    charting::LineSeries* MChannel3Series = nullptr;
    charting::LineSeries* MSumSeries = nullptr;

    // Choices of the values group: 0 newtons, 1 kilograms, 2 raw values.
    static constexpr int Newtons = 0;
    static constexpr int Kilograms = 1;
    static constexpr int RawValues = 2;
    // Items of the view group.
    static constexpr int SensorView = 0;
    static constexpr int AllSensorsView = 1;
    static constexpr int SumView = 2;
    // Asked by the close box while a read runs, and while a finished recording is not saved.
    static constexpr const char* RunningQuestion =
        "The recording is still running.\nStop it, close the window and discard it?";
    static constexpr const char* UnsavedQuestion =
        "The recording has not been saved.\nClose the window and discard it?";
    // The longest read and the time a time-limited read takes when none is given, ms.
    static constexpr int MaxSamplingTime = 300000;
    static constexpr int DefaultSamplingTime = 10000;

    // The left axis' title and the read-outs' captions of the values choice.
    void UpdateValueLabels();
    // Raw value r of sensor k (0 … 3) in the unit chosen: the raw value itself, or slope ×
    // (r − zero) of the record's sensor, in kilograms × 1/9.81; computed in single precision.
    // Widening takes the value into the shown maximum and minimum. Throws classlib::Exception
    // when the record gives no finite value (a platform that needs calibrating).
    double ConvertValue(uint16_t raw, int sensor, const CPlatformRecord& record, bool widen);
    // One live sample: the first n raw values at t ms since the start.
    void UpdateLive(int n, int32_t t, const CPlatformRecord& record,
                    const std::array<float, 4>& values);
    // Back to idle: the choices, Start and Save enabled, Stop disabled.
    void AcquisitionEnded();
    // The chosen rate in samples per second; 200 when none is chosen.
    int GetSamplingRate() const;

    int ValuesChoice() const { return valuesChoice_; }
    int ViewChoice() const { return viewChoice_; }
    // The sensor (1 … 4) the view "Sensor N." draws.
    int ShownSensor() const { return shownSensor_; }
    // The ms of a time-limited read, as last accepted from its edit.
    int SamplingTime() const { return samplingTime_; }
    double ShownMaximum() const { return shownMaximum_; }
    double ShownMinimum() const { return shownMinimum_; }

    // Event handlers.
    void StartBitBtnClick();
    void StopBitBtnClick();
    void SaveBitBtnClick();
    void DaqModeRadioGroupClick();
    void ViewRadioGroupClick();
    void SensorComboBoxChange();
    void SamplingTimeEditChange();
    void ShowValuesRadioGroupClick();
    // Writes the choices into the settings and saves them.
    void FormClose();

    // Ends the modal loop; the choices are written first, however the window closes.
    void done(int result) override;
    // The close box: asks before a running read or an unsaved recording is discarded.
    void reject() override;

protected:
    // Escape does nothing: the window closes by its close box only, never in passing during a
    // recording.
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<Ui::TGdaqForm> ui_;

    void ConnectHandlers();
    void SetChoicesEnabled(bool enabled);
    charting::LineSeries* SensorSeries(int sensor) const;
    // Back to idle after a start the platform refused.
    void StartFailed();
    // Takes a shown value into the read-outs' maximum and minimum.
    void Widen(double value);
    // No value shown yet: the read-outs' extremes start from the next one.
    void ResetExtremes();

    CGDACtrl* controller_;
    int valuesChoice_ = Newtons;
    int viewChoice_ = AllSensorsView;
    int shownSensor_ = 1;
    int samplingTime_ = DefaultSamplingTime;
    double shownMaximum_ = -9999;
    double shownMinimum_ = 9999;
    bool extremesShown_ = false;
    double axisMaximum_ = 0.01;
    double axisMinimum_ = -0.01;
};
