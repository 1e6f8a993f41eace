#pragma once

#include "data/RecordingUnit.h"

#include <vector>

class CKyvFBaseTest;

// One recorded jump of a jump or fatigue test, or one recorded channel of a general data
// acquisition. It owns its three series, not its Test. Copies are member by member, so a copy
// keeps naming the test of the recording it was copied from.
class CKyvFTestPerformance {
public:
    CKyvFTestPerformance() = default;
    explicit CKyvFTestPerformance(CKyvFBaseTest* test);

    CKyvFBaseTest* Test() const { return test_; }
    int ExecuteNumber() const { return executeNumber_; }
    // The unit of the samples; its code is what the DataType column keeps.
    RecordingUnit DataType() const { return dataType_; }
    const std::vector<float>& Data() const { return data_; }
    const std::vector<float>& DataX() const { return dataX_; }
    const std::vector<float>& DataY() const { return dataY_; }
    // The series are sized with ResizeData / ResizeDataXY and then written in place.
    std::vector<float>& Data() { return data_; }
    std::vector<float>& DataX() { return dataX_; }
    std::vector<float>& DataY() { return dataY_; }

    bool SetTest(CKyvFBaseTest* test);
    bool SetExecuteNumber(int number);
    bool SetDataType(RecordingUnit unit);
    bool SetData(std::vector<float> values);

    // Makes Data exactly count long: zeros appended or the tail dropped.
    bool ResizeData(int count);
    // The same for DataX and DataY together; Data is left alone.
    bool ResizeDataXY(int count);

private:
    CKyvFBaseTest* test_ = nullptr;
    int executeNumber_ = 0;
    std::vector<float> data_;
    std::vector<float> dataX_;
    std::vector<float> dataY_;
    RecordingUnit dataType_ = RecordingUnit::Newtons;
};
