#pragma once

#include "usb/Link.h"

#include <filesystem>
#include <memory>

namespace simulator {
class SimulatedPlatform;
}

// The choice of the link's back-end, made here, above both, so that neither src/usb nor
// src/simulator knows of the other. PEXIL_DEVICE unset, empty or "ftdi": the real plate through
// libftdi1; "simulator": the process-wide simulated platform.
enum class LinkBackend { Ftdi, Simulator };

// The back-end PEXIL_DEVICE asks for; throws classlib::Exception for any other value.
LinkBackend ChosenLinkBackend();

// A new, closed link of the chosen back-end, for the process-wide platform connection.
std::unique_ptr<usb::Link> CreateLink();

// The simulated platform of this process (the one CreateLink's simulator links talk to, and
// the one the "Simulated platform" tool window drives), created at first use: four sensors,
// real-time speed, its memory kept in SimulatedPlatformRecordFile().
std::shared_ptr<simulator::SimulatedPlatform> ProcessSimulatedPlatform();

// The simulated platform behind the process-wide connection, for what the wire cannot show it
// (the program's course); null when the connection runs on another back-end or none exists.
simulator::SimulatedPlatform* ConnectedSimulatedPlatform();

// SimulatedPlatform.bin in the program's configuration folder (classlib::ConfigFolder).
std::filesystem::path SimulatedPlatformRecordFile();
