/*
 * Turns stored jumps into text for export: one tab-separated table for many jumps, or one raw file
 * per jump with its force samples. AddPersonJumps runs first and collects a person's jumps with
 * their analyses into a work list. VariableDataText then computes the results of each entry and
 * writes a row, while RawDataFile writes a single entry and proposes a file name. The entries
 * point to tests and jumps they do not own, so the data manager's records must outlive the list.
 */
#include "shell/TestsExport.h"

#include "analysis/ContractionTimeError.h"
#include "classlib/DateTime.h"
#include "classlib/Exception.h"
#include "classlib/NumberText.h"
#include "classlib/Units.h"
#include "data/CKyvBDataManager.h"
#include "data/CKyvFTest.h"
#include "data/CKyvFTestPerformance.h"
#include "data/CKyvGroup.h"
#include "data/CKyvPerson.h"
#include "data/TestKind.h"
#include "views/StoredJumpAnalysis.h"

#include <QDateTime>

#include <filesystem>
#include <stdexcept>

namespace tests_export {
namespace {

std::string Fixed3(double value) {
    return classlib::FloatToStrF(value, classlib::FloatFormat::Fixed, 10, 3);
}

bool Exported(TestKind kind) {
    return IsForceTest(kind);
}

} // namespace

// Appends to the list, so calls for several persons build up one export.
void AddPersonJumps(CKyvBDataManager& manager, CKyvPerson& person, WorkList& list) {
    for (CKyvFTest* test = manager.FirstTest(&person); test; test = manager.NextTest()) {
        if (!Exported(test->Kind()))
            continue;
        // Recordings are loaded only for a test that has none in memory yet.
        if (!test->FirstPerformance())
            manager.LoadTestPerformances(*test);
        // Starts at null for each test, so a chain never runs from one test into the next.
        const Analysis* previous = nullptr;
        int number = 0;
        for (CKyvFTestPerformance* jump = test->FirstPerformance(); jump;
             jump = test->NextPerformance(), ++number) {
            ExportJump entry;
            entry.test = test;
            entry.jump = jump;
            entry.number = number;
            // A jump that cannot be analysed keeps its place in a fatigue chain, as in the
            // test's own view.
            try {
                entry.analysis = views::AnalyseStoredJump(*test, jump, previous);
            } catch (const classlib::Exception&) {
                // No analysis can be made of the test's recordings (no sampling rate).
            }
            // Must be read before the move below empties the entry. The pointer stays valid
            // afterwards, because moving the entry or growing the list moves the owner and not the
            // analysis. After an exception it is null, and the next jump is analysed without a
            // predecessor.
            previous = entry.analysis.get();
            list.push_back(std::move(entry));
        }
    }
}

std::string VariableDataText(WorkList& list, bool withName) {
    std::string text = "Test Date\tTest Time\tTest Type\tName\tPerson ID\tGroup Name\tTest "
                       "Name\tWeight in Test (kg)\t"
                       "Jump\tJump Height by Takeoff Velocity (cm)\t"
                       "Jump Height by Jump Time (cm)\tFlight Time\t"
                       "Contraction Time\tMax Power\tFlight Time / Contraction Time\t"
                       "Jump Height by Takeoff Velocity / Contraction Time\t"
                       "Flight Time / Contraction Time Baseline\t"
                       "Flight Time / Contraction Time as % of Baseline\n";
    for (ExportJump& entry : list) {
        CKyvFTest& test = *entry.test;
        const CKyvPerson* person = test.Person();
        // A missing person gives 0, which the code below treats as having no baseline.
        const double baseline = person ? person->FlightContractionBaseline() : 0;
        auto cell = [&text](const std::string& field) { text += field + "\t"; };
        cell(classlib::DateToString(test.Created()));
        cell(classlib::TimeToString(test.Created()));
        cell(test.TypeName());
        cell(withName && person ? person->FirstName() + " " + person->LastName() : "");
        cell(person ? person->CustomID() : "");
        cell(person && person->Group() ? person->Group()->Name() : "");
        cell(test.Name());

        // Stays false when there is no analysis, when computing throws, or when the results say no
        // jump was found; all three give the same "NA" row.
        bool analysed = false;
        if (entry.analysis) {
            try {
                entry.analysis->ComputeResults();
                entry.analysis->FindForceExtremes();
                // A recording that holds no jump of its kind leaves its results not analysed:
                // none of its values stands for anything.
                analysed = entry.analysis->Results().Analysed;
            } catch (const ContractionTimeError&) {
            } catch (const classlib::Exception&) {
            }
        }
        if (!analysed) {
            // The weight comes from the test here, since the results hold no usable one. It is
            // stored in newtons: 981 N gives about 100 kg.
            cell(Fixed3(test.PersonWeight() * classlib::KgPerNewton));
            cell(classlib::IntToStr(entry.number + 1));
            // Columns count from 1 in the header: 10 is the height by takeoff velocity, 16 that
            // height over contraction time. A column added to the header must be added here and in
            // the analysed row as well.
            for (int column = 10; column <= 16; ++column)
                cell("NA");
            cell(Fixed3(baseline));
            // As in every row: no percentage of a baseline of 0.
            cell(baseline != 0 ? "NA" : "");
            text += "\n";
            continue;
        }
        const TestResults& r = entry.analysis->Results();
        cell(Fixed3(r.BodyWeight * classlib::KgPerNewton));
        cell(classlib::IntToStr(entry.number + 1));
        cell(Fixed3(r.HeightByTakeoffVelocity));
        cell(Fixed3(r.HeightByFlightTime));
        cell(Fixed3(r.FlightTime));
        cell(Fixed3(r.ContractionTime));
        cell(Fixed3(r.MaxPower));
        // Guards the divisions below: without a contraction time the cells stay empty, unlike the
        // "NA" of a jump that was not analysed.
        const bool timed = r.ContractionTime != 0;
        const double ratio = timed ? r.FlightTime / r.ContractionTime : 0;
        cell(timed ? Fixed3(ratio) : "");
        cell(timed ? Fixed3(r.HeightByTakeoffVelocity / r.ContractionTime) : "");
        cell(Fixed3(baseline));
        // A flight time of 0.5 over a contraction time of 0.8 gives a ratio of 0.625; against a
        // baseline of 0.5 that is 125.000 percent.
        cell(timed && baseline != 0 ? Fixed3(ratio / baseline * 100) : "");
        text += "\n";
    }
    return text;
}

RawFile RawDataFile(const ExportJump& entry, bool withName) {
    const CKyvFTest& test = *entry.test;
    const CKyvPerson* person = test.Person();
    auto fixed2 = [](double value) {
        return classlib::FloatToStrF(value, classlib::FloatFormat::Fixed, 10, 2);
    };
    const double weight =
        entry.analysis ? entry.analysis->Results().BodyWeight : test.PersonWeight();
    RawFile file;
    std::string& t = file.text;
    // Nine heading lines come before the samples. A missing person, ID or group still writes its
    // empty line, so the samples start on the tenth.
    t += test.Name() + "\n";
    t += test.TypeName() + "\n";
    t += (withName && person ? person->LastName() + " " + person->FirstName() : "") + "\n";
    t += (person ? person->CustomID() : "") + "\n";
    t += (person && person->Group() ? person->Group()->Name() : "") + "\n";
    t += classlib::DateToString(test.Created()) + "\n";
    t += test.Supervisor() + "\n";
    t += fixed2(weight * classlib::KgPerNewton) + "\n";
    t += "Jump " + classlib::IntToStr(entry.number + 1) + "\n";
    for (float sample : entry.jump->Data())
        t += fixed2(sample) + "\n";

    std::string name;
    // The person's own ID is preferred, and the name is used only when the ID is empty.
    if (person)
        name = person->CustomID().empty() ? person->FirstName() + " " + person->LastName()
                                          : person->CustomID();
    const QDateTime created = classlib::ToQDateTime(test.Created());
    // The jump's number, counted from 1, keeps the files of one test's jumps apart.
    name += " - " + created.toString("dd.MM.yyyy hh.mm.ss").toStdString() + " " + test.TypeName() +
            " " + classlib::IntToStr(entry.number + 1);
    // A slash would be read as a folder, and control characters do not belong in a file name. The
    // cast matters for UTF-8: as a signed char, a byte such as C3 is negative and would be
    // replaced too.
    for (char& c : name)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '_';
    file.baseName = name;
    return file;
}

std::string WithDefaultExtension(const std::string& path, const std::string& extension) {
    std::filesystem::path file(path);
    // Only the last part of the path is searched, so a dot in a folder name does not count. Any
    // dot in the file name does: "jumps" gets the extension, "jumps.old" stays as it is.
    if (file.filename().string().find('.') == std::string::npos)
        file += "." + extension;
    return file.string();
}

} // namespace tests_export
