/*
 * Builds general data acquisitions from given samples and stores them, so that a test can choose
 * the unit, the kind and the extremes itself. Recording makes one recording, StoreGDA puts any
 * number of them into a test of the fixture's person and stores it, and Sum is the short way to a
 * summed test with one recording in newtons.
 */
#pragma once

// Stored general data acquisitions for the comparison of their extremes.

#include "ComparisonFixture.h"

#include "data/CKyvBDataManager.h"
#include "data/CKyvFGDATest.h"
#include "data/TestKind.h"

#include <string>
#include <vector>

namespace comparison_testing {

// Each recording gets execute number 1, also when several go into one test.
inline CKyvFTestPerformance Recording(RecordingUnit unit, const std::vector<float>& samples) {
    CKyvFTestPerformance recording;
    recording.SetExecuteNumber(1);
    recording.SetDataType(unit);
    recording.SetData(samples);
    return recording;
}

class GDAComparisonFixture : public ComparisonFixture {
protected:
    // A stored acquisition of the kind with the recordings, created on 5 March 2024 plus `day`
    // days at 9:30.
    CKyvFGDATest* StoreGDA(const std::string& name, TestKind kind,
                           const std::vector<CKyvFTestPerformance>& recordings, int day = 0) {
        CKyvFGDATest test(person);
        test.SetType(kind);
        test.SetTypeName("GDA");
        test.SetName(name);
        test.SetSamplingRate(500);
        test.SetCreated(classlib::EncodeDate(2024, 3, 5) + day + classlib::EncodeTime(9, 30, 0, 0));
        for (const CKyvFTestPerformance& r : recordings)
            test.AddPerformance(r);
        CKyvFGDATest* stored = manager->AddGDATest(test);
        // Reports a failed store without ending the test, so the caller may receive null.
        EXPECT_NE(stored, nullptr) << name;
        return stored;
    }
    CKyvFGDATest* Sum(const std::string& name, std::vector<float> newtons, int day = 0) {
        return StoreGDA(name, TestKind::GDASum,
                        {Recording(RecordingUnit::Newtons, std::move(newtons))}, day);
    }
};

} // namespace comparison_testing
