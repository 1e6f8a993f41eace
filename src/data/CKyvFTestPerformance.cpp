/*
 * Sets the fields of one recording and sizes its sample series; both resize methods go through one
 * helper that refuses a negative count.
 */
#include "data/CKyvFTestPerformance.h"

#include "classlib/Exception.h"

#include <string>
#include <utility>

namespace {

void Resize(std::vector<float>& series, int count) {
    // A negative count would turn into a huge size; refuse it instead of exhausting memory.
    if (count < 0)
        throw classlib::Exception("Invalid number of samples: " + std::to_string(count));
    // Growing from 3 to 5 keeps the three samples and appends two zeros; shrinking to 2 keeps the
    // first two.
    series.resize(static_cast<std::size_t>(count), 0.0f);
}

} // namespace

CKyvFTestPerformance::CKyvFTestPerformance(CKyvFBaseTest* test) : test_(test) {}

bool CKyvFTestPerformance::SetTest(CKyvFBaseTest* test) {
    test_ = test;
    return true;
}

bool CKyvFTestPerformance::SetExecuteNumber(int number) {
    executeNumber_ = number;
    return true;
}

bool CKyvFTestPerformance::SetDataType(RecordingUnit unit) {
    dataType_ = unit;
    return true;
}

bool CKyvFTestPerformance::SetData(std::vector<float> values) {
    data_ = std::move(values);
    return true;
}

bool CKyvFTestPerformance::ResizeData(int count) {
    Resize(data_, count);
    return true;
}

bool CKyvFTestPerformance::ResizeDataXY(int count) {
    // A negative count throws here, before either series has changed.
    Resize(dataX_, count);
    Resize(dataY_, count);
    return true;
}
