#pragma once

#include "platform/Calibration.h"

#include <QDialog>

#include <array>
#include <memory>
#include <optional>

class QLabel;
class Settings;

namespace classlib {
class BusyCursor;
}

namespace Ui {
class TPlatformCalibrationForm;
}

// The calibration wizard: turn the platform upside down, measure the unloaded sensors, put the
// calibration weight on each sensor in turn, measure the zero values and store the result. The
// Calibration it owns measures and computes; the window decides the order of the steps, the
// texts and the display. A step whose measurement fails stays where it is, so Continue measures
// again; nothing unmeasured is ever stored.
//
// Steps in the order of a full calibration: 0 → 2 → 1 → 3 → 4 → 5 → 6 → 7 → 8 → 0. Back goes one
// step towards 2, Abort returns to 0, Close leaves the window from steps 0 and 2 only.
//
// Created by the main window, shown modally and destroyed after it closes; the main window then
// initialises the platform again. User-interface thread only; each measurement waits about two
// seconds with every control disabled.
class TPlatformCalibrationForm : public QDialog {
    Q_OBJECT

public:
    // The settings keep the calibration weight and the kept calibration; they outlive the
    // window.
    explicit TPlatformCalibrationForm(QWidget* owner = nullptr);
    TPlatformCalibrationForm(Settings& settings, QWidget* owner);
    ~TPlatformCalibrationForm() override;

    int ShowModal() { return exec(); }

    // The widgets as the form's .ui file names them (callers include
    // "ui_TPlatformCalibrationForm.h").
    const Ui::TPlatformCalibrationForm& Widgets() const { return *ui_; }

    // Controls, by their form names.
    std::array<QLabel*, 9> StepLabels{}; // Label1 … Label9

    // Event handlers.
    void FormShow();
    void ContinueButtonClick();
    void BackButtonClick();
    void CloseBitBtnClick();
    void CalWeightSpinEditChange();

    // What tests look at: the step, the picture shown (−1 none yet), the label highlighted
    // (0 for Label1 … 8 for Label9), the calibration.
    int Step() const { return step_; }
    int Picture() const { return picture_; }
    int Highlighted() const { return highlighted_; }
    const Calibration& GetCalibration() const { return *calibration_; }

protected:
    void showEvent(QShowEvent* event) override;
    // Escape and the window manager's close act as Close while it is enabled.
    void reject() override;

private:
    std::unique_ptr<Ui::TPlatformCalibrationForm> ui_;

    void ConnectHandlers();
    void BeginStep();
    void EndStep();
    void ShowStepPicture(int picture);
    void ShowSensorResult(int sensor);
    void ShowZeroValues();
    void SetMemo(const char* first, const char* second = nullptr);
    // Label `label` (0 for Label1) bold and underlined with the arrow beside it, the others
    // plain.
    void Highlight(int label);
    void RemoveRow(int row);
    bool MeasureSensor(int sensor);
    void ContinueFrom0();
    void ContinueFrom2();
    void ContinueFromSensor(int sensor);

    std::unique_ptr<Calibration> calibration_;
    int step_ = 0;
    int picture_ = -1;
    int highlighted_ = 0;
    bool shown_ = false;
    // The enabled states of Back, Continue, Close and the weight editor during a step.
    std::array<bool, 4> remembered_{};
    std::unique_ptr<classlib::BusyCursor> busy_;
};
