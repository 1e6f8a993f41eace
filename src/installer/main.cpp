// The driver installer: installs the platform's udev rule. Run through pkexec by the program.

#include "installer/Installer.h"
#include "installer/PosixSystem.h"

int main() {
    installer::PosixSystem system;
    return installer::Run(system);
}
