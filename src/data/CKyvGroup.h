#pragma once

#include "classlib/DateTime.h"
#include "data/CKyvPerson.h"

#include <list>
#include <string>

// One row of the table Groups with the group's persons. The persons are held by value in a list,
// so a pointer handed out by AddPerson, FirstPerson or NextPerson stays valid until that person is
// removed or the group is destroyed. The one person cursor lives in the group: walks of the same
// group do not nest.
class CKyvGroup {
public:
    CKyvGroup();
    // Copies the fields and the persons (each keeps its Group pointer, naming the source group);
    // the cursor is not copied, so a copy is walked from FirstPerson.
    CKyvGroup(const CKyvGroup& other);
    CKyvGroup& operator=(const CKyvGroup& other);
    ~CKyvGroup() = default;

    int ID() const { return id_; }
    const std::string& Name() const { return name_; }
    const std::string& ContactLastName() const { return contactLastName_; }
    const std::string& ContactFirstName() const { return contactFirstName_; }
    const std::string& ContactPhone() const { return contactPhone_; }
    const std::string& ContactEmail() const { return contactEmail_; }
    const std::string& AdditionalInfo() const { return additionalInfo_; }
    classlib::DateTime Created() const { return created_; }
    const std::string& OldID() const { return oldID_; }
    const std::list<CKyvPerson>& Persons() const { return persons_; }

    bool SetID(int id);
    bool SetName(std::string text);
    bool SetContactLastName(std::string text);
    bool SetContactFirstName(std::string text);
    bool SetContactPhone(std::string text);
    bool SetContactEmail(std::string text);
    bool SetAdditionalInfo(std::string text);
    bool SetOldID(std::string text);
    bool SetCreated(classlib::DateTime value);

    // Appends a copy of the person (its Group pointer unchanged) and returns the stored copy.
    CKyvPerson* AddPerson(const CKyvPerson& person);
    // Removes every person with the given person's ID; the ID is read first because the argument
    // is usually one of the stored copies. Always true.
    bool RemovePerson(const CKyvPerson& person);
    // Moves the given persons to the end of the list as they are (no copy: pointers to them stay
    // valid and now point into this group); the given list is left empty.
    void AppendPersons(std::list<CKyvPerson>&& persons);

    // Null when there is no person (the cursor is then left as it was).
    CKyvPerson* FirstPerson();
    // Null at the end of the list, and again on every further call.
    CKyvPerson* NextPerson();

private:
    int id_ = 0;
    std::string name_;
    std::string contactLastName_;
    std::string contactFirstName_;
    std::string contactPhone_;
    std::string contactEmail_;
    std::string additionalInfo_;
    classlib::DateTime created_ = 0;
    std::string oldID_;
    std::list<CKyvPerson> persons_;
    std::list<CKyvPerson>::iterator cursor_;
};
