#pragma once

#include "simulator/Clock.h"
#include "simulator/DeviceMemory.h"
#include "simulator/DeviceModel.h"
#include "simulator/Director.h"
#include "simulator/Faults.h"
#include "simulator/LinkSettings.h"
#include "simulator/PersonModel.h"
#include "simulator/SignalSource.h"
#include "simulator/WireRecorder.h"
#include "usb/HostQueue.h"
#include "usb/Link.h"

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

namespace simulator {

class SimulatedLink;

// A software force platform: the bridge model (the USB chip and the host driver's receive
// queue), the device model with its memory, the signal source with the person on the plate,
// and the default behaviour that follows what the program asks for. SimulatedLink puts it
// behind the usb::Link interface; tests and the "Simulated platform" tool window use the rest
// of this interface to choose the person's mass and next movement, inject faults and look at
// what happened.
//
// Ownership and threads: created by whoever needs a platform (a test; the link factory for the
// process-wide one) and shared with its links through shared_ptr, so it outlives them. With
// the steady clock it runs one pacing thread, started in the constructor and joined in the
// destructor, which sends each sample block and delayed reply when it is due; with an injected
// time source nothing moves until a link call or Pump. Every public operation is thread-safe.
// The link's receive notification is called without the platform's lock held, from the pacing
// thread or from the thread that wrote a command.
class SimulatedPlatform : private DeviceSink {
public:
    struct Options {
        int sensorCount = 4;
        uint64_t seed = 1;
        std::filesystem::path recordFile; // empty: the memory lives only as long as the platform
        double speed = 1;
        Clock::Source timeSource; // empty: the steady clock and a pacing thread
        DeviceIdentity identity;
        usb::EepromStrings eeprom = {"Kyv", "PX", "Pexil Simulated Platform", "PXSIM0001"};
    };

    explicit SimulatedPlatform(const Options& options);
    SimulatedPlatform() : SimulatedPlatform(Options()) {}
    ~SimulatedPlatform() override;
    SimulatedPlatform(const SimulatedPlatform&) = delete;
    SimulatedPlatform& operator=(const SimulatedPlatform&) = delete;

    // The person and what the recordings get.
    void SetPersonMass(double kg);
    double PersonMass() const;
    // A copy of the person, to build movements for QueueMovement.
    PersonModel Person() const;
    void SetCentreOfPressure(double x, double y);
    void SetChosenJump(const Director::ChosenJump& jump);
    Director::ChosenJump ChosenJump() const;
    // The test course the program runs (its settings the wire cannot show).
    void SetCourse(const Director::Course& course);
    Director::Course Course() const;
    // The drop height of the program's drop test (m; 0: none), see Director::SetTestDropHeight.
    void SetTestDropHeight(double metres);
    double TestDropHeight() const;
    void SetHopSeries(const PersonModel::HopSeries& series);
    void SetCalibrationGrams(double grams);
    // The next recording gets this movement (several queue up in order).
    void QueueMovement(const Movement& movement);
    // Queued movements no recording has had yet.
    size_t QueuedMovements() const;
    // What the program's next recording is for, see Director::Announce.
    void Announce(Director::Purpose purpose);
    // The movement of the current or last recording, with its truth.
    Movement CurrentMovement() const;

    // Faults and device behaviour.
    void ChangeFaults(const std::function<void(Faults&)>& change);
    Faults CurrentFaults() const;
    void SetUnplugged(bool unplugged);
    void SetSilent(bool silent);
    void SetSamplesPerBlock(int samples);
    void SetCommandsStopStreaming(bool stop);
    void SetNoise(double counts);
    void SetSpeedFactor(double speed);
    double SpeedFactor() const;

    // What tests look at.
    Clock::Duration Now() const;
    DeviceMode Mode() const;
    SamplingSetup Setup() const;
    int SamplesPerBlock() const;
    uint32_t BlocksSent() const;
    Clock::Duration StreamStart() const;
    std::array<uint8_t, DeviceMemory::Size> Memory() const;
    FirmwareLoader::Report FirmwareReport() const;
    LinkSettings Settings() const;
    LinkCounters Counters() const;
    int SensorCount() const;
    SignalSource::Sensor SensorAt(int channel) const;
    int32_t HardwareOffset(int channel) const;
    size_t QueuedBytes() const;
    WireRecorder& Recorder() { return recorder_; }

    // Sends what is due by now; tests with an injected time source call it after moving time.
    void Pump();

private:
    friend class SimulatedLink;

    void Deliver(Clock::Duration time, const std::vector<uint8_t>& bytes) override;
    // Checks that `link` holds the device; pumps.
    usb::Status Hold(const void* link);
    // Releases the lock, then runs the receive notification when bytes arrived.
    void Finish(std::unique_lock<std::mutex>& lock);
    void DropLink(std::unique_lock<std::mutex>& lock);
    // Drops the host's receive notification and waits for one in progress on another thread.
    void ForgetNotification(std::unique_lock<std::mutex>& lock);
    void Run();

    // The bridge, for SimulatedLink.
    usb::Status LinkOpen(const void* link, int index);
    usb::Status LinkClose(const void* link);
    usb::Status LinkReset(const void* link);
    usb::Status LinkSet(const void* link, const std::function<usb::Status(LinkSettings&)>& set);
    usb::Status LinkModemStatus(const void* link, uint32_t& bits);
    usb::Status LinkPurge(const void* link, uint32_t mask);
    usb::Status LinkNotification(const void* link, uint32_t mask, usb::Link::Notify notify);
    usb::Status LinkQueueStatus(const void* link, uint32_t& rx, uint32_t& tx, uint32_t& events);
    usb::Status LinkRead(const void* link, uint8_t* buffer, uint32_t count, uint32_t& read);
    usb::Status LinkWrite(const void* link, const uint8_t* buffer, uint32_t count,
                          uint32_t& written);
    usb::Status LinkEeprom(const void* link, usb::EepromStrings& strings);
    usb::Status LinkCycle(const void* link);
    usb::Status LinkRecover(const void* link);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    Options options_;
    Clock clock_;
    SignalSource source_;
    DeviceMemory memory_;
    PersonModel person_;
    Director director_;
    Faults faults_;
    DeviceModel device_;
    WireRecorder recorder_;

    usb::HostQueue queue_;
    const void* owner_ = nullptr; // the link that has the device open
    LinkSettings settings_;
    LinkCounters counters_;
    usb::Link::Notify notify_;
    bool notifyPending_ = false;
    int notifying_ = 0; // notifications running outside the lock
    std::condition_variable notified_;
    uint32_t events_ = 0;
    std::vector<uint8_t> lastBlock_; // the last sample block queued for the host

    bool stopping_ = false;
    std::thread pacer_;
};

} // namespace simulator
