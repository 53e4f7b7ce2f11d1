#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// An RGBA8 picture, rows from the top (as in a PNG file).
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  // Pixel at (x, y) counted from the top left; {r, g, b, a}.
  const std::uint8_t* At(int x, int y) const {
    return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
                 4];
  }
};

// Writes a PNG (through a temporary file renamed over the target, so a failed write never leaves
// half a picture). False with the path and the reason in error.
bool WritePng(const std::string& path, const Picture& image, std::string* error);
bool ReadPng(const std::string& path, Picture& image, std::string* error);
// Whether a file can be created at path (its directory exists and is writable). False with the
// reason in error.
bool CanWriteFile(const std::string& path, std::string* error);

}  // namespace engine
