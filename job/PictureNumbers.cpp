/*
 * Gives each picture the position of its name in its own folder's full batch listing, or 0 when
 * that listing lacks it. The listing of each folder is turned into a name-to-number map once and
 * cached by folder path, so pictures sharing a folder reuse one listing.
 */
#include "job/PictureNumbers.h"

#include "imaging/PathParts.h"
#include "job/PictureList.h"

#include <map>

namespace {

using NumberByName = std::map<std::string, int>;

NumberByName numberFolder(const std::string& folder)
{
    NumberByName numbers;
    // Pre-incremented, so numbers start at 1: the third name folderPictures lists gets 3.
    int number = 0;
    for (const std::string& picture : folderPictures(folder))
        numbers.emplace(nameOfPath(picture), ++number);
    return numbers;
}

} // namespace

std::vector<int> pictureNumbers(const std::vector<std::string>& pictures)
{
    std::map<std::string, NumberByName> folders;
    std::vector<int> numbers;
    numbers.reserve(pictures.size());
    for (const std::string& picture : pictures) {
        const std::string folderPath = folderOfPath(picture);
        auto folder = folders.find(folderPath);
        if (folder == folders.end())
            folder = folders.emplace(folderPath, numberFolder(folderPath)).first;
        const auto found = folder->second.find(nameOfPath(picture));
        // A name not in its folder's map, such as a file of another extension, gets 0.
        numbers.push_back(found == folder->second.end() ? 0 : found->second);
    }
    return numbers;
}
