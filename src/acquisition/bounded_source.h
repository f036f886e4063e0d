#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace orniva {

// A file, or bytes held in memory, read at offsets and never past its end:
// what the readers of recorded videos (AVI, SER) parse. Their offsets and
// lengths come from the files themselves, so every read is checked against
// the size before anything is copied.
class BoundedSource {
 public:
  enum class Opened { Yes, CannotOpen, CannotMeasure };

  BoundedSource() = default;
  ~BoundedSource() { Close(); }
  BoundedSource(const BoundedSource&) = delete;
  BoundedSource& operator=(const BoundedSource&) = delete;

  // Opens path for reading and takes its size. Otherwise the source is left
  // closed, the result says which step failed and errno why.
  Opened OpenFile(const std::string& path);
  // A copy of data, read as the file would be.
  void OpenMemory(std::span<const uint8_t> data);
  void Close();

  int64_t Size() const { return size_; }
  // Copies the n bytes at offset into out; false when they are not all
  // within the source or the file cannot be read.
  bool ReadAt(int64_t offset, void* out, size_t n);

 private:
  std::FILE* file_ = nullptr;
  std::vector<uint8_t> memory_;
  int64_t size_ = 0;
};

}  // namespace orniva
