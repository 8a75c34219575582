#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <string>

// The file inside an output folder whose advisory lock (flock) a batch holds
// while it writes there, so that two batches never write into one folder at
// once. Any other program may take it the same way.
inline constexpr char batchLockName[] = ".lumo.lock";

// One batch's hold on its output folder, from before its first write until
// it goes; then the lock is released and its file removed.
struct BatchFolder {
    std::string path;
    int lockDescriptor = -1;   // -1: no lock, since no file can be made in the folder

    BatchFolder() = default;
    BatchFolder(BatchFolder&& other) noexcept;
    BatchFolder& operator=(BatchFolder&&) = delete;
    ~BatchFolder();
};

// What a batch does while another one holds the folder.
struct FolderWait {
    std::function<void()> announce;      // once, as the wait begins
    std::function<bool()> keepWaiting;   // asked before the wait and then every tenth of a second
};

// Takes the folder for one batch, waiting while another batch holds it,
// then removes the temporary files that stopped batches left there.
// Nothing when the batch gave up waiting.
std::optional<BatchFolder> claimBatchFolder(const std::string& folder, const FolderWait& wait);

// Puts the folder's entries (the batch's renames) on the disk, so that no
// output reported as written can be missing after a power cut. Empty on
// success, else why not.
QString syncBatchFolder(const BatchFolder& folder);
