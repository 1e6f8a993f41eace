#pragma once

#include <QWidget>

#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;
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
// the Machine menu), which owns it as a top-level window without parent: the test windows are
// modal to the main window only, so this window stays usable while a test runs. It shares the
// simulated platform with the platform connection. User-interface thread only (the platform's
// operations are thread-safe).
class TSimulatedPlatformForm : public QWidget {
    Q_OBJECT

public:
    static constexpr int RefreshIntervalMs = 1000;

    TSimulatedPlatformForm(std::shared_ptr<simulator::SimulatedPlatform> platform,
                           QWidget* owner = nullptr);
    ~TSimulatedPlatformForm() override;

    // Queues the force table of the CSV file (time in s, force in N) for the next recording.
    // False, with a message, when the file cannot be read or holds no table.
    bool LoadForceTable(const std::string& file);

    // Controls, by their form names.
    QDoubleSpinBox* MassSpinEdit = nullptr;
    QComboBox* MovementComboBox = nullptr;
    QDoubleSpinBox* VelocitySpinEdit = nullptr;
    QLabel* HeightLabel = nullptr;
    QSpinBox* BoxHeightSpinEdit = nullptr;
    QPushButton* LoadTableButton = nullptr;
    QLabel* TableLabel = nullptr;
    QDoubleSpinBox* SpeedSpinEdit = nullptr;
    QCheckBox* UnpluggedCheckBox = nullptr;
    QCheckBox* SilentCheckBox = nullptr;
    QCheckBox* OpenFailsCheckBox = nullptr;
    QCheckBox* CycleRefusedCheckBox = nullptr;
    QCheckBox* EepromFailsCheckBox = nullptr;
    QCheckBox* StallCheckBox = nullptr;
    QSpinBox* StallSpinEdit = nullptr;
    QCheckBox* NorefCheckBox = nullptr;
    QCheckBox* SshrtCheckBox = nullptr;
    QCheckBox* SopenCheckBox = nullptr;
    QLabel* LastRecordingLabel = nullptr;
    QTimer* RefreshTimer = nullptr;

    // Event handlers.
    void MassSpinEditChange();
    void JumpChange();
    void LoadTableButtonClick();
    void SpeedSpinEditChange();
    void FaultsChange();
    void RefreshTimerTimer();

private:
    void ConnectHandlers();

    std::unique_ptr<Ui::TSimulatedPlatformForm> ui_;
    std::shared_ptr<simulator::SimulatedPlatform> platform_;
};
