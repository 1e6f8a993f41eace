/*
 * Builds in-memory records with fixed contents, so that a test can store them and compare what
 * comes back with known values. Groups come first, persons are made on a group, and tests are made
 * on a person and filled with numbered recordings. The functions return by value and set no ID,
 * except the one that makes a person for a given ID.
 */
#pragma once

// The record factory of the data tests: groups, persons, recordings and tests filled with
// plausible values, ready to be stored.

#include "data/CKyvFGDATest.h"
#include "data/CKyvFTest.h"
#include "data/CKyvFTestPerformance.h"
#include "data/CKyvGroup.h"
#include "data/CKyvPerson.h"
#include "data/TestKind.h"

#include <string>
#include <vector>

namespace dmtest {

inline CKyvGroup MakeGroup(const std::string& name) {
    CKyvGroup group;
    group.SetName(name);
    group.SetContactLastName("Koch");
    group.SetContactFirstName("Mira");
    group.SetContactPhone("+49 30 1234");
    group.SetContactEmail("coach@example.org");
    group.SetAdditionalInfo("Mondays and Thursdays");
    return group;
}

inline CKyvPerson MakePerson(CKyvGroup* group, const std::string& lastName,
                             const std::string& firstName = "Anna") {
    CKyvPerson person(group);
    person.SetLastName(lastName);
    person.SetFirstName(firstName);
    person.SetStreetAddress("Main Street 1");
    person.SetPostCode("1000");
    person.SetTown("Ljubljana");
    person.SetCountry("Slovenia");
    person.SetPhone("+386 1");
    person.SetEMail("anna@example.org");
    person.SetSex("F");
    person.SetCustomID("A-17");
    person.SetDateOfBirth(33000.0);
    person.SetHeight(172);
    person.SetWeight(64500);
    person.SetAdditionalInfo("left-footed");
    return person;
}

// A recording whose samples start at `first` and go up by one.
inline CKyvFTestPerformance MakeRecording(int number, float first, int samples = 5) {
    // The count must not be negative: the cast to size_t would turn it into a huge length. Zero
    // gives a recording with empty data.
    CKyvFTestPerformance recording;
    recording.SetExecuteNumber(number);
    recording.SetDataType(RecordingUnit::Newtons);
    std::vector<float> data(static_cast<size_t>(samples));
    for (int i = 0; i < samples; ++i)
        data[static_cast<size_t>(i)] = first + static_cast<float>(i);
    recording.SetData(data);
    return recording;
}

inline CKyvFTest MakeJumpTest(CKyvPerson* person, TestKind type, const std::string& name,
                              int recordings) {
    CKyvFTest test(person);
    test.SetType(type);
    test.SetTypeName(TestKindName(type));
    test.SetName(name);
    test.SetSupervisor("Dr. Vidmar");
    test.SetInfo("after warm-up");
    test.SetPersonWeight(650);
    test.SetSamplingRate(1200);
    test.SetCreated(45000.25);
    if (type == TestKind::Fatigue)
        test.SetCoordinates({-200, -150, 200, -150, 0, 250});
    // Recordings are numbered from 0 and start at 100, 200, 300 and so on. With the default five
    // samples they hold 100 to 104, then 200 to 204, so a value tells which recording it came
    // from, and mixed-up recordings show.
    for (int i = 0; i < recordings; ++i) {
        CKyvFTestPerformance recording = MakeRecording(i, 100.0f * static_cast<float>(i + 1));
        test.AddPerformance(recording);
    }
    return test;
}

inline CKyvFGDATest MakeGDATest(CKyvPerson* person, TestKind type, const std::string& name,
                                int recordings) {
    CKyvFGDATest test(person);
    test.SetType(type);
    // The type name is the same for whatever kind is passed, unlike in MakeJumpTest, where it is
    // derived from the kind.
    test.SetTypeName("GDA");
    test.SetName(name);
    test.SetSamplingRate(500);
    test.SetCreated(45001.5);
    for (int i = 0; i < recordings; ++i) {
        // Starts at 7, 14, 21 and so on, so five samples run from 7 to 11, then from 14 to 18,
        // without overlap.
        CKyvFTestPerformance recording = MakeRecording(i, 7.0f * static_cast<float>(i + 1));
        // Replaces the Newtons set by MakeRecording; it has to happen before the recording is
        // added to the test.
        recording.SetDataType(RecordingUnit::Raw);
        test.AddPerformance(recording); // its Test stays null, as a creator may leave it
    }
    return test;
}

// A person of the group known by ID alone, named "P<id>" unless a last name is given.
inline CKyvPerson MakePersonWithID(CKyvGroup* group, int id, const std::string& lastName = "") {
    CKyvPerson person(group);
    person.SetID(id);
    // ID 7 without a name gives "P7"; an empty name passed explicitly does the same.
    person.SetLastName(lastName.empty() ? std::string("P") + std::to_string(id) : lastName);
    return person;
}

} // namespace dmtest
