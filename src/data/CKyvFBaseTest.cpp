#include "data/CKyvFBaseTest.h"

#include <utility>

CKyvFBaseTest::CKyvFBaseTest(CKyvPerson* person) : person_(person) {}

bool CKyvFBaseTest::SetID(int id) {
    id_ = id;
    return true;
}

bool CKyvFBaseTest::SetPerson(CKyvPerson* person) {
    person_ = person;
    return true;
}

bool CKyvFBaseTest::SetCreated(classlib::DateTime value) {
    created_ = value;
    return true;
}

bool CKyvFBaseTest::SetName(const std::string& text) {
    name_ = text;
    return true;
}

bool CKyvFBaseTest::SetSupervisor(const std::string& text) {
    supervisor_ = text;
    return true;
}

bool CKyvFBaseTest::SetInfo(const std::string& text) {
    info_ = text;
    return true;
}

bool CKyvFBaseTest::SetTypeName(const std::string& text) {
    typeName_ = text;
    return true;
}

bool CKyvFBaseTest::SetType(int type) {
    type_ = type;
    return true;
}

bool CKyvFBaseTest::SetOldID(const std::string& text) {
    oldID_ = text;
    return true;
}

bool CKyvFBaseTest::SetCoordinates(std::vector<std::int32_t> values) {
    coordinates_ = std::move(values);
    return true;
}
