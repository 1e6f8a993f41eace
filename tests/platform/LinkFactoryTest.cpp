/*
 * Checks how the PEXIL_DEVICE environment variable selects the link back end, and where the
 * simulated platform shared by the process keeps its record. The fixture changes the real
 * environment, so it saves the variable before each test and restores it afterwards.
 */
#include "platform/LinkFactory.h"

#include "classlib/Exception.h"
#include "simulator/SimulatedLink.h"
#include "usb/ftdi/FtdiLink.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using Backend = LinkBackend;

class LinkFactoryTest : public testing::Test {
protected:
    ~LinkFactoryTest() override {
        if (saved_)
            setenv("PEXIL_DEVICE", saved_->c_str(), 1);
        else
            unsetenv("PEXIL_DEVICE");
    }
    // A null value removes the variable, whereas "" leaves it set but empty; the factory treats
    // both as the FTDI default.
    void Choose(const char* value) {
        if (value)
            setenv("PEXIL_DEVICE", value, 1);
        else
            unsetenv("PEXIL_DEVICE");
    }

private:
    // The value is copied into a string because the pointer from getenv may become invalid once
    // setenv changes the variable.
    std::optional<std::string> saved_ =
        std::getenv("PEXIL_DEVICE") ? std::optional<std::string>(std::getenv("PEXIL_DEVICE"))
                                    : std::nullopt;
};

TEST_F(LinkFactoryTest, PexilDevicePicksTheBackEnd) {
    Choose(nullptr);
    EXPECT_EQ(ChosenLinkBackend(), Backend::Ftdi);
    EXPECT_NE(dynamic_cast<usb::FtdiLink*>(CreateLink().get()), nullptr);
    Choose("");
    EXPECT_EQ(ChosenLinkBackend(), Backend::Ftdi);
    Choose("ftdi");
    EXPECT_EQ(ChosenLinkBackend(), Backend::Ftdi);
    Choose("simulator");
    EXPECT_EQ(ChosenLinkBackend(), Backend::Simulator);
    auto link = CreateLink();
    auto* simulated = dynamic_cast<simulator::SimulatedLink*>(link.get());
    ASSERT_NE(simulated, nullptr);
    // A simulator link attaches to the shared platform rather than making one of its own.
    EXPECT_EQ(&simulated->Platform(), ProcessSimulatedPlatform().get());
    Choose("hardware");
    EXPECT_THROW(ChosenLinkBackend(), classlib::Exception);
}

TEST_F(LinkFactoryTest, ProcessPlatformKeepsItsRecordInTheConfigurationFolder) {
    // The shared test main points XDG_CONFIG_HOME at a temporary folder.
    const std::filesystem::path file = SimulatedPlatformRecordFile();
    EXPECT_EQ(file, std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "Pexil" /
                        "SimulatedPlatform.bin");
    auto platform = ProcessSimulatedPlatform();
    // A second request returns the same object.
    EXPECT_EQ(platform, ProcessSimulatedPlatform());
    EXPECT_EQ(std::filesystem::file_size(file), 256u);
    EXPECT_EQ(platform->SpeedFactor(), 1.0);
}

} // namespace
