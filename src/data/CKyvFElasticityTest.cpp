/*
 * Links an elasticity test to its two jump tests; copying takes the pointers as they are, so a
 * copy refers to the same two tests.
 */
#include "data/CKyvFElasticityTest.h"

CKyvFElasticityTest::CKyvFElasticityTest(CKyvPerson* person) : CKyvFBaseTest(person) {}

CKyvFElasticityTest::CKyvFElasticityTest(const CKyvFElasticityTest& other)
    : CKyvFBaseTest(other), counterTest_(other.counterTest_), squatTest_(other.squatTest_) {
    // Sensor positions belong to fatigue tests only; a copy does not carry them.
    SetCoordinates({});
}

CKyvFElasticityTest& CKyvFElasticityTest::operator=(const CKyvFElasticityTest& other) {
    if (this == &other)
        return *this;
    CKyvFBaseTest::operator=(other);
    // Must follow the base assignment, which has just brought over the source's coordinates.
    SetCoordinates({});
    counterTest_ = other.counterTest_;
    squatTest_ = other.squatTest_;
    return *this;
}

bool CKyvFElasticityTest::SetCounterTest(CKyvFTest* test) {
    counterTest_ = test;
    return true;
}

bool CKyvFElasticityTest::SetSquatTest(CKyvFTest* test) {
    squatTest_ = test;
    return true;
}
