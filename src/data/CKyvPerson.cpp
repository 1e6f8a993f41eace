/*
 * Stores the values of one person, each through its own setter. The text setters take their string
 * by value and move it into the field, so a caller can give up a temporary without a copy. Each
 * setter returns true whatever it is given.
 */
#include "data/CKyvPerson.h"

#include <utility>

// Only stores the pointer: the person is not added to the group's list, which is the work of
// CKyvGroup::AddPerson.
CKyvPerson::CKyvPerson(CKyvGroup* group) {
    SetGroup(group);
}

// Changes the back pointer alone; the person stays in whichever list holds it.
bool CKyvPerson::SetGroup(CKyvGroup* group) {
    group_ = group;
    return true;
}

// CKyvGroup::RemovePerson compares this value, so changing it on a stored person changes which
// removals hit it.
bool CKyvPerson::SetID(int id) {
    id_ = id;
    return true;
}

bool CKyvPerson::SetLastName(std::string text) {
    lastName_ = std::move(text);
    return true;
}

bool CKyvPerson::SetFirstName(std::string text) {
    firstName_ = std::move(text);
    return true;
}

bool CKyvPerson::SetStreetAddress(std::string text) {
    streetAddress_ = std::move(text);
    return true;
}

bool CKyvPerson::SetPostCode(std::string text) {
    postCode_ = std::move(text);
    return true;
}

bool CKyvPerson::SetTown(std::string text) {
    town_ = std::move(text);
    return true;
}

bool CKyvPerson::SetCountry(std::string text) {
    country_ = std::move(text);
    return true;
}

bool CKyvPerson::SetPhone(std::string text) {
    phone_ = std::move(text);
    return true;
}

bool CKyvPerson::SetEMail(std::string text) {
    email_ = std::move(text);
    return true;
}

bool CKyvPerson::SetSex(std::string text) {
    sex_ = std::move(text);
    return true;
}

bool CKyvPerson::SetCustomID(std::string text) {
    customID_ = std::move(text);
    return true;
}

bool CKyvPerson::SetDateOfBirth(classlib::DateTime value) {
    dateOfBirth_ = value;
    return true;
}

bool CKyvPerson::SetHeight(int centimetres) {
    height_ = centimetres;
    return true;
}

// Whole grams, so 72.5 kg is passed as 72500.
bool CKyvPerson::SetWeight(int grams) {
    weight_ = grams;
    return true;
}

bool CKyvPerson::SetAdditionalInfo(std::string text) {
    additionalInfo_ = std::move(text);
    return true;
}

bool CKyvPerson::SetCreated(classlib::DateTime value) {
    created_ = value;
    return true;
}

bool CKyvPerson::SetOldID(std::string text) {
    oldID_ = std::move(text);
    return true;
}

bool CKyvPerson::SetFlightContractionBaseline(double ratio) {
    flightContractionBaseline_ = ratio;
    return true;
}
