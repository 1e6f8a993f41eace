// The general data acquisition window on its own: its choices from and back to the settings,
// the conversion of raw values, the live chart's axes and read-outs and the value labels.

#include "measurement/TGdaqForm.h"
#include "charting/ChartWidget.h"
#include "data/Settings.h"
#include "measurement/RadioGroup.h"
#include "platform/CPlatformRecord.h"
#include "ui_TGdaqForm.h"

#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

// Each test starts from a copy of the process-wide settings taken in SetUp and has at most one
// window open at a time. The fixture owns that window. The helpers below reach through it, so Open
// must come before them.
class TGdaqFormTest : public testing::Test {
protected:
    void SetUp() override {
        // The copy is taken before a test changes anything. The settings are shared by the whole
        // process and the window writes its choices into them on closing, so without it one test's
        // choices would become the next one's starting state.
        saved = Settings::Instance();
        // Slope 1 and zero 0: a raw value reads as that many newtons.
        record.SensorCount = 4;
        for (auto& sensor : record.Sensors) {
            sensor.Slope = 1;
            sensor.Zero = 0;
        }
    }
    void TearDown() override {
        // The window goes first and the settings are restored second, so nothing written while it
        // is destroyed can land on top of the restored values.
        form.reset();
        Settings::Instance() = saved;
    }
    TGdaqForm& Open() {
        // The new window is built before the assignment destroys the old one. A reference from an
        // earlier Open dangles from then on, so tests that open several windows take a new
        // reference each time.
        form = std::make_unique<TGdaqForm>(nullptr, nullptr);
        return *form;
    }
    const charting::Axis& Left() const { return form->Widgets().MChannelChart->Model().LeftAxis(); }
    const charting::Axis& Bottom() const {
        return form->Widgets().MChannelChart->Model().BottomAxis();
    }

    // The file given here merely lets the object be constructed. SetUp replaces the whole value
    // before a test body runs.
    Settings saved{Settings::DefaultFile()};
    CPlatformRecord record;
    std::unique_ptr<TGdaqForm> form;
};

TEST_F(TGdaqFormTest, OpensWithTheTextsAndTheDesignedState) {
    // The settings are filled in before the window opens, because it takes its opening state from
    // them. 4 is the stored code for all sensors.
    Settings::Instance().GDAView = 4;
    Settings::Instance().GDAMode = 0;
    // The stored rate is a position in the combo box and not a frequency: entry 20 is the last of
    // 21 and reads "1200", which GetSamplingRate returns as a number.
    Settings::Instance().GDASamplingRate = 20;
    Settings::Instance().GDAValues = 0;
    Settings::Instance().GDASamplingTime = 10000;
    TGdaqForm& f = Open();
    EXPECT_EQ(f.windowTitle(), "General Data Aquisition");
    EXPECT_EQ(f.size(), QSize(836, 529));
    EXPECT_EQ(f.minimumSize(), QSize(815, 453));
    EXPECT_EQ(f.Widgets().StartBitBtn->text(), "&Start  ");
    EXPECT_EQ(f.Widgets().StopBitBtn->text(), "S&top   ");
    EXPECT_EQ(f.Widgets().SaveBitBtn->text(), "Sa&ve");
    // Each button its own accelerator.
    const QKeySequence start = QKeySequence::mnemonic(f.Widgets().StartBitBtn->text());
    // The letter after the ampersand gives the key, so the three texts yield Alt+S, Alt+T and
    // Alt+V. Two equal sequences would make the keystroke ambiguous between buttons.
    const QKeySequence stop = QKeySequence::mnemonic(f.Widgets().StopBitBtn->text());
    const QKeySequence save = QKeySequence::mnemonic(f.Widgets().SaveBitBtn->text());
    EXPECT_FALSE(start.isEmpty());
    EXPECT_NE(start, stop);
    EXPECT_NE(start, save);
    EXPECT_NE(stop, save);
    EXPECT_FALSE(f.Widgets().StopBitBtn->isEnabled());
    EXPECT_FALSE(f.Widgets().SaveBitBtn->isEnabled());
    EXPECT_EQ(f.Widgets().SampleRateComboBox->count(), 21);
    EXPECT_EQ(f.Widgets().SampleRateComboBox->itemText(0), "200");
    EXPECT_EQ(f.Widgets().SampleRateComboBox->itemText(20), "1200");
    EXPECT_EQ(f.GetSamplingRate(), 1200);
    EXPECT_EQ(f.Widgets().DaqModeRadioGroup->Item(0)->text(), "Continuous Read (5 min max)");
    EXPECT_EQ(f.Widgets().ViewRadioGroup->Item(0)->text(), "Sensor N.");
    EXPECT_EQ(f.Widgets().ShowValuesRadioGroup->Item(2)->text(), "Raw Data");
    EXPECT_EQ(f.Widgets().ViewRadioGroup->ItemIndex(), TGdaqForm::AllSensorsView);
    // Continuous: no sampling time; all sensors: no sensor choice.
    EXPECT_FALSE(f.Widgets().SamplingTimeEdit->isEnabled());
    EXPECT_FALSE(f.Widgets().SensorComboBox->isEnabled());
    EXPECT_EQ(f.Widgets().Label5->text(), "Sensor 4");
    EXPECT_EQ(f.Widgets().Label4->text(), "Sum of All");
    EXPECT_EQ(Bottom().Minimum(), 0);
    EXPECT_EQ(Bottom().Maximum(), 11000);
    EXPECT_EQ(Bottom().Title(), "Time (ms)");
    EXPECT_EQ(f.MSumSeries->Title(), "Sum of All Sensors");
    EXPECT_EQ(f.MChannel3Series->Colour(), QColor(Qt::yellow));
}

TEST_F(TGdaqFormTest, AStoredView7OpensOnSensor3AndDrawsIt) {
    // A single sensor is stored as 4 plus its number, so 7 stands for sensor 3. The closing test
    // below shows the same rule with 6 for sensor 2.
    Settings::Instance().GDAView = 7;
    TGdaqForm& f = Open();
    EXPECT_EQ(f.Widgets().ViewRadioGroup->ItemIndex(), TGdaqForm::SensorView);
    EXPECT_EQ(f.Widgets().SensorComboBox->currentText(), "3");
    EXPECT_TRUE(f.Widgets().SensorComboBox->isEnabled());
    // The arguments are the sensor count, the time in milliseconds, the calibration record and one
    // raw value per sensor. Series are numbered from 0, so sensor 3's value of 300 belongs to
    // MChannel2Series.
    f.UpdateLive(4, 10, record, {100, 200, 300, 400});
    EXPECT_EQ(f.MChannel2Series->Count(), 1);
    EXPECT_EQ(f.MChannel2Series->Points()[0].y, 300);
    // Counts cannot be negative, so a total of 0 proves that each of these four series stayed
    // empty.
    EXPECT_EQ(f.MChannel0Series->Count() + f.MChannel1Series->Count() + f.MChannel3Series->Count() +
                  f.MSumSeries->Count(),
              0);
    // The sum is computed from every sensor even when one is drawn.
    EXPECT_EQ(f.Widgets().SumEdit->text(), "1000");
    // The maximum follows what is drawn: 300 from sensor 3, although sensor 4 delivered 400.
    EXPECT_EQ(f.Widgets().MaxEdit->text(), "300.00");
}

TEST_F(TGdaqFormTest, ConvertsRawValuesUnsignedIntoTheChosenUnit) {
    TGdaqForm& f = Open();
    CPlatformRecord r;
    r.SensorCount = 4;
    // Slope is 0.02 and zero is 30000 here. The conversion is (raw - zero) * slope, so 40000
    // becomes 10000 * 0.02 = 200 N and a raw value equal to the zero becomes 0.
    r.Sensors[0] = {0, 0, 0.02f, 0, 30000};
    // 65000 must give 35000 * 0.02 = 700 N. Read as a signed 16-bit number it would be -536 and
    // come out near -611 N. Kilograms multiply the newtons by 1/9.81, so 200 N is about 20.39 kg,
    // while raw values pass through with neither zero nor slope applied.
    const struct {
        int values;
        uint16_t raw;
        double expected;
    } cases[] = {
        {TGdaqForm::Newtons, 30000, 0},
        {TGdaqForm::Newtons, 40000, 0.02f * 10000.0f},
        // Above 32767: a loaded sensor, not 65536 too low.
        {TGdaqForm::Newtons, 65000, 0.02f * 35000.0f},
        {TGdaqForm::Kilograms, 40000, 0.02f * 10000.0f * 0.10193679918450560f},
        {TGdaqForm::RawValues, 65000, 65000},
    };
    for (const auto& c : cases) {
        f.Widgets().ShowValuesRadioGroup->SetItemIndex(c.values);
        // The expected values are worked out in float, so both sides are compared as floats within
        // a few units in the last place.
        EXPECT_FLOAT_EQ(float(f.ConvertValue(c.raw, 0, r, false)), float(c.expected))
            << c.values << " " << c.raw;
    }
}

TEST_F(TGdaqFormTest, A981NewtonForceReadsAs100KilogramsInTheMaximum) {
    TGdaqForm& f = Open();
    f.Widgets().ShowValuesRadioGroup->SetItemIndex(TGdaqForm::Kilograms);
    f.Widgets().ViewRadioGroup->SetItemIndex(TGdaqForm::SumView);
    // In the sum view the drawn value is the total, 981 + 0 + 0 + 0 N, and 981 / 9.81 = 100 kg.
    // After a single update that one value is both the maximum and the minimum.
    f.UpdateLive(4, 10, record, {981, 0, 0, 0});
    EXPECT_EQ(f.Widgets().MaxEdit->text(), "100.00");
    EXPECT_EQ(f.Widgets().MinEdit->text(), "100.00");
    EXPECT_EQ(f.Widgets().SumEdit->text(), "100");
}

// The read-outs' extremes start from the first value shown, in every view: values of about
// 11 000 never read a minimum of 9999.
TEST_F(TGdaqFormTest, TheShownExtremesStartFromTheFirstValue) {
    // The first case has both extremes in the first update, and the second update must not narrow
    // them. In the sensor view the zeros of the other sensors must not pull the minimum down. In
    // the sum view the extremes belong to the totals, 6000 + 5000 = 11000 and 6000 + 5455 = 11455.
    const struct {
        int view;
        std::array<float, 4> first, second;
        const char* max;
        const char* min;
    } cases[] = {
        {TGdaqForm::AllSensorsView,
         {11000, 10980, 11455, 11200},
         {11010, 10990, 11300, 11210},
         "11455.00",
         "10980.00"},
        {TGdaqForm::SensorView, {11400, 0, 0, 0}, {11455, 0, 0, 0}, "11455.00", "11400.00"},
        {TGdaqForm::SumView, {6000, 5000, 0, 0}, {6000, 5455, 0, 0}, "11455.00", "11000.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        // A new window for each case starts without extremes from the case before.
        TGdaqForm& f = Open();
        // Unit and view are chosen before the first update, so all values that reach the extremes
        // are in one unit and of one view.
        f.Widgets().ShowValuesRadioGroup->SetItemIndex(TGdaqForm::RawValues);
        f.Widgets().ViewRadioGroup->SetItemIndex(c.view);
        f.UpdateLive(4, 10, record, c.first);
        f.UpdateLive(4, 20, record, c.second);
        EXPECT_EQ(f.Widgets().MaxEdit->text().toStdString(), c.max);
        EXPECT_EQ(f.Widgets().MinEdit->text().toStdString(), c.min);
    }
}

TEST_F(TGdaqFormTest, TheBottomAxisShowsTheFirst11SecondsThenTheLast10) {
    TGdaqForm& f = Open();
    const struct {
        // Up to 10000 ms the axis stays at 0 to 11000. After that it runs from t - 10000 to t +
        // 1000, so 10001 gives 1 to 11001 and 250000 gives 240000 to 251000. The second and third
        // cases sit on either side of the change.
        int t;
        double from, to;
    } cases[] = {{10, 0, 11000}, {10000, 0, 11000}, {10001, 1, 11001}, {250000, 240000, 251000}};
    for (const auto& c : cases) {
        f.UpdateLive(4, c.t, record, {1, 2, 3, 4});
        EXPECT_EQ(Bottom().Minimum(), c.from) << c.t;
        EXPECT_EQ(Bottom().Maximum(), c.to) << c.t;
        // The counter shows the elapsed milliseconds, not the number of updates.
        EXPECT_EQ(f.Widgets().CounterEdit->text(), QString::number(c.t));
    }
}

TEST_F(TGdaqFormTest, TheLeftAxisFitsTheDrawnValuesWithATenthToSpare) {
    TGdaqForm& f = Open();
    // The state of a Start, without a controller.
    f.StartBitBtnClick();
    // The range begins at -0.01 to 0.01, so an axis over nothing but zeros still has a height. A
    // tenth of that 0.02 is added at both ends, which gives -0.012 and 0.012.
    f.UpdateLive(4, 10, record, {0, 0, 0, 0});
    EXPECT_NEAR(Left().Minimum(), -0.012, 1e-12);
    EXPECT_NEAR(Left().Maximum(), 0.012, 1e-12);
    f.UpdateLive(4, 20, record, {1000, 0, 0, 0});
    // The values now span -0.01 to 1000, which is 1000.01, and a tenth of it is 100.001. The
    // margin is added to the range of the values and not to the widened axis of the previous
    // update, otherwise the margins would pile up.
    EXPECT_NEAR(Left().Minimum(), -0.01 - 100.001, 1e-9);
    EXPECT_NEAR(Left().Maximum(), 1000 + 100.001, 1e-9);
}

TEST_F(TGdaqFormTest, TheValueLabelsFollowTheUnit) {
    TGdaqForm& f = Open();
    // Newtons come first and again last, so the way back from raw data is covered too: "Max value"
    // has to turn into "Max [N]" again.
    const struct {
        int values;
        const char *axis, *max, *min, *sum;
    } cases[] = {
        {TGdaqForm::Newtons, "Vudud (N)", "Max [N]", "Min [N]", "Sum [N]"},
        {TGdaqForm::Kilograms, "Weight (kg)", "Max [kg]", "Min [kg]", "Sum [kg]"},
        {TGdaqForm::RawValues, "Uncalibrated Data (16 bit/sensor)", "Max value", "Min value",
         "Sum"},
        {TGdaqForm::Newtons, "Vudud (N)", "Max [N]", "Min [N]", "Sum [N]"},
    };
    for (const auto& c : cases) {
        f.Widgets().ShowValuesRadioGroup->Item(c.values)->click();
        EXPECT_EQ(Left().Title(), c.axis);
        EXPECT_EQ(f.Widgets().MaxLabel->text(), c.max);
        EXPECT_EQ(f.Widgets().MinLabel->text(), c.min);
        EXPECT_EQ(f.Widgets().SumLabel->text(), c.sum);
    }
}

TEST_F(TGdaqFormTest, ClosingWritesTheChoicesAndReopeningRestoresThem) {
    TGdaqForm& f = Open();
    f.Widgets().ViewRadioGroup->Item(TGdaqForm::SensorView)->click();
    // Index 1 is sensor 2, which is stored as 4 + 2 = 6.
    f.Widgets().SensorComboBox->setCurrentIndex(1);
    f.Widgets().DaqModeRadioGroup->Item(1)->click();
    f.Widgets().SampleRateComboBox->setCurrentIndex(6); // 500
    f.Widgets().ShowValuesRadioGroup->Item(TGdaqForm::Kilograms)->click();
    f.Widgets().SamplingTimeEdit->setText("2500");
    // Setting the text from code does not emit the line edit's signals for typing or finished
    // editing, so the handler is called directly to take up the new time.
    f.SamplingTimeEditChange();
    // A QDialog turns a close event into a rejection only while it is visible, so the window has
    // to be shown before it is closed.
    f.show();
    f.close();
    Settings& settings = Settings::Instance();
    EXPECT_EQ(settings.GDAView, 6);
    EXPECT_EQ(settings.GDAMode, 1);
    EXPECT_EQ(settings.GDASamplingRate, 6);
    EXPECT_EQ(settings.GDAValues, 1);
    EXPECT_EQ(settings.GDASamplingTime, 2500);
    // What the file says, read again.
    Settings reread(settings.File());
    // A separate object loads the file from disk, so the two checks after it would fail if closing
    // had changed nothing but the shared settings in memory. Without a successful load they would
    // mean nothing, hence the assertion.
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(reread.GDAView, 6);
    EXPECT_EQ(reread.GDASamplingTime, 2500);

    // The first window is destroyed here and f must not be used any more. The settings reference
    // stays usable, since it refers to the shared instance.
    TGdaqForm& again = Open();
    EXPECT_EQ(again.Widgets().ViewRadioGroup->ItemIndex(), TGdaqForm::SensorView);
    // ShownSensor counts from 1, while the combo box index chosen above was 1 for the same sensor.
    EXPECT_EQ(again.ShownSensor(), 2);
    EXPECT_EQ(again.Widgets().DaqModeRadioGroup->ItemIndex(), 1);
    EXPECT_TRUE(again.Widgets().SamplingTimeEdit->isEnabled());
    EXPECT_EQ(again.GetSamplingRate(), 500);
    EXPECT_EQ(again.ValuesChoice(), TGdaqForm::Kilograms);
    EXPECT_EQ(again.Widgets().MaxLabel->text(), "Max [kg]");
    EXPECT_EQ(again.Widgets().SamplingTimeEdit->text(), "2500");

    // The sum view and no sensor in the sensor view.
    again.Widgets().ViewRadioGroup->Item(TGdaqForm::SumView)->click();
    // Ending the dialog by done stores the choices as closing does, here without the window having
    // been shown. The sum view is stored as 9.
    again.done(0);
    EXPECT_EQ(settings.GDAView, 9);
    TGdaqForm& third = Open();
    third.Widgets().ViewRadioGroup->SetItemIndex(TGdaqForm::SensorView);
    // Index -1 leaves the sensor view with no sensor. It is stored as 4, the code for all sensors,
    // so the settings hold a view that can be opened again.
    third.Widgets().SensorComboBox->setCurrentIndex(-1);
    third.done(0);
    EXPECT_EQ(settings.GDAView, 4);
}

TEST_F(TGdaqFormTest, AnEmptiedSamplingTimeIsTheDefaultAgain) {
    TGdaqForm& f = Open();
    f.Widgets().SamplingTimeEdit->setText("");
    f.SamplingTimeEditChange();
    EXPECT_EQ(f.Widgets().SamplingTimeEdit->text(), "10000");
    EXPECT_EQ(f.SamplingTime(), 10000);
    // Only digits are taken.
    for (QString typed : {QString("-5"), QString("12a"), QString("1.5")}) {
        int at = 0;
        EXPECT_EQ(f.Widgets().SamplingTimeEdit->validator()->validate(typed, at),
                  QValidator::Invalid)
            << typed.toStdString();
    }
}

} // namespace
