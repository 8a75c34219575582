/*
 * Makes temporary files whose names carry the maker's process id, a random part and the host, and
 * later removes those whose maker is gone. temporaryName builds ".lumo-<pid>-<random>@<host>.tmp",
 * and makerOnThisHost reads that name back. removeAbandonedTemporaries lists a folder and unlinks
 * the regular files made on this host by a process that no longer exists. hostPart is computed
 * once, so writer and reader compare the same text.
 */
#include "imaging/TemporaryFiles.h"

#include <QRandomGenerator>
#include <QString>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string_view>

namespace {

constexpr std::string_view prefix = ".lumo-";
constexpr std::string_view suffix = ".tmp";

// The host name as it can stand in a file name; the same text every time.
const std::string& hostPart()
{
    static const std::string host = [] {
        char buffer[256] = {};
        // Passing one byte less than the buffer, which starts zeroed, keeps a terminating zero
        // even if the name is cut.
        if (::gethostname(buffer, sizeof buffer - 1) != 0)
            return std::string("unknown");
        std::string name(buffer);
        for (char& c : name) {
            // Anything else, such as '/' or '@', becomes '_'. The host therefore holds no '@', and
            // the parser's first '@' is the separator.
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                || c == '.' || c == '-' || c == '_';
            if (!plain)
                c = '_';
        }
        return name.empty() ? std::string("unknown") : name;
    }();
    return host;
}

std::string temporaryName()
{
    // A 64-bit number in base 36 is up to 13 characters of 0-9 and a-z.
    const QString random = QString::number(QRandomGenerator::global()->generate64(), 36);
    return std::string(prefix) + std::to_string(::getpid()) + '-' + random.toStdString() + '@' + hostPart()
        + std::string(suffix);
}

// The process that made a temporary file of this host, or 0 when the name
// is no such file's.
pid_t makerOnThisHost(std::string_view name)
{
    if (!name.starts_with(prefix) || !name.ends_with(suffix))
        return 0;
    // What remains is "<pid>-<random>@<host>".
    name = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    const auto at = name.find('@');
    if (at == std::string_view::npos || name.substr(at + 1) != hostPart())
        return 0;
    pid_t maker = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + at, maker);
    // The digits must end exactly at a '-'. A sign parsed as "-5", or a zero, is rejected by maker
    // <= 0.
    if (error != std::errc() || end == name.data() + at || *end != '-' || maker <= 0)
        return 0;
    return maker;
}

bool processIsGone(pid_t process)
{
    // Signal 0 only checks whether the process exists. Only ESRCH counts as gone; EPERM means it
    // exists under another user.
    return ::kill(process, 0) != 0 && errno == ESRCH;
}

} // namespace

TemporaryFile createTemporaryIn(int folderDescriptor)
{
    TemporaryFile file;
    // Only EEXIST, a name clash, leads to another name, for up to 100 tries. Any other error stops
    // at once, with descriptor -1 and error holding errno.
    for (int attempt = 0; attempt < 100; ++attempt) {
        file.name = temporaryName();
        file.descriptor = ::openat(folderDescriptor, file.name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file.descriptor >= 0)
            return file;
        file.error = errno;
        if (file.error != EEXIST)
            break;
    }
    return file;
}

void removeAbandonedTemporaries(const std::string& folder)
{
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr)
        return;
    const int folderDescriptor = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        const pid_t maker = makerOnThisHost(entry->d_name);
        struct stat info {};
        // With AT_SYMLINK_NOFOLLOW a symlink is seen as itself, not as a regular file, so only
        // regular files are unlinked.
        if (maker != 0 && processIsGone(maker)
            && ::fstatat(folderDescriptor, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
            ::unlinkat(folderDescriptor, entry->d_name, 0);
    }
    ::closedir(listing);
}
