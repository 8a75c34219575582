#pragma once

#include <string>

// The temporary files a save writes before renaming them into place. Each
// name tells who made it, ".lumo-<process id>-<random>@<host>.tmp", so that
// one a stopped process left behind (kill -9, a power cut) can be told from
// one a running save still writes.

struct TemporaryFile {
    std::string name;      // inside the folder it was made in
    int descriptor = -1;   // open for writing and reading back; -1 when it could not be made
    int error = 0;         // why not
};

// A new, empty file in the open folder, under a name no other save uses;
// its permissions are those of any new file (the umask applies).
TemporaryFile createTemporaryIn(int folderDescriptor);

// Removes from folder the temporary files whose maker is gone: made on this
// host by a process that no longer runs. Those of a running process, of
// another host or of unknown origin are left alone.
void removeAbandonedTemporaries(const std::string& folder);
