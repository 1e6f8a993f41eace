/*
 * Turns an environment variable into a link, either to the hardware or to one simulated platform
 * shared by the process. ConnectedSimulatedPlatform goes the other way, from the existing
 * connection to the platform behind its link.
 */
#include "platform/LinkFactory.h"

#include "classlib/Exception.h"
#include "classlib/Paths.h"
#include "platform/PlatformConnection.h"
#include "simulator/SimulatedLink.h"
#include "simulator/SimulatedPlatform.h"
#include "usb/ftdi/FtdiLink.h"

#include <cstdlib>
#include <mutex>
#include <string>

LinkBackend ChosenLinkBackend() {
    const char* value = std::getenv("PEXIL_DEVICE");
    const std::string device = value ? value : "";
    // The comparison is case-sensitive: "FTDI" ends in the exception below.
    if (device.empty() || device == "ftdi")
        return LinkBackend::Ftdi;
    if (device == "simulator")
        return LinkBackend::Simulator;
    throw classlib::Exception("Unknown PEXIL_DEVICE \"" + device +
                              "\": use \"ftdi\" or \"simulator\".");
}

std::unique_ptr<usb::Link> CreateLink() {
    if (ChosenLinkBackend() == LinkBackend::Simulator)
        return std::make_unique<simulator::SimulatedLink>(ProcessSimulatedPlatform());
    return std::make_unique<usb::FtdiLink>();
}

std::filesystem::path SimulatedPlatformRecordFile() {
    return classlib::ConfigFolder() / "SimulatedPlatform.bin";
}

std::shared_ptr<simulator::SimulatedPlatform> ProcessSimulatedPlatform() {
    static std::mutex mutex;
    static std::shared_ptr<simulator::SimulatedPlatform> platform;
    // Covers both the test and the creation, so two first callers cannot build two platforms. The
    // static pointer keeps the platform alive when its links are gone.
    std::lock_guard lock(mutex);
    if (!platform) {
        simulator::SimulatedPlatform::Options options;
        options.recordFile = SimulatedPlatformRecordFile();
        platform = std::make_shared<simulator::SimulatedPlatform>(options);
    }
    return platform;
}

simulator::SimulatedPlatform* ConnectedSimulatedPlatform() {
    if (!PlatformConnectionExists())
        return nullptr;
    // Checked for existence above because PlatformConnection throws without one. The pointer cast
    // gives null for another kind of link, and the result does not own the platform.
    auto* link = dynamic_cast<simulator::SimulatedLink*>(&PlatformConnection().GetLink());
    return link ? &link->Platform() : nullptr;
}
