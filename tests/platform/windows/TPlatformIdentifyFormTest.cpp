/*
 * Builds the platform information window on a simulated platform with a known record and compares
 * the rows of its four lists with that record, the EEPROM strings and the converter status.
 * CreatePlatformIdentifyForm does the reading and returns either a filled window or, after showing
 * a message, null. A test therefore stores its record and sets its faults first and creates the
 * window last. The connection and the record copy are shared by the whole process, so the record
 * is written to the platform and then read back by a second initialisation.
 */
#include "platform/windows/TPlatformIdentifyForm.h"
#include "ui_TPlatformIdentifyForm.h"

#include "classlib/DateTime.h"
#include "classlib/NumberText.h"
#include "common/ProcessPlatform.h"
#include "common/ScriptedResponder.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using classlib::MessageButton;
using simulator::ReplyFault;
using testing_support::Responder;

// A row that does not exist gives an empty list, so a missing row shows up as a failed comparison
// and not as a crash.
QStringList Row(const QTreeWidget* list, int row) {
    QStringList texts;
    const QTreeWidgetItem* item = list->topLevelItem(row);
    for (int column = 0; item && column < list->columnCount(); ++column)
        texts << item->text(column);
    return texts;
}

QStringList Headers(const QTreeWidget* list) {
    QStringList texts;
    for (int column = 0; column < list->columnCount(); ++column)
        texts << list->headerItem()->text(column);
    return texts;
}

// Fills a fixed field as the platform stores it: zeros first, then at most N characters. "M.
// Keller" leaves 6 zeros in a field of 15, while a text of 15 or more fills it without a closing
// NUL.
template <size_t N> void SetText(std::array<char, N>& field, const char* text) {
    field.fill(0);
    std::memcpy(field.data(), text, std::min(N, std::strlen(text)));
}

// The process-wide connection on a simulated platform whose record holds a known calibration.
class IdentifyTest : public testing_support::ProcessPlatformTest {
protected:
    IdentifyTest() : ProcessPlatformTest(11, 10) {}

    // Connects, writes the record (changed by `change`) and initialises again, so that the
    // process-wide copy holds it.
    void StoreRecord(const std::function<void(CPlatformRecord&)>& change = {}) {
        // The first initialisation supplies the record that is changed below, so fields not set
        // here keep the platform's values.
        ASSERT_TRUE(InitializePlatform());
        CPlatformRecord record = PlatformRecord();
        SetText(record.Name, "Lab plate A");
        SetText(record.Model, "PX-400");
        SetText(record.CalibratedBy, "M. Keller");
        record.CalibrationWeight = 100000;
        // Days and the fraction of a day are added into one number: 9:30 is 9.5 / 24, about 0.396
        // of a day.
        record.CalibrationTime =
            classlib::EncodeDate(2024, 3, 14) + classlib::EncodeTime(9, 30, 0, 0);
        for (int i = 0; i < 4; ++i) {
            // The signs put one sensor in each corner: index 0 at (-250, 180), 1 at (250, 180), 2
            // at (-250, -180) and 3 at (250, -180). A row mixed up with another is then visible.
            record.Sensors[size_t(i)].X = int16_t(i % 2 ? 250 : -250);
            record.Sensors[size_t(i)].Y = int16_t(i < 2 ? 180 : -180);
            // Each sensor gets its own values. Index 3 has a slope of 0.0493824, shown as 0.0494,
            // and an intercept of -28.5.
            record.Sensors[size_t(i)].Slope = 0.0123456f * float(i + 1);
            record.Sensors[size_t(i)].Intercept = -25.5f - float(i);
            record.Sensors[size_t(i)].Zero = uint16_t(30000 + i);
        }
        // Runs after the defaults, so a test can override any of them.
        if (change)
            change(record);
        ASSERT_TRUE(PlatformConnection().WritePlatformRecord(record));
        ASSERT_TRUE(InitializePlatform());
    }
    // Sets one status byte for each sensor, in channel order.
    void SetFlags(std::array<uint8_t, 4> flags) {
        platform->ChangeFaults([&](simulator::Faults& f) { f.adcFlags = flags; });
    }
};

TEST_F(IdentifyTest, TheWindowIsBuiltWithItsListsEmpty) {
    TPlatformIdentifyForm form;
    EXPECT_EQ(form.windowTitle(), "Connected Platform Information");
    EXPECT_EQ(form.Widgets().Label1->text(), "General Information");
    EXPECT_EQ(form.Widgets().Label5->text(), "Sensors");
    EXPECT_EQ(form.Widgets().Label2->text(), "Data Aqusition Module");
    EXPECT_EQ(form.Widgets().Label3->text(), "Sensor Status");
    EXPECT_TRUE(form.Widgets().Label3->font().bold());
    EXPECT_EQ(Headers(form.Widgets().GeneralInformationListView),
              QStringList({"Attribute", "Value"}));
    EXPECT_EQ(Headers(form.Widgets().DAQListView), QStringList({"Attribute", "Value"}));
    EXPECT_EQ(Headers(form.Widgets().SensorsListView),
              QStringList({"Channel", "X [mm]", "Y [mm]", "Slope", "Intercept", "Zero Value"}));
    EXPECT_EQ(Headers(form.Widgets().StatusListView),
              QStringList({"Channel", "NOREF", "SSHRT", "SOPEN", "Offset", "Gain"}));
    EXPECT_FALSE(form.Widgets().SensorsListView->header()->sectionsClickable());
    EXPECT_EQ(form.Widgets().OkBitBtn->text(), "OK");
    EXPECT_TRUE(form.Widgets().OkBitBtn->isDefault());
    EXPECT_EQ(form.StatusImageList.size(), 2u);
    EXPECT_EQ(form.StatusImageList[0].availableSizes().value(0), QSize(12, 12));
    EXPECT_EQ(form.Widgets().GeneralInformationListView->topLevelItemCount(), 0);
    // Constructing the window sends nothing to the platform. The requests belong to
    // CreatePlatformIdentifyForm.
    EXPECT_TRUE(Sent().empty());
}

TEST_F(IdentifyTest, FillsEveryListFromThePlatform) {
    StoreRecord();
    SetFlags({0x0A, 0x00, 0x01, 0x04});
    const auto form = CreatePlatformIdentifyForm(nullptr);
    ASSERT_TRUE(form);
    EXPECT_TRUE(Responder().Shown().empty());

    const QTreeWidget* daq = form->Widgets().DAQListView;
    ASSERT_EQ(daq->topLevelItemCount(), 5);
    EXPECT_EQ(Row(daq, 0), QStringList({"DAQ Description", "Pexil Simulated Platform"}));
    EXPECT_EQ(Row(daq, 1), QStringList({"DAQ Serial Number", "PXSIM0001"}));
    EXPECT_EQ(Row(daq, 2), QStringList({"DAQ Manufacturer", "Kyv"}));
    EXPECT_EQ(Row(daq, 3), QStringList({"DAQ Soft. version", "2.03f"}));
    EXPECT_EQ(Row(daq, 4), QStringList({"DAQ Hard. version", "0.11a"}));

    const QTreeWidget* general = form->Widgets().GeneralInformationListView;
    ASSERT_EQ(general->topLevelItemCount(), 6);
    EXPECT_EQ(Row(general, 0), QStringList({"Platform Name", "Lab plate A"}));
    EXPECT_EQ(Row(general, 1), QStringList({"Platform Model", "PX-400"}));
    EXPECT_EQ(Row(general, 2), QStringList({"Number of Sensors", "4"}));
    // The expected time is formatted by the same function from the process-wide record, so the
    // test does not depend on the locale. The check that follows rules out two empty texts being
    // equal.
    EXPECT_EQ(Row(general, 3),
              QStringList({"Last Calibrated", QString::fromStdString(classlib::DateTimeToString(
                                                  PlatformRecord().CalibrationTime))}));
    EXPECT_FALSE(Row(general, 3)[1].isEmpty());
    EXPECT_EQ(Row(general, 4), QStringList({"Calibration Weight [gramm]", "100000"}));
    EXPECT_EQ(Row(general, 5), QStringList({"Calibrated by", "M. Keller"}));

    const QTreeWidget* sensors = form->Widgets().SensorsListView;
    ASSERT_EQ(sensors->topLevelItemCount(), 4);
    // Channels count from 0 in this window, while the calibration wizard numbers its sensors from
    // 1.
    EXPECT_EQ(Row(sensors, 0), QStringList({"0", "-250", "180", "0.0123", "-25.5000", "30000"}));
    EXPECT_EQ(Row(sensors, 3), QStringList({"3", "250", "-180", "0.0494", "-28.5000", "30003"}));
    // The alignment also carries a vertical part, so the horizontal bit is masked out before it is
    // compared.
    EXPECT_EQ(sensors->topLevelItem(0)->textAlignment(1) & Qt::AlignRight, Qt::AlignRight);

    const QTreeWidget* status = form->Widgets().StatusListView;
    ASSERT_EQ(status->topLevelItemCount(), 4);
    // 0x0A: NOREF and SOPEN; bit 0 is none of the three; 0x04: SSHRT.
    EXPECT_EQ(Row(status, 0).mid(0, 4), QStringList({"0", "1", "0", "1"}));
    EXPECT_EQ(Row(status, 1).mid(0, 4), QStringList({"1", "0", "0", "0"}));
    EXPECT_EQ(Row(status, 2).mid(0, 4), QStringList({"2", "0", "0", "0"}));
    EXPECT_EQ(Row(status, 3).mid(0, 4), QStringList({"3", "0", "1", "0"}));
    // Image 0 marks a channel with at least one of the three faults and image 1 one without.
    // Channel 2 has only bit 0 set, so it gets image 1.
    const std::vector<int> images = {0, 1, 1, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(status->topLevelItem(i)->data(0, Qt::UserRole).toInt(), images[size_t(i)]) << i;
        EXPECT_FALSE(status->topLevelItem(i)->icon(0).isNull());
        // The gain comes from the simulated converter, so just its form is checked here: six
        // characters, none in lower case.
        const QString gain = Row(status, i)[5];
        EXPECT_EQ(gain.size(), 6);
        EXPECT_EQ(gain, gain.toUpper());
    }
}

// Slopes and intercepts are written as the calibration wizard writes them: with the locale's
// decimal separator.
TEST_F(IdentifyTest, SlopesAndInterceptsShowTheLocalesDecimalSeparator) {
    // The separator holds for the whole process. It is reset right after the window is built,
    // since the texts are ready by then, and before the assertion, which could leave the test
    // early.
    classlib::SetDecimalSeparator(",");
    StoreRecord();
    SetFlags({0x0A, 0x00, 0x01, 0x04});
    const auto form = CreatePlatformIdentifyForm(nullptr);
    classlib::SetDecimalSeparator(std::nullopt);
    ASSERT_TRUE(form);
    EXPECT_EQ(Row(form->Widgets().SensorsListView, 0),
              QStringList({"0", "-250", "180", "0,0123", "-25,5000", "30000"}));
}

TEST(IdentifyStatusTextsTest, OffsetAndGainAreSixUpperCaseHexDigits) {
    // These functions need no window and no platform. The value 0x012345 shows that leading zeros
    // are kept, so the texts stay six digits wide.
    EXPECT_EQ(TPlatformIdentifyForm::StatusTexts(2, {0x0A, 0x012345, 0x5ABCDE}),
              QStringList({"2", "1", "0", "1", "012345", "5ABCDE"}));
    EXPECT_EQ(TPlatformIdentifyForm::StatusTexts(0, {0x00, 0, 0xFFFFFF}),
              QStringList({"0", "0", "0", "0", "000000", "FFFFFF"}));
    EXPECT_EQ(TPlatformIdentifyForm::StatusImage({0x0A, 0, 0}), 0);
    EXPECT_EQ(TPlatformIdentifyForm::StatusImage({0x01, 0, 0}), 1);
    // 0xF1 sets bit 0 and the upper four bits, none of which counts as a fault.
    EXPECT_EQ(TPlatformIdentifyForm::StatusImage({0xF1, 0, 0}), 1);
}

TEST_F(IdentifyTest, AThreeSensorPlatformHasThreeRows) {
    // Both are needed: the platform is built with three sensors, and the record written to it has
    // to state the same count.
    CreatePlatform(3);
    StoreRecord([](CPlatformRecord& r) { r.SensorCount = 3; });
    const auto form = CreatePlatformIdentifyForm(nullptr);
    ASSERT_TRUE(form);
    EXPECT_EQ(Row(form->Widgets().GeneralInformationListView, 2)[1], "3");
    EXPECT_EQ(form->Widgets().SensorsListView->topLevelItemCount(), 3);
    EXPECT_EQ(form->Widgets().StatusListView->topLevelItemCount(), 3);
}

TEST_F(IdentifyTest, TextsAreBoundedByTheirFields) {
    StoreRecord([](CPlatformRecord& r) {
        r.Name.fill('N'); // 30 characters and no NUL
        r.CalibratedBy.fill('C');
        // The count comes from the platform's memory and may exceed the four entries of the
        // record, so the lists must limit it before using it as an index.
        r.SensorCount = 9; // no more than four rows all the same
    });
    const auto form = CreatePlatformIdentifyForm(nullptr);
    ASSERT_TRUE(form);
    // Without a closing NUL the text has to end at the field's length, 30 here and 15 for the name
    // below, and not run on into the next field.
    EXPECT_EQ(Row(form->Widgets().GeneralInformationListView, 0)[1], QString(30, 'N'));
    EXPECT_EQ(Row(form->Widgets().GeneralInformationListView, 5)[1], QString(15, 'C'));
    EXPECT_EQ(form->Widgets().SensorsListView->topLevelItemCount(), 4);
    EXPECT_EQ(form->Widgets().StatusListView->topLevelItemCount(), 4);
}

TEST_F(IdentifyTest, LongEepromStringsAreCutToTheirFields) {
    Options options;
    options.seed = 11;
    options.speed = 10;
    // The lengths exceed the fields on purpose. Of 40, 70 and 20 characters, 31, 63 and 15 are
    // shown, which in each case is one less than a power of two.
    options.eeprom = {std::string(40, 'M'), "PX", std::string(70, 'D'), std::string(20, 'S')};
    Create(options);
    // The process-wide connection has to be made anew on the platform just created, and
    // initialised, before the window can read from it.
    CreatePlatformConnection(std::make_unique<simulator::SimulatedLink>(platform));
    ASSERT_TRUE(InitializePlatform());
    const auto form = CreatePlatformIdentifyForm(nullptr);
    ASSERT_TRUE(form);
    EXPECT_EQ(Row(form->Widgets().DAQListView, 0)[1], QString(63, 'D'));
    EXPECT_EQ(Row(form->Widgets().DAQListView, 1)[1], QString(15, 'S'));
    EXPECT_EQ(Row(form->Widgets().DAQListView, 2)[1], QString(31, 'M'));
}

// One way for the reading to fail: `spoil` sets the fault on the fixture, and `message` is the
// exact text expected for it.
struct FailureCase {
    const char* name;
    std::function<void(testing_support::ProcessPlatformTest&)> spoil;
    std::string message;
};

// GoogleTest finds this function by argument lookup and prints the name of a case instead of its
// raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class IdentifyFailureTest : public IdentifyTest, public testing::WithParamInterface<FailureCase> {};

// The platform is initialised before it is spoiled, so the failure hits the window's own requests.
// Null is expected once the message has been answered, and exactly one message, so the reading
// must stop at the first failure.
TEST_P(IdentifyFailureTest, EachFailureShowsItsMessageAndNoWindow) {
    ASSERT_TRUE(InitializePlatform());
    GetParam().spoil(*this);
    Responder().Answer(MessageButton::Ok);
    EXPECT_EQ(CreatePlatformIdentifyForm(nullptr), nullptr);
    EXPECT_EQ(Responder().ShownTexts(), std::vector<std::string>{GetParam().message});
}

// The last argument names the tests after their cases. Such names must be unique and may hold only
// letters, digits and underscores, which a new case has to respect.
INSTANTIATE_TEST_SUITE_P(
    TPlatformIdentifyForm, IdentifyFailureTest,
    testing::Values(FailureCase{"eeprom",
                                [](testing_support::ProcessPlatformTest& fixture) {
                                    fixture.platform->ChangeFaults(
                                        [](simulator::Faults& f) { f.eepromFails = true; });
                                },
                                "Not connected or something, anyway can't read eprom"},
                    FailureCase{
                        "identify",
                        [](testing_support::ProcessPlatformTest& fixture) {
                            fixture.AddReplyFault(ReplyFault::Kind::Nak, 0x01);
                        },
                        "Failure to Identify Device.\nPlease try to reset the Dozara device and "
                        "restart the program\n(Set_IDENT failed!)"},
                    FailureCase{"adcStatus",
                                [](testing_support::ProcessPlatformTest& fixture) {
                                    fixture.AddReplyFault(ReplyFault::Kind::Nak, 0x07);
                                },
                                "Set_ADCStatus failed!\nPlease try to reset the Device."}),
    [](const testing::TestParamInfo<FailureCase>& tested) { return tested.param.name; });

TEST_F(IdentifyTest, AFailedFreshReadTakesTheCountOfTheProcessWideRecord) {
    CreatePlatform(3);
    StoreRecord([](CPlatformRecord& r) { r.SensorCount = 3; });
    // The record can no longer be read from its first address, but the copy from StoreRecord is
    // still in the process. The window opens without a message and takes the count of three from
    // that copy.
    platform->ChangeFaults([](simulator::Faults& f) { f.failedMemoryAddress = 0; });
    const auto form = CreatePlatformIdentifyForm(nullptr);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Widgets().SensorsListView->topLevelItemCount(), 3);
}

// The window as a user sees it, saved when PEXIL_SCREENSHOT_DIR names a folder.
TEST_F(IdentifyTest, Screenshot) {
    StoreRecord();
    // One flag on the third channel lets the picture show a faulty row among good ones.
    SetFlags({0x00, 0x00, 0x08, 0x00});
    const auto form = CreatePlatformIdentifyForm(nullptr);
    ASSERT_TRUE(form);
    form->show();
    const QImage image = form->grab().toImage();
    ASSERT_FALSE(image.isNull());
    if (const char* folder = std::getenv("PEXIL_SCREENSHOT_DIR")) {
        EXPECT_TRUE(image.save(QDir(folder).filePath("identify.png")));
    }
}

} // namespace
