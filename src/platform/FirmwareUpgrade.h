#pragma once

#include <filesystem>

// The firmware upgrade on the process-wide platform connection. User-interface thread only; the
// upload blocks it (up to ReplyTimeout for a frame the platform does not answer).

// Reads the file into the firmware image and uploads it (HDConnectionCtrl::UploadFirmware)
// under the hourglass. A file that cannot be read, an empty one and one longer than the image
// are refused with "Could not load the Firmware file!" before anything is sent: false.
bool LoadFirmwareFile(const std::filesystem::path& file);

// The firmware command with the chosen file: LoadFirmwareFile, then "Updating the firmware was
// succesfull!" or "The firmware could not be updated!".
bool UpgradeFirmwareCommand(const std::filesystem::path& file);
