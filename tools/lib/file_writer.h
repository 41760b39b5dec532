// Whole-file output for the data writers: a file appears complete or not at all.
#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

namespace tools {

// Writes size bytes to path through a temporary file renamed into place. False, with a message
// naming the file on standard error, on failure.
bool writeFile(const std::string& path, const void* data, size_t size);

// The installation's "data" folder, made when missing. False, with a message, when it cannot be.
bool makeDataFolder(const std::string& folder, std::filesystem::path& data);

}  // namespace tools
