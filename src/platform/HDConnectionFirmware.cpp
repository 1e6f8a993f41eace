// The firmware upgrade of HDConnectionCtrl: the loader's frames, each of which must be answered.

#include "platform/HDConnectionCtrl.h"

#include "platform/FirmwareFrames.h"
#include "platform/HDProtocol.h"

#include "usb/Link.h"

namespace {

constexpr uint32_t LoaderReplyLength = 7;
constexpr const char* MarkerName = "Code";

} // namespace

// XORs all bytes but the last and puts the result in the last, whatever it held before: 01 02 00
// becomes 01 02 03. The other bytes must be final before this call.
void HDConnectionCtrl::SetChecksum(uint8_t* frame, size_t length) {
    if (length == 0)
        return;
    uint8_t check = 0;
    for (size_t i = 0; i + 1 < length; ++i)
        check ^= frame[i];
    frame[length - 1] = check;
}

bool HDConnectionCtrl::SendLoaderMarker(const std::string& name) {
    WriteFrame(FirmwareFrames::Marker(name));
    return ReadResponse(LoaderReplyLength, ReplyTimeout) == HDProtocol::ReplyOk;
}

bool HDConnectionCtrl::UploadFirmware(const std::vector<uint8_t>& image) {
    // Checked before anything is sent, so an image of the wrong size leaves the device in its
    // present mode.
    if (image.size() != FirmwareFrames::ImageSize)
        return false;
    if (!EnterFirmwareMode())
        return false;
    if (!SendLoaderMarker(MarkerName))
        return false;
    DebugWrite("Loading Firmware... Please wait..\n");
    for (int f = 0; f < FirmwareFrames::DataFrames; ++f) {
        const std::vector<uint8_t> frame = FirmwareFrames::Data(f, image);
        LogFrame("Frame Number: " + std::to_string(f), frame.data(), frame.size());
        // A write that fails leaves the frame unanswered, which ends the upload below.
        uint32_t written = 0;
        link_->Write(frame.data(), uint32_t(frame.size()), written);
        // One frame is outstanding at a time: the next goes out only after this one's reply. A
        // failure returns without sending the closing marker.
        if (ReadResponse(LoaderReplyLength, ReplyTimeout) != HDProtocol::ReplyOk)
            return false;
    }
    DebugWrite("Firmware Loaded!\n");
    // The marker that opened the upload also closes it, and its reply decides the result.
    return SendLoaderMarker(MarkerName);
}
