/*
 * Stores the recordings of a jump test and walks them with a cursor that holds the next index to
 * hand out. Emptiness and size are asked through Get, and Mutable is called only when a recording
 * is added, removed or handed out for writing.
 */
#include "data/CKyvFTest.h"

namespace {
// Cursor position meaning "no walk": NextPerformance returns null until FirstPerformance.
constexpr std::uint32_t kNoCursor = static_cast<std::uint32_t>(-1);
} // namespace

CKyvFTest::CKyvFTest(CKyvPerson* person) : CKyvFBaseTest(person), cursor_(kNoCursor) {}

CKyvFTest::CKyvFTest(const CKyvFTest& other)
    : CKyvFBaseTest(other), personWeight_(other.personWeight_), dropHeight_(other.dropHeight_),
      samplingRate_(other.samplingRate_), cursor_(kNoCursor), performances_(other.performances_) {}

CKyvFTest& CKyvFTest::operator=(const CKyvFTest& other) {
    if (this == &other)
        return *this;
    CKyvFBaseTest::operator=(other);
    personWeight_ = other.personWeight_;
    dropHeight_ = other.dropHeight_;
    samplingRate_ = other.samplingRate_;
    performances_ = other.performances_;
    cursor_ = kNoCursor;
    return *this;
}

CKyvFTestPerformance* CKyvFTest::AddPerformance(CKyvFTestPerformance& performance) {
    // Set before the push, so that the stored copy names this test as well.
    performance.SetTest(this);
    std::vector<CKyvFTestPerformance>& performances = performances_.Mutable();
    performances.push_back(performance);
    return &performances.back();
}

bool CKyvFTest::RemoveLastPerformance() {
    if (performances_.Get().empty())
        return false;
    // A walk may be under way: with three recordings all visited the cursor is 3, and 3 >= 2 still
    // ends it.
    performances_.Mutable().pop_back();
    return true;
}

CKyvFTestPerformance* CKyvFTest::FirstPerformance() {
    if (performances_.Get().empty())
        return nullptr;
    cursor_ = 1;
    return &performances_.Mutable().front();
}

CKyvFTestPerformance* CKyvFTest::NextPerformance() {
    if (cursor_ >= performances_.Get().size())
        return nullptr;
    return &performances_.Mutable()[cursor_++];
}
