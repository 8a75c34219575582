#include "settings/SharedSettings.h"

#include <mutex>

namespace {

std::mutex& sharedMutex()
{
    static std::mutex mutex;
    return mutex;
}

Settings& sharedSettings()
{
    static Settings settings{};  // all zero before anything runs
    return settings;
}

FontState& sharedFontState()
{
    static FontState state;
    return state;
}

} // namespace

Settings settingsSnapshot()
{
    std::lock_guard lock(sharedMutex());
    return sharedSettings();
}

void updateSettings(const std::function<void(Settings&)>& edit)
{
    std::lock_guard lock(sharedMutex());
    edit(sharedSettings());
}

FontState fontStateSnapshot()
{
    std::lock_guard lock(sharedMutex());
    return sharedFontState();
}

void updateFontState(const std::function<void(FontState&)>& edit)
{
    std::lock_guard lock(sharedMutex());
    edit(sharedFontState());
}
