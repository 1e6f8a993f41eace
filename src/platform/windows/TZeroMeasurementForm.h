#pragma once

#include "classlib/BusyCursor.h"
#include "platform/CPlatformRecord.h"

#include <QDialog>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class HDConnectionData;
class QTimer;

namespace Ui {
class TZeroMeasurementForm;
}

// Measures the raw value of every sensor of the unloaded platform and writes these zero values
// into the platform's record, so that the next test window computes forces against a fresh
// zero: on Start it asks for the hardware zero pre-calibration, records 2000 ms at 1200 samples
// per second and takes each sensor's integer mean. Failures reconnect once and otherwise end
// with a message and the result Cancel. Zero values that cannot come from the platform (see
// CalibrationCheck.h) are not written: the window says which sensor and why and waits for Start
// again. A write that fails part-way puts the previous record back, reconnecting first when the
// link was lost.
//
// Created by the application shell before every test, shown modally, destroyed after it closes.
// It registers callbacks with the process-wide connection and clears them when it goes, so a
// measurement still running then ends without touching it. User-interface thread only.
class TZeroMeasurementForm : public QDialog {
    Q_OBJECT

public:
    static constexpr int ProgressMaximum = 1900;
    static constexpr uint32_t MeasurementMs = 2000;
    // A measurement the platform never ends is given up after its length and this much more.
    static constexpr int MeasurementGraceMs = 5000;

    explicit TZeroMeasurementForm(QWidget* owner = nullptr);
    ~TZeroMeasurementForm() override;

    // QDialog::Accepted (OK) once the zero values are measured, QDialog::Rejected (Cancel)
    // otherwise.
    int ShowModal() { return exec(); }

    // The widgets as the form's .ui file names them (callers include "ui_TZeroMeasurementForm.h").
    const Ui::TZeroMeasurementForm& Widgets() const { return *ui_; }

    // Controls, by their form names.
    QTimer* ZeroTimer = nullptr;
    // Single shot, started with each measurement: the platform never finished it.
    QTimer* MeasurementTimer = nullptr;

    // Event handlers.
    void OKButtonClick();
    void CancelButtonClick();
    void ZeroTimerTimer();
    void MeasurementTimerTimer();

    // The window's copy of the platform record.
    const CPlatformRecord& Record() const { return record_; }

protected:
    // Escape and the close box cancel, but only while waiting for Start.
    void reject() override;

private:
    std::unique_ptr<Ui::TZeroMeasurementForm> ui_;

    void ConnectHandlers();
    static void IgnoreEvent() {}
    void RegisterIgnoringCallbacks();
    void ClearCallbacks();
    bool SetupZeroSampling();
    void StartZeroMeasurement();
    // Registers ZeroMeasured as the done callback and starts the 2000 ms acquisition.
    bool StartMeasurement();
    void ZeroMeasured(HDConnectionData& acquisition);
    // What Reconnect does after reading the record again, in this order.
    enum ReconnectStep : unsigned { SetUpSampling = 1, Precalibrate = 2, Measure = 4 };
    // Opens (with one retry) and identifies the platform, registers the ignoring callbacks,
    // reads the record, waits 1000 ms and runs the steps; false at the first failure.
    bool Reconnect(unsigned steps);
    // Shows the message and waits for Start again, the record as it was.
    void MeasureAgainAfter(const std::string& message);
    // Shows the message and closes with Cancel.
    void Fail(const std::string& message);
    void Close(int result);

    CPlatformRecord record_;
    std::optional<classlib::BusyCursor> busy_;
};
