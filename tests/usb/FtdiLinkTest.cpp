#include "usb/ftdi/FtdiLink.h"

#include <gtest/gtest.h>

namespace {

using usb::FtdiLink;
using usb::Status;

// No platform is attached to the machines that run the tests: opening must fail cleanly with
// a status that says so, and nothing may touch another USB device.
TEST(FtdiLinkTest, OpeningWithoutADeviceFailsWithAClearStatus) {
    FtdiLink link;
    const Status s = link.Open(0);
    EXPECT_EQ(s, Status::DeviceNotFound) << usb::StatusText(s) << ": " << link.LastError();
    EXPECT_EQ(usb::StatusText(s), "no platform device found on USB");
    EXPECT_FALSE(link.LastError().empty());
    EXPECT_EQ(link.CyclePort(), Status::DeviceNotFound);
    EXPECT_EQ(link.Open(-1), Status::DeviceNotFound);
}

TEST(FtdiLinkTest, EveryOperationOfAClosedLinkIsRefused) {
    FtdiLink link;
    uint32_t n = 0, rx = 0, tx = 0, events = 0, bits = 0;
    uint8_t buffer[4] = {};
    usb::EepromStrings strings;
    EXPECT_EQ(link.Close(), Status::InvalidHandle);
    EXPECT_EQ(link.Close(), Status::InvalidHandle); // nothing is closed twice
    EXPECT_EQ(link.ResetDevice(), Status::InvalidHandle);
    EXPECT_EQ(link.SetBaudRate(921600), Status::InvalidHandle);
    EXPECT_EQ(link.SetDataCharacteristics(8, 0, 0), Status::InvalidHandle);
    EXPECT_EQ(link.SetDataCharacteristics(9, 0, 0), Status::InvalidHandle);
    EXPECT_EQ(link.SetFlowControl(0, 0x11, 0x13), Status::InvalidHandle);
    EXPECT_EQ(link.SetChars(0, false, 0, false), Status::InvalidHandle);
    EXPECT_EQ(link.SetDtr(), Status::InvalidHandle);
    EXPECT_EQ(link.ClearDtr(), Status::InvalidHandle);
    EXPECT_EQ(link.SetRts(), Status::InvalidHandle);
    EXPECT_EQ(link.ClearRts(), Status::InvalidHandle);
    EXPECT_EQ(link.GetModemStatus(bits), Status::InvalidHandle);
    EXPECT_EQ(link.SetTimeouts(3000, 300), Status::InvalidHandle);
    EXPECT_EQ(link.Purge(usb::Link::PurgeRx | usb::Link::PurgeTx), Status::InvalidHandle);
    EXPECT_EQ(link.SetEventNotification(usb::Link::EventRxChar, [] {}), Status::InvalidHandle);
    EXPECT_EQ(link.GetQueueStatus(rx, tx, events), Status::InvalidHandle);
    EXPECT_EQ(link.Read(buffer, 4, n), Status::InvalidHandle);
    EXPECT_EQ(link.Write(buffer, 4, n), Status::InvalidHandle);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(link.ReadEeprom(strings), Status::InvalidHandle);
    EXPECT_EQ(link.Recover(), Status::InvalidHandle);
}

// What the identify window shows of the platform's USB chip: the EEPROM's strings, a blank one
// (libftdi's decoding may leave the manufacturer out) filled from the USB string descriptors.
TEST(FtdiLinkTest, BlankEepromStringsAreTakenFromTheUsbDescriptors) {
    const usb::EepromStrings descriptors = {"FTDI", "", "Platform USB", "PX0042"};
    struct Case {
        usb::EepromStrings eeprom, shown;
    };
    const Case cases[] = {
        {{"", "", "Force Platform", "PX0001"}, {"FTDI", "", "Force Platform", "PX0001"}},
        {{"Maker", "", "Force Platform", "PX0001"}, {"Maker", "", "Force Platform", "PX0001"}},
        {{"", "", "", ""}, {"FTDI", "", "Platform USB", "PX0042"}},
    };
    for (const Case& c : cases) {
        const usb::EepromStrings shown = usb::CompleteStrings(c.eeprom, descriptors);
        EXPECT_EQ(shown.manufacturer, c.shown.manufacturer);
        EXPECT_EQ(shown.manufacturerId, c.shown.manufacturerId);
        EXPECT_EQ(shown.description, c.shown.description);
        EXPECT_EQ(shown.serialNumber, c.shown.serialNumber);
    }
    // Nothing from the descriptors: the EEPROM's strings as they are.
    EXPECT_EQ(usb::CompleteStrings({"", "", "Force Platform", "PX0001"}, {}).manufacturer, "");
}

TEST(LinkStatusTest, EveryStatusHasAText) {
    for (int s : {0, 1, 2, 3, 4, 5, 6, 7, 11, 17, 18, 42})
        EXPECT_FALSE(usb::StatusText(Status(s)).empty()) << s;
    EXPECT_EQ(usb::StatusText(Status(42)), "USB link error 42");
}

} // namespace
