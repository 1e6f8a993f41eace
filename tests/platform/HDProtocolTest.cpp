/*
 * Checks the byte-level rules of the platform protocol without any link: building frames, judging
 * replies, turning codes into text and finding the reply to a stop command. Most tests are tables
 * of input and expected output. The stop tests instead deliver bytes in several arrivals, since
 * the scanner keeps unfinished bytes between calls and its verdict depends on what came before.
 */
#include "platform/HDProtocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(HDProtocol, FramesCarryTheXorOfTheParametersOnly) {
    // A frame without parameters has no check byte at all. With parameters the check is their XOR
    // and leaves out the start byte and the code: 0x08 ^ 0x08 = 0x00, and 0x78 ^ 0x05 = 0x7D.
    EXPECT_EQ(HDProtocol::Frame(0x01), (Bytes{0x7F, 0x01, 0xFE}));
    EXPECT_EQ(HDProtocol::Frame(0x07, {0x02}), (Bytes{0x7F, 0x07, 0x02, 0x02, 0xFE}));
    EXPECT_EQ(HDProtocol::Frame(0x09, {0x08, 0x08}), (Bytes{0x7F, 0x09, 0x08, 0x08, 0x00, 0xFE}));
    EXPECT_EQ(HDProtocol::Frame(0x09, {0x78, 0x05}), (Bytes{0x7F, 0x09, 0x78, 0x05, 0x7D, 0xFE}));
}

// The first byte holds the mask in its high half and the top four bits of the rate in its low
// half, the second the rest of the rate, the third the mode above the divisor. Rate 1200 is 0x4B0,
// so with mask 15 the bytes are F4 B0 00.
TEST(HDProtocol, SamplingParametersPackRateMaskDivisorAndMode) {
    struct Case {
        uint16_t rate;
        uint8_t mask, divisor, mode;
        Bytes expected;
    } cases[] = {
        {1200, 15, 0, 0, {0xF4, 0xB0, 0x00}},
        {1200, 7, 0, 0, {0x74, 0xB0, 0x00}},
        {100, 7, 0, 8, {0x70, 0x64, 0x80}},
        {4095, 1, 15, 15, {0x1F, 0xFF, 0xFF}},
        // Only 12 bits of rate and 4 of mask, divisor and mode reach the frame.
        {0xF123, 0x1F, 0x13, 0x2, {0xF1, 0x23, 0x23}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HDProtocol::SamplingParameters(c.rate, c.mask, c.divisor, c.mode), c.expected)
            << c.rate << " " << int(c.mask);
}

TEST(HDProtocol, RepliesAreJudgedByLengthStartAndCode) {
    struct Case {
        Bytes reply;
        // The length has to match exactly: a reply one byte short and one byte long are both
        // malformed.
        size_t expected;
        HDProtocol::ReplyCode code;
    } cases[] = {
        {{0x7F, 0x04, 0xFE}, 3, HDProtocol::ReplyOk},
        {{0x7F, 0x84, 0xFE}, 3, HDProtocol::ReplyMalformed}, // NAK
        {{0x7E, 0x04, 0xFE}, 3, HDProtocol::ReplyMalformed},
        {{0x7F, 0x04}, 3, HDProtocol::ReplyMalformed},
        {{0x7F, 0x04, 0xFE, 0x00}, 3, HDProtocol::ReplyMalformed},
        // Neither the check byte nor the end byte is looked at.
        {{0x7F, 0x09, 0x01, 0x55, 0x00}, 5, HDProtocol::ReplyOk},
        {{0x7F, 0x7F, 0x00}, 3, HDProtocol::ReplyOk},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HDProtocol::JudgeReply(c.reply.data(), c.reply.size(), c.expected), c.code)
            << HDProtocol::HexText(c.reply.data(), c.reply.size());
}

TEST(HDProtocol, VersionTextsAndHardwareKinds) {
    // The top digit is the number before the point, the next two follow it, and the last selects a
    // letter counted from a. So 0x2135 reads as 2, 13 and the letter at 5, which is f.
    EXPECT_EQ(HDProtocol::VersionText(0x1020), "1.02a");
    EXPECT_EQ(HDProtocol::VersionText(0x2135), "2.13f");
    EXPECT_EQ(HDProtocol::VersionText(0x0110), "0.11a");
    EXPECT_EQ(HDProtocol::VersionText(0x2035), "2.03f");
    struct Case {
        uint8_t byte, previous, kind;
    } cases[] = {{0x03, 9, 2}, {0x8F, 9, 0}, {0xC3, 9, 1}, {0x50, 9, 9}, {0xF0, 1, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(HDProtocol::HardwareKind(c.byte, c.previous), c.kind) << int(c.byte);
}

TEST(HDProtocol, BaudRateTable) {
    EXPECT_EQ(HDProtocol::BaudRate(0), 300u);
    EXPECT_EQ(HDProtocol::BaudRate(6), 14400u);
    EXPECT_EQ(HDProtocol::BaudRate(13), 921600u);
    // Indices 14 and -1 lie on either side of those checked above and fall back to 115200 instead
    // of failing.
    EXPECT_EQ(HDProtocol::BaudRate(14), 115200u);
    EXPECT_EQ(HDProtocol::BaudRate(-1), 115200u);
}

TEST(HDProtocol, DumpShowsSixteenBytesALineWithTheirCharacters) {
    // Seven mixed bytes and the eleven characters from '0' to ':' make 18, so the dump needs one
    // full line and a second with two bytes. Each missing byte is padded with three blanks to keep
    // the character column aligned. Bytes 7F, 09 and 00 show as dots.
    Bytes bytes{0x7F, 0x09, 'A', 'b', ' ', '~', 0x00};
    for (uint8_t i = 0; i < 11; ++i)
        bytes.push_back(uint8_t('0' + i));
    ASSERT_EQ(bytes.size(), 18u);
    const std::string expected = "[Platform -> PC]\n"
                                 "7F 09 41 62 20 7E 00 30 31 32 33 34 35 36 37 38  ; "
                                 "..Ab ~.012345678\n"
                                 "39 3A " +
                                 std::string(14 * 3, ' ') + " ; 9:\n\n";
    EXPECT_EQ(HDProtocol::DumpFrame("[Platform -> PC]", bytes.data(), bytes.size()), expected);
    // An empty frame may come with a null pointer and still yields the heading and the closing
    // blank line.
    EXPECT_EQ(HDProtocol::DumpFrame("[PC -> Platform]", nullptr, 0), "[PC -> Platform]\n\n");
    EXPECT_EQ(HDProtocol::HexText(bytes.data(), 3), "7F 09 41 ");
}

} // namespace

// What follows a stop command: the rest of the stream, whole blocks, then 7F 05 FE. Blocks here
// are 9 bytes (7F 06 q, two samples of one sensor, X FE), and a block may hold 7F 05 FE.
TEST(StopAcknowledgement, IsFoundOnlyAtAFrameStart) {
    constexpr uint32_t block = 9;
    const Bytes ack = {0x7F, 0x05, 0xFE};
    // The look-alike starts at offset 3. The scanner recognises 7F 06 at offset 0 and steps over
    // all nine bytes, so it never tests the inner 7F 05 FE as a frame.
    const Bytes blockWithAckInside = {0x7F, 0x06, 0x01, 0x7F, 0x05, 0xFE, 0x00, 0x12, 0xFE};
    struct Case {
        const char* name;
        std::vector<Bytes> arrivals;
        bool acknowledged; // after the last arrival
        size_t left;       // bytes kept for the next call
    };
    const Case cases[] = {
        {"acknowledgement alone", {ack}, true, 0},
        {"block then acknowledgement", {blockWithAckInside, ack}, true, 0},
        {"block only: the look-alike inside it does not count", {blockWithAckInside}, false, 0},
        {"block split across reads",
         {{0x7F, 0x06, 0x01, 0x7F}, {0x05, 0xFE, 0x00, 0x12, 0xFE}},
         false,
         0},
        {"acknowledgement split across reads", {{0xFE, 0x7F, 0x05}, {0xFE}}, true, 0},
        {"half a block kept", {{0x7F, 0x06, 0x01, 0x02}}, false, 4},
        {"stray tail of a purged block first", {{0x12, 0x34, 0xFE, 0x7F, 0x05, 0xFE}}, true, 0},
        // The tail of a block the purge cut holds a raw sample that looks like a frame start:
        // it is no frame, for it does not stand behind a frame's end.
        {"raw sample 7F05 in the tail",
         {{0x12, 0x7F, 0x05, 0x34, 0xFE, 0x7F, 0x05, 0xFE}},
         true,
         0},
        {"raw sample 7F85 in the tail",
         {{0x12, 0x7F, 0x85, 0x34, 0xFE, 0x7F, 0x05, 0xFE}},
         true,
         0},
        {"raw sample 7F06 in the tail",
         {{0x12, 0x7F, 0x06, 0x34, 0xFE, 0x7F, 0x05, 0xFE}},
         true,
         0},
        {"nothing", {{}}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes pending;
        bool acknowledged = false;
        for (const Bytes& arrival : c.arrivals) {
            // New bytes are appended behind what the last call left over, which is how a frame cut
            // by a read becomes whole. Only the verdict after the last arrival is kept.
            pending.insert(pending.end(), arrival.begin(), arrival.end());
            acknowledged = HDProtocol::ScanForStopAcknowledgement(pending, block) ==
                           HDProtocol::StopReply::Acknowledged;
        }
        EXPECT_EQ(acknowledged, c.acknowledged);
        // Four bytes of a nine-byte block have to stay for the next call. Consumed blocks, stray
        // tails and the acknowledgement itself leave nothing behind.
        EXPECT_EQ(pending.size(), c.left);
    }
}

// One drain reads the tail of a cut block in pieces: what the last piece ended with decides
// whether the next one begins at a frame boundary.
TEST(StopAcknowledgement, KnowsAcrossReadsWhereFramesMayBegin) {
    constexpr uint32_t block = 9;
    struct Case {
        const char* name;
        std::vector<Bytes> arrivals;
        std::vector<HDProtocol::StopReply> replies; // after each arrival
    };
    using R = HDProtocol::StopReply;
    const Case cases[] = {
        {"a raw 7F05 right after a read that ended inside the tail",
         {{0x12, 0x34}, {0x7F, 0x05, 0x56, 0xFE}, {0x7F, 0x05, 0xFE}},
         {R::Pending, R::Pending, R::Acknowledged}},
        {"a raw 7F06 right after a read that ended inside the tail",
         {{0x12}, {0x7F, 0x06, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0xFE}, {0x7F, 0x05, 0xFE}},
         {R::Pending, R::Pending, R::Acknowledged}},
        {"a reply right after a read that ended with a frame's end",
         {{0x12, 0xFE}, {0x7F, 0x05, 0xFE}},
         {R::Pending, R::Acknowledged}},
        {"a block right after a read that ended with a frame's end, then the refusal",
         {{0xFE}, {0x7F, 0x06, 0x01, 0x7F, 0x05, 0xFE, 0x00, 0x12, 0xFE}, {0x7F, 0x85, 0xFE}},
         {R::Pending, R::Pending, R::Refused}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One scan object serves all arrivals of a case, because it remembers more than the
        // pending bytes. After 12 34 nothing is pending, yet the next 7F 05 must not count as a
        // frame, while after 12 FE it must.
        HDProtocol::StopScan scan;
        for (size_t i = 0; i < c.arrivals.size(); ++i) {
            scan.pending.insert(scan.pending.end(), c.arrivals[i].begin(), c.arrivals[i].end());
            // Each arrival has its own expected verdict, so a reply reported too early fails here
            // even if the last verdict would be right.
            EXPECT_EQ(HDProtocol::ScanForStopAcknowledgement(scan, block), c.replies[i]) << i;
        }
        EXPECT_TRUE(scan.pending.empty());
    }
}
