/*
 * Picks the USB back-end from the environment and builds links for it. Every simulator link made
 * here is handed the same platform object, so the platform's state outlives a single link.
 */
#include "simulator/LinkFactory.h"

#include "classlib/Exception.h"
#include "simulator/SimulatedLink.h"
#include "usb/FtdiLink.h"

#include <cstdlib>
#include <mutex>
#include <string>

namespace simulator {

Backend ChosenBackend() {
    const char* value = std::getenv("PEXIL_DEVICE");
    const std::string device = value ? value : "";
    if (device.empty() || device == "ftdi")
        return Backend::Ftdi;
    if (device == "simulator")
        return Backend::Simulator;
    throw classlib::Exception("Unknown PEXIL_DEVICE \"" + device +
                              "\": use \"ftdi\" or \"simulator\".");
}

std::unique_ptr<usb::Link> CreateLink() {
    if (ChosenBackend() == Backend::Simulator)
        return std::make_unique<SimulatedLink>(ProcessPlatform());
    return std::make_unique<usb::FtdiLink>();
}

std::filesystem::path RecordFile() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path folder;
    // An empty XDG_CONFIG_HOME counts as unset; used as it is, it would make the path relative to
    // the working directory.
    if (config && *config) {
        folder = config;
    } else {
        const char* home = std::getenv("HOME");
        folder = std::filesystem::path(home ? home : ".") / ".config";
    }
    return folder / "Pexil" / "SimulatedPlatform.bin";
}

std::shared_ptr<SimulatedPlatform> ProcessPlatform() {
    static std::mutex mutex;
    static std::shared_ptr<SimulatedPlatform> platform;
    std::lock_guard lock(mutex);
    // Checked under the lock, so two threads making their first call cannot create two platforms.
    // RecordFile() is asked only here, so later environment changes do not move the file.
    if (!platform) {
        SimulatedPlatform::Options options;
        options.recordFile = RecordFile();
        platform = std::make_shared<SimulatedPlatform>(options);
    }
    return platform;
}

} // namespace simulator
