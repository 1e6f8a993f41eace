/*
 * Checks date values held as a double, whole days counted from 30 December 1899 plus a fraction
 * for the time of day, against calendar parts, QDateTime, system_clock time points and locale
 * texts. The parameterized tests compare with fixed rows, so an error in one conversion cannot be
 * hidden by the same error in its inverse. One fixture changes the TZ variable and another the
 * locale of the texts; both settings belong to the whole process, so TearDown puts them back
 * before the next test.
 */
#include "classlib/DateTime.h"
#include "classlib/Exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>

using classlib::DateTime;

namespace {

struct DateCase {
    int year, month, day;
    double value;
};

class EncodeDateTest : public testing::TestWithParam<DateCase> {};

TEST_P(EncodeDateTest, CountsDaysFromTheEpochBothWays) {
    const DateCase& c = GetParam();
    EXPECT_EQ(classlib::EncodeDate(c.year, c.month, c.day), c.value);
    // Zero is no valid month or day, so a part that DecodeDate failed to fill in would show.
    int y = 0, m = 0, d = 0;
    classlib::DecodeDate(c.value, y, m, d);
    EXPECT_EQ(y, c.year);
    EXPECT_EQ(m, c.month);
    EXPECT_EQ(d, c.day);
}

// Day 0 is 30 December 1899 and earlier days are negative. 1 January 1996 is 2 (for 1 January
// 1900) + 96 * 365 + 23 leap days = 35065. The first day of year 1 and the last of 9999 are the
// ends of the accepted range.
INSTANTIATE_TEST_SUITE_P(Days, EncodeDateTest,
                         testing::Values(DateCase{1899, 12, 30, 0}, DateCase{1899, 12, 31, 1},
                                         DateCase{1900, 1, 1, 2}, DateCase{1996, 1, 1, 35065},
                                         DateCase{2000, 2, 29, 36585}, DateCase{1899, 12, 29, -1},
                                         DateCase{1800, 1, 1, -36522}, DateCase{1, 1, 1, -693593},
                                         DateCase{9999, 12, 31, 2958465}));

struct DecodeCase {
    double value;
    int year, month, day;
};

class DecodeDateTest : public testing::TestWithParam<DecodeCase> {};

// The day is cut toward zero, not down: -0.5 stays on day 0, and -1.25 is day -1. Rounding comes
// first: 0.99999999999 is less than a thousandth of a millisecond short of 1, so it already
// belongs to day 1, and -1.99999999999 likewise to day -2.
TEST_P(DecodeDateTest, TakesTheWholePartAfterRoundingToTheMillisecond) {
    const DecodeCase& c = GetParam();
    int y = 0, m = 0, d = 0;
    classlib::DecodeDate(c.value, y, m, d);
    EXPECT_EQ(y, c.year) << c.value;
    EXPECT_EQ(m, c.month) << c.value;
    EXPECT_EQ(d, c.day) << c.value;
}

INSTANTIATE_TEST_SUITE_P(Values, DecodeDateTest,
                         testing::Values(DecodeCase{35065.75, 1996, 1, 1},
                                         DecodeCase{-1.25, 1899, 12, 29},
                                         DecodeCase{-0.5, 1899, 12, 30},
                                         DecodeCase{0.99999999999, 1899, 12, 31},
                                         DecodeCase{-1.99999999999, 1899, 12, 28}));

TEST(DateTime, InvalidDatesAndTimesAreRefused) {
    const int dates[][3] = {{2001, 2, 29}, {0, 1, 1},    {10000, 1, 1}, {1996, 13, 1},
                            {1996, 0, 1},  {1996, 1, 0}, {1996, 4, 31}};
    for (const auto& d : dates)
        EXPECT_THROW(classlib::EncodeDate(d[0], d[1], d[2]), classlib::Exception)
            << d[0] << '-' << d[1] << '-' << d[2];
    // Parts out of range are refused, not carried over: 24:00 does not become the next day.
    const int times[][4] = {{24, 0, 0, 0},   {0, 60, 0, 0}, {0, 0, 60, 0},
                            {0, 0, 0, 1000}, {-1, 0, 0, 0}, {0, 0, 0, -1}};
    for (const auto& t : times)
        EXPECT_THROW(classlib::EncodeTime(t[0], t[1], t[2], t[3]), classlib::Exception);
    // No starting values are needed, since both calls must throw and nothing reads the parts.
    int y, m, d;
    EXPECT_THROW(classlib::DecodeDate(std::numeric_limits<double>::quiet_NaN(), y, m, d),
                 classlib::Exception);
    EXPECT_THROW(classlib::DecodeDate(1e300, y, m, d), classlib::Exception);
}

TEST(DateTime, EncodeTimeGivesTheFractionOfTheDay) {
    EXPECT_EQ(classlib::EncodeTime(12, 0, 0, 0), 0.5);
    EXPECT_EQ(classlib::EncodeTime(6, 0, 0, 0), 0.25);
    EXPECT_EQ(classlib::EncodeTime(0, 0, 0, 0), 0.0);
    // Halves and quarters of a day are exact in binary, but this fraction is not, hence the
    // tolerance. It is far below one millisecond, which is about 1.2e-8 of a day.
    EXPECT_NEAR(classlib::EncodeTime(23, 59, 59, 999), 1.0 - 1.0 / 86400000.0, 1e-12);
}

struct QtCase {
    double value;
    QDateTime local;
};

TEST(DateTime, ConvertsToAndFromQDateTimeInLocalTime) {
    const QtCase cases[] = {
        {35065.75, QDateTime(QDate(1996, 1, 1), QTime(18, 0))},
        {0.5, QDateTime(QDate(1899, 12, 30), QTime(12, 0))},
        // Before the epoch the fraction still counts forward from midnight.
        {-1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0))},
        {-36522.5, QDateTime(QDate(1800, 1, 1), QTime(12, 0))},
        {45000.0 + 1.0 / 86400.0, QDateTime(QDate(2023, 3, 15), QTime(0, 0, 1))},
    };
    for (const QtCase& c : cases) {
        EXPECT_EQ(classlib::ToQDateTime(c.value), c.local) << c.value;
        // 1e-9 of a day is under 0.1 ms, so an error of one whole millisecond would fail.
        EXPECT_NEAR(classlib::ToDateTime(c.local), c.value, 1e-9) << c.value;
        // The same instant given in UTC is taken as local time too.
        EXPECT_NEAR(classlib::ToDateTime(c.local.toUTC()), c.value, 1e-9) << c.value;
    }
    // Here a value outside the calendar gives an invalid QDateTime where DecodeDate throws, and an
    // invalid QDateTime turns into 0.0, the same value as the epoch itself.
    EXPECT_FALSE(classlib::ToQDateTime(std::numeric_limits<double>::infinity()).isValid());
    EXPECT_EQ(classlib::ToDateTime(QDateTime()), 0.0);
}

TEST(DateTime, ConvertsToAndFromTimePoints) {
    QDateTime local(QDate(2021, 7, 4), QTime(13, 30, 15, 250));
    auto expected =
        std::chrono::system_clock::time_point(std::chrono::milliseconds(local.toMSecsSinceEpoch()));
    DateTime value = classlib::ToDateTime(local);
    // Exact equality needs ToTimePoint to round to the millisecond: near 44000 neighbouring
    // doubles lie about 0.6 microseconds apart.
    EXPECT_EQ(classlib::ToTimePoint(value), expected);
    EXPECT_NEAR(classlib::ToDateTime(expected), value, 1e-9);
}

// Runs a test in a time zone two hours east of UTC (a POSIX rule, needing no zone files).
class EasternTimeZone : public testing::Test {
protected:
    void SetUp() override {
        // The text is copied before setenv, which may invalidate the pointer getenv returned.
        const char* old = std::getenv("TZ");
        saved_ = old ? std::optional<std::string>(old) : std::nullopt;
        // POSIX gives the hours to add to local time to reach UTC, so -2 means east. Summer time
        // is one hour further ahead, from the last Sunday of March to the last of October. The C
        // library takes the change over in tzset.
        setenv("TZ", "EET-2EEST,M3.5.0/3,M10.5.0/4", 1);
        tzset();
    }
    void TearDown() override {
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Empty when TZ was not set; an empty TZ has a meaning of its own, so TearDown must remove the
    // variable then.
    std::optional<std::string> saved_;
};

TEST_F(EasternTimeZone, TimePointsAreTakenInLocalTime) {
    using namespace std::chrono;
    // 1 January 1996 18:00 local (winter, UTC+2) is 16:00 UTC; 1 July 18:00 (summer) is 15:00.
    auto winter = sys_days(year(1996) / 1 / 1) + hours(16);
    auto summer = sys_days(year(1996) / 7 / 1) + hours(15);
    // Both values hold the same clock time, 0.75 for 18:00, while their UTC offsets differ. A
    // conversion with one fixed offset would miss one of them by an hour.
    DateTime winterValue = classlib::EncodeDate(1996, 1, 1) + 0.75;
    DateTime summerValue = classlib::EncodeDate(1996, 7, 1) + 0.75;
    EXPECT_EQ(classlib::ToTimePoint(winterValue), winter);
    EXPECT_EQ(classlib::ToTimePoint(summerValue), summer);
    EXPECT_NEAR(classlib::ToDateTime(system_clock::time_point(winter)), winterValue, 1e-9);
    EXPECT_NEAR(classlib::ToDateTime(system_clock::time_point(summer)), summerValue, 1e-9);
    // A QDateTime in UTC is turned to local time first.
    QDateTime utc(QDate(1996, 1, 1), QTime(16, 0), Qt::UTC);
    EXPECT_NEAR(classlib::ToDateTime(utc), winterValue, 1e-9);
}

TEST(DateTime, NowIsTheCurrentLocalTime) {
    DateTime before = classlib::ToDateTime(QDateTime::currentDateTime());
    DateTime now = classlib::Now();
    DateTime after = classlib::ToDateTime(QDateTime::currentDateTime());
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
    // Guards against three values that agree only because each conversion fell back to 0.0.
    EXPECT_GT(now, classlib::EncodeDate(2020, 1, 1));
}

struct TextCase {
    const char* locale;
    double value;
    const char* dateTime;
    const char* date;
    const char* time;
};

class DateTimeTextTest : public testing::TestWithParam<TextCase> {
protected:
    void TearDown() override { classlib::SetDateTimeLocale(std::nullopt); }
};

TEST_P(DateTimeTextTest, UsesTheShortFormatsOfTheLocale) {
    const TextCase& c = GetParam();
    classlib::SetDateTimeLocale(QLocale(c.locale));
    EXPECT_EQ(classlib::DateTimeToString(c.value), c.dateTime) << c.value;
    EXPECT_EQ(classlib::DateToString(c.value), c.date) << c.value;
    EXPECT_EQ(classlib::TimeToString(c.value), c.time) << c.value;
}

// -0.25 is day 0 with its fraction counted forward, so 6:00 and not 18:00. 0.0 has neither a day
// nor a time to show and still gives the time. 35065.99999999999 rounds up to 35066, midnight of 2
// January, which then counts as a date without time.
INSTANTIATE_TEST_SUITE_P(Values, DateTimeTextTest,
                         testing::Values(
                             // Within the first day: the time alone.
                             TextCase{"en_US", 0.75, "6:00 PM", "12/30/99", "6:00 PM"},
                             TextCase{"en_US", 0.0, "12:00 AM", "12/30/99", "12:00 AM"},
                             TextCase{"en_US", -0.25, "6:00 AM", "12/30/99", "6:00 AM"},
                             // No time of day: the date alone.
                             TextCase{"en_US", 35065.0, "1/1/96", "1/1/96", "12:00 AM"},
                             TextCase{"en_US", 35065.75, "1/1/96 6:00 PM", "1/1/96", "6:00 PM"},
                             TextCase{"en_US", -1.25, "12/29/99 6:00 AM", "12/29/99", "6:00 AM"},
                             TextCase{"de_DE", 35065.75, "01.01.96 18:00", "01.01.96", "18:00"},
                             TextCase{"de_DE", 35065.0, "01.01.96", "01.01.96", "00:00"},
                             TextCase{"de_DE", 0.5, "12:00", "30.12.99", "12:00"},
                             // Rounded to the millisecond before the parts are taken.
                             TextCase{"de_DE", 35065.99999999999, "02.01.96", "02.01.96",
                                      "00:00"}));

// The text functions give an empty text for values that make DecodeDate throw.
TEST(DateTimeText, AValueBeyondTheCalendarGivesNoText) {
    EXPECT_EQ(classlib::DateTimeToString(std::numeric_limits<double>::quiet_NaN()), "");
    EXPECT_EQ(classlib::DateToString(1e300), "");
    EXPECT_EQ(classlib::TimeToString(-1e300), "");
}

} // namespace
