#pragma once

#include "data/CKyvFBaseTest.h"
#include "data/CKyvFTestPerformance.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A general data acquisition with one recording per channel. The recordings lie in one growable
// array: a pointer to one stays valid only until the next AddPerformance on this test. One
// performance cursor per test; walks do not nest.
class CKyvFGDATest : public CKyvFBaseTest {
public:
    explicit CKyvFGDATest(CKyvPerson* person);
    // Copies the base fields except OldID and Coordinates (both left empty), the sampling rate
    // and every recording; the cursor is not copied.
    CKyvFGDATest(const CKyvFGDATest& other);
    CKyvFGDATest& operator=(const CKyvFGDATest& other);
    ~CKyvFGDATest() = default;

    std::uint16_t SamplingRate() const { return samplingRate_; }
    const std::vector<CKyvFTestPerformance>& Performances() const { return performances_; }

    bool SetSamplingRate(std::uint16_t rate);

    // Appends a copy; its Test stays as the caller set it. Returns the stored copy.
    CKyvFTestPerformance* AddPerformance(const CKyvFTestPerformance& performance);
    // Null when there is none (the cursor is then left as it was).
    CKyvFTestPerformance* FirstPerformance();
    // Null at the end, and again on every further call.
    CKyvFTestPerformance* NextPerformance();

private:
    std::uint16_t samplingRate_ = 0;
    std::vector<CKyvFTestPerformance> performances_;
    std::size_t cursor_;
};
