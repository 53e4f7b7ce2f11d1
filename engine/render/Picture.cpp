/*
 * Writes and reads pictures as PNG files. A write first checks that the target can be replaced,
 * then encodes into memory, and only then hands the bytes to WriteFileAtomically, so a refused or
 * failed encoding leaves the disk untouched.
 */
#include "engine/render/Picture.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "engine/core/SafeFile.h"

#include <stb_image.h>
#include <stb_image_write.h>

namespace engine {

bool CanWriteFile(const std::string& path, std::string* error) {
  namespace fs = std::filesystem;
  // Returns false, so that each check below can report and leave in one statement; error may be
  // null.
  auto fail = [&](const std::string& why) {
    if (error) *error = "cannot write '" + path + "': " + why;
    return false;
  };
  if (path.empty()) return fail("no file name");
  std::error_code ec;
  const fs::path p(path);
  // A link, a pipe or a device there is not ours to replace with a picture.
  if (const std::string kind = NonRegularKind(p); !kind.empty()) {
    return fail("it is " + kind + "; only a regular file is replaced");
  }
  fs::path dir = p.parent_path();
  // A bare name such as "shot.png" has no parent path and means the working directory.
  if (dir.empty()) dir = ".";
  if (!fs::is_directory(dir, ec)) return fail("directory '" + dir.string() + "' does not exist");
  if (access(dir.c_str(), W_OK) != 0) return fail(std::strerror(errno));
  if (fs::exists(p, ec) && access(p.c_str(), W_OK) != 0) return fail(std::strerror(errno));
  return true;
}

bool WritePng(const std::string& path, const Picture& image, std::string* error) {
  if (!CanWriteFile(path, error)) return false;
  // A 2x2 picture needs 16 bytes; surplus bytes pass.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() <
          static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
    if (error) *error = "cannot write '" + path + "': the picture is empty";
    return false;
  }
  std::string png;
  // Captures nothing, so it converts to the C callback stb wants; the string travels as context.
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.rgba.data(),
                              image.width * 4)) {
    if (error) *error = "cannot write '" + path + "': the PNG could not be encoded";
    return false;
  }
  return WriteFileAtomically(path, png, error);
}

bool ReadPng(const std::string& path, Picture& image, std::string* error) {
  int w = 0, h = 0, n = 0;
  // The final 4 asks for RGBA whatever the file holds; n receives the file's own channel count.
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) {
    if (error) *error = "cannot read '" + path + "': " + stbi_failure_reason();
    return false;
  }
  image.width = w;
  image.height = h;
  // Copied before the decoder's buffer is freed.
  image.rgba.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(data);
  return true;
}

}  // namespace engine
