#include "job/PictureList.h"

#include "settings/UiText.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <mutex>

namespace {

std::mutex pictureListMutex;
std::vector<std::string> pictureList;

char asciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// Letters folded to capitals, as the file systems the extension search was
// first written for order names; every other byte stays as it is.
std::string foldedName(std::string_view name)
{
    std::string folded(name);
    std::transform(folded.begin(), folded.end(), folded.begin(), asciiUpper);
    return folded;
}

// The extension in capitals, TIFF's short spelling as the long one, so that
// ".tif" pictures take the place of ".tiff" ones in the list.
std::string searchedExtension(std::string_view extension)
{
    const std::string folded = foldedName(extension);
    return folded == "TIF" ? std::string("TIFF") : folded;
}

// The position of the name's extension in pictureExtensions, or -1.
int extensionIndex(std::string_view name)
{
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return -1;
    const std::string extension = searchedExtension(name.substr(dot + 1));
    for (std::size_t index = 0; index < pictureExtensions.size(); ++index) {
        if (extension == foldedName(pictureExtensions[index]))
            return int(index);
    }
    return -1;
}

struct FoundName {
    std::string folded;
    std::string name;
    bool operator<(const FoundName& other) const
    {
        // std::string compares bytes as unsigned, so the order is the same everywhere.
        return folded != other.folded ? folded < other.folded : name < other.name;
    }
};

using FoundByExtension = std::array<std::vector<FoundName>, pictureExtensions.size()>;

FoundByExtension matchingNames(const std::string& folder)
{
    FoundByExtension found;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return found;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        const int index = extensionIndex(name);
        if (index >= 0)
            found[index].push_back({foldedName(name), std::string(name)});
    }
    closedir(dir);
    return found;
}

// Folders and paths that cannot be examined are searched as folders.
bool isSingleFile(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

void report(const StatusSink& status, const QString& text)
{
    if (status)
        status(text);
}

QString searchingText(const std::string& path)
{
    return uiText(textSearchingFolder) + u' ' + QString::fromUtf8(path.data(), qsizetype(path.size()));
}

QString countText(std::size_t count)
{
    return QString::number(count) + u' ' + uiText(textPicturesToConvert);
}

} // namespace

std::string pictureInFolder(std::string_view folder, std::string_view name)
{
    std::string path(folder);
    if (!path.ends_with('/'))
        path += '/';
    path += name;
    return path;
}

std::vector<std::string> folderPictures(const std::string& folder)
{
    std::vector<std::string> pictures;
    for (auto& names : matchingNames(folder)) {
        std::sort(names.begin(), names.end());
        for (const FoundName& found : names)
            pictures.push_back(pictureInFolder(folder, found.name));
    }
    return pictures;
}

std::vector<std::string> listPictures(std::string_view sourcePath, const StatusSink& status)
{
    const std::string path(sourcePath);
    std::vector<std::string> pictures;
    if (isSingleFile(path)) {
        pictures.push_back(path);
    } else {
        report(status, searchingText(path));
        pictures = folderPictures(path);
        if (pictures.size() > std::size_t(pictureListCapacity))
            pictures.resize(pictureListCapacity);
    }
    report(status, countText(pictures.size()));
    return pictures;
}

void buildPictureList(std::string_view sourcePath, const StatusSink& status)
{
    std::vector<std::string> pictures = listPictures(sourcePath, status);
    const std::lock_guard lock(pictureListMutex);
    pictureList.swap(pictures);
}

std::vector<std::string> pictureListSnapshot()
{
    const std::lock_guard lock(pictureListMutex);
    return pictureList;
}

int pictureCount()
{
    const std::lock_guard lock(pictureListMutex);
    return int(pictureList.size());
}
