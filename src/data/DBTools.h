#pragma once

#include <string>

// The database preferences of the settings: the country preferred for new persons and the
// choice of SI units, each with a process-wide cached copy that the person editor reads.
namespace DBTools {

// The cached copies. They follow the settings only when one of the functions below runs;
// the main window sets the SI flag to true when it is created.
extern std::string CachedPreferredCountry; // a stored country name; empty at start
extern bool CachedSIPreferred;

// The settings' "Country" (section "General"), also copied into the cache.
std::string ReadPreferredCountry();
// Sets the settings' "Country" and the cache. Does not save the settings file.
void SetPreferredCountry(const std::string& storedName);
// The settings' "SI Units", also copied into the cache.
bool SIPreferred();
// Sets the settings' "SI Units" and the cache. Does not save the settings file.
void SetSIPreferred(bool si);

} // namespace DBTools
