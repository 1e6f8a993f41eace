#pragma once

#include "classlib/DateTime.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

// Every user setting of the program, held in memory and kept in the INI file settings.ini in the
// user's configuration folder. The process-wide object is created at first use, lives until the
// program ends and is never saved at the end: the windows that edit settings change them here
// and call Save. Used on the user-interface thread only.
class Settings {
public:
    static constexpr int SensorCount = 4;

    // The one settings object; the first call reads the file.
    static Settings& Instance();

    // Settings kept in the given file, read at once. The program uses Instance(); this serves
    // tools and tests that work on a file of their own.
    explicit Settings(std::filesystem::path file);

    // The file of the process-wide object: the configuration folder + "settings.ini".
    static std::filesystem::path DefaultFile();
    // The database file used when none is stored: <data folder>/KyvDB30/kyv.s3db.
    static std::string DefaultDatabasePath();
    // The calibration log used when none is stored: the configuration folder + "calibration.log".
    static std::string DefaultLogFile();

    std::filesystem::path File() const { return file_; }

    // Replaces every setting with the file's value or the key's default. A missing file is no
    // error. False when the file cannot be read; every setting then keeps its previous value.
    // A value that picks an entry of a table or counts sensors outside its range gives the
    // key's default: Number Of Sensors 0 … 4, Max and Average Power Formula 0 … 3, Fatigue Time
    // 0 … 3, GDA Values 0 … 2, Mode 0 … 1, SamplingRate 0 … 20 and View 4 … 9. So does a number
    // outside the range its field in the settings dialog allows: [Calibration]
    // CalibrationWeight 1000 … 300000 and Check Weight 0 … 10000, [Analysis] FRInterval 1 … 50,
    // Start and End Flight Threshold 0 … 1000, [Test] Countdown 2 … 10000. So does a
    // per-sensor float that no 32-bit float holds.
    // A failure is told to the user with the file's path and the reason (see Save).
    bool Load();
    // Writes every setting into the file, keeping the file's other entries. The file is
    // replaced whole, so a failed save leaves the old one untouched; false then, and the user is
    // told with the path and the reason. A failure goes on telling the same only after a load or
    // save in between succeeded, so a file that stays unreadable is mentioned once.
    bool Save();

    int GetCalibrationWeight() const { return calibrationWeight_; }
    void SetCalibrationWeight(int grams) { calibrationWeight_ = grams; }
    int GetCheckWeight() const { return checkWeight_; }
    void SetCheckWeight(int grams) { checkWeight_ = grams; }
    std::string GetLogFile() const { return logFile_; }
    void SetLogFile(const std::string& file) { logFile_ = file; }
    bool GetUseWeightCheck() const { return useWeightCheck_; }
    void SetUseWeightCheck(bool use) { useWeightCheck_ = use; }

    int GetFRInterval() const { return frInterval_; }
    void SetFRInterval(int milliseconds) { frInterval_ = milliseconds; }
    int GetMaxPowerFormula() const { return maxPowerFormula_; }
    void SetMaxPowerFormula(int formula) { maxPowerFormula_ = formula; }
    int GetAveragePowerFormula() const { return averagePowerFormula_; }
    void SetAveragePowerFormula(int formula) { averagePowerFormula_ = formula; }

    std::string GetCountry() const { return country_; }
    void SetCountry(const std::string& storedName) { country_ = storedName; }
    bool GetSIUnits() const { return siUnits_; }
    void SetSIUnits(bool si) { siUnits_ = si; }
    int GetFatigueTime() const { return fatigueTime_; }
    void SetFatigueTime(int choice) { fatigueTime_ = choice; }

    std::string GetBackupPath() const { return backupPath_; }
    void SetBackupPath(const std::string& folder) { backupPath_ = folder; }
    std::string GetOptionalPath() const { return optionalPath_; }
    void SetOptionalPath(const std::string& file) { optionalPath_ = file; }

    void GetSyncDatabases(std::string& db1, std::string& db2, std::string& db3, std::string& db4,
                          std::string& db5) const;
    void SetSyncDatabases(const std::string& db1, const std::string& db2, const std::string& db3,
                          const std::string& db4, const std::string& db5);

    // The kept (previous) calibration. The per-sensor getters take the sensor index 0 to 3 and
    // throw classlib::Exception for any other.
    std::string GetCalibratedBy() const { return calibratedBy_; }
    classlib::DateTime GetPreviousCalibrationTime() const { return previousTime_; }
    // The time of day alone below 1, the date alone without a fraction, else date and time.
    std::string GetPreviousCalibrationTimeText() const;
    int GetPreviousCalibrationWeight() const { return previousWeight_; }
    int GetNumberOfSensors() const { return numberOfSensors_; }
    int GetX(int sensor) const;
    int GetY(int sensor) const;
    float GetSlopeChannel(int sensor) const;
    float GetInterception(int sensor) const;
    float GetZeroValue(int sensor) const;

    // Keeps the given calibration (the first four values of each array) and saves the file.
    // False when the file cannot be written, or when a float or the time is infinite or not a
    // number: nothing is kept then.
    bool SetPreviousCalibration(std::span<const float, SensorCount> slopes,
                                std::span<const float, SensorCount> intercepts,
                                std::span<const float, SensorCount> zeroValues,
                                const std::string& calibratedBy, int weight, int numberOfSensors,
                                classlib::DateTime time, std::span<const int, SensorCount> x,
                                std::span<const int, SensorCount> y);

    // The 16-byte key of a keyed second database, from the setting [Database] "Cipher Key"
    // (32 hexadecimal digits). False, with an empty key and length 0, when no valid key is set.
    bool GetDatabaseKey(std::vector<std::uint8_t>& key, int& length) const;

    // Settings without accessors; their users read and write them directly. Like every member
    // they stay zero when the file cannot be read; the defaults named here are what Load gives
    // for a missing key.
    bool SaveTestAutomatically = false; // [Test] save a finished test under the current time
    bool VududRepeatJump = false;       // [Test] repeat an improper jump without asking
    int Countdown = 0;                  // [Test] seconds before each jump (default 8)
    bool RememberWeight = false;        // [Test] reuse a body weight measured in this run
    int StartFlightThreshold = 0;       // [Analysis] newtons below: in the air (default 5)
    int EndFlightThreshold = 0;         // [Analysis] newtons above: landed (default 50)
    bool ExportSubjectName = false;     // [Analysis] exports include the name (default true)
    int GDAValues = 0;                  // [GDA] 0 newtons, 1 kilograms, 2 raw values
    int GDAMode = 0;                    // [GDA] 0 continuous read, 1 time limited read
    int GDASamplingRate = 0;            // [GDA] index into 200, 250 ... 1200 per s (default 20)
    int GDASamplingTime = 0;            // [GDA] milliseconds of a time limited read (default 10000)
    int GDAView = 0;                    // [GDA] kind code last chosen (default 4)

private:
    static void CheckSensor(int sensor);

    std::filesystem::path file_;

    int calibrationWeight_ = 0;
    int checkWeight_ = 0;
    std::string logFile_;
    bool useWeightCheck_ = false;
    int frInterval_ = 0;
    int maxPowerFormula_ = 0;
    int averagePowerFormula_ = 0;
    std::string country_;
    bool siUnits_ = false;
    int fatigueTime_ = 0;
    std::string backupPath_;
    std::string optionalPath_;
    std::array<std::string, 5> syncDatabases_;

    std::string calibratedBy_;
    classlib::DateTime previousTime_ = 0.0;
    int previousWeight_ = 0;
    int numberOfSensors_ = 0;
    std::array<int, SensorCount> x_{};
    std::array<int, SensorCount> y_{};
    std::array<float, SensorCount> slopes_{};
    std::array<float, SensorCount> intercepts_{};
    std::array<float, SensorCount> zeroValues_{};

    std::string cipherKey_;

    // Tells the user of a failed load or save unless it was the failure told last.
    void ReportFailure(const std::string& text);
    std::string lastFailure_;
};
