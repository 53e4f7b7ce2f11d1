/*
 * Writes float samples as a 16-bit WAV whose sizes are known only at the end. Open writes a header
 * with zero sizes, Write appends samples and counts frames, and Close goes back to write the
 * header again with the real size. A failed write is remembered in failed_ and reported by Close,
 * not by Write.
 */
#include "engine/audio/WavWriter.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

namespace engine {
namespace {

void Put16(std::vector<unsigned char>& out, std::uint32_t v) {
  out.push_back(static_cast<unsigned char>(v & 0xff));
  out.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
}
void Put32(std::vector<unsigned char>& out, std::uint32_t v) {
  // Low half first, as WAV numbers are little-endian.
  Put16(out, v & 0xffff);
  Put16(out, v >> 16);
}
void PutTag(std::vector<unsigned char>& out, const char* tag) {
  out.insert(out.end(), tag, tag + 4);
}

}  // namespace

bool WavWriter::Open(const std::string& path, int sampleRate, int channels, std::string* error) {
  // Finishes a file still open from before; its result is dropped.
  Close(nullptr);
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    if (error) *error = "cannot write '" + path + "': " + std::strerror(errno);
    return false;
  }
  // Set before WriteHeader, which reads the rate and channels and may set failed_.
  path_ = path;
  sampleRate_ = sampleRate;
  channels_ = channels;
  frames_ = 0;
  failed_ = false;
  WriteHeader(0);
  return !failed_;
}

void WavWriter::WriteHeader(std::uint32_t dataBytes) {
  std::vector<unsigned char> h;
  PutTag(h, "RIFF");
  // The header is 44 bytes, and this size leaves out the first 8. The cap in Close leaves room for
  // the 36: 0xFFFFFFDB + 36 is exactly 0xFFFFFFFF.
  Put32(h, 36 + dataBytes);
  PutTag(h, "WAVE");
  PutTag(h, "fmt ");
  Put32(h, 16);
  Put16(h, 1);  // PCM
  Put16(h, static_cast<std::uint32_t>(channels_));
  Put32(h, static_cast<std::uint32_t>(sampleRate_));
  Put32(h, static_cast<std::uint32_t>(sampleRate_ * channels_ * 2));
  Put16(h, static_cast<std::uint32_t>(channels_ * 2));
  Put16(h, 16);
  PutTag(h, "data");
  Put32(h, dataBytes);
  if (std::fwrite(h.data(), 1, h.size(), file_) != h.size()) failed_ = true;
}

void WavWriter::Write(const float* samples, int frames) {
  if (!file_ || frames <= 0) return;
  std::vector<unsigned char> bytes;
  const size_t count = static_cast<size_t>(frames) * static_cast<size_t>(channels_);
  bytes.reserve(count * 2);
  for (size_t i = 0; i < count; ++i) {
    // Clamped before the conversion, since a larger value wouldn't fit 16 bits; NaN and infinity
    // become silence.
    const float s = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
    // 0.5 becomes 16384, and -1 becomes -32767, so both signs scale alike.
    const auto v = static_cast<std::int16_t>(std::lround(s * 32767.0f));
    Put16(bytes, static_cast<std::uint16_t>(v));
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
  frames_ += static_cast<std::uint64_t>(frames);
}

bool WavWriter::Close(std::string* error) {
  // Makes a repeated Close harmless, including the destructor's after an explicit one.
  if (!file_) return true;
  const std::uint64_t bytes = frames_ * static_cast<std::uint64_t>(channels_) * 2;
  // A RIFF file cannot say more than 4 GiB; what is past that stays in the file unannounced.
  const auto dataBytes = static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, 0xFFFFFFDBu));
  if (std::fseek(file_, 0, SEEK_SET) == 0)
    WriteHeader(dataBytes);
  else
    failed_ = true;
  // Buffered data may reach the disk only here, so a full disk can first show up in this result.
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  if (failed_ && error) *error = "cannot write '" + path_ + "': the disk refused some of it";
  return !failed_;
}

}  // namespace engine
