/*
 * Takes a fatigue test from the weighing to the finished test object. Start sets weighing_, which
 * decides whether a tick only shows forces or also looks for jumps. In a series each tick sends
 * the newest sample through ComputeForces and Detect, while the full recording stays in the
 * connection's buffers until AcquisitionDone or BreakOff has CopySamples take it over. BuildTest
 * works from those copies alone, so a series must have ended first, and it splits the jumps anew
 * instead of using the live detection's times.
 */
#include "measurement/CKyvFatigueTestCtrl.h"

#include "analysis/FatigueSplit.h"
#include "classlib/Messages.h"
#include "classlib/Units.h"
#include "data/CKyvFTest.h"
#include "data/CKyvFTestPerformance.h"
#include "data/TestKind.h"
#include "measurement/BeepThread.h"
#include "measurement/TickTimer.h"
#include "platform/PlatformConnection.h"
#include "platform/SensorMeans.h"

#include <algorithm>
#include <numeric>

namespace {

const char* const ReadErrorText = "Error reading data from platform device!";

// Bounded by the entries of the record's sensor array, so that loops can index Sensors with it.
int SensorCountOf(const CPlatformRecord& record) {
    return std::clamp(int(record.SensorCount), 0, CPlatformRecord::SensorEntries);
}

} // namespace

CKyvFatigueTestCtrl::CKyvFatigueTestCtrl(FatigueTestWindow* window, CKyvPerson* person)
    : window_(window), person_(person), recordedUnder_(std::make_unique<CPlatformRecord>()) {}

CKyvFatigueTestCtrl::~CKyvFatigueTestCtrl() = default;

// Without a connection the timer, the beeper and the window are still set up; Start then returns
// false.
void CKyvFatigueTestCtrl::Initialize(int durationSeconds) {
    duration_ = durationSeconds;
    InitializePlatform();
    timer_ = std::make_unique<TickTimer>(nullptr, TickMs);
    connect(timer_.get(), &TickTimer::Timer, this, &CKyvFatigueTestCtrl::TimerTick);
    beepThread_ = std::make_unique<BeepThread>();
    if (PlatformConnectionExists()) {
        // The stored times count samples at the jump sampling's rate: it must be the one in
        // force, whatever ran before.
        SetupJumpSampling();
        HDConnectionCtrl& connection = PlatformConnection();
        // The tick polls the samples, so no block callback is wanted; the connection is shared,
        // and one set earlier must not stay.
        connection.SetBlockCallback({});
        connection.SetDoneCallback([this](HDConnectionData& data) { AcquisitionDone(data); });
        connection.SetFirstBlockCallback([] {});
    }
    weighing_ = true;
    if (window_)
        window_->SetupPosturogram(PlatformRecord());
}

// Detect reads no landings together with a movement start of 0 as a movement not yet begun, so
// both are cleared together.
void CKyvFatigueTestCtrl::ResetDetection() {
    landingTimes_.clear();
    contactTimes_.clear();
    inAir_ = false;
    jumpCount_ = 0;
    movementStart_ = 0;
}

bool CKyvFatigueTestCtrl::Start(bool series) {
    // A weighing after a series that broke off leaves its jumps shown until the next series.
    if (series)
        ResetDetection();
    stallWatch_.Reset();
    bool started = false;
    if (PlatformConnectionExists()) {
        HDConnectionCtrl& connection = PlatformConnection();
        // Registered at each start, because Stop and BreakOff clear it.
        connection.SetDoneCallback([this](HDConnectionData& data) { AcquisitionDone(data); });
        started = connection.Acquire(series ? uint32_t(duration_) * 1000 : WeighingMs);
    }
    if (!started) {
        if (timer_)
            timer_->SetEnabled(false);
        if (series) {
            if (window_)
                window_->SetBeginEnabled(true);
        } else {
            // Without a weighing there is no body weight: the test cannot begin.
            classlib::ShowMessage(ReadErrorText);
        }
        return false;
    }
    // The mode changes only after a successful start; a failed one returns above with the former
    // mode kept.
    weighing_ = !series;
    if (timer_)
        timer_->SetEnabled(true);
    return true;
}

void CKyvFatigueTestCtrl::Stop() {
    if (timer_)
        timer_->SetEnabled(false);
    if (!PlatformConnectionExists())
        return;
    HDConnectionCtrl& connection = PlatformConnection();
    // Cleared before the acquisition is finished, so that this end is not taken for a completed
    // series and nothing is copied.
    connection.SetDoneCallback({});
    connection.FinishAcquisition();
}

uint32_t CKyvFatigueTestCtrl::AverageContactTime() const {
    if (contactTimes_.empty())
        return 0;
    // Summed in 64 bits, and the mean is truncated: 200, 201 and 201 ms give 602 / 3 = 200.
    const int64_t sum = std::accumulate(contactTimes_.begin(), contactTimes_.end(), int64_t(0));
    return uint32_t(sum / int64_t(contactTimes_.size()));
}

int32_t CKyvFatigueTestCtrl::LastLandingTime() const {
    return landingTimes_.empty() ? 0 : landingTimes_.back();
}

CKyvFatigueTestCtrl::Forces CKyvFatigueTestCtrl::ComputeForces(const std::array<uint16_t, 4>& raw,
                                                               int sensorCount,
                                                               const CPlatformRecord& record) {
    Forces forces;
    const int n = std::clamp(sensorCount, 0, CPlatformRecord::SensorEntries);
    float cx = 0;
    float cy = 0;
    // Collects the moments for the centre of pressure, the mean of the sensor positions weighted
    // by force: 300 N at X = 0 and 100 N at X = 400 give 40000 / 400 = 100 mm.
    for (int i = 0; i < n; ++i) {
        const CPlatformSensor& sensor = record.Sensors[size_t(i)];
        const float force =
            classlib::SensorNewtonsSingle(raw[size_t(i)], sensor.Zero, sensor.Slope);
        forces.sensors.push_back(force);
        forces.total += force;
        cx += float(sensor.X) * force;
        cy += float(sensor.Y) * force;
    }
    // On a nearly empty plate the quotient would be mostly noise, or a division by zero, so the
    // centre stays at 0.
    if (forces.total > LiveThreshold) {
        forces.x = cx / forces.total;
        forces.y = cy / forces.total;
    }
    return forces;
}

bool CKyvFatigueTestCtrl::Detect(int32_t elapsedMs, float total) {
    // The first contact has no landing to count from, so it begins where the total first drops
    // more than 3 N below the body weight. A sum of 7005 gives 700 N by integer division, and the
    // movement starts below 697 N.
    if (landingTimes_.empty() && movementStart_ == 0) {
        const int weight = window_ ? window_->WeightSumAtBegin() / 10 : 0;
        if (double(weight) - 3.0 > double(total))
            movementStart_ = elapsedMs;
    }
    // A take-off closes a contact: after a landing at 1500 ms, one at 1740 ms stores 240 ms. Both
    // comparisons are strict, so a total of exactly 10 N changes no state.
    if (!inAir_ && total < LiveThreshold) {
        inAir_ = true;
        ++jumpCount_;
        const int32_t from = landingTimes_.empty() ? movementStart_ : landingTimes_.back();
        contactTimes_.push_back(elapsedMs - from);
        // Holds the latest take-off from here on; a value other than 0 also keeps the search above
        // from running again before the first landing.
        movementStart_ = elapsedMs;
    } else if (inAir_ && total > LiveThreshold) {
        inAir_ = false;
        landingTimes_.push_back(elapsedMs);
        return true;
    }
    return false;
}

void CKyvFatigueTestCtrl::TimerTick() {
    if (!PlatformConnectionExists())
        return;
    int32_t elapsed = 0;
    std::array<uint16_t, HDConnectionData::MaxChannels> raw{};
    const bool sample = PlatformConnection().GetLatestSample(elapsed, raw);
    // Asked before the return for a missing sample, since the watch must see the ticks that bring
    // none. A weighing is not watched.
    if (!weighing_ && stallWatch_.Stalled(sample, elapsed)) {
        BreakOff();
        return;
    }
    if (!sample)
        return;
    const CPlatformRecord& record = PlatformRecord();
    const int n = SensorCountOf(record);
    const Forces forces = ComputeForces(raw, n, record);
    bool landed = false;
    if (!weighing_)
        landed = Detect(elapsed, forces.total);
    if (window_)
        window_->UpdateDisplay(forces.sensors, n, elapsed, forces.x, forces.y, landed);
    // Stops only the ticks: a 30 s series gets here at 30000 ms, and the samples are copied when
    // AcquisitionDone comes.
    if (!weighing_ && int64_t(duration_) * 1000 <= elapsed)
        EndTicks();
}

void CKyvFatigueTestCtrl::EndTicks() {
    // The tick and AcquisitionDone can both end the same series; the timer's state lets only the
    // first of them beep.
    if (!timer_ || !timer_->Enabled())
        return;
    timer_->SetEnabled(false);
    // The end of the series: a short plain beep.
    if (beepThread_)
        beepThread_->Play(750, 150, 0);
}

// The count is cut to the shortest channel in use, so that BuildTest can read every list up to
// sampleCount_.
void CKyvFatigueTestCtrl::CopySamples(const HDConnectionData& data, uint32_t count) {
    const int n = SensorCountOf(PlatformRecord());
    // Never more than the buffers hold.
    for (int i = 0; i < n; ++i)
        count = std::min<uint32_t>(count, uint32_t(data.Channels[size_t(i)].size()));
    sampleCount_ = count;
    // A rate of 0 tells nothing, so the last known rate stays.
    if (data.SampleRate != 0)
        sampleRate_ = data.SampleRate;
    samples_.assign(size_t(n), {});
    for (int i = 0; i < n; ++i) {
        const std::vector<uint16_t>& channel = data.Channels[size_t(i)];
        samples_[size_t(i)].assign(channel.begin(), channel.begin() + count);
    }
    *recordedUnder_ = PlatformRecord();
}

void CKyvFatigueTestCtrl::BreakOff() {
    if (timer_)
        timer_->SetEnabled(false);
    HDConnectionCtrl& connection = PlatformConnection();
    // No end will be told: the acquisition is stopped here, without the done callback, and the
    // reader stores nothing more.
    connection.SetDoneCallback({});
    connection.FinishAcquisition();
    // What arrived before the stream stopped was recorded on the zero values in force: kept.
    const HDConnectionData& data = connection.Data;
    // The smaller of what is stored and what the duration allows: with 24000 samples stored of a
    // 30 s series at 1200 per second, 24000 of 36000 are copied.
    CopySamples(data, std::min<uint32_t>(StoredSamples(data), uint32_t(uint64_t(data.Duration) *
                                                                       data.SampleRate / 1000)));
    if (window_)
        window_->SeriesBroken();
}

void CKyvFatigueTestCtrl::AcquisitionDone(HDConnectionData& data) {
    // The end of a weighing leaves the copied samples of an earlier series alone and the ticks
    // running.
    if (weighing_)
        return;
    // Multiplied in 64 bits before the division: 3600000 ms at 1200 per second is 4320000000, more
    // than 32 bits hold.
    CopySamples(data, uint32_t(uint64_t(data.Duration) * data.SampleRate / 1000));
    // The last sample lies just before the duration, so the tick may never see it reached:
    // the ticks end with the acquisition.
    EndTicks();
    if (window_) {
        window_->SeriesEnded();
        window_->SetSaveEnabled(true);
    }
}

bool CKyvFatigueTestCtrl::BuildTest() {
    auto test = std::make_unique<CKyvFTest>(person_);
    test->SetType(TestKind::Fatigue);
    test->SetTypeName("Fatigue");
    test->SetSamplingRate(uint16_t(sampleRate_));

    const CPlatformRecord& record = *recordedUnder_;
    const int n = int(samples_.size());
    std::vector<float> totals(sampleCount_), xs(sampleCount_), ys(sampleCount_);
    for (uint32_t k = 0; k < sampleCount_; ++k) {
        std::array<uint16_t, 4> raw{};
        for (int i = 0; i < n; ++i)
            raw[size_t(i)] = samples_[size_t(i)][k];
        const Forces forces = ComputeForces(raw, n, record);
        totals[k] = forces.total;
        xs[k] = forces.x;
        ys[k] = forces.y;
    }
    // Each span is half open: end is the first sample after the jump, so it holds end - start
    // samples.
    const std::vector<FatigueSplit::Span> jumps = FatigueSplit::Jumps(totals);
    for (size_t j = 0; j < jumps.size(); ++j) {
        const size_t start = jumps[j].begin;
        const size_t end = jumps[j].end;
        CKyvFTestPerformance performance;
        performance.SetData(
            std::vector<float>(totals.begin() + long(start), totals.begin() + long(end)));
        // The copies below write into existing elements, so both lists need their length first.
        performance.ResizeDataXY(int(end - start));
        std::copy(xs.begin() + long(start), xs.begin() + long(end), performance.DataX().begin());
        std::copy(ys.begin() + long(start), ys.begin() + long(end), performance.DataY().begin());
        performance.SetExecuteNumber(int(j));
        // ComputeForces has already turned the raw values into newtons.
        performance.SetDataType(RecordingUnit::Newtons);
        test->AddPerformance(performance);
    }
    std::vector<int32_t> coordinates;
    // Stored in pairs, X then Y for each sensor: three sensors give six values.
    for (int i = 0; i < n; ++i) {
        coordinates.push_back(record.Sensors[size_t(i)].X);
        coordinates.push_back(record.Sensors[size_t(i)].Y);
    }
    test->SetCoordinates(coordinates);
    // Replaces the earlier test, so a pointer BuiltTest gave before is no longer valid.
    builtTest_ = std::move(test);
    return true;
}
