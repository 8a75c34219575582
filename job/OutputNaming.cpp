#include "job/OutputNaming.h"

#include "settings/UiText.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

namespace {

std::string absolutePath(std::string_view path)
{
    if (path.starts_with('/'))
        return std::string(path);
    // Without a readable current directory "." still names it, and the path keeps a folder part.
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    return (error ? std::string(".") : current.native()) + '/' + std::string(path);
}

// Where the extension of a file name starts (just past its last dot), or
// npos. A leading dot counts too: ".jpg" is a JPEG picture, as the folder
// search lists it.
std::size_t extensionStart(std::string_view fileName)
{
    const auto dot = fileName.rfind('.');
    return dot == std::string_view::npos ? std::string_view::npos : dot + 1;
}

std::string extensionOf(std::string_view fileName)
{
    const auto start = extensionStart(fileName);
    return start == std::string_view::npos ? std::string() : std::string(fileName.substr(start));
}

std::string withExtension(std::string_view fileName, std::string_view extension)
{
    const auto start = extensionStart(fileName);
    if (start == std::string_view::npos)
        return std::string(fileName) + '.' + std::string(extension);
    return std::string(fileName.substr(0, start)) + std::string(extension);
}

std::string asciiLower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return text;
}

// Encoders are looked up by MIME subtype, which is lower case and spells
// JPEG and TIFF in full.
std::string formatWord(const std::string& word)
{
    const std::string lower = asciiLower(word);
    if (lower == "jpg")
        return "jpeg";
    if (lower == "tif")
        return "tiff";
    return lower;
}

// "a.png" as "a (2).png"; a name without an extension gets the number at its end.
std::string numberedPath(const std::string& path, int number)
{
    const auto nameStart = path.rfind('/') + 1;
    const auto extension = extensionStart(std::string_view(path).substr(nameStart));
    const std::string suffix = " (" + std::to_string(number) + ")";
    if (extension == std::string_view::npos)
        return path + suffix;
    const auto dot = nameStart + extension - 1;
    return path.substr(0, dot) + suffix + path.substr(dot);
}

// The first numbered form of path that is neither taken nor any picture's own name.
std::string freeNumberedPath(const std::string& path, const std::set<std::string>& ownNames,
                             const std::set<std::string>& taken)
{
    for (int number = 2;; ++number) {
        std::string candidate = numberedPath(path, number);
        const std::string folded = asciiLower(candidate);
        if (!ownNames.contains(folded) && !taken.contains(folded))
            return candidate;
    }
}

} // namespace

OutputType storedOutputType(std::string_view stored)
{
    return {std::string(stored), stored == lookupText(textUnchanged)};
}

OutputName makeOutputPath(std::string_view sourcePath, const OutputType& type)
{
    const std::string fullPath = absolutePath(sourcePath);
    const auto separator = fullPath.rfind('/');
    const std::string_view folder = std::string_view(fullPath).substr(0, separator);
    const std::string_view fileName = std::string_view(fullPath).substr(separator + 1);

    const std::string outputName = type.unchanged ? std::string(fileName) : withExtension(fileName, type.word);
    return {std::string(folder) + "/converted/" + outputName,
            formatWord(type.unchanged ? extensionOf(fileName) : type.word)};
}

std::string outputFolderOf(std::string_view outputPath)
{
    const auto separator = outputPath.rfind('/');
    return std::string(outputPath.substr(0, separator == std::string_view::npos ? 0 : separator));
}

std::vector<PlannedOutput> planOutputNames(const std::vector<std::string>& pictures, const OutputType& type)
{
    std::vector<PlannedOutput> plan;
    std::set<std::string> ownNames;
    for (const std::string& picture : pictures) {
        plan.push_back({makeOutputPath(picture, type)});
        ownNames.insert(asciiLower(plan.back().name.outputPath));
    }
    std::set<std::string> taken;
    for (PlannedOutput& output : plan) {
        std::string& path = output.name.outputPath;
        if (taken.insert(asciiLower(path)).second)
            continue;
        path = freeNumberedPath(path, ownNames, taken);
        taken.insert(asciiLower(path));
        output.renamed = true;
    }
    return plan;
}
