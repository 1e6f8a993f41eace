#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>

class QTimer;

namespace simulator {
class SimulatedPlatform;
}

namespace Ui {
class TSimulatedPlatformForm;
}

// The "Simulated platform" tool window: lets a user without a plate choose the simulated
// person's body mass, the next jump (kind, take-off velocity, box height) or a force table
// loaded from a CSV file, the simulator's speed factor and its faults, and shows the truth of
// the last recording. Every change goes to the simulated platform at once, so the next recording
// has it.
//
// Created by the main window when the program runs on the simulator (at start and again from
// the Machine menu), which owns it as a top-level window without parent. It stays above the
// main window and, while the program waits in a modal window (a test window, the calibration
// wizard, a message box), above the topmost one and usable: it is then transient for that
// window, which Qt's modality does not block. It shares the simulated platform with the
// platform connection. User-interface thread only (the platform's operations are thread-safe).
class TSimulatedPlatformForm : public QWidget {
    Q_OBJECT

public:
    static constexpr int RefreshIntervalMs = 1000;

    TSimulatedPlatformForm(std::shared_ptr<simulator::SimulatedPlatform> platform,
                           QWidget* owner = nullptr);
    ~TSimulatedPlatformForm() override;

    // The window it stays above while no modal window is up (none: the topmost modal window
    // only).
    void SetMainWindow(QWidget* main);

    // Queues the force table of the CSV file (time in s, force in N) for the next recording.
    // False, with a message, when the file cannot be read or holds no table. The label beside
    // the button says so until a recording has had it.
    bool LoadForceTable(const std::string& file);

    // The widgets as the form's .ui file names them (callers include
    // "ui_TSimulatedPlatformForm.h").
    const Ui::TSimulatedPlatformForm& Widgets() const { return *ui_; }
    // The refresh of the last recording's truth, made by the window.
    QTimer* RefreshTimer = nullptr;

    // Event handlers.
    void MassSpinEditChange();
    void JumpChange();
    void LoadTableButtonClick();
    void SpeedSpinEditChange();
    void FaultsChange();
    void RefreshTimerTimer();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ConnectHandlers();
    // Transient for the topmost modal window, or else for the main window; raised above it.
    void FollowTopWindow();

    std::unique_ptr<Ui::TSimulatedPlatformForm> ui_;
    std::shared_ptr<simulator::SimulatedPlatform> platform_;
    QPointer<QWidget> main_;
    size_t tablePoints_ = 0; // of the force table waiting for a recording; 0: none waits
};
