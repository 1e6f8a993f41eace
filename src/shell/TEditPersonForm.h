#pragma once

#include "data/CKyvConversions.h"

#include <QDialog>

#include <memory>
#include <string>

class CKyvEditPersonCtrl;
class CKyvPerson;

namespace Ui {
class TEditPersonForm;
}

// The person editor: names, address, contact, the user's own person code, height, weight, the
// flight-time to contraction-time baseline, date of birth, sex and additional information.
// Height and weight are shown in centimetres and kilograms, or in feet, inches and pounds, as
// the controller's units say when the window is created.
//
// Height and weight are converted back only when their up-downs were changed: a person opened
// and confirmed as it was keeps its exact centimetres and grams. A country that is not in the
// list is kept as it was unless the user picks one.
//
// Created and owned by CKyvEditPersonCtrl for one edit; the controller is not owned. Never
// touches the database. User-interface thread only.
class TEditPersonForm : public QDialog {
    Q_OBJECT

public:
    TEditPersonForm(CKyvEditPersonCtrl* controller, QWidget* owner = nullptr);
    ~TEditPersonForm() override;

    int ShowModal() { return exec(); }
    void SetPerson(const CKyvPerson& person);
    bool GetPerson(CKyvPerson& person) const;
    bool SIUnits() const { return siUnits_; }

    // Fills the country list and shows the units.
    void FillCountries();
    void ShowSIUnits();
    void ShowUSUnits();

    // The widgets as the form's .ui file names them (callers include "ui_TEditPersonForm.h").
    const Ui::TEditPersonForm& Widgets() const { return *ui_; }

    // Closes with OK unless the first or the last name is empty (blanks alone count as empty)
    // or the baseline is not a number above 0 (0 stays allowed for a person who has none); a
    // baseline refused shows the value it had again.
    void OKBitBtnClick();

private:
    // Shows why the baseline was refused and puts the value it had back into its edit.
    void RefuseBaseline(const std::string& message);
    bool HeightChanged() const;
    bool WeightChanged() const;

    std::unique_ptr<Ui::TEditPersonForm> ui_;
    CKyvEditPersonCtrl* controller_;
    // The birth date's keys (TEditPersonForm.cpp).
    std::unique_ptr<QObject> birthDateKeys_;
    CKyvConversions conversions_;
    bool siUnits_ = true;
    // What SetPerson showed, and the values it showed them for.
    int shownHeight_ = 0;
    int shownInches_ = 0;
    int shownWeight_ = 0;
    int keptHeight_ = 0;
    int keptWeight_ = 0;
    std::string keptCountry_;
    double keptBaseline_ = 0;
};
