#pragma once

#include <string>

// The folder a path names its last part in: "." for a bare name, "/" for one at the root.
inline std::string folderOfPath(const std::string& path)
{
    const auto separator = path.rfind('/');
    if (separator == std::string::npos)
        return ".";
    return separator == 0 ? std::string("/") : path.substr(0, separator);
}

// The last part of a path.
inline std::string nameOfPath(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}
