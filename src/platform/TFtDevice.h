#pragma once

#include <cstdint>
#include <string>

// The USB port's settings and identity as the connection keeps them. The values written when a
// device is opened are set by HDConnectionCtrl::OpenPort; the open device itself is the
// connection's link object, so no driver handle is kept here.
struct TFtDevice {
    int32_t BaudIndex = 0;   // index into the baud-rate table (HDProtocol::BaudRate)
    int32_t DataBits = 0;    // word-length code; the driver gets code + 7 bits
    int32_t StopBits = 0;    // 1 selects two stop bits, any other value one
    int32_t Parity = 0;      // parity code handed to the driver (its low byte)
    int32_t FlowControl = 0; // 0 none, 1 RTS/CTS, 2 DTR/DSR, 3 XON/XOFF
    char XonChar = 0;
    char XoffChar = 0;
    char EventChar = 0;
    char ErrorChar = 0;
    int32_t EventCharEnabled = 0;
    int32_t ErrorCharEnabled = 0;
    int32_t Rts = 0; // non-zero sets the line on
    int32_t Dtr = 0;
    int32_t Cts = 0; // line states read after opening (1 on, 0 off)
    int32_t Dsr = 0;
    uint32_t ReadTimeout = 0; // ms
    uint32_t WriteTimeout = 0;
    uint32_t EventMask = 0;      // notification mask handed to the driver while configuring
    std::string SoftwareVersion; // from the identify reply, "d.ddc"
    std::string HardwareVersion;
    uint8_t HardwareKind = 0; // 0, 1 or 2 from the identify reply
    // The USB chip's EEPROM strings, at most 31, 15, 63 and 15 characters.
    std::string Manufacturer;
    std::string ManufacturerId;
    std::string Description;
    std::string SerialNumber;
};
