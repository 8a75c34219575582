#include "job/OutputNaming.h"

#include "settings/UiText.h"

#include <algorithm>
#include <filesystem>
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

// Where the extension of a file name starts (just past its dot), or npos. A
// dot as the first character marks a hidden file, not an extension.
std::size_t extensionStart(std::string_view fileName)
{
    const auto dot = fileName.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? std::string_view::npos : dot + 1;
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

// Encoders are looked up by MIME subtype, which is lower case and spells JPEG in full.
std::string formatWord(std::string word)
{
    std::transform(word.begin(), word.end(), word.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return word == "jpg" ? std::string("jpeg") : word;
}

} // namespace

OutputName makeOutputPath(std::string_view sourcePath, std::string_view outputType)
{
    const std::string fullPath = absolutePath(sourcePath);
    const auto separator = fullPath.rfind('/');
    const std::string_view folder = std::string_view(fullPath).substr(0, separator);
    const std::string_view fileName = std::string_view(fullPath).substr(separator + 1);

    const bool unchanged = outputType == lookupText(1);
    const std::string outputName = unchanged ? std::string(fileName) : withExtension(fileName, outputType);
    return {std::string(folder) + "/converted/" + outputName,
            formatWord(unchanged ? extensionOf(fileName) : std::string(outputType))};
}

std::string outputFolderOf(std::string_view outputPath)
{
    const auto separator = outputPath.rfind('/');
    return std::string(outputPath.substr(0, separator == std::string_view::npos ? 0 : separator));
}
