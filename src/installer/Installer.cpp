/*
 * Puts the platform's udev rule in place and then brings the running system in line with it. Run
 * takes its steps in a fixed order: root check, rule file, udevadm, unbinding of ftdi_sio. The
 * first step that fails ends the run with its exit code, and what earlier steps did stays done.
 * Udevadm and UnbindSerialDriver print their own errors, so Run only turns their false into
 * SystemRefused.
 */
#include "installer/Installer.h"

#include <algorithm>
#include <cctype>

namespace installer {

// An interface has no idVendor of its own, so the second rule uses ATTRS, which also looks at the
// parent devices. $kernel becomes the interface's name, such as 1-1.2:1.0, the form the driver's
// unbind file takes.
const char* const UdevRule =
    "# Pexil force platform (USB 0403:f358).\n"
    "# Read and written by the user at the seat and by the group plugdev, through libftdi1.\n"
    "SUBSYSTEM==\"usb\", ENV{DEVTYPE}==\"usb_device\", ATTR{idVendor}==\"0403\", "
    "ATTR{idProduct}==\"f358\", MODE=\"0660\", GROUP=\"plugdev\", TAG+=\"uaccess\"\n"
    "# The kernel's serial driver lets go of the platform's interfaces; other devices keep it.\n"
    "ACTION==\"bind\", SUBSYSTEM==\"usb\", ENV{DEVTYPE}==\"usb_interface\", "
    "DRIVER==\"ftdi_sio\", ATTRS{idVendor}==\"0403\", ATTRS{idProduct}==\"f358\", "
    "RUN+=\"/bin/sh -c 'echo -n $kernel > /sys/bus/usb/drivers/ftdi_sio/unbind'\"\n";

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Whether the USB device (a sysfs name such as 1-1.2) is the platform.
bool IsPlatform(InstallerSystem& system, const std::string& device) {
    const std::string folder = std::string(UsbDevicesFolder) + "/" + device;
    const auto vendor = system.ReadAttribute(folder + "/idVendor");
    const auto product = system.ReadAttribute(folder + "/idProduct");
    // A device with either attribute unreadable does not count as the platform.
    return vendor && product && Lower(*vendor) == "0403" && Lower(*product) == "f358";
}

std::string CommandLine(const std::string& program, const std::vector<std::string>& arguments) {
    std::string line = program;
    for (const std::string& argument : arguments)
        line += " " + argument;
    return line;
}

// Runs udevadm with the arguments; false (the error printed) when it fails.
bool Udevadm(InstallerSystem& system, const std::string& udevadm,
             const std::vector<std::string>& arguments) {
    const InstallerSystem::RunResult result = system.Run(udevadm, arguments);
    if (result.ran && result.exitCode == 0)
        return true;
    const std::string line = CommandLine(udevadm, arguments);
    system.PrintError(result.ran ? line + " failed with exit code " +
                                       std::to_string(result.exitCode) + "\n"
                                 : line + ": " + result.error + "\n");
    return false;
}

// Unbinds ftdi_sio from every interface of a plugged platform; false (the error printed) when
// the kernel refuses.
bool UnbindSerialDriver(InstallerSystem& system) {
    const std::string driver = FtdiDriverFolder;
    // The list is complete before the first unbind, so entries leaving the folder do not disturb
    // the loop. An empty list counts as success: nothing is bound.
    for (const std::string& entry : system.ListFolder(driver)) {
        // Interfaces are named <device>:<configuration>.<interface>.
        const size_t colon = entry.find(':');
        // Skips the folder's other entries, such as bind and unbind. In 1-1.2:1.0 the colon is at
        // 5, which leaves the device 1-1.2.
        if (colon == std::string::npos || colon == 0)
            continue;
        if (!IsPlatform(system, entry.substr(0, colon)))
            continue;
        const std::string error = system.WriteAttribute(driver + "/unbind", entry);
        if (!error.empty()) {
            system.PrintError("Cannot unbind ftdi_sio from " + entry + ": " + error + "\n");
            return false;
        }
    }
    return true;
}

} // namespace

int Run(InstallerSystem& system) {
    if (!system.EffectiveUserIsRoot()) {
        system.Print(FailedText);
        system.Print(PressKeyText);
        system.ReadCharacter();
        return NoRights;
    }
    system.Print(InProgressText);
    const std::string error = system.WriteFileAtomically(RulePath, UdevRule, RuleMode);
    if (!error.empty()) {
        system.PrintError(std::string("Cannot write ") + RulePath + ": " + error + "\n");
        return SystemRefused;
    }
    const auto udevadm = std::find_if(std::begin(UdevadmPaths), std::end(UdevadmPaths),
                                      [&](const char* path) { return system.IsExecutable(path); });
    if (udevadm != std::end(UdevadmPaths)) {
        // The order matters: a trigger before the reload could apply the old rules, and settle
        // waits until udev has handled the triggered events.
        if (!Udevadm(system, *udevadm, {"control", "--reload-rules"}) ||
            !Udevadm(system, *udevadm,
                     {"trigger", "--action=add", "--subsystem-match=usb",
                      "--attr-match=idVendor=0403", "--attr-match=idProduct=f358"}) ||
            !Udevadm(system, *udevadm, {"settle"}))
            return SystemRefused;
    }
    // The trigger replays add, not bind, so the rule's own unbinding does not run for a platform
    // already plugged in; it is done here.
    return UnbindSerialDriver(system) ? Installed : SystemRefused;
}

} // namespace installer
