#pragma once

#include <cstdint>

namespace simulator {

// The link settings the host last gave the simulated bridge, so tests can assert them. A new
// open starts from these defaults.
struct LinkSettings {
    uint32_t baudRate = 9600;
    uint8_t wordLength = 8;
    uint8_t stopBits = 0;
    uint8_t parity = 0;
    uint16_t flowControl = 0;
    uint8_t xon = 0x11;
    uint8_t xoff = 0x13;
    uint8_t eventChar = 0;
    bool eventCharEnabled = false;
    uint8_t errorChar = 0;
    bool errorCharEnabled = false;
    bool dtr = false;
    bool rts = false;
    uint32_t readTimeoutMs = 0;
    uint32_t writeTimeoutMs = 0;
    uint32_t notificationMask = 0;
};

// How often the host did what, over the platform's life.
struct LinkCounters {
    int opens = 0;
    int closes = 0;
    int resets = 0;
    int recoveries = 0;
    int cycles = 0;
    int rxPurges = 0;
    int txPurges = 0;
    int writes = 0;
};

} // namespace simulator
