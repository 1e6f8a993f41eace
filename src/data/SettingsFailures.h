#pragma once

// While one lives, the settings tell the user of no failed load or save: the caller tells of it
// in its own words. User-interface thread only, as the settings are.
class SettingsFailuresToldByCaller {
public:
    SettingsFailuresToldByCaller();
    ~SettingsFailuresToldByCaller();
    SettingsFailuresToldByCaller(const SettingsFailuresToldByCaller&) = delete;
    SettingsFailuresToldByCaller& operator=(const SettingsFailuresToldByCaller&) = delete;
};
