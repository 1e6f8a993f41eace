/*
 * Pins down the byte layout of the platform record and its conversion in both directions. Single
 * fields are checked against fixed offsets, random bytes check that nothing is lost on the way
 * through the fields, and a hand-made record checks the decoded values and texts. A change to a
 * field's size or order shows up here as bytes at the wrong offset.
 */
#include "platform/CPlatformRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Every field set alone lands little-endian at its offset and nowhere else.
TEST(CPlatformRecord, EachFieldLandsAtItsOffset) {
    // The sensors start at byte 69 and take 14 bytes each: X and Y two each, Slope and Intercept
    // four each, Zero two. The Zero of sensor 3 is therefore at 69 + 3 * 14 + 12 = 123.
    struct Case {
        const char* field;
        std::function<void(CPlatformRecord&)> set;
        size_t offset;
        Bytes bytes;
    } cases[] = {
        {"byte 0", [](CPlatformRecord& r) { r.Reserved = 0xA5; }, 0, {0xA5}},
        {"Name",
         [](CPlatformRecord& r) { std::memcpy(r.Name.data(), "Plate", 5); },
         1,
         {'P', 'l', 'a', 't', 'e'}},
        {"Name end", [](CPlatformRecord& r) { r.Name[29] = 'z'; }, 30, {'z'}},
        {"Model", [](CPlatformRecord& r) { r.Model[9] = 'M'; }, 40, {'M'}},
        {"SensorCount", [](CPlatformRecord& r) { r.SensorCount = -3; }, 41, {0xFD}},
        {"CalibrationTime",
         [](CPlatformRecord& r) { r.CalibrationTime = 1.0; },
         42,
         {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"CalibrationWeight",
         [](CPlatformRecord& r) { r.CalibrationWeight = -2; },
         50,
         {0xFE, 0xFF, 0xFF, 0xFF}},
        {"CalibratedBy", [](CPlatformRecord& r) { r.CalibratedBy[14] = 'q'; }, 68, {'q'}},
        {"X of sensor 0", [](CPlatformRecord& r) { r.Sensors[0].X = -250; }, 69, {0x06, 0xFF}},
        {"Y of sensor 0", [](CPlatformRecord& r) { r.Sensors[0].Y = 150; }, 71, {0x96, 0x00}},
        {"Slope of sensor 1",
         [](CPlatformRecord& r) { r.Sensors[1].Slope = 1.0f; },
         87,
         {0x00, 0x00, 0x80, 0x3F}},
        {"Intercept of sensor 2",
         [](CPlatformRecord& r) { r.Sensors[2].Intercept = -2.0f; },
         105,
         {0x00, 0x00, 0x00, 0xC0}},
        {"Zero of sensor 3",
         [](CPlatformRecord& r) { r.Sensors[3].Zero = 0xABCD; },
         123,
         {0xCD, 0xAB}},
    };
    for (const Case& c : cases) {
        CPlatformRecord record;
        c.set(record);
        const CPlatformRecord::Bytes bytes = record.ToBytes();
        CPlatformRecord::Bytes expected{};
        // The remaining expected bytes stay 0, so a new record must be all zero and a field that
        // spills into its neighbour fails.
        std::copy(c.bytes.begin(), c.bytes.end(), expected.begin() + long(c.offset));
        EXPECT_EQ(bytes, expected) << c.field;
        EXPECT_TRUE(CPlatformRecord::FromBytes(bytes) == record) << c.field;
    }
}

// The bytes are compared rather than the records, because random bits may form a NaN, which is
// unequal even to itself. The fixed seed repeats the same 50 records in each run.
TEST(CPlatformRecord, AnyBytesComeBackUnchanged) {
    std::mt19937 random(5);
    for (int round = 0; round < 50; ++round) {
        CPlatformRecord::Bytes bytes;
        for (auto& b : bytes)
            b = uint8_t(random());
        EXPECT_EQ(CPlatformRecord::FromBytes(bytes).ToBytes(), bytes);
    }
}

TEST(CPlatformRecord, ReadsTheFieldsOfARecord) {
    CPlatformRecord::Bytes bytes{};
    // The 14 bytes are nine of text, the NUL and four more behind it, which the text must leave
    // out.
    std::memcpy(&bytes[1], "Kyv Plate\0junk", 14);
    std::memcpy(&bytes[31], "PX-4", 4);
    bytes[41] = 4;
    const uint8_t weight[] = {0x20, 0x4E, 0x00, 0x00}; // 20000
    std::memcpy(&bytes[50], weight, 4);
    // The field is full, so reading the text must stop at its length and not run on into the
    // sensors at byte 69.
    std::memcpy(&bytes[54], "ABCDEFGHIJKLMNO", 15); // all 15 bytes, no NUL
    // In order: 0xFF9C is -100, 0x0064 is 100, 0x3CA3D70A is 0.02f, 0xC4160000 is -600 and 0x7530
    // is 30000.
    const uint8_t sensor1[] = {0x9C, 0xFF, 0x64, 0x00, 0x0A, 0xD7, 0xA3,
                               0x3C, 0x00, 0x00, 0x16, 0xC4, 0x30, 0x75};
    std::memcpy(&bytes[83], sensor1, 14);
    const CPlatformRecord r = CPlatformRecord::FromBytes(bytes);
    EXPECT_EQ(r.NameText(), "Kyv Plate");
    EXPECT_EQ(r.ModelText(), "PX-4");
    EXPECT_EQ(r.SensorCount, 4);
    EXPECT_EQ(r.CalibrationWeight, 20000);
    EXPECT_EQ(r.CalibratedByText(), "ABCDEFGHIJKLMNO");
    EXPECT_EQ(r.Sensors[1].X, -100);
    EXPECT_EQ(r.Sensors[1].Y, 100);
    EXPECT_FLOAT_EQ(r.Sensors[1].Slope, 0.02f);
    EXPECT_FLOAT_EQ(r.Sensors[1].Intercept, -600.0f);
    EXPECT_EQ(r.Sensors[1].Zero, 30000);
    // The bytes after a text's NUL are kept for the way back.
    EXPECT_EQ(r.ToBytes(), bytes);
}

TEST(CPlatformRecord, CalibratedByKeepsAtMostFifteenBytes) {
    CPlatformRecord r;
    r.SetCalibratedBy("A name that is far too long");
    // The cut comes after exactly 15 bytes, so the space at the end is kept.
    EXPECT_EQ(r.CalibratedByText(), "A name that is ");
    r.SetCalibratedBy("Simulator");
    EXPECT_EQ(r.CalibratedByText(), "Simulator");
    // The shorter name fills bytes 0 to 8. Bytes 9 and 14 held an 'a' and a space from the longer
    // one, so the setter has to clear the rest of the field.
    EXPECT_EQ(r.CalibratedBy[9], '\0');
    EXPECT_EQ(r.CalibratedBy[14], '\0');
}

} // namespace
