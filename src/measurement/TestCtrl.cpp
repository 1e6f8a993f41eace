#include "measurement/TestCtrl.h"

#include "classlib/BusyCursor.h"
#include "classlib/Event.h"
#include "classlib/Messages.h"
#include "classlib/Units.h"
#include "platform/LinkFactory.h"
#include "platform/PlatformConnection.h"
#include "platform/SensorMeans.h"
#include "simulator/SimulatedPlatform.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

constexpr unsigned SettleMs = 4000;
constexpr unsigned AverageMs = 4000;
constexpr unsigned JumpMs = 5000;
const char* const ReadError = "Error reading data from platform device!";
const char* const StepOffText = "Please step off the platform.";

// Sensors that take part: those of the record, at most the four channels.
int SensorCount() {
    return std::clamp<int>(PlatformRecord().SensorCount, 0, HDConnectionData::MaxChannels);
}

// Samples of an acquisition of ms at its rate: the product in 32 bits, divided unsigned.
uint32_t SamplesOf(const HDConnectionData& data, unsigned ms) {
    return uint32_t(data.SampleRate * ms) / 1000u;
}

// An acquisition whose failure the caller tells the user of, once.
HDConnectionData* AcquireQuietly(unsigned ms) {
    HDConnectionCtrl::WaitEnd end = HDConnectionCtrl::WaitEnd::Done;
    return PlatformConnection().AcquireAndWaitQuietly(ms, end);
}

// The simulated person does what each recording is for, which the wire does not show.
void AnnounceOnSimulator(simulator::Director::Purpose purpose) {
    if (simulator::SimulatedPlatform* simulated = ConnectedSimulatedPlatform())
        simulated->Announce(purpose);
}

} // namespace

int TestCtrl::Initialize() {
    InitializePlatform();
    return SetupJumpSampling();
}

bool TestCtrl::SensorMeans(const HDConnectionData& data, unsigned durationMs, double means[4]) {
    // Never beyond what the acquisition stored: a short acquisition averages what it has.
    const auto averages = ::SensorMeans(data, SensorCount(), SamplesOf(data, durationMs));
    if (!averages)
        return false;
    std::copy(averages->begin(), averages->end(), means);
    return true;
}

float TestCtrl::MeasureWeight() {
    classlib::BusyCursor busy;
    classlib::Sleep(int(SettleMs));
    AnnounceOnSimulator(simulator::Director::Purpose::Weighing);
    HDConnectionData* data = AcquireQuietly(AverageMs);
    double means[4] = {};
    if (data == nullptr || !SensorMeans(*data, AverageMs, means)) {
        readFailed_ = true;
        classlib::ShowMessage(ReadError);
        return -1.0f;
    }
    Weight = classlib::TotalNewtons<float>(PlatformRecord().Sensors, SensorCount(),
                                           [&](int s) { return means[s]; });
    return Weight;
}

float TestCtrl::MeasureZeroPoints(float referenceWeight) {
    CPlatformRecord& record = PlatformRecord();
    for (;;) {
        AnnounceOnSimulator(simulator::Director::Purpose::Empty);
        HDConnectionData* data = AcquireQuietly(AverageMs);
        double means[4] = {};
        if (data == nullptr || !SensorMeans(*data, AverageMs, means)) {
            readFailed_ = true;
            classlib::ShowMessage(ReadError);
            return -1.0f;
        }
        // Zero points taken under the person would shift every later force by the load.
        const double load = classlib::TotalNewtons<double>(record.Sensors, SensorCount(),
                                                           [&](int s) { return means[s]; });
        if (referenceWeight > 0 && load > LoadedShare * referenceWeight) {
            // The user may give up: a plate that stays loaded never yields zero points.
            if (classlib::AskOkCancel(StepOffText))
                continue;
            return ZeroPointsAbandoned;
        }
        for (int s = 0; s < SensorCount(); ++s)
            record.Sensors[size_t(s)].Zero = uint16_t(means[s]);
        return 1.0f;
    }
}

TestCtrl::Recording TestCtrl::ReadData(unsigned durationMs) {
    Forces.clear();
    HDConnectionCtrl& connection = PlatformConnection();
    HDConnectionCtrl::WaitEnd end = HDConnectionCtrl::WaitEnd::Done;
    HDConnectionData* data = connection.AcquireAndWaitQuietly(durationMs, end);
    if (end == HDConnectionCtrl::WaitEnd::NotStarted) {
        readFailed_ = true;
        classlib::ShowMessage(std::string(ReadError) + "\n\n" + std::to_string(connection.Status));
        return Recording::Refused;
    }
    // A recording with fewer samples than asked for is no jump: it is never kept.
    const uint32_t n = data ? SamplesOf(*data, durationMs) : 0;
    if (data == nullptr || n == 0 || StoredSamples(*data) < n) {
        readFailed_ = true;
        return Recording::Broken;
    }
    const CPlatformRecord& record = PlatformRecord();
    Forces.resize(n);
    for (uint32_t i = 0; i < n; ++i)
        Forces[i] = classlib::TotalNewtons<float>(record.Sensors, SensorCount(), [&](int s) {
            return double(data->Channels[size_t(s)][i]);
        });
    return Recording::Whole;
}

TestCtrl::Recording TestCtrl::ReadJump() {
    AnnounceOnSimulator(simulator::Director::Purpose::Jump);
    return ReadData(JumpMs);
}

std::optional<TestCtrl::Offsets> TestCtrl::ReadOffsets() {
    if (!PlatformConnectionExists())
        return std::nullopt;
    HDConnectionCtrl& connection = PlatformConnection();
    if (!connection.ReadAdcStatus())
        return std::nullopt;
    Offsets offsets{};
    for (int s = 0; s < SensorCount(); ++s) {
        const std::optional<HDAdcStatus> status = connection.GetAdcStatus(s);
        if (!status)
            return std::nullopt;
        offsets[size_t(s)] = status->Offset;
    }
    return offsets;
}

void TestCtrl::NoteOffsets() {
    offsets_ = ReadOffsets();
    offsetsNoted_ = true;
}

bool TestCtrl::LinkLost() {
    if (!offsetsNoted_)
        NoteOffsets();
    // Without offsets to compare, only a read that failed tells of the link.
    if (!offsets_)
        return readFailed_;
    // Offsets that cannot be read now, where they could be before, mean a link that is gone.
    return ReadOffsets() != offsets_;
}

float TestCtrl::ZeroAfterLostLink(float referenceWeight) {
    if (!InitializePlatform() || SetupJumpSampling() != 0) {
        classlib::ShowMessage(ReadError);
        return -1.0f;
    }
    // As the zero measurement before a test: the converters' offsets on the empty plate (the
    // first measurement makes sure it is empty), then the zero values under them.
    float zeroed = MeasureZeroPoints(referenceWeight);
    if (zeroed <= 0)
        return zeroed;
    if (!PlatformConnection().PrecalibrateZero()) {
        classlib::ShowMessage(ReadError);
        return -1.0f;
    }
    zeroed = MeasureZeroPoints(referenceWeight);
    if (zeroed > 0) {
        readFailed_ = false;
        NoteOffsets();
    }
    return zeroed;
}

float TestCtrl::TellAndZeroAgain(const char* told, float referenceWeight) {
    classlib::ShowMessage(told);
    classlib::BusyCursor hourglass;
    return ZeroAfterLostLink(referenceWeight);
}
