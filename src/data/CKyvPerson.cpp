#include "data/CKyvPerson.h"

CKyvPerson::CKyvPerson(CKyvGroup* group) {
    SetGroup(group);
}

bool CKyvPerson::SetGroup(CKyvGroup* group) {
    group_ = group;
    return true;
}

bool CKyvPerson::SetID(int id) {
    id_ = id;
    return true;
}

bool CKyvPerson::SetLastName(const std::string& text) {
    lastName_ = text;
    return true;
}

bool CKyvPerson::SetFirstName(const std::string& text) {
    firstName_ = text;
    return true;
}

bool CKyvPerson::SetStreetAddress(const std::string& text) {
    streetAddress_ = text;
    return true;
}

bool CKyvPerson::SetPostCode(const std::string& text) {
    postCode_ = text;
    return true;
}

bool CKyvPerson::SetTown(const std::string& text) {
    town_ = text;
    return true;
}

bool CKyvPerson::SetCountry(const std::string& text) {
    country_ = text;
    return true;
}

bool CKyvPerson::SetPhone(const std::string& text) {
    phone_ = text;
    return true;
}

bool CKyvPerson::SetEMail(const std::string& text) {
    email_ = text;
    return true;
}

bool CKyvPerson::SetSex(const std::string& text) {
    sex_ = text;
    return true;
}

bool CKyvPerson::SetCustomID(const std::string& text) {
    customID_ = text;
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

bool CKyvPerson::SetWeight(int grams) {
    weight_ = grams;
    return true;
}

bool CKyvPerson::SetAdditionalInfo(const std::string& text) {
    additionalInfo_ = text;
    return true;
}

bool CKyvPerson::SetCreated(classlib::DateTime value) {
    created_ = value;
    return true;
}

bool CKyvPerson::SetOldID(const std::string& text) {
    oldID_ = text;
    return true;
}

bool CKyvPerson::SetFlightContractionBaseline(double ratio) {
    flightContractionBaseline_ = ratio;
    return true;
}
