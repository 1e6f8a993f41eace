/*
 * Models a USB bridge and the device behind it, with the shared state under one mutex. A typical
 * link call takes the lock, lets Hold check the owner and pump the device up to the present, does
 * its work and ends in Finish, which releases the lock and runs the host's callback if one is due.
 * Opening, closing and cycling the port go without Hold. Bytes from the device arrive through
 * Deliver in queue_, from which LinkRead takes them without the lock, so that the pacing thread
 * can go on filling it.
 */
#include "simulator/SimulatedPlatform.h"

#include <algorithm>
#include <chrono>

namespace simulator {

using usb::Status;

namespace {
constexpr uint32_t HighestBaudRate = 3'000'000;
}

SimulatedPlatform::SimulatedPlatform(const Options& options)
    : options_(options), clock_(options.speed, options.timeSource),
      source_(options.sensorCount, options.seed), memory_(source_, options.recordFile),
      device_(source_, memory_, director_, person_, faults_, options.identity, *this) {
    director_.SetSpeed(clock_.Speed());
    // Started last, when the members that Run uses have been built.
    if (clock_.IsSteady())
        pacer_ = std::thread([this] { Run(); });
}

SimulatedPlatform::~SimulatedPlatform() {
    {
        // Set under the lock, so that the pacing thread cannot test the flag just before the
        // change and then sleep through the wake-up.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // The thread uses the members, so it must have ended before they are destroyed.
    if (pacer_.joinable())
        pacer_.join();
    queue_.Interrupt();
}

// The waits need no predicate: after an early or spurious wake-up the loop just pumps again and
// works out a new deadline.
void SimulatedPlatform::Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        device_.Pump(clock_.Now());
        // Finish gives up the lock, so the state may have changed by the time it is taken again.
        // The loop starts over rather than sleep on an outdated due time.
        if (notifyPending_) {
            Finish(lock);
            lock.lock();
            continue;
        }
        const auto next = device_.NextDue();
        if (next)
            wake_.wait_until(lock, clock_.SteadyTimeOf(*next));
        else
            wake_.wait(lock);
    }
}

// Needs mutex_ held, as it changes state shared with the link calls. Recording comes first, so the
// recorder also gets bytes that no host receives.
void SimulatedPlatform::Deliver(Clock::Duration time, const std::vector<uint8_t>& bytes) {
    recorder_.Record(WireFrame::Direction::ToHost, time, bytes.data(), bytes.size());
    if (!owner_ || faults_.unplugged)
        return; // nobody holds the port: the bytes are lost
    queue_.Append(bytes.data(), bytes.size());
    // Only data longer than two bytes with this start replaces lastBlock_, from which LinkPurge
    // cuts its tail. Other deliveries leave it alone.
    if (bytes.size() > 2 && bytes[0] == 0x7F && bytes[1] == 0x06)
        lastBlock_ = bytes;
    // The callback cannot run here because the lock is held, so it is only marked as due for
    // Finish. Several deliveries in one pump lead to a single call.
    if (settings_.notificationMask & usb::Link::EventRxChar) {
        events_ |= usb::Link::EventRxChar;
        notifyPending_ = true;
    }
}

// Expects the lock held and returns with it released on every path, so callers work out their
// results before calling it.
void SimulatedPlatform::Finish(std::unique_lock<std::mutex>& lock) {
    usb::Link::Notify notify;
    if (notifyPending_) {
        notifyPending_ = false;
        // A copy, so that notify_ can be cleared or replaced while this call is running.
        notify = notify_;
    }
    if (!notify) {
        lock.unlock();
        return;
    }
    // Called outside the lock, so that the host may call back in; the one who drops the
    // notification waits until it has returned (the host's event may be gone after that).
    ++notifying_;
    lock.unlock();
    notify();
    lock.lock();
    if (--notifying_ == 0)
        notified_.notify_all();
    lock.unlock();
}

// Clears the callback before waiting, so that no new call to it can start. The wait releases the
// mutex, which Finish needs in order to count notifying_ down. It must not be reached from inside
// the callback, which would then wait for its own end.
void SimulatedPlatform::ForgetNotification(std::unique_lock<std::mutex>& lock) {
    notify_ = {};
    notifyPending_ = false;
    notified_.wait(lock, [this] { return notifying_ == 0; });
}

// The null test matters when nobody holds the port: owner_ is null then and would match a null
// link. Ownership is checked before the plug, so IoError from here means that the rightful
// holder's device is unplugged; LinkRecover relies on this.
Status SimulatedPlatform::Hold(const void* link) {
    if (owner_ != link || !link)
        return Status::InvalidHandle;
    if (faults_.unplugged)
        return Status::IoError;
    device_.Pump(clock_.Now());
    return Status::Ok;
}

void SimulatedPlatform::DropLink(std::unique_lock<std::mutex>& lock) {
    // Cleared first because the next step may release the mutex while it waits. Bytes delivered
    // meanwhile find no owner and are dropped.
    owner_ = nullptr;
    ForgetNotification(lock);
    settings_.notificationMask = 0;
    queue_.Clear();
    queue_.Interrupt();
}

void SimulatedPlatform::Pump() {
    std::unique_lock lock(mutex_);
    device_.Pump(clock_.Now());
    Finish(lock);
}

// ---- the person and what the recordings get

void SimulatedPlatform::SetPersonMass(double kg) {
    std::lock_guard lock(mutex_);
    person_.SetMass(kg);
}

double SimulatedPlatform::PersonMass() const {
    std::lock_guard lock(mutex_);
    return person_.Mass();
}

PersonModel SimulatedPlatform::Person() const {
    std::lock_guard lock(mutex_);
    return person_;
}

void SimulatedPlatform::SetCentreOfPressure(double x, double y) {
    std::lock_guard lock(mutex_);
    source_.SetCentre(x, y);
}

void SimulatedPlatform::SetChosenJump(const Director::ChosenJump& jump) {
    std::lock_guard lock(mutex_);
    director_.SetChosenJump(jump);
}

void SimulatedPlatform::SetCourse(const Director::Course& course) {
    std::lock_guard lock(mutex_);
    director_.SetCourse(course);
}

void SimulatedPlatform::SetTestDropHeight(double metres) {
    std::lock_guard lock(mutex_);
    director_.SetTestDropHeight(metres);
}

double SimulatedPlatform::TestDropHeight() const {
    std::lock_guard lock(mutex_);
    return director_.TestDropHeight();
}

Director::Course SimulatedPlatform::Course() const {
    std::lock_guard lock(mutex_);
    return director_.GetCourse();
}

Director::ChosenJump SimulatedPlatform::ChosenJump() const {
    std::lock_guard lock(mutex_);
    return director_.Chosen();
}

void SimulatedPlatform::SetHopSeries(const PersonModel::HopSeries& series) {
    std::lock_guard lock(mutex_);
    director_.SetHopSeries(series);
}

void SimulatedPlatform::SetCalibrationGrams(double grams) {
    std::lock_guard lock(mutex_);
    director_.SetCalibrationGrams(grams);
}

void SimulatedPlatform::QueueMovement(const Movement& movement) {
    std::lock_guard lock(mutex_);
    director_.Queue(movement);
}

size_t SimulatedPlatform::QueuedMovements() const {
    std::lock_guard lock(mutex_);
    return director_.Queued();
}

void SimulatedPlatform::Announce(Director::Purpose purpose) {
    std::lock_guard lock(mutex_);
    director_.Announce(purpose);
}

Movement SimulatedPlatform::CurrentMovement() const {
    std::lock_guard lock(mutex_);
    return source_.CurrentMovement();
}

// ---- faults and behaviour

void SimulatedPlatform::ChangeFaults(const std::function<void(Faults&)>& change) {
    std::unique_lock lock(mutex_);
    const bool wasUnplugged = faults_.unplugged;
    change(faults_);
    // Only the step from plugged to unplugged resets anything. Plugging in again leaves owner_ as
    // it was, so the link that held the port can go on without a new Open.
    if (faults_.unplugged && !wasUnplugged) {
        device_.Restart(); // no power: whatever it was doing is gone
        queue_.Clear();
        queue_.Interrupt();
    }
    // The pacing thread may be asleep on a due time worked out before the change.
    wake_.notify_all();
    Finish(lock);
}

Faults SimulatedPlatform::CurrentFaults() const {
    std::lock_guard lock(mutex_);
    return faults_;
}

void SimulatedPlatform::SetUnplugged(bool unplugged) {
    ChangeFaults([unplugged](Faults& f) { f.unplugged = unplugged; });
}

void SimulatedPlatform::SetSilent(bool silent) {
    ChangeFaults([silent](Faults& f) { f.silent = silent; });
}

void SimulatedPlatform::SetSamplesPerBlock(int samples) {
    std::lock_guard lock(mutex_);
    device_.SetSamplesPerBlock(samples);
}

void SimulatedPlatform::SetCommandsStopStreaming(bool stop) {
    std::lock_guard lock(mutex_);
    device_.SetCommandsStopStreaming(stop);
}

void SimulatedPlatform::SetNoise(double counts) {
    std::lock_guard lock(mutex_);
    source_.SetNoise(counts);
}

void SimulatedPlatform::SetSpeedFactor(double speed) {
    {
        std::lock_guard lock(mutex_);
        clock_.SetSpeed(speed);
        // Takes the speed the clock reports, not the argument, so that clock and director agree.
        director_.SetSpeed(clock_.Speed());
    }
    // A deadline worked out at the old speed no longer fits, so the pacing thread has to compute
    // it again.
    wake_.notify_all();
}

double SimulatedPlatform::SpeedFactor() const {
    return clock_.Speed();
}

// ---- what tests look at

Clock::Duration SimulatedPlatform::Now() const {
    return clock_.Now();
}

DeviceMode SimulatedPlatform::Mode() const {
    std::lock_guard lock(mutex_);
    return device_.Mode();
}

SamplingSetup SimulatedPlatform::Setup() const {
    std::lock_guard lock(mutex_);
    return device_.Setup();
}

int SimulatedPlatform::SamplesPerBlock() const {
    std::lock_guard lock(mutex_);
    return device_.SamplesPerBlock();
}

uint32_t SimulatedPlatform::BlocksSent() const {
    std::lock_guard lock(mutex_);
    return device_.BlocksSent();
}

Clock::Duration SimulatedPlatform::StreamStart() const {
    std::lock_guard lock(mutex_);
    return device_.StreamStart();
}

std::array<uint8_t, DeviceMemory::Size> SimulatedPlatform::Memory() const {
    std::lock_guard lock(mutex_);
    return memory_.Bytes();
}

FirmwareLoader::Report SimulatedPlatform::FirmwareReport() const {
    std::lock_guard lock(mutex_);
    return device_.FirmwareReport();
}

LinkSettings SimulatedPlatform::Settings() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

LinkCounters SimulatedPlatform::Counters() const {
    std::lock_guard lock(mutex_);
    return counters_;
}

int SimulatedPlatform::SensorCount() const {
    std::lock_guard lock(mutex_);
    return source_.SensorCount();
}

SignalSource::Sensor SimulatedPlatform::SensorAt(int channel) const {
    std::lock_guard lock(mutex_);
    return source_.SensorAt(channel);
}

int32_t SimulatedPlatform::HardwareOffset(int channel) const {
    std::lock_guard lock(mutex_);
    return source_.HardwareOffset(channel);
}

// Does not pump, so bytes that are due but not yet sent are missing from the count.
size_t SimulatedPlatform::QueuedBytes() const {
    return queue_.Size();
}

// ---- the bridge

Status SimulatedPlatform::LinkOpen(const void* link, int index) {
    std::lock_guard lock(mutex_);
    // A positive count is used up one open at a time: with 2, two opens fail and the third goes on
    // to the checks below. A negative value fails each open until the faults are changed.
    if (faults_.openFails != 0) {
        if (faults_.openFails > 0)
            --faults_.openFails;
        return Status::DeviceNotFound;
    }
    if (index != 0 || faults_.unplugged)
        return Status::DeviceNotFound;
    if (owner_ && owner_ != link)
        return Status::DeviceNotOpened; // another link holds it
    // The bridge starts afresh, so nothing set by an earlier holder carries over. The device is
    // not restarted: a stream still running goes on.
    owner_ = link;
    settings_ = LinkSettings();
    notify_ = {};
    notifyPending_ = false;
    events_ = 0;
    queue_.Clear();
    ++counters_.opens;
    return Status::Ok;
}

// Checks the owner itself instead of using Hold, so that a link can be closed while the device is
// unplugged. A second close, or one after LinkCycle has dropped the link, gets InvalidHandle and
// is not counted.
Status SimulatedPlatform::LinkClose(const void* link) {
    std::unique_lock lock(mutex_);
    if (owner_ != link || !link)
        return Status::InvalidHandle;
    DropLink(lock);
    ++counters_.closes;
    return Status::Ok;
}

Status SimulatedPlatform::LinkReset(const void* link) {
    std::unique_lock lock(mutex_);
    const Status s = Hold(link);
    // Only received bytes are discarded; the line settings and the notification stay.
    if (s == Status::Ok) {
        queue_.Clear();
        ++counters_.resets;
    }
    Finish(lock);
    return s;
}

Status SimulatedPlatform::LinkSet(const void* link,
                                  const std::function<Status(LinkSettings&)>& set) {
    std::unique_lock lock(mutex_);
    Status s = Hold(link);
    if (s == Status::Ok) {
        // Edits a copy, so a refused change leaves the settings untouched even if the function had
        // already written some fields. The function runs under the lock and must not call the
        // platform.
        LinkSettings changed = settings_;
        s = set(changed);
        if (s == Status::Ok)
            settings_ = changed;
    }
    Finish(lock);
    return s;
}

Status SimulatedPlatform::LinkModemStatus(const void* link, uint32_t& bits) {
    std::unique_lock lock(mutex_);
    const Status s = Hold(link);
    // Both lines read as on whenever the link holds a plugged device, whatever the flow control,
    // DTR or RTS settings.
    bits = s == Status::Ok ? usb::Link::ModemCts | usb::Link::ModemDsr : 0;
    Finish(lock);
    return s;
}

Status SimulatedPlatform::LinkPurge(const void* link, uint32_t mask) {
    std::unique_lock lock(mutex_);
    const Status s = Hold(link); // what is due by now arrives first, then is purged
    if (s == Status::Ok) {
        if (mask & usb::Link::PurgeRx) {
            queue_.Clear();
            ++counters_.rxPurges;
            // With a tail of 10 and a last block of 100 bytes, the final 10 bytes are queued again
            // after the purge. A tail of 500 is cut to 99, which keeps the first byte out.
            if (faults_.blockTailAfterPurge && device_.Mode() == DeviceMode::Streaming &&
                !lastBlock_.empty()) {
                // The rest of a block cut by the purge: never its start.
                const size_t n =
                    std::min<size_t>(*faults_.blockTailAfterPurge, lastBlock_.size() - 1);
                const std::vector<uint8_t> tail(lastBlock_.end() - std::ptrdiff_t(n),
                                                lastBlock_.end());
                Deliver(clock_.Now(), tail);
            }
        }
        if (mask & usb::Link::PurgeTx)
            ++counters_.txPurges;
    }
    Finish(lock);
    return s;
}

Status SimulatedPlatform::LinkNotification(const void* link, uint32_t mask,
                                           usb::Link::Notify notify) {
    std::unique_lock lock(mutex_);
    const Status s = Hold(link);
    if (s == Status::Ok) {
        settings_.notificationMask = mask;
        // Without EventRxChar in the mask the callback is dropped. Deliver tests the mask in force
        // when bytes arrive, so those queued under a mask without that bit cause no call later.
        notify_ = (mask & usb::Link::EventRxChar) ? std::move(notify) : usb::Link::Notify();
    }
    Finish(lock);
    return s;
}

Status SimulatedPlatform::LinkQueueStatus(const void* link, uint32_t& rx, uint32_t& tx,
                                          uint32_t& events) {
    std::unique_lock lock(mutex_);
    const Status s = Hold(link);
    rx = s == Status::Ok ? uint32_t(queue_.Size()) : 0;
    // Writes reach the device within the call, so nothing is ever left waiting to be sent.
    tx = 0;
    events = s == Status::Ok ? events_ : 0;
    // Reading the events clears them: a second call with no new bytes between reports 0.
    if (s == Status::Ok)
        events_ = 0;
    Finish(lock);
    return s;
}

Status SimulatedPlatform::LinkRead(const void* link, uint8_t* buffer, uint32_t count,
                                   uint32_t& read) {
    read = 0;
    std::unique_lock lock(mutex_);
    const Status s = Hold(link);
    // Copied while the lock is held, since another thread may change the settings during the read.
    const uint32_t timeout = settings_.readTimeoutMs;
    Finish(lock);
    if (s != Status::Ok)
        return s;
    // Bytes lost to a full queue leave a gap in the stream: a failed read, not a silent one.
    if (queue_.TakeOverrun())
        return Status::IoError;
    // The host driver waits in real time; the pacing thread (or a test's Pump) fills the queue.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
    read = uint32_t(queue_.Take(buffer, count, deadline));
    lock.lock();
    const bool lost = faults_.unplugged;
    lock.unlock();
    // A timeout is no error: it gives Ok with fewer bytes than asked for, or none. IoError is
    // reported only if the device is gone and nothing was read, so bytes already taken still reach
    // the caller.
    return lost && read == 0 ? Status::IoError : Status::Ok;
}

Status SimulatedPlatform::LinkWrite(const void* link, const uint8_t* buffer, uint32_t count,
                                    uint32_t& written) {
    written = 0;
    std::unique_lock lock(mutex_);
    Status s = Hold(link);
    // Counts like openFails: positive values run down, negative ones last. A failed write reaches
    // neither the recorder nor the device, and does not count towards unplugAfterWrites.
    if (s == Status::Ok && faults_.writeFails != 0) {
        if (faults_.writeFails > 0)
            --faults_.writeFails;
        s = Status::IoError;
    }
    if (s == Status::Ok) {
        uint32_t delivered = count;
        if (faults_.shortWrites != 0) {
            if (faults_.shortWrites > 0)
                --faults_.shortWrites;
            // With shortWriteBytes at 10, a write of 64 delivers 10 and still returns Ok; the
            // caller has to compare written with count. A write of 4 is not shortened.
            delivered = std::min(count, faults_.shortWriteBytes);
        }
        const Clock::Duration now = clock_.Now();
        recorder_.Record(WireFrame::Direction::ToDevice, now, buffer, delivered);
        device_.Receive(buffer, delivered, now);
        written = delivered;
        ++counters_.writes;
        // With 3, the third successful write from now pulls the plug; 0 and 1 both do so on the
        // next. The zero test comes first so that the count is not lowered past 0. That write
        // itself still returns Ok, and later calls by the holder get IoError.
        if (faults_.unplugAfterWrites &&
            (*faults_.unplugAfterWrites == 0 || --*faults_.unplugAfterWrites == 0)) {
            faults_.unplugAfterWrites.reset();
            faults_.unplugged = true;
            device_.Restart();
            queue_.Clear();
            queue_.Interrupt();
        }
        wake_.notify_all(); // the device may have something new to send later
    }
    Finish(lock);
    return s;
}

Status SimulatedPlatform::LinkEeprom(const void* link, usb::EepromStrings& strings) {
    std::unique_lock lock(mutex_);
    Status s = Hold(link);
    // On failure the caller's strings are left as they were.
    if (s == Status::Ok && faults_.eepromFails)
        s = Status::EepromReadFailed;
    if (s == Status::Ok)
        strings = options_.eeprom;
    Finish(lock);
    return s;
}

// Needs no hold on the port: the call works for a link that is not open, and drops whichever link
// is the owner.
Status SimulatedPlatform::LinkCycle(const void* link) {
    std::unique_lock lock(mutex_);
    Status s = Status::Ok;
    if (faults_.unplugged)
        s = Status::DeviceNotFound;
    else if (faults_.cycleRefused)
        s = Status::IoError;
    if (s == Status::Ok) {
        // The device leaves the bus and comes back idle; every handle to it is gone.
        device_.Restart();
        if (owner_)
            DropLink(lock);
        ++counters_.cycles;
        wake_.notify_all();
    }
    (void)link;
    Finish(lock);
    return s;
}

Status SimulatedPlatform::LinkRecover(const void* link) {
    std::unique_lock lock(mutex_);
    Status s = Hold(link);
    // Hold gives IoError only for an unplugged device, which is reported here as not found.
    // InvalidHandle passes through unchanged.
    if (s == Status::IoError)
        s = Status::DeviceNotFound;
    if (s == Status::Ok) {
        // Puts the bridge back to its state after LinkOpen, but the link keeps the port. The
        // callback and its mask are gone too, so the host has to set them again.
        queue_.Clear();
        settings_ = LinkSettings();
        notify_ = {};
        notifyPending_ = false;
        events_ = 0;
        ++counters_.recoveries;
    }
    Finish(lock);
    return s;
}

} // namespace simulator
