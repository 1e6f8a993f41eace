#pragma once

#include "measurement/StallWatch.h"

#include <QObject>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class BeepThread;
class CKyvFTest;
class CKyvPerson;
class CPlatformRecord;
class HDConnectionData;
class TickTimer;

// What the fatigue test controller needs of its window: the live display, the posturogram's
// platform outline, its Begin and Save buttons and the weight it froze at Begin.
class FatigueTestWindow {
public:
    virtual ~FatigueTestWindow() = default;
    // One tick: per-sensor forces (N), the sensor count, the elapsed ms of the sample, the
    // centre of pressure (mm) and whether this tick was a landing (never while weighing).
    virtual void UpdateDisplay(const std::vector<float>& forces, int sensorCount, int32_t elapsedMs,
                               float x, float y, bool landed) = 0;
    virtual void SetupPosturogram(const CPlatformRecord& record) = 0;
    virtual void SetBeginEnabled(bool enabled) = 0;
    virtual void SetSaveEnabled(bool enabled) = 0;
    // The series has run its whole length: the clock and the bar show its end.
    virtual void SeriesEnded() = 0;
    // The series broke off before its end (the link was lost or stalled): the samples recorded
    // until then have been copied, and the acquisition is stopped.
    virtual void SeriesBroken() = 0;
    // The sum of the ten truncated totals shown when Begin was pressed: ten times the body
    // weight in whole newtons.
    virtual int WeightSumAtBegin() const = 0;
};

// The acquisition and detection engine of the fatigue test: a weighing acquisition of up to
// 120 s while the window shows the body weight, then the series acquisition of the chosen
// duration. A 10 ms tick turns the connection's latest sample into forces and a centre of
// pressure for the window and, during the series, detects take-offs and landings at 10 N,
// counting the jumps and their contact times. When the series has run its length the
// controller copies every raw sample; BuildTest turns them into a fatigue test of one recorded
// performance per complete jump (split at 20 N). Sampling is the jump sampling (1200 samples per
// second on all sensors), which the controller sets up itself: whatever ran before (a general
// data acquisition, a calibration, a zero window cancelled) leaves no other rate in force. The
// test records the rate the series really ran at.
//
// Created, owned and destroyed by its window (which calls Stop first). Reaches the platform
// only through the process-wide connection and record. User-interface thread only: the tick
// is a TickTimer and the connection delivers the end of an acquisition through its
// synchronised call.
class CKyvFatigueTestCtrl : public QObject {
    Q_OBJECT

public:
    static constexpr int TickMs = 10;
    static constexpr uint32_t WeighingMs = 120000;
    static constexpr uint16_t SamplingRate = 1200;
    // Threshold of the live detection, N (the split into jumps is FatigueSplit's).
    static constexpr double LiveThreshold = 10.0;
    // Ticks of a series without a new sample after which its stream counts as broken off (a
    // lost or stalled link): the connection never tells the end of such an acquisition.
    static constexpr int StallTicks = StallWatch::Ticks;

    struct Forces {
        std::vector<float> sensors; // N, one per sensor
        float total = 0;            // N
        float x = 0;                // mm, 0 unless the total exceeds 10 N
        float y = 0;
    };

    CKyvFatigueTestCtrl(FatigueTestWindow* window, CKyvPerson* person);
    ~CKyvFatigueTestCtrl() override;

    // Takes the duration (s), initialises the platform, registers the end of acquisitions and
    // has the window draw the platform in its posturogram.
    void Initialize(int durationSeconds);
    // Starts the weighing (false) or the series (true) acquisition; false when it could not be
    // started. A weighing that cannot start says so and leaves Begin disabled; a series that
    // cannot start enables Begin again.
    bool Start(bool series);
    // Stops the tick and the acquisition; nothing is copied.
    void Stop();
    // Builds the fatigue test from the copied samples, replacing an earlier one; true.
    bool BuildTest();
    CKyvFTest* BuiltTest() const { return builtTest_.get(); }

    int JumpCount() const { return jumpCount_; }
    int Duration() const { return duration_; }
    bool Weighing() const { return weighing_; }
    // The integer mean of the contact times, ms; 0 without one.
    uint32_t AverageContactTime() const;
    // The last landing time, ms; 0 without one.
    int32_t LastLandingTime() const;
    const std::vector<int32_t>& ContactTimes() const { return contactTimes_; }
    const std::vector<int32_t>& LandingTimes() const { return landingTimes_; }
    int32_t MovementStart() const { return movementStart_; }
    // The copied raw samples of each sensor, all SampleCount long.
    const std::vector<std::vector<uint16_t>>& Samples() const { return samples_; }
    uint32_t SampleCount() const { return sampleCount_; }
    // The rate of the copied samples, per second (the jump sampling's before a series ended).
    uint32_t SampleRate() const { return sampleRate_; }
    // The platform record the copied samples were recorded under: BuildTest converts with its
    // zero values, also after the zero was measured again.
    const CPlatformRecord& RecordedUnder() const { return *recordedUnder_; }
    TickTimer* Timer() const { return timer_.get(); }

    static Forces ComputeForces(const std::array<uint16_t, 4>& raw, int sensorCount,
                                const CPlatformRecord& record);
    // One tick of the live detection during the series at elapsed ms t with total force T:
    // true when it is a landing.
    bool Detect(int32_t elapsedMs, float total);

    // The 10 ms tick.
    void TimerTick();
    // The end of an acquisition, from the connection.
    void AcquisitionDone(HDConnectionData& data);

    // Forgets the jumps and contact times detected (a series starts with none; a weighing
    // keeps those of a series that broke off on show).
    void ResetDetection();

private:
    // The series has ended: the tick stops, with the end beep.
    void EndTicks();
    // Copies the first `count` samples of each sensor's channel (never more than it holds).
    void CopySamples(const HDConnectionData& data, uint32_t count);
    // The series broke off: what arrived is kept, the acquisition stopped, the window told.
    void BreakOff();

    FatigueTestWindow* window_;
    CKyvPerson* person_;
    int duration_ = 0;
    std::unique_ptr<TickTimer> timer_;
    std::unique_ptr<BeepThread> beepThread_;
    bool weighing_ = true;
    std::vector<int32_t> landingTimes_;
    bool inAir_ = false;
    int jumpCount_ = 0;
    std::vector<int32_t> contactTimes_;
    int32_t movementStart_ = 0;
    std::vector<std::vector<uint16_t>> samples_;
    uint32_t sampleCount_ = 0;
    uint32_t sampleRate_ = SamplingRate;
    std::unique_ptr<CPlatformRecord> recordedUnder_;
    std::unique_ptr<CKyvFTest> builtTest_;
    // The stall watch of a series.
    StallWatch stallWatch_;
};
