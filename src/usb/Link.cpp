/*
 * Turns a Status into text for people: named codes have fixed wording, and the rest show their
 * number.
 */
#include "usb/Link.h"

namespace usb {

std::string StatusText(Status status) {
    switch (status) {
    case Status::Ok:
        return "ok";
    case Status::InvalidHandle:
        return "the USB link is not open";
    case Status::DeviceNotFound:
        return "no platform device found on USB";
    case Status::DeviceNotOpened:
        return "the platform device could not be opened";
    case Status::IoError:
        return "USB transfer failed";
    case Status::InsufficientResources:
        return "not enough resources for the USB link";
    case Status::InvalidParameter:
        return "invalid parameter for the USB link";
    case Status::InvalidBaudRate:
        return "invalid baud rate";
    case Status::EepromReadFailed:
        return "reading the USB chip's EEPROM failed";
    case Status::NotSupported:
        return "operation not supported by the USB link";
    // Leaves the switch to share the fallback with numbers the enum does not name, giving "USB
    // link error 18". Having no default lets a compiler warn when a new Status is not handled
    // here.
    case Status::OtherError:
        break;
    }
    return "USB link error " + std::to_string(static_cast<int>(status));
}

} // namespace usb
