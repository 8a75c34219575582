/*
 * Holds one process-wide Settings, Options and FontState, each a function-local static, all
 * guarded by the same mutex. Readers get a copy taken under the lock. Writers pass a callback that
 * edits the original in place while the lock is held.
 */
#include "settings/SharedSettings.h"

#include <mutex>

namespace {

// A function-local static is created on first use, and that creation is thread-safe in C++, so the
// mutex exists before any caller can lock it.
std::mutex& sharedMutex()
{
    static std::mutex mutex;
    return mutex;
}

Settings& sharedSettings()
{
    // The record stays all zero, refreshPending included, until something stores into it.
    static Settings settings{};  // all zero before anything runs
    return settings;
}

Options& sharedOptions()
{
    static Options options;
    return options;
}

FontState& sharedFontState()
{
    static FontState state;
    return state;
}

template <typename Shared>
Shared lockedCopy(const Shared& shared)
{
    std::lock_guard lock(sharedMutex());
    return shared;
}

template <typename Shared>
void lockedEdit(Shared& shared, const std::function<void(Shared&)>& edit)
{
    std::lock_guard lock(sharedMutex());
    // The lock is held while edit runs. std::mutex is not recursive, so edit must not call any
    // snapshot or update function here: all of them take this same mutex.
    edit(shared);
}

} // namespace

Settings settingsSnapshot()
{
    return lockedCopy(sharedSettings());
}

void updateSettings(const std::function<void(Settings&)>& edit)
{
    lockedEdit(sharedSettings(), edit);
}

Options optionsSnapshot()
{
    return lockedCopy(sharedOptions());
}

void updateOptions(const std::function<void(Options&)>& edit)
{
    lockedEdit(sharedOptions(), edit);
}

FontState fontStateSnapshot()
{
    return lockedCopy(sharedFontState());
}

void updateFontState(const std::function<void(FontState&)>& edit)
{
    lockedEdit(sharedFontState(), edit);
}
