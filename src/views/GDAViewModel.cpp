/*
 * Copies an acquisition and its person into a plain model, then derives captions, sums and both
 * exports from that model alone. The test's kind decides which channels receive samples, and a
 * channel left empty is dropped from the exports. Sample times are not stored but computed from
 * index and rate. The extremes of the sum recording are found while the model is filled, and the
 * unit then decides how they are converted and whether they appear.
 */
#include "views/GDAViewModel.h"

#include "classlib/DateTime.h"
#include "classlib/NumberText.h"
#include "classlib/Units.h"
#include "data/CKyvConversions.h"
#include "data/CKyvFGDATest.h"
#include "data/CKyvGroup.h"
#include "data/CKyvPerson.h"
#include "views/JumpViewTexts.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace views {

using classlib::FloatFormat;
using classlib::FloatToStrF;
using classlib::IntToStr;

namespace {

std::string Fixed7(double value, int decimals) {
    return FloatToStrF(value, FloatFormat::Fixed, 7, decimals);
}

// Points at samples owned by the model, so an entry must not outlive it. Each export fills in the
// title it prints and leaves the other empty.
struct Channel {
    const std::vector<float>* values;
    const char* exportTitle;
    const char* seriesTitle;
};

} // namespace

// Each time is computed from the start of the recording, so truncation does not add up: at 600
// samples per second, indexes 1, 2 and 3 give 1, 3 and 5 ms. A rate of zero or less gives 0 for
// every index.
int GDASampleMs(long long index, int rate) {
    return rate <= 0 ? 0 : int(index * 1000 / rate);
}

std::string GDAViewModel::TestTypeText() const {
    switch (kind) {
    case TestKind::GDA:
        return "All Sensors";
    case TestKind::GDASensor1:
    case TestKind::GDASensor2:
    case TestKind::GDASensor3:
    case TestKind::GDASensor4:
        // Relies on the four sensor codes following the code of GDA directly and in order, so that
        // the distance is the sensor's number.
        return "Sensor " + IntToStr(Code(kind) - Code(TestKind::GDA));
    case TestKind::GDASum:
        return "Sum Of All";
    default:
        return {};
    }
}

std::string GDAViewModel::UnitAxisTitle() const {
    switch (unit) {
    case RecordingUnit::Kilograms:
        return "Weight (kg)";
    case RecordingUnit::Raw:
        return "Uncalibrated Data (16 bit/sensor)";
    default:
        return "Vudud (N)";
    }
}

std::string GDAViewModel::UnitSuffix() const {
    switch (unit) {
    case RecordingUnit::Kilograms:
        return " (kg)";
    case RecordingUnit::Raw:
        return " (raw)";
    default:
        return " (N)";
    }
}

GDAViewModel::SumTexts GDAViewModel::Sums() const {
    SumTexts s;
    // This check also guards the two dereferences below: it demands sumMax, and MakeGDAViewModel
    // sets sumMin together with it.
    if (!SumGroupShown())
        return s;
    const double mx = *sumMax, mn = *sumMin;
    // The recorded unit is printed as it is and the other pair is converted. Raw values were
    // turned away above, so the other branch means kilograms. The values follow the member order:
    // maximum and minimum in kg, then in N.
    if (unit == RecordingUnit::Newtons) {
        s = {Fixed7(mx * KgPerNewton, 2), Fixed7(mn * KgPerNewton, 2), Fixed7(mx, 2),
             Fixed7(mn, 2)};
    } else {
        s = {Fixed7(mx, 2), Fixed7(mn, 2), Fixed7(mx * classlib::Gravity, 2),
             Fixed7(mn * classlib::Gravity, 2)};
    }
    return s;
}

std::string GDAViewModel::ExportText(bool subjectName) const {
    // Without a sum to show these texts are empty, and the export keeps its four sum lines with
    // the captions alone.
    const SumTexts s = Sums();
    std::string t = "Test Name:\t" + testName + "\nTest Type:\t" + typeName + "\nPerson Name:\t" +
                    (subjectName ? personTested : std::string()) + "\nGroup Name:\t" + groupName +
                    "\nTest Date:\t" + testDate + "\nSupervisor:\t" + supervisor +
                    "\nSampling Rate (samples/sec):\t" + IntToStr(rate) + "\nMeasurement Unit:\t" +
                    UnitAxisTitle() + "\nMax Sum [kg]:\t" + s.maxKg + "\nMin Sum [kg]:\t" +
                    s.minKg + "\n";
    t += "Max Sum [N]:\t" + s.maxN + "\nMin Sum [N]:\t" + s.minN + "\n";
    // The sum comes first here but last in AllReadingsText. The titles carry their own tab, so
    // none is added when the heading is built.
    const Channel order[] = {{&sum, "Sum of All\t", ""},
                             {&sensors[0], "Sensor 1\t", ""},
                             {&sensors[1], "Sensor 2\t", ""},
                             {&sensors[2], "Sensor 3\t", ""},
                             {&sensors[3], "Sensor 4\t", ""}};
    std::vector<const std::vector<float>*> shown;
    size_t n = 0;
    t += "\nTime (ms)\t";
    for (const Channel& c : order) {
        if (c.values->empty())
            continue;
        t += c.exportTitle;
        shown.push_back(c.values);
        // The longest channel sets the number of lines; shorter ones are padded below.
        n = std::max(n, c.values->size());
    }
    t += "\n";
    for (size_t i = 0; i < n; ++i) {
        t += IntToStr(GDASampleMs((long long)i, rate)) + "\t";
        // A channel that ended keeps its column: an empty field.
        for (const auto* values : shown) {
            if (i < values->size())
                t += Fixed7((*values)[i], 4);
            // The tab stands outside the condition to keep the columns aligned: with channels of 3
            // and 2 samples, the third line still has both fields, the second one empty.
            t += "\t";
        }
        t += "\n";
    }
    return t;
}

// Walks the channels as ExportText does, but without header lines and with numbers from FloatToStr
// instead of four fixed decimals.
std::string GDAViewModel::AllReadingsText() const {
    const Channel order[] = {{&sensors[0], "", "Sensor1"},
                             {&sensors[1], "", "Sensor2"},
                             {&sensors[2], "", "Sensor3"},
                             {&sensors[3], "", "Sensor4"},
                             {&sum, "", "SumOfAll"}};
    std::vector<const std::vector<float>*> shown;
    size_t n = 0;
    std::string t = "Time\t";
    for (const Channel& c : order) {
        if (c.values->empty())
            continue;
        t += std::string(c.seriesTitle) + "\t";
        shown.push_back(c.values);
        n = std::max(n, c.values->size());
    }
    // With no samples the result is wholly empty, not a lone heading, so a caller can test it for
    // emptiness.
    if (shown.empty())
        return {};
    t += "\n";
    for (size_t i = 0; i < n; ++i) {
        t += classlib::FloatToStr(double(GDASampleMs((long long)i, rate))) + "\t";
        for (const auto* values : shown) {
            if (i < values->size())
                t += classlib::FloatToStr(double((*values)[i]));
            t += "\t";
        }
        t += "\n";
    }
    return t;
}

GDAViewModel MakeGDAViewModel(CKyvFGDATest& test, bool siUnits) {
    GDAViewModel m;
    m.kind = test.Kind();
    m.rate = test.SamplingRate();
    m.testName = test.Name();
    m.typeName = test.TypeName();
    m.supervisor = test.Supervisor();
    m.info = test.Info();
    m.testDate = classlib::DateTimeToString(test.Created());
    // The stored code is forced into the range from Newtons to Raw before it becomes a unit, so a
    // code beyond either end takes the nearest one. Without a recording the unit stays Newtons.
    if (const CKyvFTestPerformance* first = test.FirstPerformance())
        m.unit = RecordingUnitOf(std::clamp(Code(first->DataType()), Code(RecordingUnit::Newtons),
                                            Code(RecordingUnit::Raw)));
    if (m.kind == TestKind::GDASum) {
        if (const CKyvFTestPerformance* p = test.FirstPerformance())
            m.sum = p->Data();
    } else if (m.kind >= TestKind::GDASensor1 && m.kind <= TestKind::GDASensor4) {
        if (const CKyvFTestPerformance* p = test.FirstPerformance())
            m.sensors[size_t(Code(m.kind) - Code(TestKind::GDASensor1))] = p->Data();
    } else if (m.kind == TestKind::GDA) {
        // Sensors are filled in the order of the recordings, not by a sensor number stored with
        // them. The limit of 4 keeps further recordings from writing past the array.
        size_t k = 0;
        for (const CKyvFTestPerformance* p = test.FirstPerformance(); p && k < 4;
             p = test.NextPerformance())
            m.sensors[k++] = p->Data();
    }
    if (!m.sum.empty()) {
        // Starting from the first sample instead of 0 keeps the extremes right when all samples
        // lie on one side of zero.
        double mn = m.sum.front(), mx = m.sum.front();
        for (float v : m.sum) {
            mn = std::min(mn, double(v));
            mx = std::max(mx, double(v));
        }
        m.sumMin = mn;
        m.sumMax = mx;
    }
    const CKyvPerson* person = test.Person();
    // The test's own texts and samples are complete by now; without a person the remaining texts
    // stay empty.
    if (!person)
        return m;
    m.firstName = person->FirstName();
    m.lastName = person->LastName();
    m.personTested = m.firstName + " " + m.lastName;
    m.groupName = person->Group() ? person->Group()->Name() : std::string();
    m.sex = person->Sex();
    const QDate birth = classlib::ToQDateTime(person->DateOfBirth()).date();
    m.day = IntToStr(birth.day());
    m.month = IntToStr(birth.month());
    // The padding keeps two digits: 2005 leaves 5, which becomes "05".
    m.year = QString::number(birth.year() % 100).rightJustified(2, '0').toStdString();
    if (siUnits) {
        m.height = IntToStr(person->Height()) + " cm";
        // The division by 1000 gives kilograms, and the fraction is dropped: 72600 shows as "72
        // kg".
        m.weight = IntToStr(person->Weight() / 1000) + " kg";
    } else {
        int feet = 0, inches = 0;
        CKyvConversions::Instance().CmToFeetInches(person->Height(), feet, inches);
        m.height = IntToStr(feet) + "' " + IntToStr(inches) + "\"";
        m.weight = PoundsText(person->Weight());
    }
    return m;
}

} // namespace views
