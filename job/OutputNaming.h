#pragma once

#include <string>
#include <string_view>

// Where one converted picture is written and the format word its encoder is
// found by ("image/" + formatName).
struct OutputName {
    std::string outputPath;
    std::string formatName;
};

// The source's file name inside a "converted" folder beside the source. A
// relative source is taken against the current directory (symlinks are not
// resolved). outputType equal to text entry 1 of the current language keeps
// the file name and takes the format from its extension; any other type
// replaces the text after the file name's last dot, or is appended as the
// extension when the name has none (a leading dot does not start one).
// formatName is lower-cased (ASCII letters only) with "jpg" given as "jpeg".
// Touches no file.
OutputName makeOutputPath(std::string_view sourcePath, std::string_view outputType);

// The folder an output path lies in, that is its "converted" folder.
std::string outputFolderOf(std::string_view outputPath);
