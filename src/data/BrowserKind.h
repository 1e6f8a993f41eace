#pragma once

#include "data/TestKind.h"

// The kinds of the browser's objects, by their codes: the same in the database tree, the
// contents list, the container and the comparison's entries.
enum class BrowserKind : int {
    Database = 0,
    Group = 1,
    Person = 2,
    Test = 3,       // a jump or fatigue test (CKyvFTest)
    GDA = 4,        // a general data acquisition (CKyvFGDATest)
    Elasticity = 5, // an elasticity test (CKyvFElasticityTest)
};

constexpr int Code(BrowserKind kind) {
    return static_cast<int>(kind);
}

constexpr bool IsTestEntry(BrowserKind kind) {
    return kind >= BrowserKind::Test && kind <= BrowserKind::Elasticity;
}

// The entry kind of a test by its kind: counter movement, squat, drop and fatigue give Test,
// elasticity gives Elasticity, the general data acquisitions GDA.
inline BrowserKind BrowserKindOf(TestKind kind) {
    if (kind == TestKind::Elasticity)
        return BrowserKind::Elasticity;
    if (IsGDATest(kind))
        return BrowserKind::GDA;
    return BrowserKind::Test;
}
