/*
 * Describes a person as a plain value: numbers, dates and texts, plus a pointer to a group. Values
 * go in through the setters and come out through the getters, which return texts by reference to
 * the stored field. Copying a person copies all of it, the group pointer included, so a copy names
 * the same group as its source until SetGroup is called.
 */
#pragma once

#include "classlib/DateTime.h"

#include <string>

// A forward declaration is enough for a pointer, and CKyvGroup.h itself includes this header, so
// including it here would make a circle.
class CKyvGroup;

// One row of the table Persons. A person points back to its group without owning it; the group's
// list holds the person by value, so copies are cheap plain values.
class CKyvPerson {
public:
    // There is no default constructor: whoever creates a person has to name its group, if only
    // with null.
    explicit CKyvPerson(CKyvGroup* group);

    CKyvGroup* Group() const { return group_; }
    int ID() const { return id_; }
    // This and the other text getters return a reference into the person, valid only while the
    // person lives; the matching setter changes the text seen through it.
    const std::string& LastName() const { return lastName_; }
    const std::string& FirstName() const { return firstName_; }
    const std::string& StreetAddress() const { return streetAddress_; }
    const std::string& PostCode() const { return postCode_; }
    const std::string& Town() const { return town_; }
    const std::string& Country() const { return country_; }
    const std::string& Phone() const { return phone_; }
    const std::string& EMail() const { return email_; }
    const std::string& Sex() const { return sex_; }
    const std::string& CustomID() const { return customID_; }
    classlib::DateTime DateOfBirth() const { return dateOfBirth_; }
    int Height() const { return height_; }
    int Weight() const { return weight_; }
    const std::string& AdditionalInfo() const { return additionalInfo_; }
    classlib::DateTime Created() const { return created_; }
    const std::string& OldID() const { return oldID_; }
    double FlightContractionBaseline() const { return flightContractionBaseline_; }

    // The setters check nothing: ranges and formats are the editors' and the import's business.
    bool SetGroup(CKyvGroup* group);
    bool SetID(int id);
    bool SetLastName(std::string text);
    bool SetFirstName(std::string text);
    bool SetStreetAddress(std::string text);
    bool SetPostCode(std::string text);
    bool SetTown(std::string text);
    bool SetCountry(std::string text);
    bool SetPhone(std::string text);
    bool SetEMail(std::string text);
    bool SetSex(std::string text);
    bool SetCustomID(std::string text);
    bool SetDateOfBirth(classlib::DateTime value);
    bool SetHeight(int centimetres);
    bool SetWeight(int grams);
    bool SetAdditionalInfo(std::string text);
    bool SetCreated(classlib::DateTime value);
    bool SetOldID(std::string text);
    bool SetFlightContractionBaseline(double ratio);

private:
    // Not owned and not cleared when the group goes away, so it may be followed only while that
    // group exists.
    CKyvGroup* group_ = nullptr;
    // Stays 0 until SetID. Persons left at 0 count as the same one for CKyvGroup::RemovePerson,
    // which would remove them all together.
    int id_ = 0;
    std::string lastName_;
    std::string firstName_;
    std::string streetAddress_;
    std::string postCode_;
    std::string town_;
    std::string country_;
    std::string phone_;
    std::string email_;
    std::string sex_;
    std::string customID_;
    classlib::DateTime dateOfBirth_ = 0;
    // Whole centimetres.
    int height_ = 0;
    // Whole grams, unlike a weight shown in kilograms.
    int weight_ = 0;
    std::string additionalInfo_;
    classlib::DateTime created_ = 0;
    std::string oldID_;
    double flightContractionBaseline_ = 0;
};
