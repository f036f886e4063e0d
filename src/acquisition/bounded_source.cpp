/*
 * Keeps either an open binary file, sized once by seeking to its end, or its own copy of bytes in
 * memory. ReadAt checks each offset and length against that size before it seeks, reads or copies
 * anything.
 */
#include "acquisition/bounded_source.h"

#include <cerrno>
#include <cstring>

namespace orniva {

BoundedSource::Opened BoundedSource::OpenFile(const std::string& path) {
  Close();
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) return Opened::CannotOpen;
  if (fseeko(file_, 0, SEEK_END) != 0 || (size_ = ftello(file_)) < 0) {
    const int err = errno;
    Close();
    // errno is saved across Close, since fclose may change it, so the caller still learns why
    // seeking or measuring failed.
    errno = err;
    return Opened::CannotMeasure;
  }
  return Opened::Yes;
}

void BoundedSource::OpenMemory(std::span<const uint8_t> data) {
  Close();
  memory_.assign(data.begin(), data.end());
  size_ = static_cast<int64_t>(memory_.size());
}

void BoundedSource::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  memory_.clear();
  memory_.shrink_to_fit();
  size_ = 0;
}

bool BoundedSource::ReadAt(int64_t offset, void* out, size_t n) {
  // Comparing n with size_ - offset, once offset is known to lie within the source, cannot
  // overflow the way offset + n could. Reading 0 bytes at offset == size_ succeeds.
  if (offset < 0 || offset > size_ || static_cast<int64_t>(n) > size_ - offset) return false;
  if (n == 0) return true;
  if (!file_) {
    std::memcpy(out, memory_.data() + offset, n);
    return true;
  }
  if (fseeko(file_, offset, SEEK_SET) != 0) return false;
  return std::fread(out, 1, n, file_) == n;
}

}  // namespace orniva
