/*
 * Holds the single connection and the single record copy, and builds the start-up sequences from
 * small steps. The order is open, read the device information, identify, then read the record, and
 * a failed step ends the sequence. The sampling set-ups take the sensor count from the record
 * copy, so they depend on an earlier successful InitializePlatform.
 */
#include "platform/PlatformConnection.h"

#include "platform/SensorMeans.h"

#include "classlib/BusyCursor.h"
#include "classlib/Event.h"
#include "classlib/Exception.h"
#include "classlib/Messages.h"
#include "classlib/StringTable.h"
#include "data/CKyvParameterCtrl.h"
#include "platform/LinkFactory.h"
#include "usb/Link.h"

namespace {

std::unique_ptr<HDConnectionCtrl> connection;
CPlatformRecord record;

constexpr int NotConnectedText = 6315;
// What a platform that dropped off the bus gets to come back before its record is restored.
constexpr int RestorePauseMs = 1000;

} // namespace

void CreatePlatformConnection() {
    // CreateLink runs first: if it throws for an unknown PEXIL_DEVICE, an existing connection and
    // its record stay untouched.
    CreatePlatformConnection(CreateLink());
}

void CreatePlatformConnection(std::unique_ptr<usb::Link> link) {
    // The old connection is gone before the new one is built, so two never exist side by side.
    DestroyPlatformConnection();
    const CKyvParameterCtrl& commandLine = CKyvParameterCtrl::Instance();
    connection = std::make_unique<HDConnectionCtrl>(
        std::move(link),
        HDConnectionCtrl::Options{.debug = commandLine.DebugFlag, .early = commandLine.EarlyValue});
}

void DestroyPlatformConnection() {
    connection.reset();
    record = CPlatformRecord{};
}

HDConnectionCtrl& PlatformConnection() {
    if (!connection)
        throw classlib::Exception("The platform connection has not been created.");
    return *connection;
}

bool PlatformConnectionExists() {
    return connection != nullptr;
}

CPlatformRecord& PlatformRecord() {
    return record;
}

bool OpenPlatform() {
    HDConnectionCtrl& c = PlatformConnection();
    if (c.Open())
        return true;
    if (!c.CyclePort())
        return false;
    // The second and last attempt; its result is final.
    return c.Open();
}

bool OpenAndIdentifyPlatform() {
    HDConnectionCtrl& c = PlatformConnection();
    return OpenPlatform() && c.ReadDeviceInfo() && c.Identify();
}

bool RestorePlatformRecord(const CPlatformRecord& previous) {
    classlib::Sleep(RestorePauseMs);
    return OpenAndIdentifyPlatform() && PlatformConnection().WritePlatformRecord(previous);
}

bool ConnectPlatform() {
    if (OpenPlatform())
        return true;
    classlib::ShowMessage(classlib::LoadStr(NotConnectedText));
    return false;
}

bool InitializePlatform() {
    HDConnectionCtrl& c = PlatformConnection();
    if (!OpenAndIdentifyPlatform()) {
        classlib::BusyCursor::RestoreDefault();
        return false;
    }
    // Emptied before the record is read, so that no callback of an earlier window can run during
    // the read.
    c.SetBlockCallback({});
    c.SetDoneCallback({});
    c.SetFirstBlockCallback({});
    // Only a whole record replaces the copy: a torn one would mix two calibrations.
    CPlatformRecord read;
    if (!c.ReadPlatformRecord(read))
        return false;
    record = read;
    return true;
}

int SetupJumpSampling() {
    const uint8_t mask = AllSensorsMask(record.SensorCount);
    // Refused before the connection is asked: a count of 5 gives mask 0 and so −1, while 4 gives
    // mask 15.
    if (mask == 0)
        return -1;
    return PlatformConnection().SetupSampling(1200, mask, 0, 0) ? 0 : -1;
}

int SetupCalibrationSampling() {
    const uint8_t mask = AllSensorsMask(record.SensorCount);
    if (mask == 0)
        return -1;
    // Success returns 3 or 4 here, not 0 as in SetupJumpSampling, so callers must test for a
    // negative result.
    return PlatformConnection().SetupSampling(100, mask, 0, 8) ? record.SensorCount : -1;
}

bool ResetPlatform() {
    HDConnectionCtrl& c = PlatformConnection();
    if (!c.CyclePort())
        return false;
    // May cycle the port once more through OpenPlatform. Of the three steps, this one shows a
    // message when it fails; the record copy is left as it was.
    if (!ConnectPlatform())
        return false;
    return c.Identify();
}
