// Prints the driver installer that the program's own lookup finds from this executable's folder
// (beside it, else ../libexec/pexil/), or the lookup's error. The installed-tree test puts a copy
// of it beside the installed program, so that the lookup runs from the program's folder.

#include "classlib/Exception.h"
#include "platform/CKyvPlatformCtrl.h"

#include <filesystem>
#include <iostream>

int main() {
    try {
        std::filesystem::path installer;
        CKyvPlatformCtrl().ExtractDriverFiles(installer);
        std::cout << installer.lexically_normal().string() << "\n";
        return 0;
    } catch (const classlib::Exception& e) {
        std::cout << e.what() << "\n";
        return 1;
    }
}
