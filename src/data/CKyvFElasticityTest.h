#pragma once

#include "data/CKyvFBaseTest.h"

class CKyvFTest;

// An elasticity test: one counter movement test and one squat test compared. It owns neither
// of them; they belong to the data manager (or to the test window while it runs) and must
// outlive this test.
class CKyvFElasticityTest : public CKyvFBaseTest {
public:
    explicit CKyvFElasticityTest(CKyvPerson* person);
    // Copies the base fields except Coordinates (left empty) and both test pointers.
    CKyvFElasticityTest(const CKyvFElasticityTest& other);
    CKyvFElasticityTest& operator=(const CKyvFElasticityTest& other);
    ~CKyvFElasticityTest() = default;

    CKyvFTest* CounterTest() const { return counterTest_; }
    CKyvFTest* SquatTest() const { return squatTest_; }

    bool SetCounterTest(CKyvFTest* test);
    bool SetSquatTest(CKyvFTest* test);

private:
    CKyvFTest* counterTest_ = nullptr;
    CKyvFTest* squatTest_ = nullptr;
};
