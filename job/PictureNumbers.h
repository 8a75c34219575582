#pragma once

#include <string>
#include <vector>

// The number a picture's {counter} shows: its position, from 1, among the
// pictures of its own folder in the order the folder is listed for a batch
// (every picture of the folder, before any limit). So the window, lumo-batch
// on a folder, a run with --limit and a list of pictures spread over several
// runs all number one picture alike; a picture chosen alone keeps its number
// in its folder. 0 (no number) for a picture its folder's listing does not
// hold, such as a file of another extension chosen alone. Each folder is
// listed once.
std::vector<int> pictureNumbers(const std::vector<std::string>& pictures);
