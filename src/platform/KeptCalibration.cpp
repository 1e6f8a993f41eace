/*
 * Gathers a calibration into one plain value, from a platform record or from the settings, and
 * writes it to the settings in a single call. Index i means the same sensor in all five arrays.
 */
#include "platform/KeptCalibration.h"

#include "data/Settings.h"

#include <algorithm>

KeptCalibration KeptCalibration::FromRecord(const CPlatformRecord& record, int sensors) {
    KeptCalibration kept;
    // Keeps the index inside the arrays: a negative count copies no sensor, and one above Sensors
    // stops at Sensors.
    const int count = std::clamp(sensors, 0, Sensors);
    for (int i = 0; i < count; ++i) {
        const CPlatformSensor& sensor = record.Sensors[size_t(i)];
        kept.slopes[size_t(i)] = sensor.Slope;
        kept.intercepts[size_t(i)] = sensor.Intercept;
        kept.zeroValues[size_t(i)] = float(sensor.Zero);
        kept.x[size_t(i)] = sensor.X;
        kept.y[size_t(i)] = sensor.Y;
    }
    kept.calibratedBy = record.CalibratedByText();
    kept.weight = record.CalibrationWeight;
    // The record's own count, not the `sensors` argument: with 3 passed and 4 in the record, three
    // entries are filled and 4 is kept.
    kept.numberOfSensors = record.SensorCount;
    kept.time = record.CalibrationTime;
    return kept;
}

KeptCalibration KeptCalibration::FromSettings(const Settings& settings) {
    KeptCalibration kept;
    for (int i = 0; i < Sensors; ++i) {
        kept.slopes[size_t(i)] = settings.GetSlopeChannel(i);
        kept.intercepts[size_t(i)] = settings.GetInterception(i);
        kept.zeroValues[size_t(i)] = settings.GetZeroValue(i);
        kept.x[size_t(i)] = settings.GetX(i);
        kept.y[size_t(i)] = settings.GetY(i);
    }
    kept.calibratedBy = settings.GetCalibratedBy();
    kept.weight = settings.GetPreviousCalibrationWeight();
    kept.numberOfSensors = settings.GetNumberOfSensors();
    kept.time = settings.GetPreviousCalibrationTime();
    return kept;
}

bool KeptCalibration::SaveTo(Settings& settings) const {
    // x and y come last here, unlike in the struct. Several arrays share a type, so swapped
    // arguments would still compile.
    return settings.SetPreviousCalibration(slopes, intercepts, zeroValues, calibratedBy, weight,
                                           numberOfSensors, time, x, y);
}
