#pragma once

#include "data/TestKind.h"
#include "measurement/StallWatch.h"
#include "measurement/TestCtrl.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QWidget;

class CKyvBDataManager;
class CKyvFGDATest;
class CKyvPerson;
class CPlatformRecord;
class HDConnectionData;
class TGdaqForm;
class TickTimer;

// The controller of a general data acquisition: records the platform's raw sensor channels
// for the time and at the rate its window's choices say, hands the newest sample to the
// window's live chart every 10 ms, keeps the raw samples of the last acquisition and stores
// them as a test of kind 4 to 9 in the unit chosen when saving.
//
// The shell creates it (after the zero measurement, with the data manager and the person, both
// not owned, and the window that owns its window, if any), calls ShowModal and destroys it. It
// creates and owns its window and its 10 ms tick timer, and keeps its own copy of the platform
// record, read when it is created. Everything runs on the user-interface thread: the connection
// delivers the done callback there.
class CGDACtrl {
public:
    // The longest read, ms: a continuous read, and the upper bound of a time-limited one.
    static constexpr uint32_t MaxDurationMs = 300000;
    static constexpr int TickMs = 10;
    // Told when the link to the platform was found lost once an acquisition ended.
    static constexpr const char* LostDuringRecordingText =
        "The connection to the platform was lost during this recording: the recording is not "
        "kept.\nThe zero points will be measured again at the next Start.";

    // Ticks of a running acquisition without a new sample after which its stream counts as
    // stalled: the connection never tells the end of such an acquisition.
    static constexpr int StallTicks = StallWatch::Ticks;
    // Told when the stream stalled while the link held: the acquisition ends with what arrived
    // (`kept`: some samples did).
    static std::string StalledDuringRecordingText(bool kept);

    // With an owner the window is modal to it only, so that other top-level windows (the
    // simulated platform's) stay usable during an acquisition.
    CGDACtrl(CKyvBDataManager* dataManager, CKyvPerson* person, QWidget* owner = nullptr);
    // Stops a running acquisition, then clears the connection's callbacks.
    ~CGDACtrl();
    CGDACtrl(const CGDACtrl&) = delete;
    CGDACtrl& operator=(const CGDACtrl&) = delete;

    // The window's modal result.
    int ShowModal();

    // The sampling set-up at the window's rate on every sensor of the record; false when the
    // record's sensor count is neither 3 nor 4 (nothing sent) or the platform refuses.
    bool SetupSampling();
    // Starts the acquisition the window's mode asks for (continuous: the longest read;
    // time-limited: the window's sampling time, 1 ms at least) without waiting, and the ticks.
    bool StartAcquisition();
    // Stops the ticks and the acquisition; the done callback runs at once.
    void StopAcquisition();
    // Before an acquisition: false when the link to the platform was lost since the zero values
    // were taken; the user has then been told and the zero measured again on the empty plate
    // (its values are this controller's from then on), and the acquisition is not started.
    bool ZeroPointsHold();
    // Asks for name, supervisor and information and stores the last acquisition as a test of
    // the kind the window's view gives, in the unit it shows; then opens its analysis. False
    // when cancelled or when the test could not be stored (after a message).
    bool SaveTest();
    // The raw values of sensor i in the window's unit, with the zero values of the last
    // acquisition.
    std::vector<float> ConvertRecording(const std::vector<uint16_t>& raw, int sensor) const;
    // Per sample of the first channel: the sum of every sensor's value in the window's unit.
    std::vector<float> SumRecording() const;

    // One tick: the newest sample to the window.
    void TimerTick();
    // The acquisition has ended: keeps, of each channel, the samples up to the last one the
    // window showed (never more than arrived), and returns the window to idle. A recording
    // across a lost link is not kept, and the user is told.
    void AcquisitionDone(HDConnectionData& data);

    TGdaqForm& Window() const { return *window_; }
    TickTimer& Timer() const { return *timer_; }
    const CPlatformRecord& Record() const { return *record_; }
    // The raw samples of the last acquisition, one list per channel.
    const std::array<std::vector<uint16_t>, 4>& RawSamples() const { return raw_; }
    // The elapsed ms of the last sample the window showed in this acquisition.
    uint32_t LastElapsed() const { return lastElapsed_; }
    // The test of the last confirmed save; null before.
    const CKyvFGDATest* BuiltTest() const { return builtTest_.get(); }
    bool Running() const;
    // The samples per second of the last acquisition (what a save stores); 0 before one ended.
    uint32_t RecordedRate() const { return recordedRate_; }

    // The kind a save gives for the window's view: one sensor's, all sensors or the sum.
    TestKind KindOfView() const;

private:
    int SensorCount() const;
    void RegisterCallbacks();
    void ClearCallbacks();
    // The weight the plate is empty below when the zero is measured again: the person's, N.
    float ReferenceWeight() const;

    CKyvBDataManager* dataManager_;
    CKyvPerson* person_;
    std::unique_ptr<CPlatformRecord> record_;
    // The record's zero values as the last acquisition was recorded under them: a save converts
    // with these, even after the zero was measured again.
    std::unique_ptr<CPlatformRecord> recordedUnder_;
    std::unique_ptr<TickTimer> timer_;
    std::unique_ptr<TGdaqForm> window_;
    uint32_t lastElapsed_ = 0;
    // The stall watch of the acquisition, and whether it was ended because its stream stalled.
    StallWatch stallWatch_;
    bool stalled_ = false;
    // The rate the last acquisition ran at, samples per second; 0 before one ended.
    uint32_t recordedRate_ = 0;
    std::array<std::vector<uint16_t>, 4> raw_;
    std::unique_ptr<CKyvFGDATest> builtTest_;
    // Tells whether the platform started anew since the zero values were taken, and measures
    // them again, as in the jump windows.
    TestCtrl linkCheck_;
};
