// Files read and written from outside the game: scenario and save files.
// Only regular files are read (a FIFO would block, a device never end), up
// to a size; only regular files, or new ones, are replaced.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sim::files {

// Reads the whole file into text. Gives "" when it did, else why not, to
// follow "PATH: " ("it is a folder", "it is not a regular file", ...).
std::string readRegular(const std::string& path, std::size_t maxBytes, std::string& text);

// Writes text into a file beside the target, then renames it over the target,
// so a failed write leaves no half file. Refused when the target exists and
// is not a regular file (a FIFO, a device, a folder, a link). Gives "" or why not.
std::string writeRegular(const std::string& path, std::string_view text);

}  // namespace sim::files
