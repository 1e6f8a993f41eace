#pragma once

#include "installer/InstallerSystem.h"

namespace installer {

// What the installer writes and where.
constexpr const char* RulePath = "/etc/udev/rules.d/60-pexil-platform.rules";
constexpr unsigned RuleMode = 0644;
constexpr const char* FtdiDriverFolder = "/sys/bus/usb/drivers/ftdi_sio";
constexpr const char* UsbDevicesFolder = "/sys/bus/usb/devices";
// udevadm is only ever run from these places, never found through PATH.
constexpr const char* UdevadmPaths[] = {"/usr/bin/udevadm", "/bin/udevadm"};

// The platform's udev rule.
extern const char* const UdevRule;

// The console texts.
constexpr const char* InProgressText = "Driver installation in progress\n";
constexpr const char* FailedText =
    "Driver installation failed!\nPlease make sure you have administrative rights\n";
constexpr const char* PressKeyText = "Press any key to continue...\n";

// Exit codes.
constexpr int Installed = 0;
constexpr int NoRights = 1;
constexpr int SystemRefused = 2;

// The whole program: takes no arguments and reads no file of its own. Run by an effective
// root user it writes the udev rule, has udev reload its rules, apply them to a plugged
// platform and settle, and takes the kernel's serial driver off a plugged platform: 0. Without
// root: the failure texts, one character read, 1. A rule it cannot write, udevadm or an unbind
// failing: the system's error on standard error, 2. Without udevadm the rule applies once udev
// starts: 0.
int Run(InstallerSystem& system);

} // namespace installer
