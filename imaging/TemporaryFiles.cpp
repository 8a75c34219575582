#include "imaging/TemporaryFiles.h"

#include <QRandomGenerator>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace {

constexpr std::string_view prefix = ".lumo-";
constexpr std::string_view suffix = ".tmp";

// The host name as it can stand in a file name; the same text every time.
const std::string& hostPart()
{
    static const std::string host = [] {
        char buffer[256] = {};
        if (::gethostname(buffer, sizeof buffer - 1) != 0)
            return std::string("unknown");
        std::string name(buffer);
        for (char& c : name) {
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
    const QString random = QString::number(QRandomGenerator::global()->generate64(), 36);
    return std::string(prefix) + std::to_string(::getpid()) + '-' + random.toStdString() + '@' + hostPart()
        + std::string(suffix);
}

} // namespace

TemporaryFile createTemporaryIn(int folderDescriptor)
{
    TemporaryFile file;
    for (int attempt = 0; attempt < 100; ++attempt) {
        file.name = temporaryName();
        file.descriptor = ::openat(folderDescriptor, file.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file.descriptor >= 0)
            return file;
        file.error = errno;
        if (file.error != EEXIST)
            break;
    }
    return file;
}
