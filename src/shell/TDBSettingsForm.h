#pragma once

#include <QDialog>

#include <memory>
#include <vector>

class QRadioButton;

namespace Ui {
class TDBSettingsForm;
}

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
    ~TDBSettingsForm() override;

    int ShowModal() { return exec(); }
    // Fills the country list with the display names, sorted, and selects the preferred one.
    void FillCountries();

    // The widgets as the form's .ui file names them (callers include "ui_TDBSettingsForm.h").
    const Ui::TDBSettingsForm& Widgets() const { return *ui_; }
    // The radio buttons of each group, in their order.
    std::vector<QRadioButton*> UnitsRadioGroupItems;
    std::vector<QRadioButton*> MaxPowerRadioGroupItems;
    std::vector<QRadioButton*> AvgPowerFormulaRadioGroupItems;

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

    std::unique_ptr<Ui::TDBSettingsForm> ui_;
};
