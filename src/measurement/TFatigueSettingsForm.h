#pragma once

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QPushButton;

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

    int ShowModal() { return exec(); }

    QGroupBox* DurationRadioGroup = nullptr;
    QPushButton* SaveTestBitBtn = nullptr;
    QPushButton* CancelBitBtn = nullptr;

    // The chosen item 0 … 3, −1 when none is.
    int ItemIndex() const;
    void SetItemIndex(int index);
    // 15, 30, 45 or 60 for items 0 … 3; DefaultSeconds when none is chosen.
    int GetDurationSeconds() const;

    void SaveTestBitBtnClick();
    void CancelBitBtnClick();

private:
    QButtonGroup* items_ = nullptr;
};
