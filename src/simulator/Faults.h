#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace simulator {

// A spoiled reply to one command code.
struct ReplyFault {
    enum class Kind {
        NoReply,  // the command is carried out, nothing is answered
        Late,     // carried out, answered delayMs later
        Nak,      // refused: 7F (code OR 80) FE, nothing is done
        CutShort, // carried out, the reply loses its last `bytes` bytes
        Trailing, // carried out, `bytes` bytes 0x00 follow the reply
        LastByte, // carried out, the reply's last byte is `lastByte` (a firmware of its own)
    };
    static constexpr int Always = -1;

    Kind kind = Kind::Nak;
    uint8_t code = 0;
    int times = 1; // how many replies it spoils; Always for every one
    int spare = 0; // how many replies to the code pass unspoiled before the first it spoils
    int delayMs = 1500;
    int bytes = 1;
    uint8_t lastByte = 0x00;
};

// A spoiled sample block: block `index` of every stream (counted from 0 at each start).
struct BlockFault {
    uint32_t index = 0;
    uint8_t type = 0x86; // a wrong type byte, for WrongType
    int missing = 1;     // bytes cut off the end, for a short block
};

// Everything the simulated platform can be told to get wrong. Tests set these through
// SimulatedPlatform::ChangeFaults; counts go down as faults happen.
struct Faults {
    static constexpr int Always = -1;

    // The USB side.
    int openFails = 0; // opens that fail with DeviceNotFound (Always: every one)
    bool cycleRefused = false;
    int writeFails = 0;  // writes that fail with IoError, nothing reaching the device
    int shortWrites = 0; // writes that deliver only shortWriteBytes bytes
    uint32_t shortWriteBytes = 1;
    bool eepromFails = false;
    bool unplugged = false; // the device is gone: opens fail, an open link fails every transfer
    bool silent = false;    // the device answers nothing and sends no blocks
    // The device is unplugged right after this many more writes have reached it (the reply to
    // the last of them is lost), as when the cable is pulled in the middle of a transfer.
    std::optional<uint32_t> unplugAfterWrites;
    // A receive purge while streaming cuts the block on its way: its last this many bytes
    // still arrive after the purge, as the USB chip passes on what it had begun.
    std::optional<uint32_t> blockTailAfterPurge;

    // The device side.
    std::vector<ReplyFault> replies;
    std::optional<BlockFault> wrongTypeBlock;
    std::optional<BlockFault> shortBlock;
    std::optional<uint32_t> stallAfterBlocks;    // a stream sends this many blocks, then stalls
    std::optional<uint8_t> failedMemoryAddress;  // memory commands at this address are refused
    std::array<uint8_t, 4> adcFlags{};           // ADC status flags (bit 3 NOREF, 2 SSHRT, 1 SOPEN)
    std::optional<int> silentAfterFirmwareFrame; // the loader goes silent after data frame f
};

} // namespace simulator
