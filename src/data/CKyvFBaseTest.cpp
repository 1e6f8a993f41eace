/*
 * Chooses how a test holds its type name: text matching a kind's name shares the one stored copy,
 * other text is owned.
 */
#include "data/CKyvFBaseTest.h"

#include "data/TestKind.h"

#include <utility>

CKyvFBaseTest::CKyvFBaseTest(CKyvPerson* person) : person_(person) {}

bool CKyvFBaseTest::SetTypeName(std::string text) {
    if (const std::string* shared = SharedTestKindName(text))
        typeName_.Share(*shared);
    else
        typeName_.Own(std::move(text));
    return true;
}

bool CKyvFBaseTest::SetTypeNameOfKind(TestKind kind) {
    typeName_.Share(SharedTestKindName(kind));
    return true;
}
