/*
 * Formats the numbers, header labels and readouts of the jump view and works out how curves share
 * an axis. Nothing is kept between calls. MakeHeaderTexts for a jump test passes its own body
 * weight to the general overload and then adds the drop height. ScaleFor relies on the value
 * ranges that AxisFor sets, so the two should be changed together. Fixed and ResultText also
 * format the table cells, which FillAverages parses again.
 */
#include "views/JumpViewTexts.h"

#include "analysis/TestResults.h"
#include "classlib/DateTime.h"
#include "classlib/NumberText.h"
#include "classlib/Units.h"
#include "data/CKyvConversions.h"
#include "data/CKyvFTest.h"
#include "data/CKyvGroup.h"
#include "data/CKyvPerson.h"

#include <cmath>
#include <sstream>

namespace views {

using classlib::FloatFormat;
using classlib::FloatToStrF;
using classlib::IntToStr;

std::string Fixed(double value, int decimals) {
    return FloatToStrF(value, FloatFormat::Fixed, 10, decimals);
}

std::string ResultText(double value, int decimals) {
    return std::isfinite(value) ? Fixed(value, decimals) : "NA";
}

std::string TestTypeText(TestKind kind) {
    switch (kind) {
    case TestKind::CounterMovement:
        return "Counter Movement Jump";
    case TestKind::Squat:
        return "Squat Jump";
    case TestKind::Drop:
        return "Drop Jump";
    default:
        return {};
    }
}

std::string ReportTitle(TestKind kind) {
    switch (kind) {
    case TestKind::CounterMovement:
        return "Counter Movement Jump Test Report";
    case TestKind::Squat:
        return "Squat Jump Test Report";
    case TestKind::Drop:
        return "Drop Jump Test Report";
    default:
        return {};
    }
}

std::string PoundsText(long long grams) {
    // Adding 0.5 before floor rounds to the nearest pound: 75000 g is about 165.3 and reads "165
    // lbs", 75100 g is about 165.6 and reads "166 lbs".
    return IntToStr(
               static_cast<long long>(std::floor(double(grams) / classlib::GramsPerPound + 0.5))) +
           " lbs";
}

std::string WeightInTestTitle(const std::string& testWeight) {
    const std::string pounds = " lbs";
    // The size test comes first because the start position would wrap around for a text shorter
    // than the suffix. An empty text counts as kilograms.
    const bool inPounds =
        testWeight.size() >= pounds.size() &&
        testWeight.compare(testWeight.size() - pounds.size(), pounds.size(), pounds) == 0;
    return inPounds ? "Weight in Test (lbs)" : "Weight in Test (kg)";
}

HeaderTexts MakeHeaderTexts(const CKyvFTest& test, bool siUnits) {
    HeaderTexts h = MakeHeaderTexts(test, test.PersonWeight(), siUnits);
    h.dropHeight = IntToStr(test.DropHeight());
    return h;
}

HeaderTexts MakeHeaderTexts(const CKyvFBaseTest& test, int bodyWeight, bool siUnits,
                            int precision) {
    HeaderTexts h;
    const CKyvPerson* person = test.Person();
    h.testName = test.Name();
    h.supervisor = test.Supervisor();
    h.testDate = classlib::DateTimeToString(test.Created());
    h.testType = TestTypeText(test.Kind());
    std::istringstream lines(test.Info());
    for (std::string line; std::getline(lines, line);) {
        // getline cuts at the line feed only, so the carriage return of a CR LF pair is removed
        // here. Blank lines are kept: "a\r\n\r\nb" gives "a", "" and "b".
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        h.info.push_back(line);
    }
    const double testKg = bodyWeight * KgPerNewton;
    if (siUnits) {
        h.testWeight = FloatToStrF(testKg, FloatFormat::Fixed, precision, 2) + " kg";
    } else {
        h.testWeight =
            PoundsText(static_cast<long long>(std::trunc(bodyWeight * 1000 * KgPerNewton)));
    }
    // Without a person the fields that come from the test are already set, and the personal ones
    // stay empty.
    if (!person)
        return h;
    h.personTested = person->FirstName() + " " + person->LastName();
    h.sex = person->Sex();
    h.groupName = person->Group() ? person->Group()->Name() : std::string();
    h.dateOfBirth = classlib::DateTimeToString(person->DateOfBirth());
    if (siUnits) {
        h.height = IntToStr(person->Height()) + " cm";
        // The person's weight is in grams, and the rest below a kilogram is cut off: 75900 g reads
        // "75 kg".
        h.weight = IntToStr(person->Weight() / 1000) + " kg";
    } else {
        int feet = 0, inches = 0;
        CKyvConversions::Instance().CmToFeetInches(person->Height(), feet, inches);
        h.height = IntToStr(feet) + "' " + IntToStr(inches) + "\"";
        h.weight = PoundsText(person->Weight());
    }
    return h;
}

AxisSetting AxisFor(int mode) {
    switch (mode) {
    case VelocityCurve:
        return {"Velocity (m/s)", -5, 10};
    case DisplacementCurve:
        return {"Vertical Displacement (cm)", -60, 100};
    default:
        return {"Vudud (N)", -500, 4000};
    }
}

CurveScale ScaleFor(int leftMode, int rightMode, Curve curve, bool ticked, const TestResults& r) {
    CurveScale s;
    if (!ticked || curve == leftMode || curve == rightMode)
        return s;
    const int f0 = r.FirstSampleForce;
    // A value the window is too short to give (NaN) scales as one of 0.
    const double peakForce = std::isfinite(r.MaxForce) ? r.MaxForce : 0;
    const double peakImpulse = r.MaxCurveImpulse;
    const double peakDisplacement = r.MaxDisplacement;
    // Each case brings the curve's peak to a fixed size in the left axis' unit, with a constant
    // factor where a zero peak would divide by zero. On the force axis the offset f0 puts a
    // curve's zero at the height of the first force sample.
    switch (leftMode) {
    case ForceCurve:
        if (curve == VelocityCurve)
            s = {peakImpulse == 0 ? 1.0f : float(1000 / peakImpulse * 100), f0};
        else
            s = {peakDisplacement == 0 ? 1.0f : float(1000 / peakDisplacement * 0.01), f0};
        break;
    case VelocityCurve:
        // A peak of 2000 N gives the factor 0.002. The offset uses 15 and 4500, which equal the
        // spans of the velocity and force axes in AxisFor: f0 = 750 gives 2.5, cut to 2, so the
        // curve moves down by 2.
        if (curve == ForceCurve)
            s = {peakForce == 0 ? 0.002f : float(4 / peakForce),
                 -int(std::trunc(f0 * 15 / 4500.0))};
        else
            s = {peakDisplacement == 0 ? 0.1f : float(4 / peakDisplacement * 0.01), 0};
        break;
    case DisplacementCurve:
        if (curve == ForceCurve) {
            // A peak of 2000 N gives 0.05, and f0 = 750 then gives the offset -37, so the curve
            // starts near zero. Peaks of 1 or less take the constant, which also keeps a negative
            // peak from flipping the curve.
            s.factor = peakForce > 1 ? float(20 / peakForce * 5) : 0.01f;
            s.offset = int(std::trunc(-f0 * double(s.factor)));
        } else {
            s = {peakImpulse == 0 ? 10.0f : float(20 / peakImpulse * 100), 0};
        }
        break;
    default:
        break;
    }
    return s;
}

int SampleToMs(int index, int rate) {
    // Widened before multiplying, since index * 1000 would overflow an int from sample 2147484 on.
    // A rate of 0 gives 0 instead of a division by zero.
    return rate == 0 ? 0 : int((long long)index * 1000 / rate);
}

// Going to ms and back can land one sample earlier, as both ways truncate: at 600 samples a
// second, sample 1 becomes 1 ms, and 1 ms becomes sample 0.
int MsToSample(int ms, int rate) {
    // Whole-number arithmetic: the exact product truncated, never one sample short of it.
    return int((long long)ms * rate / 1000);
}

std::string ReadoutText(int leftMode, double t, double v) {
    const std::string at = " at " + Fixed(t, 0) + " ms";
    switch (leftMode) {
    case VelocityCurve:
        return Fixed(v, 1) + " m/s" + at;
    case DisplacementCurve:
        return Fixed(v, 0) + " cm" + at;
    default:
        return Fixed(v, 0) + " N" + at;
    }
}

} // namespace views
