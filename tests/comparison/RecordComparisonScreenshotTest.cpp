// Screenshots of the group, person and acquisition comparisons, written when
// PEXIL_SCREENSHOT_DIR names a folder.

#include "ComparisonFixture.h"

#include "charting/ChartWidget.h"
#include "comparison/TCompareGroupForm.h"
#include "comparison/TComparePersonForm.h"
#include "comparison/TComparisonGDAForm.h"
#include "data/CKyvBDataManager.h"
#include "data/CKyvFGDATest.h"
#include "ui_TCompareGroupForm.h"
#include "ui_TComparePersonForm.h"
#include "ui_TComparisonGDAForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QTableWidget>

#include <cmath>
#include <cstdlib>

namespace {

using namespace comparison;

// Adds one helper to the shared fixture, so that each block of the test only builds its view,
// picks a row and hands over the view, its chart and a file name.
class RecordComparisonScreenshotTest : public comparison_testing::ComparisonFixture {
protected:
    // The failing ASSERT returns from this helper alone; the test then goes on with its next
    // comparison.
    void Save(QWidget& view, charting::ChartWidget& chart, const char* name) {
        view.resize(1000, 520);
        view.show();
        chart.Refresh();
        const QImage image = view.grab().toImage();
        ASSERT_FALSE(image.isNull());
        // Without the variable the view is still drawn and its image checked for null. With it, a
        // folder that does not exist makes save return false, which fails the test, since nothing
        // here creates the folder.
        if (const char* folder = std::getenv("PEXIL_SCREENSHOT_DIR")) {
            EXPECT_TRUE(image.save(QDir(folder).filePath(name)));
        }
    }
};

TEST_F(RecordComparisonScreenshotTest, GroupsPersonsAndAcquisitions) {
    std::vector<ContentsEntry> groups;
    const char* const names[] = {"Sprinters", "Jumpers", "Throwers", "Juniors", "Veterans"};
    // Paired with the names by index, so both arrays and the loop's bound of 5 change together.
    const int counts[] = {6, 3, 8, 11, 4};
    for (int g = 0; g < 5; ++g) {
        CKyvGroup record = dmtest::MakeGroup(names[g]);
        CKyvGroup* stored = manager->AddGroup(record);
        for (int p = 0; p < counts[g]; ++p) {
            CKyvPerson member = dmtest::MakePerson(stored, names[g] + std::to_string(p));
            manager->AddPerson(member);
        }
        // The view reads the time in memory; set once the persons are in.
        stored->SetCreated(classlib::EncodeDate(2023, 2 + g, 3 + g) + 0.4);
        // The entry takes the pointer AddGroup returned, as the local record ends with this turn
        // of the loop.
        groups.push_back({BrowserKind::Group, stored});
    }
    {
        ComparisonCtrl ctrl(groups, manager.get());
        auto& view = dynamic_cast<TCompareGroupForm&>(*ctrl.GetForm());
        // Grid rows count from 0, so this picks Throwers with 8 persons and moves the highlight
        // off the first point.
        view.Widgets().GroupStringGrid->setCurrentCell(2, 0);
        Save(view, *view.Widgets().PersonChart, "comparison-groups.png");
    }

    std::vector<ContentsEntry> persons;
    const struct {
        const char* last;
        const char* first;
        const char* sex;
        int height;
        int grams;
        int year;
    } people[] = {
        {"Berg", "Anna", "F", 168, 61500, 1998}, {"Lah", "Jon", "M", 184, 82300, 1995},
        {"Kos", "Mia", "F", 172, 64900, 2001},   {"Novak", "Tim", "M", 179, 77800, 1990},
        {"Zupan", "Eva", "F", 163, 55200, 2003}, {"Horvat", "Luka", "M", 191, 90100, 1997}};
    for (const auto& p : people) {
        CKyvPerson record = dmtest::MakePerson(group, p.last, p.first);
        record.SetSex(p.sex);
        record.SetHeight(p.height);
        // Weights are set in grams: 61500 stands for 61.5 kg.
        record.SetWeight(p.grams);
        record.SetDateOfBirth(classlib::EncodeDate(p.year, 4, 12));
        persons.push_back({BrowserKind::Person, manager->AddPerson(record)});
    }
    {
        ComparisonCtrl ctrl(persons);
        auto& view = dynamic_cast<TComparePersonForm&>(*ctrl.GetForm());
        view.Widgets().ShowValuesCheckBox->setChecked(true);
        view.Widgets().PersonStringGrid->setCurrentCell(1, 0);
        Save(view, *view.Widgets().PersonChart, "comparison-persons.png");
    }

    std::vector<ContentsEntry> acquisitions;
    const double peaks[] = {812.9, 905.4, 760.2, 988.7};
    for (int t = 0; t < 4; ++t) {
        CKyvFGDATest test(person);
        test.SetType(TestKind::GDASum);
        test.SetTypeName("GDA");
        test.SetName("Pull " + std::to_string(t + 1));
        test.SetSamplingRate(500);
        // The tests fall on 5, 7, 9 and 11 March, and 0.45 of a day is 10:48.
        test.SetCreated(classlib::EncodeDate(2024, 3, 5 + 2 * t) + 0.45);
        CKyvFTestPerformance recording;
        recording.SetExecuteNumber(1);
        recording.SetDataType(RecordingUnit::Newtons);
        std::vector<float> samples;
        // One half sine wave over 1000 samples. The first test starts at -3.7 and peaks at k = 500
        // with 812.9 - 3.7 = 809.2.
        for (int k = 0; k < 1000; ++k)
            samples.push_back(float(peaks[t] * std::sin(k / 1000.0 * 3.14159) - 3.7));
        recording.SetData(samples);
        test.AddPerformance(recording);
        acquisitions.push_back({BrowserKind::GDA, manager->AddGDATest(test)});
    }
    {
        ComparisonCtrl ctrl(manager.get(), acquisitions, 2, 5);
        auto& view = dynamic_cast<TComparisonGDAForm&>(*ctrl.GetForm());
        view.Widgets().SortComboBox->setCurrentIndex(2);
        // Selects the last acquisition, the one with the highest peak, 988.7.
        view.Widgets().DataStringGrid->setCurrentCell(3, 0);
        Save(view, *view.Widgets().CompareChart, "comparison-gda.png");
    }
}

} // namespace
