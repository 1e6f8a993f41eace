/*
 * Passes two preferences through to the settings singleton and refreshes the cached copy on each
 * read and write, so code that reads the cache sees the value last passed through here.
 */
#include "data/DBTools.h"

#include "data/Settings.h"

namespace DBTools {

std::string CachedPreferredCountry;
bool CachedSIPreferred = false;

std::string ReadPreferredCountry() {
    CachedPreferredCountry = Settings::Instance().GetCountry();
    return CachedPreferredCountry;
}

void SetPreferredCountry(const std::string& storedName) {
    Settings::Instance().SetCountry(storedName);
    CachedPreferredCountry = storedName;
}

bool SIPreferred() {
    CachedSIPreferred = Settings::Instance().GetSIUnits();
    return CachedSIPreferred;
}

void SetSIPreferred(bool si) {
    Settings::Instance().SetSIUnits(si);
    CachedSIPreferred = si;
}

} // namespace DBTools
