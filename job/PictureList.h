#pragma once

#include <QString>

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The most pictures one selection yields; further matches are ignored.
inline constexpr int pictureListCapacity = 100;

// Searched in this order; the order of this table is the order of the list.
inline constexpr std::array<std::string_view, 6> pictureExtensions{
    "jpg", "jpeg", "gif", "png", "bmp", "tiff"};

// Receives the status-line texts of a listing.
using StatusSink = std::function<void(const QString&)>;

// The pictures of one selection. A file (anything stat() reports as not a
// folder) is listed as it is, whatever its name. Otherwise, including a path
// that cannot be stat()ed, the folder's top level is searched: a name matches
// an extension when its text after the last dot equals it ignoring ASCII case
// (".tif" counts as "tiff", its names sorted among those of "tiff");
// all matches of one extension come before those of the next, each group in
// ascending order ignoring ASCII case (ties by raw bytes). Sub-folders and
// hidden files that match are listed too. At most pictureListCapacity entries,
// each the folder, one '/' and the name as raw bytes (a name that is not valid
// UTF-8 is kept, never dropped).
// Status texts in the current language: the search text with the path before
// a folder search, then the count text for either kind of selection.
std::vector<std::string> listPictures(std::string_view sourcePath, const StatusSink& status);

// The folder, one '/' unless it ends in one, and the name.
std::string pictureInFolder(std::string_view folder, std::string_view name);

// Every picture the folder search finds in folder, in the list's order,
// without the list's capacity: what the batch command converts.
std::vector<std::string> folderPictures(const std::string& folder);

// The process-wide list. A rebuild lists outside the lock and then swaps the
// new list in under a mutex, so readers never see a half-built list; readers
// take a whole copy under the same mutex and work on that copy, so a rebuild
// on another thread cannot change the pictures in hand.
void buildPictureList(std::string_view sourcePath, const StatusSink& status);
std::vector<std::string> pictureListSnapshot();
int pictureCount();
