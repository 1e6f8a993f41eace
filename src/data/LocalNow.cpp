/*
 * Adds the day count and the day's fraction from one clock reading; noon adds 0.5.
 */
#include "data/LocalNow.h"

#include <QDateTime>

classlib::DateTime LocalNow() {
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 days = QDate(1899, 12, 30).daysTo(now.date());
    return static_cast<double>(days) + now.time().msecsSinceStartOfDay() / 86400000.0;
}
