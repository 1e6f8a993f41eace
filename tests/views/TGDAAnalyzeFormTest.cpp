// The general data acquisition view: its channels by kind, the sum extremes in both units, the
// sample times, the export text (golden strings) and the readings for the clipboard, and its
// export through the controller.

#include "ViewTestSupport.h"

#include "charting/Axis.h"
#include "charting/Chart.h"
#include "charting/ChartWidget.h"
#include "charting/LineSeries.h"
#include "common/ScriptedResponder.h"
#include "common/TempDir.h"
#include "data/CKyvFGDATest.h"
#include "views/CAnalyzeCtrl.h"
#include "views/TGDAAnalyzeForm.h"

#include <QClipboard>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace views;
using namespace views_testing;
using testing_support::Responder;

// The helpers here and the golden strings depend on each other: the test name, supervisor, type
// name, date and default rate set in MakeAcquisition reappear letter for letter in Header, so a
// change to one needs the same change in the other.
class GDAViewTest : public ViewFixture {
protected:
    // An acquisition of the kind with one recording per channel list, of the data type.
    std::unique_ptr<CKyvFGDATest> MakeAcquisition(TestKind kind,
                                                  const std::vector<std::vector<float>>& channels,
                                                  RecordingUnit unit = RecordingUnit::Newtons,
                                                  int rate = 100) {
        // The acquisition is built on the address of the fixture's person, which is where the name
        // Anna Berg in the expected texts comes from.
        auto test = std::make_unique<CKyvFGDATest>(&person);
        test->SetType(kind);
        test->SetTypeName("General Data Aquisition");
        test->SetName("Balance");
        test->SetSupervisor("Coach Lind");
        test->SetInfo("Left foot");
        test->SetCreated(classlib::EncodeDate(2024, 3, 5) + classlib::EncodeTime(9, 30, 0, 0));
        // The cast keeps 16 bits, so a rate above 65535 would wrap; the tests pass 100, 200 and
        // 1200.
        test->SetSamplingRate(std::uint16_t(rate));
        for (const auto& values : channels) {
            // The recording is a local that ends with each pass of the loop, so its unit and
            // samples are set before it is handed over.
            CKyvFTestPerformance p(test.get());
            p.SetDataType(unit);
            p.SetData(values);
            test->AddPerformance(p);
        }
        return test;
    }

    // The sampling rate is fixed at 100 in this text, so it fits acquisitions made with the
    // helper's default rate. The sums text follows the unit line directly and has to bring its own
    // line ends.
    static std::string Header(const std::string& person, const std::string& unit,
                              const std::string& sums) {
        return "Test Name:\tBalance\nTest Type:\tGeneral Data Aquisition\nPerson Name:\t" + person +
               "\nGroup Name:\tSprinters 2024\nTest Date:\t3/5/24 9:30 AM\nSupervisor:\t"
               "Coach Lind\nSampling Rate (samples/sec):\t100\nMeasurement Unit:\t" +
               unit + "\n" + sums;
    }
    // Kinds other than the sum keep the four sum lines in the export, with nothing after the tab.
    // The block ends in a newline and the expected tables start with one, which gives the blank
    // line between header and table.
    static constexpr const char* NoSums =
        "Max Sum [kg]:\t\nMin Sum [kg]:\t\nMax Sum [N]:\t\nMin Sum [N]:\t\n";
};

struct KindCase {
    TestKind kind;
    std::vector<int> seriesWithPoints; // of Series1 … Series5
    // Compared exactly, including case: the sum kind reads "Sum Of All" in the view but "Sum of
    // All" as an export column.
    std::string typeText;
    std::string columns; // the export's table header
};

class GDAKindTest : public GDAViewTest, public testing::WithParamInterface<KindCase> {};

TEST_P(GDAKindTest, ChannelsTypeTextAndExportColumns) {
    const KindCase& c = GetParam();
    // The all-sensors kind takes four recordings, one for each sensor curve; the other kinds take
    // a single one, which has to land in the series of its own sensor or of the sum.
    const size_t recordings = c.kind == TestKind::GDA ? 4 : 1;
    auto test = MakeAcquisition(c.kind, std::vector<std::vector<float>>(recordings, {1, 2, 3}));
    TGDAAnalyzeForm view(*test);
    std::vector<int> withPoints;
    // Series counts from 0 while the expected list counts from 1, so sensor 3 fills Series(2) and
    // is noted as 3. Going through all five also catches points that land in a wrong series.
    for (int k = 0; k < 5; ++k)
        if (view.Series(k)->Count() > 0)
            withPoints.push_back(k + 1);
    EXPECT_EQ(withPoints, c.seriesWithPoints);
    EXPECT_EQ(view.TestTypeEdit->text().toStdString(), c.typeText);
    const std::string text = view.GetExportText("Normal");
    // The leading newline ties the match to the start of a line, so the search finds the table's
    // header row and not the same words inside another line.
    const size_t table = text.find("\nTime (ms)\t");
    ASSERT_NE(table, std::string::npos);
    // Cuts out the header row without its newlines. With the match at 10 and the next newline at
    // 30, it starts at 11 and takes 19 characters, positions 11 to 29.
    EXPECT_EQ(text.substr(table + 1, text.find('\n', table + 1) - table - 1),
              "Time (ms)\t" + c.columns);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, GDAKindTest,
    testing::Values(KindCase{TestKind::GDA,
                             {1, 2, 3, 4},
                             "All Sensors",
                             "Sensor 1\tSensor 2\tSensor 3\tSensor 4\t"},
                    KindCase{TestKind::GDASensor1, {1}, "Sensor 1", "Sensor 1\t"},
                    KindCase{TestKind::GDASensor2, {2}, "Sensor 2", "Sensor 2\t"},
                    KindCase{TestKind::GDASensor3, {3}, "Sensor 3", "Sensor 3\t"},
                    KindCase{TestKind::GDASensor4, {4}, "Sensor 4", "Sensor 4\t"},
                    KindCase{TestKind::GDASum, {5}, "Sum Of All", "Sum of All\t"}));

// Sensor 3 is drawn in Series(2). The curve title has no space, unlike the export column "Sensor
// 3", and the sum group stays hidden because this kind has no sum recording.
TEST_F(GDAViewTest, ASensorThreeAcquisitionShowsOneTealCurve) {
    auto test = MakeAcquisition(TestKind::GDASensor3, {{5, 6}});
    TGDAAnalyzeForm view(*test);
    EXPECT_EQ(view.Series(2)->Colour(), QColor(0, 128, 128));
    EXPECT_EQ(view.Series(2)->Title(), "Sensor3");
    EXPECT_TRUE(view.SumGroupBox->isHidden());
}

struct SumCase {
    RecordingUnit unit;
    std::vector<float> sum;
    // Expected texts with two decimals; an empty string means that the field shows nothing, not
    // zero.
    std::string maxKg, minKg, maxN, minN;
    std::string axisTitle;
    std::string groupTitle;
    bool groupShown;
};

class GDASumTest : public GDAViewTest, public testing::WithParamInterface<SumCase> {};

TEST_P(GDASumTest, TheSumGroupInTheRecordingsUnit) {
    const SumCase& c = GetParam();
    auto test = MakeAcquisition(TestKind::GDASum, {c.sum}, c.unit);
    TGDAAnalyzeForm view(*test);
    EXPECT_EQ(view.MaxKgEdit->text().toStdString(), c.maxKg);
    EXPECT_EQ(view.MinKgEdit->text().toStdString(), c.minKg);
    EXPECT_EQ(view.MaxNEdit->text().toStdString(), c.maxN);
    EXPECT_EQ(view.MinNEdit->text().toStdString(), c.minN);
    EXPECT_EQ(view.TestChart->Model().LeftAxis().Title(), c.axisTitle);
    EXPECT_EQ(view.SumGroupBox->title().toStdString(), c.groupTitle);
    // The view is not shown in this test, so isVisible would be false in all cases; isHidden tells
    // whether the group itself was hidden.
    EXPECT_EQ(!view.SumGroupBox->isHidden(), c.groupShown);
    const std::string text = view.GetExportText("Normal");
    // Searching for the four lines as one block checks their order and that nothing stands between
    // them, and that the export carries the same texts as the edit fields.
    EXPECT_NE(text.find("Max Sum [kg]:\t" + c.maxKg + "\nMin Sum [kg]:\t" + c.minKg +
                        "\nMax Sum [N]:\t" + c.maxN + "\nMin Sum [N]:\t" + c.minN + "\n"),
              std::string::npos);
}

// The factor is 9.81: 20 N / 9.81 gives 2.04 kg, and 50.5 kg * 9.81 gives 495.41 N. In the first
// case the maximum stands in the middle, so taking the first or last sample for it would fail.
INSTANTIATE_TEST_SUITE_P(
    Units, GDASumTest,
    testing::Values(
        // Newtons: 981 N is 100 kg.
        SumCase{RecordingUnit::Newtons,
                {500, 981, 20},
                "100.00",
                "2.04",
                "981.00",
                "20.00",
                "Vudud (N)",
                "Sum Results (N)",
                true},
        // Kilograms: 100 kg is 981 N.
        SumCase{RecordingUnit::Kilograms,
                {100, 50.5f},
                "100.00",
                "50.50",
                "981.00",
                "495.41",
                "Weight (kg)",
                "Sum Results (kg)",
                true},
        // Raw values: no conversion, the group stays hidden.
        SumCase{RecordingUnit::Raw,
                {30000, 100},
                "",
                "",
                "",
                "",
                "Uncalibrated Data (16 bit/sensor)",
                "Sum Results (raw)",
                false},
        // A sum recording without samples leaves the sum values empty.
        SumCase{
            RecordingUnit::Newtons, {}, "", "", "", "", "Vudud (N)", "Sum Results (N)", false}));

TEST_F(GDAViewTest, SampleTimesAreExactWholeMilliseconds) {
    // The time is index * 1000 / rate in whole milliseconds: 6 * 1000 / 1200 is exactly 5. The
    // next line is the delicate one, since 1206 / 1200 is 1.005, which a double holds slightly too
    // low, so scaling and truncating it loses a millisecond.
    EXPECT_EQ(GDASampleMs(6, 1200), 5);
    EXPECT_EQ(GDASampleMs(1206, 1200), 1005); // a floating quotient gives 1004
    // A rate of 0 gives time 0 instead of a division by zero.
    EXPECT_EQ(GDASampleMs(3, 0), 0);
    // With 1207 samples the last index is 1206, so the delicate time from above is the last point
    // of the curve and the last line of the table.
    auto test = MakeAcquisition(TestKind::GDASensor1, {std::vector<float>(1207, 1.0f)},
                                RecordingUnit::Newtons, 1200);
    TGDAAnalyzeForm view(*test);
    const auto& points = view.Series(0)->Points();
    ASSERT_EQ(points.size(), 1207u);
    EXPECT_EQ(points[6].x, 5);
    EXPECT_EQ(points[1206].x, 1005);
    const std::string text = view.GetExportText("Normal");
    EXPECT_NE(text.find("\n1005\t1.0000\t\n"), std::string::npos);
    // 1205 and 1206 fall on different milliseconds.
    const size_t at1004 = text.find("\n1004\t");
    // Has to stop the test here when nothing is found: npos + 1 wraps to 0, and the next search
    // would then start again from the beginning.
    ASSERT_NE(at1004, std::string::npos);
    // Sample 1205 lies at 1004.17 ms and is cut to 1004. Had sample 1206 been cut to 1004 as well,
    // a second line with that time would turn up here.
    EXPECT_EQ(text.find("\n1004\t", at1004 + 1), std::string::npos);
}

// Recordings of unequal length: n lines; a channel that ended keeps its column empty.
TEST_F(GDAViewTest, ExportOfUnequalRecordingsKeepsColumnsInPlace) {
    // The lengths are 2, 3, 1 and 3, so the table has three lines, 10 ms apart at rate 100. In the
    // last line sensors 1 and 3 have ended, and their tabs remain so that 30 and 0.75 stay under
    // sensors 2 and 4.
    auto test =
        MakeAcquisition(TestKind::GDA, {{1.5f, 2}, {10, 20, 30}, {-1}, {0.25f, 0.5f, 0.75f}});
    TGDAAnalyzeForm view(*test);
    const std::string expected = Header("Anna Berg", "Vudud (N)", NoSums) +
                                 "\nTime (ms)\tSensor 1\tSensor 2\tSensor 3\tSensor 4\t\n"
                                 "0\t1.5000\t10.0000\t-1.0000\t0.2500\t\n"
                                 "10\t2.0000\t20.0000\t\t0.5000\t\n"
                                 "20\t\t30.0000\t\t0.7500\t\n";
    EXPECT_EQ(view.GetExportText("Normal"), expected);
    // GetExportText also leaves its text on the clipboard. This is checked before the readings are
    // asked for, so that the call above is the one being tested.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), expected);
    // The readings differ from the export text: no header block, sensor names without a space, and
    // numbers in short form, 1.5 instead of 1.5000.
    EXPECT_EQ(view.ExportAllReadings1Click(), "Time\tSensor1\tSensor2\tSensor3\tSensor4\t\n"
                                              "0\t1.5\t10\t-1\t0.25\t\n"
                                              "10\t2\t20\t\t0.5\t\n"
                                              "20\t\t30\t\t0.75\t\n");
}

TEST_F(GDAViewTest, ExportSubjectNameOffEmptiesTheNameButKeepsItsLine) {
    // 981 N and 490.5 N are 100 kg and 50 kg, so the sums come out as round values.
    auto test = MakeAcquisition(TestKind::GDASum, {{981, 490.5f}});
    const std::string sums = "Max Sum [kg]:\t100.00\nMin Sum [kg]:\t50.00\nMax Sum [N]:\t"
                             "981.00\nMin Sum [N]:\t490.50\n";
    const std::string table = "\nTime (ms)\tSum of All\t\n0\t981.0000\t\n10\t490.5000\t\n";
    TGDAAnalyzeForm view(*test);
    EXPECT_EQ(view.GetExportText("Normal"), Header("Anna Berg", "Vudud (N)", sums) + table);
    // The view is not rebuilt, so the second text shows that the setting is read when the export
    // is made and not when the view is created.
    settings.ExportSubjectName = false;
    EXPECT_EQ(view.GetExportText("Normal"), Header("", "Vudud (N)", sums) + table);
}

TEST_F(GDAViewTest, HeaderAndPersonInSiAndUsUnits) {
    auto test = MakeAcquisition(TestKind::GDASensor1, {{1}});
    {
        TGDAAnalyzeForm view(*test);
        EXPECT_EQ(view.windowTitle().toStdString(), "General Data Aquicition Analysis: Balance");
        EXPECT_EQ(view.PersonTestedLabel->text().toStdString(), "Anna Berg");
        EXPECT_EQ(view.TTypeLabel->text().toStdString(), "General Data Aquisition");
        EXPECT_EQ(view.DayEdit->text().toStdString(), "12");
        EXPECT_EQ(view.MonthEdit->text().toStdString(), "4");
        EXPECT_EQ(view.YearEdit->text().toStdString(), "99");
        EXPECT_EQ(view.HeightEdit->text().toStdString(), "172 cm");
        EXPECT_EQ(view.WeightEdit->text().toStdString(), "75 kg");
        EXPECT_EQ(view.SampleRateEdit->text().toStdString(), "100");
        EXPECT_TRUE(view.FemaleRadio->isChecked());
        // The sex group only shows the person's sex.
        view.MaleRadio->click();
        // A click on a radio button normally moves the check to it; the view has to keep the
        // person's sex against that.
        EXPECT_TRUE(view.FemaleRadio->isChecked());
        EXPECT_FALSE(view.MaleRadio->isChecked());
    }
    // The first view is gone before the units change, and a new one is built to pick them up. 172
    // cm is about 67.7 inches, rounded to 68, which is 5 feet 8.
    settings.SetSIUnits(false);
    TGDAAnalyzeForm view(*test);
    EXPECT_EQ(view.HeightEdit->text().toStdString(), "5' 8\"");
    EXPECT_EQ(view.WeightEdit->text().toStdString(), "166 lbs");
}

TEST_F(GDAViewTest, ReadOutShowsOnlyInsideTheAxes) {
    auto test = MakeAcquisition(TestKind::GDASum, {{0, 100, 200, 300}});
    TGDAAnalyzeForm view(*test);
    // Size, show, refresh and event handling come before PlotRect is read, because the plot area
    // depends on the finished layout. Showing the view is also needed for isVisible, which is
    // false for a child of a hidden window.
    view.resize(1000, 700);
    view.show();
    view.TestChart->Refresh();
    QCoreApplication::processEvents();
    const QRect plot = view.TestChart->PlotRect();
    view.TestChartMouseMove(plot.center());
    EXPECT_TRUE(view.ValuesLabel->isVisible());
    EXPECT_TRUE(view.ValuesLabel->text().endsWith(" N"));
    // Five pixels left of the plot at its middle height: just one coordinate is outside, and that
    // is enough to hide the label that the previous move had shown.
    view.TestChartMouseMove(QPoint(plot.left() - 5, plot.center().y()));
    EXPECT_FALSE(view.ValuesLabel->isVisible());
}

TEST_F(GDAViewTest, ViewAsAUserSeesIt) {
    std::vector<float> sum;
    // At 200 samples per second this is six seconds of a slow wave between 436 and 1036 N.
    for (int i = 0; i < 1200; ++i)
        sum.push_back(float(736 + 300 * std::sin(i / 120.0)));
    auto test = MakeAcquisition(TestKind::GDASum, {sum}, RecordingUnit::Newtons, 200);
    TGDAAnalyzeForm view(*test);
    view.resize(1200, 720);
    view.show();
    view.TestChart->Refresh();
    QCoreApplication::processEvents();
    const QImage shot = view.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    // The picture is written to disk when the variable names a folder, which is created if it
    // doesn't exist; otherwise the test ends with the check that the view could be drawn.
    if (const char* folder = std::getenv("PEXIL_SCREENSHOT_DIR")) {
        QDir().mkpath(folder);
        shot.save(QString(folder) + "/gda-analysis-view.png");
    }
}

// A date-time text longer than the field's design width (the locale's long short format) is
// shown whole.
TEST_F(GDAViewTest, TheTestDateFieldHoldsItsWholeText) {
    // Set before the view is built, so that the view's date text is formed with this locale.
    classlib::SetDateTimeLocale(QLocale::c());
    auto test = MakeAcquisition(TestKind::GDASum, {{700, 720, 710}}, RecordingUnit::Newtons, 200);
    test->SetCreated(classlib::EncodeDate(2024, 12, 15) + classlib::EncodeTime(9, 30, 0, 0));
    TGDAAnalyzeForm view(*test);
    view.resize(1200, 720);
    view.show();
    QCoreApplication::processEvents();
    const QLineEdit& date = *view.DateOfTestEdit;
    // Guards the width check below: with a short text the field would be wide enough anyway and
    // the test would prove nothing.
    ASSERT_GE(date.text().size(), 20) << date.text().toStdString();
    // The 8 pixels on top of the text's own width leave room for the field's frame and margins.
    EXPECT_GE(date.width(), date.fontMetrics().horizontalAdvance(date.text()) + 8);
}

// The controller: a view for every acquisition kind, none for a record without person.
TEST_F(GDAViewTest, ControllerMakesTheViewOfAnAcquisition) {
    CAnalyzeCtrl ctrl(MakeAcquisition(TestKind::GDASensor2, {{1, 2}}));
    // These two checks stop the test on failure, since the lines below use the view through its
    // pointer.
    ASSERT_TRUE(ctrl.Ok);
    ASSERT_NE(ctrl.GDAView(), nullptr);
    EXPECT_EQ(ctrl.GetForm(), ctrl.GDAView());
    EXPECT_EQ(ctrl.GetHeaderPanel(), ctrl.GDAView()->HeaderPanel);
    EXPECT_EQ(ctrl.JumpView(), nullptr);
    EXPECT_TRUE(ctrl.CanPrint()); // its report
    EXPECT_TRUE(ctrl.CanExport());

    auto orphan = MakeAcquisition(TestKind::GDASensor2, {{1}});
    orphan->SetPerson(nullptr);
    EXPECT_FALSE(CAnalyzeCtrl(std::move(orphan)).Ok);
    // The object is still a general acquisition by class, but its kind is now a jump. The
    // controller has to refuse it by kind, just as it refuses a missing person and an empty
    // pointer.
    auto jumpKind = MakeAcquisition(TestKind::GDASensor2, {{1}});
    jumpKind->SetType(TestKind::CounterMovement);
    EXPECT_FALSE(CAnalyzeCtrl(std::move(jumpKind)).Ok);
    EXPECT_FALSE(CAnalyzeCtrl(std::unique_ptr<CKyvFGDATest>()).Ok);
}

TEST_F(GDAViewTest, ExportThroughTheControllerOffersNoSpssAndWritesCrLf) {
    testing_support::TempDir dir;
    std::vector<std::string> offered;
    // The chooser stands in for the file dialog and captures local variables by reference, so it
    // has to be removed again before this test returns. It hands back a name without extension;
    // choice 2 is what leads to gda.txt.
    CBaseWithFormCtrl::SetFileChooser(
        [&](const std::string&,
            const std::vector<std::string>& types) -> std::optional<CBaseWithFormCtrl::FileChoice> {
            offered = types;
            return CBaseWithFormCtrl::FileChoice{(dir.Path() / "gda").string(), 2};
        });
    CAnalyzeCtrl ctrl(MakeAcquisition(TestKind::GDASensor1, {{1, 2}}));
    ASSERT_TRUE(ctrl.Ok);
    // The answer is prepared before the export starts, so that a message during it doesn't wait
    // for a user.
    Responder().Answer(classlib::MessageButton::Ok);
    const bool exported = ctrl.ExportToFile();
    // The result is kept in a variable and the chooser reset before the assertion, because a
    // failing ASSERT returns at once and would leave a chooser that refers to dead locals.
    CBaseWithFormCtrl::SetFileChooser({});
    ASSERT_TRUE(exported);
    EXPECT_EQ(offered.size(), 2u);
    EXPECT_EQ(ctrl.ExportFileName, (dir.Path() / "gda.txt").string());
    const std::string expected = Header("Anna Berg", "Vudud (N)", NoSums) +
                                 "\nTime (ms)\tSensor 1\t\n0\t1.0000\t\n10\t2.0000\t\n";
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), expected);
    // Opened in binary mode so that the line ends are compared as they stand in the file, without
    // translation on Windows.
    std::ifstream in(dir.Path() / "gda.txt", std::ios::binary);
    std::ostringstream file;
    file << in.rdbuf();
    std::string crlf;
    // The clipboard keeps plain newlines while the file has CR LF, so the same expected text is
    // converted for the comparison: "10\t2.0000\t\n" becomes "10\t2.0000\t\r\n".
    for (char c : expected)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(file.str(), crlf);
}

} // namespace
