#pragma once

#include "comparison/ComparisonCtrl.h"

namespace comparison {

// The views of the comparisons that are not test comparisons, by what they compare: fatigue
// tests, the container's groups or persons and the general data acquisitions. Null for a kind
// without a view in this build.
std::unique_ptr<OtherComparisonView> MakeComparisonView(ComparisonCtrl::ViewKind kind,
                                                        ComparisonCtrl& controller);

// Hands MakeComparisonView to the comparison controller; the application does so at its start.
void InstallComparisonViews();

} // namespace comparison
