#include "data/CKyvFBaseTest.h"

#include "data/TestKind.h"

#include <utility>

CKyvFBaseTest::CKyvFBaseTest(CKyvPerson* person) : person_(person) {}

bool CKyvFBaseTest::SetTypeName(std::string text) {
    if (const std::string* shared = TestKind::SharedName(text))
        typeName_.Share(*shared);
    else
        typeName_.Own(std::move(text));
    return true;
}

bool CKyvFBaseTest::SetTypeNameOfKind(int type) {
    typeName_.Share(TestKind::SharedName(type));
    return true;
}
