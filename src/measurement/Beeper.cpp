/*
 * Hands out the beeper for new threads, with one mutex guarding the replacement.
 */
#include "measurement/Beeper.h"

#include "measurement/SineToneBeeper.h"

#include <mutex>

namespace {

std::mutex defaultMutex;
std::shared_ptr<Beeper> replacement;

} // namespace

std::shared_ptr<Beeper> Beeper::Default() {
    std::lock_guard lock(defaultMutex);
    if (replacement)
        return replacement;
    // Each call makes a new one, whereas a replacement is shared.
    return std::make_shared<SineToneBeeper>();
}

void Beeper::SetDefault(std::shared_ptr<Beeper> beeper) {
    std::lock_guard lock(defaultMutex);
    replacement = std::move(beeper);
}
