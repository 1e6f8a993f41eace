/*
 * Measures the platform unloaded, with the weight on a sensor, and unloaded once more, then turns
 * the means into slopes, intercepts and zero values. ReadPlatformInfo and Prepare have to come
 * first: one fills Record, which new means are checked against, the other sizes the vectors that
 * receive them. A loaded measurement also needs the baseline and the calibration weight already
 * set. Store builds the new calibration in a copy, writes it to the platform, then updates the
 * settings and Record.
 */
#include "platform/Calibration.h"

#include "classlib/Messages.h"
#include "classlib/Units.h"
#include "data/Settings.h"
#include "data/SettingsFailures.h"
#include "platform/CalibrationCheck.h"
#include "platform/KeptCalibration.h"
#include "platform/PlatformConnection.h"
#include "platform/SensorMeans.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const NoPlatformInfo = "Unable to Get Platform Information from Device!";
const char* const PrecalibrationFailed = "Hardware Precalibration failed!";
const char* const WriteFailed = "Failed to Save Calibration Data!";
const char* const StoreFailed = "Calibration failed to save!";
const char* const NewCalibrationKept =
    "The old calibration could not be kept as the backup, and the platform could not be given it "
    "back: the platform keeps the new calibration.\nStore again to keep a backup of the old one.";
const char* const MeasureAgain = "\nNothing has been kept: click 'Continue' to measure again.";

// The sensors the record and the measurements both have.
int UsableSensors(int sensorCount, const std::vector<float>& entries) {
    // The record's count is a signed byte from the device and may be negative or above 4. A count
    // of 4 with 3 entries gives 3, a count of −1 gives 0.
    return std::clamp(std::min<int>(sensorCount, int(entries.size())), 0,
                      CPlatformRecord::SensorEntries);
}

} // namespace

Calibration::Calibration(Settings& settings) : settings_(settings) {}

bool Calibration::ReadPlatformInfo() {
    if (!InitializePlatform()) {
        classlib::ShowMessage(NoPlatformInfo);
        return false;
    }
    // Copied only after a successful initialization; on failure Record keeps what it held.
    Record = PlatformRecord();
    return true;
}

int Calibration::ClampWeight(int grams) {
    return std::clamp(grams, MinimumWeight, MaximumWeight);
}

int Calibration::LoadCalibrationWeight() {
    // A setting outside the range is corrected only here in memory: 500 g is used as 1000 g, but
    // the setting is not rewritten.
    CalibrationWeight = ClampWeight(settings_.GetCalibrationWeight());
    return CalibrationWeight;
}

void Calibration::SetCalibrationWeight(int grams) {
    CalibrationWeight = ClampWeight(grams);
    settings_.SetCalibrationWeight(CalibrationWeight);
}

float Calibration::LoadOf(int grams) {
    // The product is formed in long double and rounded to float once, at the end.
    return float(static_cast<long double>(grams) * 0.001L * classlib::CalibrationGravity);
}

// The negated test also sends NaN to 0. A mean of 812.9 gives 812, and 70000 gives 65535.
uint16_t Calibration::ZeroValueOf(float mean) {
    // A float outside the range of uint16_t has no defined conversion.
    if (!(mean > 0))
        return 0;
    return uint16_t(std::min(mean, 65535.0f));
}

std::string Calibration::CutText(const std::string& text, size_t bytes) {
    if (text.size() <= bytes)
        return text;
    // text[end] is the first byte to be dropped; if it is a continuation byte, the cut lies inside
    // a character. With 14 ASCII letters and a two-byte letter, end goes from 15 to 14 and the
    // whole last letter is left out.
    size_t end = bytes;
    // Back to the first byte of the character the cut would split.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

float Calibration::Mean(const uint16_t* values, size_t n) {
    if (n == 0)
        return 0;
    int64_t sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += values[i];
    // Dividing as double keeps the fraction: 10 and 11 give 10.5.
    return float(double(sum) / double(n));
}

int Calibration::Prepare() {
    const int count = SetupCalibrationSampling();
    if (count == -1)
        return -1;
    SensorCount = count;
    // resize sets only added entries to 0, so a second Prepare with the same count keeps earlier
    // measurements.
    for (auto* entries : {&ZeroAverages, &LoadedAverages, &Loads, &HardwareZeros})
        entries->resize(size_t(count), 0.0f);
    return 0;
}

bool Calibration::Acquire(std::vector<float>& means) {
    HDConnectionData* data = PlatformConnection().AcquireAndWait(MeasurementMs);
    if (!data)
        return false;
    // A shorter recording is averaged over what it has; one without samples counts as failed.
    const size_t n = std::min<size_t>(MeanSamples, StoredSamples(*data));
    if (n == 0)
        return false;
    means.assign(size_t(std::clamp(SensorCount, 0, HDConnectionData::MaxChannels)), 0.0f);
    for (size_t i = 0; i < means.size(); ++i)
        means[i] = Mean(data->Channels[i].data(), n);
    return true;
}

bool Calibration::MeasureAverages(std::vector<float>& destination) {
    std::vector<float> means;
    if (!Acquire(means))
        return false;
    // Zero values that cannot come from this platform are not kept.
    const int sensors = UsableSensors(Record.SensorCount, means);
    // All checks run before the destination is touched, so one implausible sensor leaves the
    // previous means of every sensor in place.
    for (int i = 0; i < sensors; ++i) {
        if (const auto problem = calibration_check::ZeroProblem(i, means[size_t(i)],
                                                                Record.Sensors[size_t(i)].Zero)) {
            classlib::ShowMessage(*problem + MeasureAgain);
            return false;
        }
    }
    std::copy_n(means.begin(), std::min(means.size(), destination.size()), destination.begin());
    return true;
}

bool Calibration::MeasureZeroBaseline() {
    if (!PlatformConnection().PrecalibrateZero()) {
        classlib::ShowMessage(PrecalibrationFailed);
        return false;
    }
    return MeasureAverages(ZeroAverages);
}

bool Calibration::MeasureLoadedSensor(int sensor) {
    // Before Prepare the vector is empty, so each sensor is refused here.
    const int sensors = UsableSensors(Record.SensorCount, LoadedAverages);
    if (sensor < 0 || sensor >= sensors)
        return false;
    std::vector<float> means;
    if (!Acquire(means))
        return false;
    // The weight lies on the sensor measured: it has risen above its baseline, and no other
    // sensor has risen as much.
    const auto rise = [&](size_t i) { return means[i] - ZeroAverages[i]; };
    const size_t s = size_t(sensor);
    // Rises of 900, 120, 80 and 60 accept the first sensor; a tie for the highest is refused. A
    // positive rise also keeps the division for the slope below away from zero.
    bool onSensor = rise(s) > 0;
    for (size_t i = 0; i < size_t(sensors) && onSensor; ++i)
        onSensor = i == s || rise(i) < rise(s);
    if (!onSensor) {
        classlib::ShowMessage("The calibration weight is not on sensor " +
                              std::to_string(sensor + 1) + ".");
        return false;
    }
    // The load is fixed by the weight set at this moment; a weight changed later, or given to
    // Store, does not rescale it.
    const float load = LoadOf(CalibrationWeight);
    if (const auto problem = calibration_check::SlopeProblem(
            sensor, load / rise(s), means[s], CalibrationWeight, Record.Sensors[s].Slope)) {
        classlib::ShowMessage(*problem + MeasureAgain);
        return false;
    }
    // Load and mean are stored together, after the last check, because ComputeSensor divides one
    // by the rise of the other.
    Loads[s] = load;
    LoadedAverages[s] = means[s];
    return true;
}

bool Calibration::MeasureHardwareZero() {
    return MeasureAverages(HardwareZeros);
}

void Calibration::ComputeSensor(int sensor, float& slope, float& intercept) const {
    slope = 0;
    intercept = 0;
    if (sensor < 0 || size_t(sensor) >= LoadedAverages.size() ||
        size_t(sensor) >= ZeroAverages.size() || size_t(sensor) >= Loads.size())
        return;
    const size_t s = size_t(sensor);
    // A load of 490 N that raises the mean from 1000 to 5900 gives d = 4900, a slope of 0.1 and an
    // intercept of −100.
    const float d = LoadedAverages[s] - ZeroAverages[s];
    slope = d != 0 ? Loads[s] / d : 0.0f;
    intercept = -slope * ZeroAverages[s];
}

bool Calibration::SaveRecord(CPlatformRecord& record) {
    // When the input box returns no name, saving goes on as "anonymous".
    const std::string name =
        classlib::InputBox("Calibration Saving", "Done by:", "anonymous", NameBytes)
            .value_or("anonymous");
    // Cut at a character boundary first, since SetCalibratedBy cuts by bytes alone.
    record.SetCalibratedBy(CutText(name));
    record.CalibrationTime = classlib::Now();
    if (!PlatformConnection().WritePlatformRecord(record)) {
        classlib::ShowMessage(WriteFailed);
        return false;
    }
    return true;
}

bool Calibration::Store(int grams) {
    const int weight = ClampWeight(grams);
    // Taken from Record before anything is written, while it still holds the old calibration.
    const KeptCalibration old = KeptCalibration::FromRecord(Record, Record.SensorCount);
    const bool backup = classlib::AskYesNo("Make a backup of the old calibration?");

    // The new calibration goes into a copy; Record takes it once platform and settings have it.
    CPlatformRecord record = Record;
    record.CalibrationWeight = weight;
    // Only sensors with both a baseline and a final zero entry are replaced; the others keep their
    // old values in the copy.
    const int sensors = std::min(UsableSensors(Record.SensorCount, ZeroAverages),
                                 UsableSensors(Record.SensorCount, HardwareZeros));
    for (int i = 0; i < sensors; ++i) {
        CPlatformSensor& sensor = record.Sensors[size_t(i)];
        float slope = 0, intercept = 0;
        ComputeSensor(i, slope, intercept);
        sensor.Slope = slope;
        sensor.Intercept = -slope * ZeroAverages[size_t(i)];
        // The zero value comes from the final unloaded measurement, whereas slope and intercept
        // rest on the baseline taken after the pre-calibration.
        sensor.Zero = ZeroValueOf(HardwareZeros[size_t(i)]);
    }
    // The settings have not been touched yet, so a failure here needs nothing undone.
    if (!SaveRecord(record)) {
        classlib::ShowMessage(StoreFailed);
        return false;
    }
    if (backup) {
        // A snapshot of the backup already in the settings, needed because a failing SaveTo may
        // have replaced part of it.
        const KeptCalibration kept = KeptCalibration::FromSettings(settings_);
        const SettingsFailuresToldByCaller tellsItself;
        if (!old.SaveTo(settings_)) {
            // The settings cannot take the old calibration: the platform gets it back, and the
            // settings' own backup stays what it was.
            const bool putBack = PlatformConnection().WritePlatformRecord(Record);
            // Restored whether or not the platform took its old calibration back.
            kept.SaveTo(settings_);
            if (!putBack) {
                // Record keeps the old calibration, so that storing again still offers its
                // backup.
                classlib::ShowMessage(NewCalibrationKept);
                return false;
            }
            classlib::ShowMessage(WriteFailed);
            classlib::ShowMessage(StoreFailed);
            return false;
        }
    }
    // Reached only once the platform has the new calibration and any backup asked for is saved.
    // From here on Record is what later measurements are checked against.
    settings_.SetCalibrationWeight(weight);
    Record = record;
    CalibrationWeight = weight;
    return true;
}
