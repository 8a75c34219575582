#pragma once

#include <string>

// The program's working folder, where Demo.jpg and settings.dat live.
std::string currentDirectoryText();
