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

bool CKyvFBaseTest::SetName(std::string text) {
    name_ = std::move(text);
    return true;
}

bool CKyvFBaseTest::SetSupervisor(std::string text) {
    supervisor_ = std::move(text);
    return true;
}

bool CKyvFBaseTest::SetInfo(std::string text) {
    info_ = std::move(text);
    return true;
}

bool CKyvFBaseTest::SetTypeName(std::string text) {
    typeName_ = std::move(text);
    return true;
}

bool CKyvFBaseTest::SetType(int type) {
    type_ = type;
    return true;
}

bool CKyvFBaseTest::SetOldID(std::string text) {
    oldID_ = std::move(text);
    return true;
}

bool CKyvFBaseTest::SetCoordinates(std::vector<std::int32_t> values) {
    coordinates_ = std::move(values);
    return true;
}
