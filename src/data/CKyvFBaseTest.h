#pragma once

#include "classlib/DateTime.h"

#include <cstdint>
#include <string>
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
    const std::string& TypeName() const { return typeName_; }
    // Kind code, see TestKind.
    int Type() const { return type_; }
    // The test's ID in an imported older database; nothing stores it.
    const std::string& OldID() const { return oldID_; }
    // Sensor positions of a fatigue test in millimetres: X(0), Y(0), X(1), Y(1), ...; empty for
    // every other kind.
    const std::vector<std::int32_t>& Coordinates() const { return coordinates_; }

    bool SetID(int id);
    bool SetPerson(CKyvPerson* person);
    bool SetCreated(classlib::DateTime value);
    bool SetName(std::string text);
    bool SetSupervisor(std::string text);
    bool SetInfo(std::string text);
    bool SetTypeName(std::string text);
    bool SetType(int type);
    bool SetOldID(std::string text);
    bool SetCoordinates(std::vector<std::int32_t> values);

protected:
    explicit CKyvFBaseTest(CKyvPerson* person);
    CKyvFBaseTest(const CKyvFBaseTest& other) = default;
    CKyvFBaseTest& operator=(const CKyvFBaseTest& other) = default;
    // Not virtual: a test is destroyed as its own kind.
    ~CKyvFBaseTest() = default;

private:
    int id_ = 0;
    int type_ = 0;
    CKyvPerson* person_ = nullptr;
    classlib::DateTime created_ = 0;
    std::string name_;
    std::string supervisor_;
    std::string info_;
    std::string typeName_;
    std::string oldID_;
    std::vector<std::int32_t> coordinates_;
};
