#pragma once

#include "data/CKyvFBaseTest.h"
#include "data/CKyvFTestPerformance.h"
#include "data/CompactVector.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A counter movement, squat, drop or fatigue test with its recorded jumps. The recordings lie in
// one growable array: a pointer to one stays valid only until the next AddPerformance on this
// test. One performance cursor per test; walks do not nest.
class CKyvFTest : public CKyvFBaseTest {
public:
    explicit CKyvFTest(CKyvPerson* person);
    // Copies every field and every recording (each keeps its Test pointer, naming the source
    // test); the cursor is not copied.
    CKyvFTest(const CKyvFTest& other);
    CKyvFTest& operator=(const CKyvFTest& other);
    ~CKyvFTest() = default;

    // Body weight measured at the test, whole newtons.
    int PersonWeight() const { return personWeight_; }
    // Drop height of a drop jump, millimetres.
    int DropHeight() const { return dropHeight_; }
    std::uint16_t SamplingRate() const { return samplingRate_; }
    // A test that never had a recording gives a shared empty array, which later additions do not
    // reach; ask again after adding.
    const std::vector<CKyvFTestPerformance>& Performances() const { return performances_.Get(); }

    bool SetPersonWeight(int newtons) {
        personWeight_ = newtons;
        return true;
    }
    bool SetDropHeight(int millimetres) {
        dropHeight_ = millimetres;
        return true;
    }
    bool SetSamplingRate(std::uint16_t rate) {
        samplingRate_ = rate;
        return true;
    }

    // Sets the argument's Test to this test, then appends a copy of it; returns the stored copy.
    CKyvFTestPerformance* AddPerformance(CKyvFTestPerformance& performance);
    // Drops the last recording, as the test windows do when a jump is repeated or stepped back
    // over; false when there is none. Pointers to the other recordings stay valid.
    bool RemoveLastPerformance();
    // Null when there is none (the cursor is then left as it was).
    CKyvFTestPerformance* FirstPerformance();
    // Null at the end, and again on every further call.
    CKyvFTestPerformance* NextPerformance();

private:
    int personWeight_ = 0;
    int dropHeight_ = 0;
    std::uint16_t samplingRate_ = 0;
    std::uint32_t cursor_;
    CompactVector<CKyvFTestPerformance> performances_; // none in a loaded test
};
