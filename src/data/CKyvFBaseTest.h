#pragma once

#include "classlib/DateTime.h"
#include "data/CompactText.h"
#include "data/CompactVector.h"
#include "data/TestKind.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CKyvPerson;

// What every kind of test has. Only the kinds (CKyvFTest, CKyvFElasticityTest, CKyvFGDATest)
// are made, copied and destroyed; the base is never handled on its own.
class CKyvFBaseTest {
public:
    int ID() const { return id_; }
    CKyvPerson* Person() const { return person_; }
    classlib::DateTime Created() const { return created_; }
    const std::string& Name() const { return name_; }
    const std::string& Supervisor() const { return supervisor_; }
    const std::string& Info() const { return info_; }
    // Display name of the kind; never stored, set by whoever creates or loads the test.
    const std::string& TypeName() const { return typeName_.Get(); }
    // The stored code of the kind.
    int Type() const { return Code(kind_); }
    TestKind Kind() const { return kind_; }
    // The test's ID in an imported older database; nothing stores it.
    const std::string& OldID() const { return oldID_.Get(); }
    // Sensor positions of a fatigue test in millimetres: X(0), Y(0), X(1), Y(1), ...; empty for
    // every other kind.
    const std::vector<std::int32_t>& Coordinates() const { return coordinates_.Get(); }

    // The setters are defined here, so that a load filling many tests calls none of them.
    bool SetID(int id) {
        id_ = id;
        return true;
    }
    bool SetPerson(CKyvPerson* person) {
        person_ = person;
        return true;
    }
    bool SetCreated(classlib::DateTime value) {
        created_ = value;
        return true;
    }
    bool SetName(std::string text) {
        name_ = std::move(text);
        return true;
    }
    bool SetSupervisor(std::string text) {
        supervisor_ = std::move(text);
        return true;
    }
    bool SetInfo(std::string text) {
        info_ = std::move(text);
        return true;
    }
    bool SetTypeName(std::string text);
    // The same as SetTypeName(TestKindName(kind)).
    bool SetTypeNameOfKind(TestKind kind);
    // A kind read from a stored code (TestKindOf) may name no kind; it is kept as it is.
    bool SetType(TestKind kind) {
        kind_ = kind;
        return true;
    }
    bool SetOldID(std::string text) {
        oldID_.Own(std::move(text));
        return true;
    }
    bool SetCoordinates(std::vector<std::int32_t> values) {
        coordinates_.Assign(std::move(values));
        return true;
    }

protected:
    explicit CKyvFBaseTest(CKyvPerson* person);
    CKyvFBaseTest(const CKyvFBaseTest& other) = default;
    CKyvFBaseTest& operator=(const CKyvFBaseTest& other) = default;
    // Not virtual: a test is destroyed as its own kind.
    ~CKyvFBaseTest() = default;

private:
    int id_ = 0;
    TestKind kind_ = TestKind::CounterMovement;
    CKyvPerson* person_ = nullptr;
    classlib::DateTime created_ = 0;
    std::string name_;
    std::string supervisor_;
    std::string info_;
    // A type name that is one of the kinds' names refers to the one shared copy of it, so that
    // loading many tests allocates nothing for it.
    CompactText typeName_;
    CompactText oldID_;                       // set by imports only
    CompactVector<std::int32_t> coordinates_; // a fatigue test's only
};
