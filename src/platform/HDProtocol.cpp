/*
 * Converts between values and the bytes on the wire, and formats bytes for display. Frame and
 * SamplingParameters build what is sent, while JudgeReply rates what comes back.
 * ScanForStopAcknowledgement uses JudgeReply to find the stop's reply among sample blocks still
 * arriving; its StopScan argument carries unfinished bytes and the boundary state from one read to
 * the next.
 */
#include "platform/HDProtocol.h"

#include <array>

std::vector<uint8_t> HDProtocol::Frame(uint8_t code, const std::vector<uint8_t>& parameters) {
    std::vector<uint8_t> frame{FrameStart, code};
    if (!parameters.empty()) {
        // The check covers the parameters only, not the start byte or the code: code 03 with 12 34
        // gives 7F 03 12 34 26 FE.
        uint8_t check = 0;
        for (uint8_t p : parameters) {
            frame.push_back(p);
            check ^= p;
        }
        frame.push_back(check);
    }
    frame.push_back(FrameEnd);
    return frame;
}

std::vector<uint8_t> HDProtocol::SamplingParameters(uint16_t rate, uint8_t mask, uint8_t divisor,
                                                    uint8_t mode) {
    // Rate 1000 (0x3E8), mask 3, divisor 2 and mode 1 give 33 E8 12. Only the low 12 bits of the
    // rate and the low four bits of the other values survive the packing.
    const auto p0 = static_cast<uint8_t>(((rate >> 8) & 0x0F) | (mask << 4));
    const auto p1 = static_cast<uint8_t>(rate & 0xFF);
    const auto p2 = static_cast<uint8_t>((divisor & 0x0F) | (mode << 4));
    return {p0, p1, p2};
}

HDProtocol::ReplyCode HDProtocol::JudgeReply(const uint8_t* bytes, size_t n, size_t expected) {
    // The count guards the two byte accesses. A reply of one or two bytes is judged by its length
    // alone, while 7F 85 FE is malformed because 0x85 has the top bit set.
    if (n >= 3 && (bytes[0] != FrameStart || bytes[1] >= 0x80))
        return ReplyMalformed;
    return n == expected ? ReplyOk : ReplyMalformed;
}

std::string HDProtocol::VersionText(uint16_t word) {
    std::string text;
    // One nibble for each character after the dot: 0x213C gives "2.13m", the last being 'a' + 12.
    text += char('0' + (word >> 12));
    text += '.';
    text += char('0' + ((word >> 8) & 0x0F));
    text += char('0' + ((word >> 4) & 0x0F));
    text += char('a' + (word & 0x0F));
    return text;
}

uint8_t HDProtocol::HardwareKind(uint8_t kindByte, uint8_t previous) {
    switch (kindByte >> 4) {
    case 0x0:
        return 2;
    case 0x8:
        return 0;
    case 0xC:
        return 1;
    default:
        return previous;
    }
}

uint32_t HDProtocol::BaudRate(int index) {
    static constexpr std::array<uint32_t, 14> rates{300,    600,    1200,   2400,  4800,
                                                    9600,   14400,  19200,  38400, 57600,
                                                    115200, 230400, 460800, 921600};
    if (index < 0 || index >= int(rates.size()))
        return 115200;
    return rates[size_t(index)];
}

std::string HDProtocol::DumpFrame(const std::string& caption, const uint8_t* bytes, size_t length) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text = caption + "\n";
    for (size_t line = 0; line < length; line += 16) {
        for (size_t i = line; i < line + 16; ++i) {
            if (i < length) {
                text += digits[bytes[i] >> 4];
                text += digits[bytes[i] & 0x0F];
                text += ' ';
            } else {
                // Blanks as wide as one hex pair keep the text column aligned on a short last
                // line. For 18 bytes, the second line has two pairs and 14 of these fillers.
                text += "   ";
            }
        }
        text += " ; ";
        for (size_t i = line; i < line + 16 && i < length; ++i)
            text += (bytes[i] >= 0x20 && bytes[i] < 0x7F) ? char(bytes[i]) : '.';
        text += '\n';
    }
    text += '\n';
    return text;
}

std::string HDProtocol::HexText(const uint8_t* bytes, size_t length) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < length; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
        text += ' ';
    }
    return text;
}

HDProtocol::StopReply HDProtocol::ScanForStopAcknowledgement(std::vector<uint8_t>& pending,
                                                             uint32_t blockLength) {
    // Assumes a boundary at the first byte and drops the boundary state on return, so a drain that
    // spans several reads needs the StopScan form to keep it.
    StopScan scan{std::move(pending), true};
    const StopReply reply = ScanForStopAcknowledgement(scan, blockLength);
    pending = std::move(scan.pending);
    return reply;
}

HDProtocol::StopReply HDProtocol::ScanForStopAcknowledgement(StopScan& scan, uint32_t blockLength) {
    std::vector<uint8_t>& pending = scan.pending;
    constexpr size_t None = size_t(-1);
    // Where the last frame skipped ended, if that is where the scan stands.
    size_t frameEnded = scan.atBoundary ? 0 : None;
    const auto boundary = [&](size_t at) {
        // A skipped three-byte acknowledgement may end in something other than FE, so its end is
        // remembered in frameEnded as well as looked for in the preceding byte.
        return at == frameEnded || (at > 0 && pending[at - 1] == FrameEnd);
    };
    size_t pos = 0;
    StopReply reply = StopReply::Pending;
    while (pos < pending.size()) {
        if (pending[pos] != FrameStart || !boundary(pos)) {
            ++pos;
            continue;
        }
        if (pending.size() - pos < 3)
            break;
        // With a blockLength of 3 or less, a 7F 06 is passed over below as an ordinary three-byte
        // frame.
        if (pending[pos + 1] == SampleBlock && blockLength > 3) {
            // The block is not complete yet: with a blockLength of 45 and 20 bytes here, all 20
            // are kept and judged again after the next read.
            if (pending.size() - pos < blockLength)
                break;
            if (pending[pos + blockLength - 1] == FrameEnd) {
                pos += blockLength;
                frameEnded = pos;
                continue;
            }
            // No end byte where the block should finish, so this 7F is not taken as a block's
            // start. Moving on by one byte lets a real frame inside the span still be found.
            ++pos;
            continue;
        }
        // Only the stop's own code (or its refusal) ends the scan; another command's late
        // acknowledgement is passed over whole.
        const bool stop = (pending[pos + 1] & 0x7F) == Stop;
        if (stop)
            reply = JudgeReply(&pending[pos], 3, 3) == ReplyOk ? StopReply::Acknowledged
                                                               : StopReply::Refused;
        pos += 3;
        frameEnded = pos;
        if (stop)
            break;
    }
    // Worked out before the erase, because boundary looks at the byte in front of pos, which the
    // erase removes. Bytes behind the stop's reply stay in pending.
    scan.atBoundary = boundary(pos);
    pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(pos));
    return reply;
}
