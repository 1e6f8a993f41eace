#include "platform/PlatformConnection.h"

#include "classlib/BusyCursor.h"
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

bool OpenWithOneRetry(HDConnectionCtrl& c) {
    if (c.Open())
        return true;
    if (!c.CyclePort())
        return false;
    return c.Open();
}

// The channel mask of all sensors of the record; 0 for a count other than 3 or 4.
uint8_t AllSensorsMask() {
    switch (record.SensorCount) {
    case 3:
        return 7;
    case 4:
        return 15;
    default:
        return 0;
    }
}

} // namespace

void CreatePlatformConnection() {
    CreatePlatformConnection(CreateLink());
}

void CreatePlatformConnection(std::unique_ptr<usb::Link> link) {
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

bool ConnectPlatform() {
    if (OpenWithOneRetry(PlatformConnection()))
        return true;
    classlib::ShowMessage(classlib::LoadStr(NotConnectedText));
    return false;
}

bool InitializePlatform() {
    HDConnectionCtrl& c = PlatformConnection();
    if (!OpenWithOneRetry(c) || !c.ReadDeviceInfo() || !c.Identify()) {
        classlib::BusyCursor::RestoreDefault();
        return false;
    }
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
    const uint8_t mask = AllSensorsMask();
    if (mask == 0)
        return -1;
    return PlatformConnection().SetupSampling(1200, mask, 0, 0) ? 0 : -1;
}

int SetupCalibrationSampling() {
    const uint8_t mask = AllSensorsMask();
    if (mask == 0)
        return -1;
    return PlatformConnection().SetupSampling(100, mask, 0, 8) ? record.SensorCount : -1;
}

bool ResetPlatform() {
    HDConnectionCtrl& c = PlatformConnection();
    if (!c.CyclePort())
        return false;
    if (!ConnectPlatform())
        return false;
    return c.Identify();
}
