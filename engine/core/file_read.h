#pragma once
// Reading a whole file with a size limit, for the loaders of data that may come from anywhere.

#include <cstddef>
#include <string>

namespace engine {

enum class FileRead { Ok, CannotOpen, CannotRead, TooLarge };

// Reads path into text in pieces, stopping once it passes maxBytes, so a huge or endless file
// cannot take the memory. A failed open or read leaves its errno in error.
FileRead ReadFileBounded(const std::string& path, size_t maxBytes, std::string& text, int& error);

}  // namespace engine
