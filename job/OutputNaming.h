#pragma once

#include <string>
#include <string_view>
#include <vector>

// Where one converted picture is written and the format word its encoder is
// found by ("image/" + formatName).
struct OutputName {
    std::string outputPath;
    std::string formatName;
};

// What the outputs of a batch are made as.
struct OutputType {
    std::string word;        // jpg, gif, png, bmp or tiff: the outputs' extension and format
    bool unchanged = false;  // each output keeps its picture's file name and format instead
};

// The type the window stores in its record: its interface language's text
// entry 1 ("Unchanged") keeps each picture's type, any other text is the
// type's word.
OutputType storedOutputType(std::string_view stored);

// The source's file name inside a "converted" folder beside the source. A
// relative source is taken against the current directory (symlinks are not
// resolved). An unchanged type keeps the file name and takes the format from
// its extension; any other type's word replaces the text after the file
// name's last dot, or is appended as the extension when the name has none
// (a leading dot starts one: ".jpg" is a jpeg picture whose png output is
// ".png").
// formatName is lower-cased (ASCII letters only) with "jpg" given as "jpeg"
// and "tif" as "tiff".
// Touches no file.
OutputName makeOutputPath(std::string_view sourcePath, const OutputType& type);

// The folder an output path lies in, that is its "converted" folder.
std::string outputFolderOf(std::string_view outputPath);

// Where each picture of one batch goes, in the batch's order.
struct PlannedOutput {
    OutputName name;
    bool renamed = false;   // an earlier picture of the batch had the name first
};

// makeOutputPath for every picture, except that no two pictures share an
// output: a name an earlier picture took (ignoring ASCII case, since the
// folder may live on a file system that does) becomes "name (2).ext", or
// the next number that no picture of the batch takes by its own name.
std::vector<PlannedOutput> planOutputNames(const std::vector<std::string>& pictures, const OutputType& type);
