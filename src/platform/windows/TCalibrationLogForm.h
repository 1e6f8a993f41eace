#pragma once

#include <QDialog>

#include <filesystem>
#include <memory>

namespace Ui {
class TCalibrationLogForm;
}

// Shows the calibration log file named in the settings ([Calibration] LogFile). The program
// never writes that file; the window only shows what another program or the user put there.
// Read as UTF-8, or as Windows-1252 when it is not valid UTF-8. User-interface thread only.
class TCalibrationLogForm : public QDialog {
    Q_OBJECT

public:
    // Builds the window and loads the log of the settings.
    explicit TCalibrationLogForm(QWidget* owner = nullptr);
    // Builds the window and loads the given log.
    TCalibrationLogForm(QWidget* owner, const std::filesystem::path& log);
    ~TCalibrationLogForm() override;

    int ShowModal() { return exec(); }

    // Fills LogMemo with the file's lines; a path that names no file (a folder among them)
    // gives the one line "Log File <path> doesn't exist...".
    void LoadLog(const std::filesystem::path& log);

    // The widgets as the form's .ui file names them (callers include "ui_TCalibrationLogForm.h").
    const Ui::TCalibrationLogForm& Widgets() const { return *ui_; }

private:
    std::unique_ptr<Ui::TCalibrationLogForm> ui_;
};
