/*
 * Keeps the recordings of an acquisition in one vector and walks them with a cursor that holds the
 * index of the next recording to hand out. FirstPerformance starts a walk and NextPerformance
 * continues it; copying or assigning leaves the target with no walk under way.
 */
#include "data/CKyvFGDATest.h"

namespace {
// Cursor position meaning "no walk": NextPerformance returns null until FirstPerformance.
constexpr std::size_t kNoCursor = static_cast<std::size_t>(-1);
} // namespace

CKyvFGDATest::CKyvFGDATest(CKyvPerson* person) : CKyvFBaseTest(person), cursor_(kNoCursor) {}

CKyvFGDATest::CKyvFGDATest(const CKyvFGDATest& other)
    : CKyvFBaseTest(other), samplingRate_(other.samplingRate_), performances_(other.performances_),
      cursor_(kNoCursor) {
    // A copied acquisition carries neither the imported ID nor sensor positions.
    SetOldID("");
    SetCoordinates({});
}

CKyvFGDATest& CKyvFGDATest::operator=(const CKyvFGDATest& other) {
    if (this == &other)
        return *this;
    CKyvFBaseTest::operator=(other);
    SetOldID("");
    SetCoordinates({});
    samplingRate_ = other.samplingRate_;
    performances_ = other.performances_;
    cursor_ = kNoCursor;
    return *this;
}

bool CKyvFGDATest::SetSamplingRate(std::uint16_t rate) {
    samplingRate_ = rate;
    return true;
}

CKyvFTestPerformance* CKyvFGDATest::AddPerformance(const CKyvFTestPerformance& performance) {
    performances_.push_back(performance);
    return &performances_.back();
}

CKyvFTestPerformance* CKyvFGDATest::FirstPerformance() {
    if (performances_.empty())
        return nullptr;
    // Index 0 is handed out here, so the next call gives index 1; with a single recording, 1 >= 1
    // ends the walk at once.
    cursor_ = 1;
    return &performances_.front();
}

CKyvFTestPerformance* CKyvFGDATest::NextPerformance() {
    if (cursor_ >= performances_.size())
        return nullptr;
    return &performances_[cursor_++];
}
