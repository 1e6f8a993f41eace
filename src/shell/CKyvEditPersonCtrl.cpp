/*
 * Runs the modal person form and stores accepted input through the data manager, the person first
 * and the flight contraction baseline after it as a separate record. Adding starts from preset
 * values, while editing works on a copy that replaces the caller's person only once the update has
 * succeeded. Both paths share one routine that updates an existing baseline or adds one.
 */
#include "shell/CKyvEditPersonCtrl.h"

#include "classlib/DateTime.h"
#include "data/CKyvBDataManager.h"
#include "data/CKyvFlightContractionBaseline.h"
#include "data/CKyvGroup.h"
#include "data/CKyvPerson.h"
#include "data/DBLMapper.h"
#include "data/DBTools.h"
#include "shell/TEditPersonForm.h"

#include <QDialog>

CKyvEditPersonCtrl::CKyvEditPersonCtrl(CKyvBDataManager* dataManager)
    : dataManager_(dataManager), form_(std::make_unique<TEditPersonForm>(this)) {}

CKyvEditPersonCtrl::~CKyvEditPersonCtrl() = default;

std::vector<std::string> CKyvEditPersonCtrl::GetCountries() const {
    return DBLMapper::Instance().DisplayNames();
}

bool CKyvEditPersonCtrl::SIUnits() const {
    return DBTools::CachedSIPreferred;
}

bool CKyvEditPersonCtrl::RunEditor(CKyvPerson& person, bool isNew) {
    // The presets go in before SetPerson, so the form opens with them; the birth date starts at 1
    // January of NewBirthYear.
    if (isNew) {
        person.SetHeight(NewHeight);
        person.SetWeight(NewWeight);
        person.SetDateOfBirth(classlib::EncodeDate(NewBirthYear, 1, 1));
        person.SetCountry(DBLMapper::Instance().GetDisplayName(DBTools::CachedPreferredCountry));
    }
    form_->SetPerson(person);
    if (form_->ShowModal() != QDialog::Accepted)
        return false;
    return form_->GetPerson(person);
}

CKyvPerson* CKyvEditPersonCtrl::Add(CKyvGroup& group) {
    CKyvPerson person(&group);
    if (!dataManager_ || !RunEditor(person, true))
        return nullptr;
    CKyvPerson* stored = dataManager_->AddPerson(person);
    // The baseline has a table of its own; a new person without one has none stored.
    if (stored && person.FlightContractionBaseline() != 0) {
        // StoreBaseline reads the ratio from the person it is given, so the stored record needs
        // the typed value first.
        stored->SetFlightContractionBaseline(person.FlightContractionBaseline());
        StoreBaseline(*stored);
    }
    return stored;
}

bool CKyvEditPersonCtrl::Edit(CKyvPerson& person) {
    if (!dataManager_)
        return false;
    form_->SetPerson(person);
    if (form_->ShowModal() != QDialog::Accepted)
        return false;
    // The row is written from a copy, so that a failed write leaves the stored person as it was.
    CKyvPerson edited = person;
    form_->GetPerson(edited);
    if (!dataManager_->UpdatePerson(edited))
        return false;
    // Unlike Add, this stores a baseline of 0 too, so clearing a ratio overwrites the one stored
    // earlier.
    person = edited;
    StoreBaseline(person);
    return true;
}

bool CKyvEditPersonCtrl::StoreBaseline(CKyvPerson& person) {
    CKyvFlightContractionBaseline baseline;
    baseline.SetPerson(&person);
    // The ratio is set only after the lookup, on either branch, so the lookup cannot replace the
    // new value.
    if (dataManager_->GetBaseline(baseline)) {
        baseline.SetRatio(person.FlightContractionBaseline());
        return dataManager_->UpdateBaseline(baseline);
    }
    baseline.SetRatio(person.FlightContractionBaseline());
    return dataManager_->AddBaseline(baseline) != nullptr;
}
