#pragma once

#include "platform/CPlatformRecord.h"

#include <QDialog>

#include <memory>

class Settings;

namespace Ui {
class TRestoreCalibrationForm;
}

// Shows side by side the calibration kept on this computer (the settings' [Previous
// Calibration]) and the one in the platform, and swaps them on Restore: the platform gets the
// kept calibration and the settings the platform's former one, so a second restore undoes the
// first. The platform is written first and the settings second; when either cannot be written
// both stay as they were.
//
// Created by the main window, shown modally and destroyed after it closes; the main window then
// initialises the platform again. User-interface thread only.
class TRestoreCalibrationForm : public QDialog {
    Q_OBJECT

public:
    explicit TRestoreCalibrationForm(QWidget* owner = nullptr);
    ~TRestoreCalibrationForm() override;
    // The settings hold the kept calibration; they outlive the window.
    TRestoreCalibrationForm(Settings& settings, QWidget* owner);

    int ShowModal() { return exec(); }

    // The widgets as the form's .ui file names them (callers include
    // "ui_TRestoreCalibrationForm.h").
    const Ui::TRestoreCalibrationForm& Widgets() const { return *ui_; }

    // Event handlers. FormShow is false when the platform gave no information: the window has
    // shown its message and closes.
    bool FormShow();
    void RestoreBitBtnClick();
    void CloseBitBtnClick();

    // The window's copy of the platform record.
    const CPlatformRecord& Record() const { return record_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TRestoreCalibrationForm> ui_;

    void ClearLists();
    void ShowPreviousCalibration();
    void ShowPresentCalibration();
    void CheckSensorCounts();

    Settings& settings_;
    CPlatformRecord record_;
    int backupSensors_ = 0;
    int presentSensors_ = 0;
    bool shown_ = false;
};
