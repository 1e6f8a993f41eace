#pragma once

#include "data/CaKyvBackupForm.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>

class QProgressBar;

namespace Ui {
class TBackupZipForm;
}

// The backup's progress dialog: the file being added with its gauge, the whole backup's gauge
// and Cancel. Cancel and the window's close box only ask the backup to stop (the callback set
// with SetOnCancel); the dialog stays until the backup ends it. The gauges take 64-bit byte
// counts, scaled down to what a progress bar holds.
//
// Created by the shell's backup command together with the backup controller, shown modally by
// the controller, destroyed after it. User-interface thread only.
class TBackupZipForm : public QDialog, public CaKyvBackupForm {
    Q_OBJECT

public:
    explicit TBackupZipForm(QWidget* owner = nullptr);
    ~TBackupZipForm() override;

    void SetOnCancel(std::function<void()> onCancel) { onCancel_ = std::move(onCancel); }

    void SetFullMaximum(std::uint64_t bytes) override;
    void ShowFile(const std::string& name, std::uint64_t length) override;
    void SetFileProgress(std::uint64_t written) override;
    void SetFullProgress(std::uint64_t written) override;
    bool ShowModal() override;
    void EndModal(bool ok) override;

    // The widgets as the form's .ui file names them (callers include "ui_TBackupZipForm.h").
    const Ui::TBackupZipForm& Widgets() const { return *ui_; }

    void Button1Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape asks the backup to stop, as Cancel does; it never closes the dialog by itself.
    void reject() override;

private:
    struct Gauge {
        QProgressBar* bar = nullptr;
        std::uint64_t scale = 1; // bytes per step of the bar
        void SetMaximum(std::uint64_t bytes);
        void SetValue(std::uint64_t bytes) const;
    };

    std::unique_ptr<Ui::TBackupZipForm> ui_;
    Gauge file_;
    Gauge full_;
    std::function<void()> onCancel_;
    bool ending_ = false;
};
