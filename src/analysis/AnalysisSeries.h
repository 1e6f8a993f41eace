#pragma once

#include <memory>

// A chart series that a view hands to an analysis to draw one jump (force, velocity or
// displacement curve, posturogram path or marker). The view's chart owns the series; the
// analysis keeps a weak handle only, so either may be destroyed first without a double free and
// without touching a series that is gone. The view implements this over its chart library.
class AnalysisSeries {
public:
    virtual ~AnalysisSeries() = default;

    virtual void Clear() = 0;
    virtual void AddXY(double x, double y) = 0;
    virtual bool Active() const = 0;
    virtual void SetActive(bool active) = 0;
    // The analysis that held this series is being destroyed; a view's series normally leaves
    // its chart now, as the curves of a destroyed analysis disappear.
    virtual void Release() = 0;
};
