#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The platform's wire protocol as the PC side speaks it: command frames, reply judgement, version
// texts and the debug dump. Pure functions, no state; the connection (HDConnectionCtrl) does the
// talking.
class HDProtocol {
public:
    static constexpr uint8_t FrameStart = 0x7F;
    static constexpr uint8_t FrameEnd = 0xFE;

    // Command codes.
    static constexpr uint8_t Identify = 0x01;
    static constexpr uint8_t FirmwareMode = 0x02;
    static constexpr uint8_t SetupSampling = 0x03;
    static constexpr uint8_t Start = 0x04;
    static constexpr uint8_t Stop = 0x05;
    static constexpr uint8_t SampleBlock = 0x06;
    static constexpr uint8_t AdcStatus = 0x07;
    static constexpr uint8_t WriteMemory = 0x08;
    static constexpr uint8_t ReadMemory = 0x09;
    static constexpr uint8_t PrecalibrateZero = 0x0A;

    // Status codes of a reply wait. A failed queue query with driver status e gives e + 4.
    enum ReplyCode : uint8_t {
        ReplyOk = 0,
        ReplyNoCharacter = 1,
        ReplyMalformed = 2,
        ReplyReadFailed = 3,
        ReplyZeroWriteFailed = 4,
        ReplyIncomplete = 5,
        ReplyWaitFailed = 6,
        ReplyWaitAbandoned = 7,
    };

    // 7F code FE without parameters; otherwise 7F code params… XOR(params) FE.
    static std::vector<uint8_t> Frame(uint8_t code, const std::vector<uint8_t>& parameters = {});

    // The three parameter bytes of the sampling set-up (a fourth, 0, follows them in the frame):
    // the 12-bit rate, the sensor mask in the high nibble of p0, divisor and mode in p2.
    static std::vector<uint8_t> SamplingParameters(uint16_t rate, uint8_t mask, uint8_t divisor,
                                                   uint8_t mode);

    // The judgement of the n bytes read for a reply of the expected length: malformed when three
    // or more bytes do not start with 7F or carry a code of 0x80 or more; ok when n is the
    // expected length; malformed otherwise.
    static ReplyCode JudgeReply(const uint8_t* bytes, size_t n, size_t expected);

    // What the scan of the bytes after a stop command has found so far.
    enum class StopReply { Pending, Acknowledged, Refused };
    // The scan's state between the reads of one drain: the bytes kept, and whether the first of
    // them stands where a frame may begin (the start of the drain, or right behind a frame's
    // end byte).
    struct StopScan {
        std::vector<uint8_t> pending;
        bool atBoundary = true;
    };
    // Walks what arrived after a stop command: whole sample blocks of blockLength bytes and
    // stray bytes are dropped, an incomplete frame at the end is kept for the next call. Frames
    // are found at frame boundaries only: a 7F inside the tail of a block the purge cut (a raw
    // sample 0x7F05, 0x7F85 or 0x7F06) starts nothing. A block is a 7F 06 there whose
    // blockLength-th byte is the end byte. The stop's reply is the first frame with the stop's
    // code, 7F 05 or its refusal 7F 85: three bytes judged as every acknowledgement is
    // (JudgeReply), whatever their last byte.
    static StopReply ScanForStopAcknowledgement(StopScan& scan, uint32_t blockLength);
    // The same, the pending bytes starting at a frame boundary.
    static StopReply ScanForStopAcknowledgement(std::vector<uint8_t>& pending,
                                                uint32_t blockLength);

    // "d.ddc" of a version word: 0x1020 → "1.02a".
    static std::string VersionText(uint16_t word);

    // The hardware kind of the identify reply's byte 2 (its high nibble: 0 → 2, 8 → 0, C → 1);
    // any other nibble keeps the previous kind.
    static uint8_t HardwareKind(uint8_t kindByte, uint8_t previous);

    // The serial rate of a baud index; 115200 for an index outside the table.
    static uint32_t BaudRate(int index);

    // The debug console's dump of a frame: the caption, then 16 bytes a line as hex with the
    // printable characters after " ; ", then an empty line.
    static std::string DumpFrame(const std::string& caption, const uint8_t* bytes, size_t length);

    // Each byte as two upper-case hex digits and a blank.
    static std::string HexText(const uint8_t* bytes, size_t length);
};
