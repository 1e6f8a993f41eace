#pragma once

#include "simulator/SimulatedPlatform.h"
#include "usb/Link.h"

#include <filesystem>
#include <memory>

namespace simulator {

// The choice of link back-end, made above both so that src/usb knows nothing of the simulator.
// PEXIL_DEVICE unset, empty or "ftdi": the real plate through libftdi1; "simulator": the
// process-wide simulated platform.
enum class Backend { Ftdi, Simulator };

// The back-end PEXIL_DEVICE asks for; throws classlib::Exception for any other value.
Backend ChosenBackend();

// A new, closed link of the chosen back-end, for the process-wide platform connection.
std::unique_ptr<usb::Link> CreateLink();

// The simulated platform of this process (the one CreateLink's simulator links talk to, and
// the one the "Simulated platform" tool window drives), created at first use: four sensors,
// real-time speed, its memory kept in RecordFile().
std::shared_ptr<SimulatedPlatform> ProcessPlatform();

// $XDG_CONFIG_HOME/Pexil/SimulatedPlatform.bin ($HOME/.config when XDG_CONFIG_HOME is unset).
std::filesystem::path RecordFile();

} // namespace simulator
