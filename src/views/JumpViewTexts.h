#pragma once

#include "classlib/Units.h"
#include "data/TestKind.h"

#include <string>
#include <vector>

class CKyvFBaseTest;
class CKyvFTest;
struct TestResults;

namespace views {

// What the jump-test view writes as text besides its tables: the header, the axes and their
// scales, the flag fields and the readout under the mouse. Pure functions of the records, so
// the view, its export texts and its report all show the same.

// Body weight (N) to mass (kg), the factor every text of a weight uses.
using classlib::KgPerNewton;

// The header labels of a test.
struct HeaderTexts {
    std::string testName;     // Label29
    std::string personTested; // first name, blank, last name
    std::string testDate;     // creation time, date-time text
    std::string supervisor;   // Label70
    std::string testType;     // "Counter Movement Jump", "Squat Jump", "Drop Jump"
    std::string groupName;
    std::string dateOfBirth;
    std::string sex;
    std::string height;            // "180 cm" or "5' 11\""
    std::string weight;            // person's weight: "75 kg" or "165 lbs"
    std::string testWeight;        // the test's body weight: "75.43 kg" or "166 lbs"
    std::string dropHeight;        // whole mm, number only
    std::vector<std::string> info; // the test's information, one entry a line
};
HeaderTexts MakeHeaderTexts(const CKyvFTest& test, bool siUnits);
// The same for a stored test of any kind, with the test weight from the body weight (N) given,
// in fixed point with two decimals of at most `precision` significant digits; no drop height.
HeaderTexts MakeHeaderTexts(const CKyvFBaseTest& test, int bodyWeight, bool siUnits,
                            int precision = 10);

// The test type text of a kind; empty for kinds the view does not show.
std::string TestTypeText(TestKind kind);
// The report title of a kind.
std::string ReportTitle(TestKind kind);
// Grams as whole pounds, half up, with " lbs".
std::string PoundsText(long long grams);
// The export's title of the test weight, in the unit its text is written in: "Weight in Test
// (lbs)" for a weight in pounds ("166 lbs"), "Weight in Test (kg)" otherwise.
std::string WeightInTestTitle(const std::string& testWeight);

// The curves of a jump, and the axis modes: 0 force, 1 velocity, 2 displacement; the right axis
// also 3 none.
enum Curve { ForceCurve = 0, VelocityCurve = 1, DisplacementCurve = 2 };
inline constexpr int NoRightAxis = 3;

struct AxisSetting {
    std::string title;
    double minimum = 0;
    double maximum = 0;
};
// The value axis of a mode 0 to 2.
AxisSetting AxisFor(int mode);

// The scale of one curve: value × factor + offset.
struct CurveScale {
    float factor = 1;
    int offset = 0;
    bool operator==(const CurveScale&) const = default;
};
// A curve on the left or right axis is unscaled; a ticked curve on neither is scaled to fit the
// left axis' quantity, by the jump's first force sample and the peaks of its curves.
CurveScale ScaleFor(int leftMode, int rightMode, Curve curve, bool ticked,
                    const TestResults& results);

// The flag fields are whole ms; the analysis keeps sample indices. Both truncate.
int SampleToMs(int index, int rate);
int MsToSample(int ms, int rate);

// The readout of the axis values under the mouse: t ms on the bottom axis, v on the left one.
std::string ReadoutText(int leftMode, double t, double v);

// Fixed-point texts of the tables: two or three decimals, 10 significant digits.
std::string Fixed(double value, int decimals);
// The same for a result, "NA" for one that has no value (not a finite number: a ratio of a zero
// divisor, a value the analysed window is too short to give).
std::string ResultText(double value, int decimals);

} // namespace views
