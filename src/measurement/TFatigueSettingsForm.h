#pragma once

#include <QDialog>

#include <memory>

class QButtonGroup;

namespace Ui {
class TFatigueSettingsForm;
}

// Asks for the duration of a fatigue test's jump series: 15, 30, 45 or 60 seconds, preset to
// the choice stored in the settings file, which OK stores again.
//
// Created by the application shell before the fatigue test window, shown modally and
// destroyed by it. Owns its controls through Qt's parents. User-interface thread only.
class TFatigueSettingsForm : public QDialog {
    Q_OBJECT

public:
    // The seconds when no item is chosen.
    static constexpr int DefaultSeconds = 60;

    explicit TFatigueSettingsForm(QWidget* owner);
    ~TFatigueSettingsForm() override;

    int ShowModal() { return exec(); }

    // The widgets as the form's .ui file names them (callers include "ui_TFatigueSettingsForm.h").
    const Ui::TFatigueSettingsForm& Widgets() const { return *ui_; }

    // The chosen item 0 … 3, −1 when none is.
    int ItemIndex() const;
    void SetItemIndex(int index);
    // 15, 30, 45 or 60 for items 0 … 3; DefaultSeconds when none is chosen.
    int GetDurationSeconds() const;

    void SaveTestBitBtnClick();
    void CancelBitBtnClick();

private:
    std::unique_ptr<Ui::TFatigueSettingsForm> ui_;

    QButtonGroup* items_ = nullptr;
};
