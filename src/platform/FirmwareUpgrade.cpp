/*
 * Reads the chosen file into an image, hands it to the process-wide connection and turns the
 * boolean outcome into messages for the user.
 */
#include "platform/FirmwareUpgrade.h"

#include "platform/FirmwareFrames.h"
#include "platform/PlatformConnection.h"

#include "classlib/BusyCursor.h"
#include "classlib/Messages.h"

bool LoadFirmwareFile(const std::filesystem::path& file) {
    const std::optional<std::vector<uint8_t>> image = FirmwareFrames::ReadImage(file);
    if (!image) {
        classlib::ShowMessage("Could not load the Firmware file!");
        return false;
    }
    const classlib::BusyCursor busy;
    return PlatformConnection().UploadFirmware(*image);
}

bool UpgradeFirmwareCommand(const std::filesystem::path& file) {
    const bool uploaded = LoadFirmwareFile(file);
    // A refused file brings two messages: the one from LoadFirmwareFile, then the failure text
    // here.
    classlib::ShowMessage(uploaded ? "Updating the firmware was succesfull!"
                                   : "The firmware could not be updated!");
    return uploaded;
}
