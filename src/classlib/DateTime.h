#pragma once

#include <QDateTime>
#include <QLocale>

#include <chrono>
#include <optional>
#include <string>

namespace classlib {

// The class library's date-time value: days since 30 December 1899, the fraction being the time
// of day. Before that day the whole part counts back and the fraction still counts forward from
// midnight: -1.25 is 29 December 1899, 6:00.
using DateTime = double;

// The current local date and time.
DateTime Now();

// Conversions. A value is a local wall-clock time without a zone: stored test and record times
// are the date and time the user saw when they were made, so they are read and written in the
// system's local time. A value beyond the calendar's reach (or not a number) gives an invalid
// QDateTime; an invalid QDateTime gives 0.
QDateTime ToQDateTime(DateTime value);
DateTime ToDateTime(const QDateTime& dateTime);
std::chrono::system_clock::time_point ToTimePoint(DateTime value);
DateTime ToDateTime(std::chrono::system_clock::time_point timePoint);

// The value of midnight of the day, and of a time of day. Throw Exception for a date outside the
// years 1 to 9999 or a day that does not exist, and for a time outside 0:00:00.000 to
// 23:59:59.999.
DateTime EncodeDate(int year, int month, int day);
DateTime EncodeTime(int hour, int minute, int second, int millisecond);
// The day of the value. Throws Exception for a value beyond the calendar's reach.
void DecodeDate(DateTime value, int& year, int& month, int& day);

// Texts in the short date and time formats of the system locale (or of the one set for tests):
// the time alone when the value lies within the first day (no date part), the date alone when it
// has no time of day, else the date, a blank and the time. Empty for a value beyond the
// calendar's reach.
std::string DateTimeToString(DateTime value);
std::string DateToString(DateTime value);
std::string TimeToString(DateTime value);

// Replaces the system locale of the date and time texts (tests); std::nullopt restores it.
void SetDateTimeLocale(std::optional<QLocale> locale);

} // namespace classlib
