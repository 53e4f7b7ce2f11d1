#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace engine {

// Writes 16-bit PCM WAV as it comes; the sizes in the header are filled in on Close, and a
// file that was never closed still plays as far as it got in most readers.
class WavWriter {
 public:
  WavWriter() = default;
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;
  ~WavWriter() { Close(nullptr); }

  // False with the reason when the file cannot be made.
  bool Open(const std::string& path, int sampleRate, int channels, std::string* error);
  bool isOpen() const { return file_ != nullptr; }
  // Interleaved samples in -1..1; anything outside is held at full scale.
  void Write(const float* samples, int frames);
  // False with the reason when the data could not all be written.
  bool Close(std::string* error);

  std::uint64_t framesWritten() const { return frames_; }
  const std::string& path() const { return path_; }

 private:
  void WriteHeader(std::uint32_t dataBytes);

  std::FILE* file_ = nullptr;
  std::string path_;
  int sampleRate_ = 0, channels_ = 0;
  std::uint64_t frames_ = 0;
  bool failed_ = false;
};

}  // namespace engine
