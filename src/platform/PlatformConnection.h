#pragma once

#include "platform/CPlatformRecord.h"
#include "platform/HDConnectionCtrl.h"

#include <memory>

namespace usb {
class Link;
}

// The process-wide platform connection and the process-wide copy of the platform record, and
// the operations that connect, initialise and reset the platform and set up its sampling.
//
// main creates the connection after reading the command line (so -debug holds from the start)
// and destroys it before the application object, which ends its reader thread. Everything here
// runs on the user-interface thread.

// Creates the connection on the link that PEXIL_DEVICE picks (CreateLink); -debug and -early
// from the command line.
void CreatePlatformConnection();
// Creates the connection on the given link (tests, tools); -debug and -early from the command
// line.
void CreatePlatformConnection(std::unique_ptr<usb::Link> link);
// Destroys the connection and clears the record. Does nothing when none exists.
void DestroyPlatformConnection();

// The connection. Throws classlib::Exception when it has not been created.
HDConnectionCtrl& PlatformConnection();
bool PlatformConnectionExists();

// The platform record as of the last successful InitializePlatform (all zero before), except
// for zero values a zero-point measurement has put there since.
CPlatformRecord& PlatformRecord();

// Opens the connection; after a failure cycles the port and, when the driver accepts, opens
// once more. No message.
bool OpenPlatform();
// OpenPlatform, then reads the device information and identifies the platform. No message.
bool OpenAndIdentifyPlatform();
// OpenPlatform; shows "Platform not connected!" and returns false when that fails.
bool ConnectPlatform();
// OpenAndIdentifyPlatform (the default cursor again when that fails), then clears the callbacks
// an earlier window left and reads the platform record into PlatformRecord. No message on
// failure.
bool InitializePlatform();
// After a record write that failed part-way and could not be undone because the link was lost:
// waits a second for the platform to come back, opens and identifies it again and writes the
// previous record once more. Whether the platform holds it again. No message.
bool RestorePlatformRecord(const CPlatformRecord& previous);
// 1200 samples per second on all sensors of the record: 0, or −1 when the record's sensor count
// is neither 3 nor 4 (nothing sent) or the set-up fails.
int SetupJumpSampling();
// 100 samples per second on all sensors, calibration mode: the sensor count, or −1.
int SetupCalibrationSampling();
// Cycles the port, connects and identifies.
bool ResetPlatform();
