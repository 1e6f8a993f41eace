#pragma once

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace classlib {
class TCSpinEdit;
}

// The "Database Settings" dialog over the process-wide settings: units, default country,
// backup folder, export, calibration, analysis and test settings on three pages. OK stores
// every value in the settings and writes the settings file; Cancel stores nothing.
//
// A number typed outside its range, or a text that is no number, keeps the dialog open with a
// message that names the field and its range; nothing is stored in its place. A stored country
// that is not in the list stays stored unless the user picks one. A settings
// file that cannot be written is reported with its path; the values still apply in this run.
//
// Created without owner by the application controller, shown modally and destroyed after it
// closes. User-interface thread only.
class TDBSettingsForm : public QDialog {
    Q_OBJECT

public:
    explicit TDBSettingsForm(QWidget* owner = nullptr);

    int ShowModal() { return exec(); }
    // Fills the country list with the display names, sorted, and selects the preferred one.
    void FillCountries();

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet4 = nullptr;
    QWidget* TestTabSheet = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

    QGroupBox* UnitsRadioGroup = nullptr;
    std::vector<QRadioButton*> UnitsRadioGroupItems;
    QComboBox* CountryComboBox = nullptr;
    QLineEdit* backupDestinationEdit = nullptr;
    QToolButton* browseBtn = nullptr;
    QCheckBox* SubjectNameCheckbox = nullptr;
    classlib::TCSpinEdit* CalWeightSpinEdit = nullptr;
    QLineEdit* CalibrationLogEdit = nullptr;

    classlib::TCSpinEdit* FlightStartCSpinEdit = nullptr;
    classlib::TCSpinEdit* FlightEndCSpinEdit = nullptr;
    classlib::TCSpinEdit* CSpinEdit1 = nullptr;
    QGroupBox* MaxPowerRadioGroup = nullptr;
    std::vector<QRadioButton*> MaxPowerRadioGroupItems;
    QGroupBox* AvgPowerFormulaRadioGroup = nullptr;
    std::vector<QRadioButton*> AvgPowerFormulaRadioGroupItems;

    QCheckBox* WeightCheckBox = nullptr;
    classlib::TCSpinEdit* WeightCheckCSpinEdit = nullptr;
    classlib::TCSpinEdit* CountdownCSpinEdit = nullptr;
    QCheckBox* SaveAutomaticallyCheckBox = nullptr;
    QCheckBox* RememberWeightCheckbox = nullptr;
    QCheckBox* ForceRepeatJump = nullptr;

    // The index of the checked radio button of a group; -1 when none is.
    static int ItemIndex(const std::vector<QRadioButton*>& items);
    static void SetItemIndex(const std::vector<QRadioButton*>& items, int index);
    // The index of the country entry the combo box's text names, letter case ignored; -1 when
    // it names none.
    int SelectedCountry() const;

    // Event handlers.
    void BitBtn1Click();
    void browseBtnClick();
    void WeightCheckBoxClick();
    // The check weight's and the countdown's change: a whole number in plain digits is shown in
    // its decimal form and a cleared edit shows 0; any other text stays as typed, and OK names
    // the field.
    void WeightCheckCSpinEditChange(classlib::TCSpinEdit* sender);
    void FlightStartCSpinEditChange();
    void FlightEndCSpinEditChange();

private:
    void LoadSettings();
    // False, with a message that names the first edit whose text is no whole number inside its
    // range and that edit's page shown and focused.
    bool NumbersInRange();
};
