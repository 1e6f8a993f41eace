#pragma once

#include "platform/CPlatformRecord.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class Settings;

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
    // The settings hold the kept calibration; they outlive the window.
    TRestoreCalibrationForm(Settings& settings, QWidget* owner);

    int ShowModal() { return exec(); }

    // Controls, by their form names.
    QGroupBox* PreviousGroupBox = nullptr;
    QLabel* Label1 = nullptr;
    QTreeWidget* PreviousGeneralInfoListView = nullptr;
    QLabel* Label3 = nullptr;
    QTreeWidget* PreviousSensorsListView = nullptr;
    QGroupBox* PresentGroupBox = nullptr;
    QLabel* Label2 = nullptr;
    QTreeWidget* PresentGeneralInfoListView = nullptr;
    QLabel* Label4 = nullptr;
    QTreeWidget* PresentSensorsListView = nullptr;
    QLabel* WarningLabel = nullptr;
    QPushButton* RestoreBitBtn = nullptr;
    QPushButton* CloseBitBtn = nullptr;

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
