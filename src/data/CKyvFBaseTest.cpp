#include "data/CKyvFBaseTest.h"

#include "data/TestKind.h"

#include <utility>

CKyvFBaseTest::CKyvFBaseTest(CKyvPerson* person) : person_(person) {}

bool CKyvFBaseTest::SetTypeName(std::string text) {
    kindName_ = TestKind::SharedName(text);
    if (kindName_)
        typeName_.clear();
    else
        typeName_ = std::move(text);
    return true;
}

bool CKyvFBaseTest::SetTypeNameOfKind(int type) {
    kindName_ = &TestKind::SharedName(type);
    typeName_.clear();
    return true;
}
