/*
 * Keeps a group's fields and its list of persons, and walks that list with one cursor stored in
 * the group. FirstPerson hands out the front person and leaves the cursor on the second;
 * NextPerson hands out the person at the cursor and moves it on until it meets the end. The cursor
 * is thus one step ahead, so a caller may remove the person it was just given and go on walking.
 */
#include "data/CKyvGroup.h"

#include <utility>

// Starts from persons_, so persons_ has to stay declared before cursor_ in the class. With the
// cursor at the end, NextPerson gives null until FirstPerson is called.
CKyvGroup::CKyvGroup() : cursor_(persons_.end()) {}

// The fields are listed by hand: a new one has to be added here and in the assignment, or copies
// lose it.
CKyvGroup::CKyvGroup(const CKyvGroup& other)
    : id_(other.id_), name_(other.name_), contactLastName_(other.contactLastName_),
      contactFirstName_(other.contactFirstName_), contactPhone_(other.contactPhone_),
      contactEmail_(other.contactEmail_), additionalInfo_(other.additionalInfo_),
      created_(other.created_), oldID_(other.oldID_), persons_(other.persons_),
      cursor_(persons_.end()) {}

CKyvGroup& CKyvGroup::operator=(const CKyvGroup& other) {
    // Without this return, assigning a group to itself would end a walk in progress.
    if (this == &other)
        return *this;
    id_ = other.id_;
    name_ = other.name_;
    contactLastName_ = other.contactLastName_;
    contactFirstName_ = other.contactFirstName_;
    contactPhone_ = other.contactPhone_;
    contactEmail_ = other.contactEmail_;
    additionalInfo_ = other.additionalInfo_;
    created_ = other.created_;
    oldID_ = other.oldID_;
    // This overwrites or destroys the persons held so far, so pointers handed out earlier must not
    // be used afterwards.
    persons_ = other.persons_;
    // Never carry the other group's cursor over: it points into the other list.
    cursor_ = persons_.end();
    return *this;
}

bool CKyvGroup::SetID(int id) {
    id_ = id;
    return true;
}

bool CKyvGroup::SetName(std::string text) {
    name_ = std::move(text);
    return true;
}

bool CKyvGroup::SetContactLastName(std::string text) {
    contactLastName_ = std::move(text);
    return true;
}

bool CKyvGroup::SetContactFirstName(std::string text) {
    contactFirstName_ = std::move(text);
    return true;
}

bool CKyvGroup::SetContactPhone(std::string text) {
    contactPhone_ = std::move(text);
    return true;
}

bool CKyvGroup::SetContactEmail(std::string text) {
    contactEmail_ = std::move(text);
    return true;
}

bool CKyvGroup::SetAdditionalInfo(std::string text) {
    additionalInfo_ = std::move(text);
    return true;
}

bool CKyvGroup::SetOldID(std::string text) {
    oldID_ = std::move(text);
    return true;
}

bool CKyvGroup::SetCreated(classlib::DateTime value) {
    created_ = value;
    return true;
}

// A person added during a walk is reached only if the cursor is not yet at the end: with A and B
// stored, a C added after FirstPerson is still visited; with A alone it is not.
CKyvPerson* CKyvGroup::AddPerson(const CKyvPerson& person) {
    persons_.push_back(person);
    return &persons_.back();
}

bool CKyvGroup::RemovePerson(const CKyvPerson& person) {
    const int id = person.ID(); // the argument may be one of the copies destroyed below
    for (auto it = persons_.begin(); it != persons_.end();) {
        if (it->ID() != id) {
            ++it;
            continue;
        }
        // A cursor on a removed person moves to the next survivor instead of dangling.
        const bool cursorHere = (it == cursor_);
        // The iterator returned by erase is already the next person, so this branch does not
        // advance again.
        it = persons_.erase(it);
        if (cursorHere)
            cursor_ = it;
    }
    return true;
}

// The persons keep the Group pointer they came with; a caller that wants them to name this group
// has to call SetGroup on each.
void CKyvGroup::AppendPersons(std::list<CKyvPerson>&& persons) {
    persons_.splice(persons_.end(), persons);
}

CKyvPerson* CKyvGroup::FirstPerson() {
    if (persons_.empty())
        return nullptr;
    // For a group of one person this is already the end, so the following NextPerson gives null.
    cursor_ = std::next(persons_.begin());
    return &persons_.front();
}

CKyvPerson* CKyvGroup::NextPerson() {
    if (cursor_ == persons_.end())
        return nullptr;
    CKyvPerson* person = &*cursor_;
    ++cursor_;
    return person;
}
