#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "acquisition/bounded_source.h"
#include "core/image.h"

namespace orniva {

// SER video files, the planetary imagers' format: a 178-byte header
// ("LUCAM-RECORDER", colour layout, size, bit depth, frame count, observer,
// instrument and telescope texts, start dates), the frames one after the
// other, rows top first, and an optional trailer of one 64-bit UTC time
// stamp per frame. Dates are .NET ticks: 100 ns units since 0001-01-01.
//
// The writer makes 8-bit files: mono (ColorID 0) for grey pictures, RGB
// (ColorID 100, bytes red, green, blue) for colour ones. Each frame's time
// stamp is the time it arrived; the frame count in the header is kept up to
// date after every frame, so a file cut short by a crash still says how many
// frames it holds; Close adds the time-stamp trailer.
//
// The reader takes mono, Bayer (read as grey: raw colour mode demosaics it
// as a camera frame), RGB and BGR files of 1 to 16 bits per sample (16-bit
// samples keep their high byte). Every header value is checked before any
// memory is taken for it; a file that ends inside its frames plays the
// frames it holds completely.

inline constexpr int kSerHeaderBytes = 178;
inline constexpr int kSerMono = 0;
inline constexpr int kSerRgb = 100;
inline constexpr int kSerBgr = 101;
// .NET ticks at 1970-01-01 00:00 UTC.
inline constexpr int64_t kTicksAtUnixEpoch = 621355968000000000LL;

inline int64_t TicksFromUnixMs(int64_t ms) {
  return kTicksAtUnixEpoch + ms * 10000;
}
inline int64_t UnixMsFromTicks(int64_t ticks) {
  return (ticks - kTicksAtUnixEpoch) / 10000;
}

// True when every pixel has equal red, green and blue.
bool IsGreyImage(const Image& image);

struct SerHeader {
  int colorId = kSerMono;
  int littleEndian = 0;  // 16-bit sample order: 0 little-endian (as capture programs write it)
  int width = 0, height = 0;
  int depth = 8;       // bits per sample
  int frameCount = 0;  // as the header says
  std::string observer, instrument, telescope;
  int64_t dateLocal = 0, dateUtc = 0;  // ticks
};

class SerWriter {
 public:
  SerWriter() = default;
  ~SerWriter();
  SerWriter(const SerWriter&) = delete;
  SerWriter& operator=(const SerWriter&) = delete;

  // Creates path for frames of width x height, colour (RGB) or mono; the
  // local zone's offset from UTC dates the header's local start time. False,
  // with Error() naming the file, when the size is out of range or the file
  // cannot be created.
  bool Create(const std::string& path, int width, int height, bool colour,
              const std::string& instrument, const std::string& telescope,
              int utcOffsetMinutes = 0);
  // Adds one frame that arrived at utcMs (ms since 1970, UTC). A frame of
  // another size is drawn at the top-left over black; a colour frame in a
  // mono file keeps its green. False, with Error(), when writing fails.
  bool AddFrame(const Image& frame, int64_t utcMs);
  // Writes the time stamps and the header's final values.
  bool Close();

  bool Writing() const { return file_ != nullptr; }
  int FramesWritten() const { return static_cast<int>(stamps_.size()); }
  const std::string& Path() const { return path_; }
  const std::string& Error() const { return error_; }

 private:
  bool Fail(const std::string& what, int err);
  bool WriteHeader();

  std::FILE* file_ = nullptr;
  std::string path_;
  SerHeader header_;
  int utcOffsetMinutes_ = 0;
  std::vector<int64_t> stamps_;  // ticks
  std::vector<uint8_t> row_;
  std::string error_;
};

class SerReader {
 public:
  SerReader() = default;
  ~SerReader();
  SerReader(const SerReader&) = delete;
  SerReader& operator=(const SerReader&) = delete;

  // Opens a file; false, with Error() naming it and the reason, when it is
  // not a SER file this reader takes or holds no complete frame.
  bool Open(const std::string& path);
  // The same over bytes in memory, known as name in the messages.
  bool OpenMemory(const std::string& name, std::span<const uint8_t> data);
  void Close();
  bool IsOpen() const { return open_; }

  const SerHeader& Header() const { return header_; }
  // Complete frames the file holds (fewer than the header says when it was
  // cut short).
  int FrameCount() const { return frames_; }
  // The trailer's time stamps in ticks, one per frame of the header; empty
  // when the file has none.
  const std::vector<int64_t>& TimeStamps() const { return stamps_; }
  // Decodes frame index as a 24-bit image. False, with Error() and frame
  // untouched, when it cannot be read.
  bool ReadFrame(int index, Image& frame);
  const std::string& Error() const { return error_; }
  const std::string& Name() const { return name_; }

 private:
  bool Parse();
  bool Refuse(const std::string& reason);

  bool open_ = false;
  std::string name_;
  BoundedSource source_;
  SerHeader header_;
  int planes_ = 1, sampleBytes_ = 1;
  int64_t frameBytes_ = 0;
  int frames_ = 0;
  std::vector<int64_t> stamps_;
  std::vector<uint8_t> buffer_;
  std::string error_;
};

}  // namespace orniva
