/*
 * Holds the program's settings in memory and moves them between the members and an INI file.
 * Construction loads the file; after that the getters answer from memory, and a change reaches the
 * file only through Save, which SetPreviousCalibration calls itself and SetSyncDatabases does not.
 * Load and Save must name the same sections and keys, or a saved value would not be found again.
 * Failures of either go through ReportFailure, which stays silent while a
 * SettingsFailuresToldByCaller object lives or when the same text was the last one shown.
 */
#include "data/Settings.h"

#include "classlib/Exception.h"
#include "classlib/IniFile.h"
#include "classlib/Messages.h"
#include "classlib/NumberText.h"
#include "classlib/Paths.h"
#include "data/SettingsFailures.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// Sections of settings.ini.
constexpr const char* Calibration = "Calibration";
constexpr const char* Test = "Test";
constexpr const char* Analysis = "Analysis";
constexpr const char* General = "General";
constexpr const char* Backup = "BackupPath";
constexpr const char* Database = "Database";
constexpr const char* GDA = "GDA";
constexpr const char* Sync = "Sync";
// The keys under this section are the ones whose values SetPreviousCalibration replaces together.
constexpr const char* Previous = "Previous Calibration";

// The database key is given as 32 hexadecimal digits.
constexpr const char* CipherKey = "Cipher Key";
// In bytes. Each byte takes two digits, so GetDatabaseKey asks for a text of 2 * 16 characters.
constexpr std::size_t KeyLength = 16;

constexpr classlib::DateTime DefaultPreviousTime = 35065.0; // 1 January 1996

// The callers that tell of failures themselves, now.
int callersTelling = 0;

// An integer that picks an entry of a table, counts sensors or is bounded by its field in the
// settings dialog: a value outside first … last gives the default, as a value that does not
// convert does.
int ReadInRange(const classlib::IniFile& ini, const char* section, const char* key,
                int defaultValue, int first, int last) {
    // Both bounds are allowed, and a value outside them is replaced, not moved to the nearer
    // bound: with 15, 1 and 50 for FRInterval, 50 stays 50 but 51 gives 15. The default itself is
    // not checked, so it may lie outside the bounds.
    const int value = ini.ReadInteger(section, key, defaultValue);
    return value >= first && value <= last ? value : defaultValue;
}

// A 32-bit float. Its 15-digit text may lie a little beyond the largest float and still reads
// back as that float; a value that is no float at all gives the default.
float ReadSingle(const classlib::IniFile& ini, const char* section, const std::string& key,
                 float defaultValue) {
    // Held as a double so that the sum below is exact. For an IEEE single the exponent there is
    // 128 - 24 - 1 = 103: the largest floats lie 2^104 apart, and half of that is 2^103.
    constexpr double largest = std::numeric_limits<float>::max();
    // Half a unit in the last place above the largest float: from there on it would round to
    // infinity.
    const double limit = largest + std::ldexp(1.0, std::numeric_limits<float>::max_exponent -
                                                       std::numeric_limits<float>::digits - 1);
    // Read as a double first, because the tests below need the value before it is rounded to a
    // float. The negated comparison also catches NaN, for which every comparison is false.
    const double value = ini.ReadFloat(section, key, defaultValue);
    if (!(std::fabs(value) < limit))
        return defaultValue;
    // What lies between the largest float and the limit is brought back to that float: its
    // 15-digit text 3.40282346638529e+38 is slightly above it and would otherwise be out of range
    // for the cast.
    return static_cast<float>(std::clamp(value, -largest, largest));
}

// True only when no value is infinite or NaN; SetPreviousCalibration asks this of its three float
// arrays before it stores anything.
bool AllFinite(std::span<const float, Settings::SensorCount> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// Sensor keys count from 0, as the arrays do: "SlopeChannel" with 2 gives "SlopeChannel2".
std::string Indexed(const char* name, int index) {
    return name + std::to_string(index);
}

// These keys count from 1 while the array counts from 0: index 0 is "DB1" and index 4 is "DB5".
std::string SyncKey(std::size_t index) {
    return "DB" + std::to_string(index + 1);
}

// The same text for a load and for a save that could not read the file first.
std::string ReadFailure(const std::filesystem::path& file, const std::string& reason) {
    // The reason is part of the text, and ReportFailure compares whole texts: the same file
    // failing for another reason is therefore told again.
    return "The settings could not be read from the file\n" + file.string() + "\n" + reason +
           "\n\nThe program goes on with the settings it has; they cannot be saved until the "
           "file can be read.";
}

} // namespace

SettingsFailuresToldByCaller::SettingsFailuresToldByCaller() {
    // A count rather than a flag, so that these objects may nest: when an inner one ends, the
    // count falls from 2 to 1 and messages stay off until the outer one ends too.
    ++callersTelling;
}

SettingsFailuresToldByCaller::~SettingsFailuresToldByCaller() {
    --callersTelling;
}

// Made at the first call, which therefore reads the file and may show a message; a caller that
// wants to tell of that failure itself must have its SettingsFailuresToldByCaller in place before
// then.
Settings& Settings::Instance() {
    static Settings settings(DefaultFile());
    return settings;
}

// The path must be stored before Load, which opens file_. A failed load does not stop the
// construction: its result is dropped here, and ReportFailure has dealt with the message.
Settings::Settings(std::filesystem::path file) : file_(std::move(file)) {
    Load();
}

std::filesystem::path Settings::DefaultFile() {
    return classlib::ConfigFolder() / "settings.ini";
}

// Serves as the default of "Optional Path" in Load, so a settings file without that entry leads
// here.
std::string Settings::DefaultDatabasePath() {
    return (classlib::DataFolder() / "KyvDB30" / "kyv.s3db").string();
}

std::string Settings::DefaultLogFile() {
    return (classlib::ConfigFolder() / "calibration.log").string();
}

// Reading the file is the only step that returns false, and it comes before the first assignment,
// so a load changes either no setting or all those below. Once the file is read, an entry it lacks
// gets its default, also when the member held something else before.
bool Settings::Load() {
    classlib::IniFile ini(file_);
    // A file that exists but cannot be read leaves every setting as it was.
    if (!ini.Load()) {
        ReportFailure(ReadFailure(file_, ini.ErrorText()));
        return false;
    }
    // Forgets the last message, so that a failure after this success is shown even if its text is
    // the same as before.
    lastFailure_.clear();

    calibratedBy_ = ini.ReadString(Previous, "Calibrated By", "Anonymous");
    previousTime_ = ini.ReadFloat(Previous, "Time", DefaultPreviousTime);
    // "CalibrationWeight" stands in two sections. This one belongs to the previous calibration and
    // is taken as it is; the one under Calibration is held to 1000 … 300000.
    previousWeight_ = ini.ReadInteger(Previous, "CalibrationWeight", 20000);
    numberOfSensors_ = ReadInRange(ini, Previous, "Number Of Sensors", 0, 0, SensorCount);
    // The numbers the settings dialog bounds, within the bounds of its fields.
    calibrationWeight_ = ReadInRange(ini, Calibration, "CalibrationWeight", 20000, 1000, 300000);
    frInterval_ = ReadInRange(ini, Analysis, "FRInterval", 15, 1, 50);
    StartFlightThreshold = ReadInRange(ini, Analysis, "Start Flight Threshold", 5, 0, 1000);
    EndFlightThreshold = ReadInRange(ini, Analysis, "End Flight Threshold", 50, 0, 1000);
    checkWeight_ = ReadInRange(ini, Calibration, "Check Weight", 500, 0, 10000);
    useWeightCheck_ = ini.ReadBool(Test, "Use Weight Check", false);
    SaveTestAutomatically = ini.ReadBool(Test, "Save Test Automatically", false);
    VududRepeatJump = ini.ReadBool(Test, "Vudud Repeat Jump", false);
    Countdown = ReadInRange(ini, Test, "Countdown", 8, 2, 10000);
    RememberWeight = ini.ReadBool(Test, "Remember Weight", false);
    ExportSubjectName = ini.ReadBool(Analysis, "Export Subject Name", true);
    logFile_ = ini.ReadString(Calibration, "LogFile", DefaultLogFile());
    backupPath_ = ini.ReadString(Backup, "Path", "");
    optionalPath_ = ini.ReadString(Database, "Optional Path", DefaultDatabasePath());
    country_ = ini.ReadString(General, "Country", "Finland");
    siUnits_ = ini.ReadBool(General, "SI Units", true);
    // The default 60 lies outside the choices 0 … 3; the fatigue settings window shows it as
    // its last choice.
    fatigueTime_ = ReadInRange(ini, General, "Fatigue Time", 60, 0, 3);
    // The formulas are kept as codes 0 … 3; any other code falls back to 0.
    maxPowerFormula_ = ReadInRange(ini, Analysis, "Max Power Formula", 0, 0, 3);
    averagePowerFormula_ = ReadInRange(ini, Analysis, "Average Power Formula", 0, 0, 3);
    for (int i = 0; i < SensorCount; ++i) {
        x_[i] = ini.ReadInteger(Previous, Indexed("X", i), 0);
        y_[i] = ini.ReadInteger(Previous, Indexed("Y", i), 0);
        slopes_[i] = ReadSingle(ini, Previous, Indexed("SlopeChannel", i), 0.0f);
        intercepts_[i] = ReadSingle(ini, Previous, Indexed("Interception", i), 1.0f);
        zeroValues_[i] = ReadSingle(ini, Previous, Indexed("ZeroValue", i), 1.0f);
    }
    GDAValues = ReadInRange(ini, GDA, "Values", 0, 0, 2);
    GDAMode = ReadInRange(ini, GDA, "Mode", 0, 0, 1);
    GDASamplingRate = ReadInRange(ini, GDA, "SamplingRate", 20, 0, 20);
    GDASamplingTime = ini.ReadInteger(GDA, "SamplingTime", 10000);
    // The choices start at 4, not 0, and the default is the first of them: a stored 3 or 10 gives
    // 4.
    GDAView = ReadInRange(ini, GDA, "View", 4, 4, 9);
    for (std::size_t i = 0; i < syncDatabases_.size(); ++i)
        syncDatabases_[i] = ini.ReadString(Sync, SyncKey(i), "");
    // Kept as text and not checked here: a key that is not well formed does not fail the load but
    // makes GetDatabaseKey return false.
    cipherKey_ = ini.ReadString(Database, CipherKey, "");
    return true;
}

bool Settings::Save() {
    // Starts from what the file holds now, not from what Load once read, and writes this object's
    // values over it. Entries that are not named below pass through unchanged.
    classlib::IniFile ini(file_);
    // Saving over a file that could not be read would drop the entries of other programs.
    if (!ini.Load()) {
        ReportFailure(ReadFailure(file_, ini.ErrorText()));
        return false;
    }

    ini.WriteString(Previous, "Calibrated By", calibratedBy_);
    ini.WriteFloat(Previous, "Time", previousTime_);
    ini.WriteInteger(Previous, "CalibrationWeight", previousWeight_);
    ini.WriteInteger(Previous, "Number Of Sensors", numberOfSensors_);
    ini.WriteInteger(Calibration, "CalibrationWeight", calibrationWeight_);
    ini.WriteInteger(Calibration, "Check Weight", checkWeight_);
    // Written as the number 1 or 0, unlike the flags after it, though Load reads all of them with
    // ReadBool.
    ini.WriteInteger(Test, "Use Weight Check", useWeightCheck_ ? 1 : 0);
    ini.WriteBool(Test, "Save Test Automatically", SaveTestAutomatically);
    ini.WriteBool(Test, "Vudud Repeat Jump", VududRepeatJump);
    ini.WriteInteger(Analysis, "FRInterval", frInterval_);
    ini.WriteInteger(Analysis, "Start Flight Threshold", StartFlightThreshold);
    ini.WriteInteger(Analysis, "End Flight Threshold", EndFlightThreshold);
    ini.WriteString(Calibration, "LogFile", logFile_);
    ini.WriteString(Backup, "Path", backupPath_);
    ini.WriteString(Database, "Optional Path", optionalPath_);
    ini.WriteString(General, "Country", country_);
    ini.WriteBool(General, "SI Units", siUnits_);
    // The default survives the round trip: 60 is written as 60, lies outside 0 … 3 at the next
    // load and so gives the default 60 again.
    ini.WriteInteger(General, "Fatigue Time", fatigueTime_);
    ini.WriteInteger(Analysis, "Max Power Formula", maxPowerFormula_);
    ini.WriteInteger(Analysis, "Average Power Formula", averagePowerFormula_);
    ini.WriteInteger(Test, "Countdown", Countdown);
    ini.WriteBool(Analysis, "Export Subject Name", ExportSubjectName);
    ini.WriteBool(Test, "Remember Weight", RememberWeight);
    // The keys are built by Indexed just as in Load. All SensorCount entries are written, whatever
    // numberOfSensors_ says.
    for (int i = 0; i < SensorCount; ++i) {
        ini.WriteInteger(Previous, Indexed("X", i), x_[i]);
        ini.WriteInteger(Previous, Indexed("Y", i), y_[i]);
        ini.WriteFloat(Previous, Indexed("SlopeChannel", i), slopes_[i]);
        ini.WriteFloat(Previous, Indexed("Interception", i), intercepts_[i]);
        ini.WriteFloat(Previous, Indexed("ZeroValue", i), zeroValues_[i]);
    }
    ini.WriteInteger(GDA, "Values", GDAValues);
    ini.WriteInteger(GDA, "Mode", GDAMode);
    ini.WriteInteger(GDA, "SamplingRate", GDASamplingRate);
    ini.WriteInteger(GDA, "SamplingTime", GDASamplingTime);
    ini.WriteInteger(GDA, "View", GDAView);
    for (std::size_t i = 0; i < syncDatabases_.size(); ++i)
        ini.WriteString(Sync, SyncKey(i), syncDatabases_[i]);
    // The database key is configuration the program never changes: its entry stays as the user
    // wrote it.
    if (!ini.Save()) {
        // Only the file is left behind: the members keep the new values, so a later Save tries to
        // write them again.
        ReportFailure(
            "The settings could not be saved into the file\n" + file_.string() + "\n" +
            ini.ErrorText() +
            "\n\nThe file keeps the settings it had before; the changed settings apply until the "
            "program is closed.");
        return false;
    }
    lastFailure_.clear();
    return true;
}

// A failure silenced by a caller is not remembered in lastFailure_, so it is still shown if it
// happens again once no caller tells of failures itself.
void Settings::ReportFailure(const std::string& text) {
    if (callersTelling > 0 || text == lastFailure_)
        return;
    // Set before the message is shown, so that the same failure met while ShowError has not yet
    // returned does not show a second one.
    lastFailure_ = text;
    classlib::ShowError(text, "Settings");
}

void Settings::GetSyncDatabases(std::string& db1, std::string& db2, std::string& db3,
                                std::string& db4, std::string& db5) const {
    // The order is that of the keys: db1 is the entry "DB1", and so on to "DB5".
    db1 = syncDatabases_[0];
    db2 = syncDatabases_[1];
    db3 = syncDatabases_[2];
    db4 = syncDatabases_[3];
    db5 = syncDatabases_[4];
}

void Settings::SetSyncDatabases(const std::string& db1, const std::string& db2,
                                const std::string& db3, const std::string& db4,
                                const std::string& db5) {
    // Replaces all five in memory only; Save must follow for the file to have them.
    syncDatabases_ = {db1, db2, db3, db4, db5};
}

std::string Settings::GetPreviousCalibrationTimeText() const {
    return classlib::DateTimeToString(previousTime_);
}

// Valid sensors are 0 … SensorCount - 1. The getters below call this before indexing their arrays,
// so a wrong index throws instead of reading outside them.
void Settings::CheckSensor(int sensor) {
    if (sensor < 0 || sensor >= SensorCount)
        throw classlib::Exception("Sensor index out of range: " + std::to_string(sensor));
}

int Settings::GetX(int sensor) const {
    CheckSensor(sensor);
    return x_[sensor];
}

int Settings::GetY(int sensor) const {
    CheckSensor(sensor);
    return y_[sensor];
}

float Settings::GetSlopeChannel(int sensor) const {
    CheckSensor(sensor);
    return slopes_[sensor];
}

float Settings::GetInterception(int sensor) const {
    CheckSensor(sensor);
    return intercepts_[sensor];
}

float Settings::GetZeroValue(int sensor) const {
    CheckSensor(sensor);
    return zeroValues_[sensor];
}

// Everything is checked before the first member is assigned, so a rejected calibration leaves the
// previous one whole. The weight, the sensor count and the positions are integers and need no such
// check.
bool Settings::SetPreviousCalibration(std::span<const float, SensorCount> slopes,
                                      std::span<const float, SensorCount> intercepts,
                                      std::span<const float, SensorCount> zeroValues,
                                      const std::string& calibratedBy, int weight,
                                      int numberOfSensors, classlib::DateTime time,
                                      std::span<const int, SensorCount> x,
                                      std::span<const int, SensorCount> y) {
    // A value that is not finite has no text in the file that reads back.
    if (!AllFinite(slopes) || !AllFinite(intercepts) || !AllFinite(zeroValues) ||
        !std::isfinite(time))
        return false;
    // All four sensors are kept, also for a three-sensor platform.
    std::copy(slopes.begin(), slopes.end(), slopes_.begin());
    std::copy(intercepts.begin(), intercepts.end(), intercepts_.begin());
    std::copy(zeroValues.begin(), zeroValues.end(), zeroValues_.begin());
    calibratedBy_ = calibratedBy;
    previousWeight_ = weight;
    numberOfSensors_ = numberOfSensors;
    previousTime_ = time;
    std::copy(x.begin(), x.end(), x_.begin());
    std::copy(y.begin(), y.end(), y_.begin());
    // False here differs from the false above: the new calibration is already in memory and only
    // its saving failed.
    return Save();
}

// The outputs are emptied first, so after false the key has no bytes and the length is 0, whatever
// the caller passed in.
bool Settings::GetDatabaseKey(std::vector<std::uint8_t>& key, int& length) const {
    key.clear();
    length = 0;
    if (cipherKey_.size() != 2 * KeyLength)
        return false;
    // Collected aside and moved to the caller only when complete, so that a wrong digit halfway
    // leaves no partial key behind.
    std::vector<std::uint8_t> bytes;
    bytes.reserve(KeyLength);
    for (std::size_t i = 0; i < cipherKey_.size(); i += 2) {
        // Two characters make one byte, the higher digit first. The even length tested above keeps
        // i + 1 inside the text.
        const int high = classlib::HexValue(cipherKey_[i]);
        const int low = classlib::HexValue(cipherKey_[i + 1]);
        if (high < 0 || low < 0)
            return false;
        // For the digits 7F, high is 7 and low is 15, which gives 7 * 16 + 15 = 127.
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    key = std::move(bytes);
    // Reached only after all 32 digits were read, so the length is 16 here.
    length = static_cast<int>(key.size());
    return true;
}
