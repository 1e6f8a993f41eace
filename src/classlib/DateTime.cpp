/*
 * Converts between day-count values, Qt date-times, system clock time points and locale texts.
 * Reading a value goes through Split, which gives a day number and the milliseconds since
 * midnight, or nothing for a value out of range; each caller decides what that means: an invalid
 * date-time, an empty text or an exception. The text functions share one locale override, guarded
 * by a mutex.
 */
#include "classlib/DateTime.h"

#include "classlib/Exception.h"

#include <cmath>
#include <cstdint>
#include <mutex>

namespace classlib {

namespace {

constexpr std::int64_t MSecsPerDay = 86400000;
// Far beyond any real date, yet small enough that the milliseconds fit 64 bits.
constexpr double MaxDays = 1e8;

std::int64_t EpochJulianDay() {
    static const std::int64_t day = QDate(1899, 12, 30).toJulianDay();
    return day;
}

struct Parts {
    std::int64_t days = 0;    // counted from the epoch, toward zero
    std::int64_t msOfDay = 0; // always counted forward from midnight
};

// The day and the time of day of a value. The value is rounded to the whole millisecond before it
// is split, so that a time a hair short of midnight (23:59:59.9999) counts as the next day's
// midnight rather than as 23:59:59.999: the date and time texts and the decoded day then agree
// with the value the user meant.
std::optional<Parts> Split(DateTime value) {
    // Tested before the rounding, whose result is unspecified for NaN or an overflow. At the limit
    // the total is 8.64e15 milliseconds.
    if (!std::isfinite(value) || std::fabs(value) > MaxDays)
        return std::nullopt;
    std::int64_t total = std::llround(value * double(MSecsPerDay));
    Parts parts;
    parts.days = total / MSecsPerDay;
    // The remainder has the sign of the value, but the time counts forward: -1.25 gives day -1 and
    // 21600000 ms, 6:00.
    parts.msOfDay = std::abs(total % MSecsPerDay);
    return parts;
}

std::mutex localeMutex;
std::optional<QLocale> localeOverride;

// Returns a copy, so that the lock is not held while texts are made.
QLocale TextLocale() {
    std::lock_guard lock(localeMutex);
    return localeOverride ? *localeOverride : QLocale::system();
}

std::string DateText(const QLocale& locale, const Parts& parts) {
    QDate date = QDate::fromJulianDay(EpochJulianDay() + parts.days);
    return locale.toString(date, QLocale::ShortFormat).toStdString();
}

std::string TimeText(const QLocale& locale, const Parts& parts) {
    QTime time = QTime::fromMSecsSinceStartOfDay(int(parts.msOfDay));
    return locale.toString(time, QLocale::ShortFormat).toStdString();
}

} // namespace

DateTime Now() {
    return ToDateTime(QDateTime::currentDateTime());
}

QDateTime ToQDateTime(DateTime value) {
    auto parts = Split(value);
    if (!parts)
        return QDateTime();
    return QDateTime(QDate::fromJulianDay(EpochJulianDay() + parts->days),
                     QTime::fromMSecsSinceStartOfDay(int(parts->msOfDay)));
}

DateTime ToDateTime(const QDateTime& dateTime) {
    if (!dateTime.isValid())
        return 0;
    QDateTime local = dateTime.toLocalTime();
    double days = double(local.date().toJulianDay() - EpochJulianDay());
    double fraction = double(local.time().msecsSinceStartOfDay()) / double(MSecsPerDay);
    // Before the epoch the time is subtracted, as Split expects: 29 December 1899, 6:00 is -1 -
    // 0.25 = -1.25. Adding would give -0.75, which reads as day 0, 18:00.
    return days < 0 ? days - fraction : days + fraction;
}

std::chrono::system_clock::time_point ToTimePoint(DateTime value) {
    QDateTime dateTime = ToQDateTime(value);
    return std::chrono::system_clock::time_point(
        std::chrono::milliseconds(dateTime.toMSecsSinceEpoch()));
}

DateTime ToDateTime(std::chrono::system_clock::time_point timePoint) {
    // Anything finer than a millisecond is cut off.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(timePoint.time_since_epoch());
    return ToDateTime(QDateTime::fromMSecsSinceEpoch(ms.count()));
}

DateTime EncodeDate(int year, int month, int day) {
    // QDate accepts years beyond 9999, so the range is tested apart.
    if (year < 1 || year > 9999 || !QDate::isValid(year, month, day))
        throw Exception("Invalid argument to date encode");
    return double(QDate(year, month, day).toJulianDay() - EpochJulianDay());
}

DateTime EncodeTime(int hour, int minute, int second, int millisecond) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        millisecond < 0 || millisecond > 999)
        throw Exception("Invalid argument to time encode");
    // 6:30 gives 23400000 ms, about 0.2708 of a day.
    std::int64_t ms = ((std::int64_t(hour) * 60 + minute) * 60 + second) * 1000 + millisecond;
    return double(ms) / double(MSecsPerDay);
}

void DecodeDate(DateTime value, int& year, int& month, int& day) {
    auto parts = Split(value);
    // Thrown before the outputs are written, so they keep their values.
    if (!parts)
        throw Exception("Invalid date-time value");
    QDate date = QDate::fromJulianDay(EpochJulianDay() + parts->days);
    date.getDate(&year, &month, &day);
}

std::string DateTimeToString(DateTime value) {
    auto parts = Split(value);
    if (!parts)
        return {};
    // Fetched once, so that date and time use the same locale even if it is replaced meanwhile.
    QLocale locale = TextLocale();
    // Tested before the time of day, so that 0 shows as midnight and not as a date.
    if (parts->days == 0)
        return TimeText(locale, *parts);
    if (parts->msOfDay == 0)
        return DateText(locale, *parts);
    return DateText(locale, *parts) + ' ' + TimeText(locale, *parts);
}

std::string DateToString(DateTime value) {
    auto parts = Split(value);
    return parts ? DateText(TextLocale(), *parts) : std::string();
}

std::string TimeToString(DateTime value) {
    auto parts = Split(value);
    return parts ? TimeText(TextLocale(), *parts) : std::string();
}

void SetDateTimeLocale(std::optional<QLocale> locale) {
    std::lock_guard lock(localeMutex);
    localeOverride = std::move(locale);
}

} // namespace classlib
