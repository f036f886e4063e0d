/*
 * Writes and reads FITS images through cfitsio, entirely in memory. Encoding copies an 8-bit
 * picture or 16-bit sums into plane-after-plane, bottom-row-first arrays. cfitsio then builds the
 * file in a MemFits buffer with the header from WriteInfo, and the bytes are handed back for
 * WriteFits8 and WriteFits16 to write with WriteFileBytes. DecodeFits copies the bytes into a
 * buffer cfitsio opens, checks the dimensions, the bit depth and that the data are present, then
 * scales the values to 8 bits in a 24-bit image. Each operation threads one cfitsio status integer
 * through its calls, and StatusText turns it into a message.
 */
#include "acquisition/fits_file.h"

#include <fitsio.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "acquisition/ser_file.h"
#include "core/event_loop.h"

namespace orniva {

namespace {

// cfitsio's text for a status code, followed by the code itself in parentheses.
std::string StatusText(int status) {
  char text[FLEN_STATUS] = {};
  fits_get_errstatus(status, text);
  return std::string(text) + " (" + std::to_string(status) + ")";
}

// A FITS file built in memory by cfitsio, so that no file name ever goes
// through cfitsio's extended-name syntax and the bytes are written like
// every other file of the program.
class MemFits {
 public:
  // 2880 bytes is one FITS block. The buffer starts at one block, and cfitsio grows it with
  // std::realloc, updating buffer_ and size_ through their addresses.
  MemFits() {
    size_ = 2880;
    buffer_ = std::malloc(size_);
    fits_create_memfile(&f_, &buffer_, &size_, 2880, std::realloc, &status_);
  }
  // If Finish was never called, the file is still open and is closed here; the buffer is freed in
  // every case.
  ~MemFits() {
    if (f_) {
      int s = 0;
      fits_close_file(f_, &s);
    }
    std::free(buffer_);
  }
  fitsfile* F() { return f_; }
  int& Status() { return status_; }
  // Closes the file and hands its bytes over.
  bool Finish(std::vector<uint8_t>& out) {
    // end stays 0 after an earlier error, but the status then makes Finish return false before any
    // byte is copied.
    long long end = 0;
    if (status_ == 0) {
      // The bytes written are the end of the last HDU.
      long long headStart = 0, dataStart = 0;
      fits_get_hduaddrll(f_, &headStart, &dataStart, &end, &status_);
    }
    fits_close_file(f_, &status_);
    f_ = nullptr;
    if (status_ != 0) return false;
    const uint8_t* p = static_cast<const uint8_t*>(buffer_);
    // No more than size_ bytes are copied, the size of the buffer cfitsio allocated, even if the
    // HDU end it reports is larger.
    out.assign(p, p + std::min<size_t>(size_, static_cast<size_t>(end)));
    return true;
  }

 private:
  // Null once Finish has closed the file, so the destructor does not close it a second time.
  fitsfile* f_ = nullptr;
  void* buffer_ = nullptr;
  size_t size_ = 0;
  int status_ = 0;
};

void WriteString(fitsfile* f, const char* key, const std::string& value, const char* comment,
                 int& status) {
  // Only the first 68 characters of a value are written.
  std::string v = value.substr(0, 68);
  fits_update_key(f, TSTRING, key, v.data(), comment, &status);
}

// cfitsio routines do nothing once status is nonzero, so after the first failure the remaining
// keys are skipped and that first error is the one kept.
void WriteInfo(fitsfile* f, const FitsInfo& info, int& status) {
  // ROWORDER and SWCREATE go into every file. Each other key is written only when its value is
  // set: a non-negative date or exposure, a positive count or focal length, a non-empty name.
  WriteString(f, "ROWORDER", "BOTTOM-UP", "first row is the bottom of the picture", status);
  if (info.dateObsUtcMs >= 0)
    WriteString(f, "DATE-OBS", FitsDate(info.dateObsUtcMs), "UTC start of the observation", status);
  if (info.exposureSeconds >= 0) {
    double e = info.exposureSeconds;
    fits_update_key(f, TDOUBLE, "EXPTIME", &e, "[s] sum of the exposures", &status);
  }
  if (info.frames > 0) {
    int n = info.frames;
    fits_update_key(f, TINT, "NCOMBINE", &n, "frames summed", &status);
  }
  if (!info.instrument.empty()) WriteString(f, "INSTRUME", info.instrument, "camera", status);
  if (info.focalLengthMm > 0) {
    double fl = info.focalLengthMm;
    fits_update_key(f, TDOUBLE, "FOCALLEN", &fl, "[mm] telescope focal length", &status);
  }
  // Only the file name of the dark or flat goes into the header, without its folder.
  const auto base = [](const std::string& p) {
    return std::filesystem::path(p).filename().string();
  };
  if (!info.darkFile.empty()) {
    WriteString(f, "DARKFILE", base(info.darkFile), "dark subtracted", status);
    int n = info.darkFrames;
    // DARKNUM is written only together with DARKFILE, and only for a positive count.
    if (n > 0) fits_update_key(f, TINT, "DARKNUM", &n, "frames of the dark", &status);
  }
  if (!info.flatFile.empty())
    WriteString(f, "FLATFILE", base(info.flatFile), "flat applied", status);
  WriteString(f, "SWCREATE", "Orniva", "program that wrote the file", status);
}

ImageFileResult Written(const std::string& path, bool encoded, const std::string& error,
                        const std::vector<uint8_t>& bytes) {
  // When encoding fails, path is never touched; otherwise the encoded bytes are written as a
  // whole.
  if (!encoded) return {ImageFileError::CannotWrite, 0, 0, "FITS : " + error};
  return WriteFileBytes(path, bytes);
}

}  // namespace

std::string FitsDate(int64_t utcMs) {
  const LocalDateTime t = CivilFromMs(utcMs);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", t.year, t.month, t.day,
                t.hour, t.minute, t.second, t.millisecond);
  return text;
}

bool IsFitsName(const std::string& path) {
  const std::string ext = LowerExtension(path);
  return ext == ".fit" || ext == ".fits" || ext == ".fts";
}

bool EncodeFits8(const Image& picture, const FitsInfo& info, std::vector<uint8_t>& out,
                 std::string& error) {
  const bool grey = IsGreyImage(picture);
  const int w = picture.Width(), h = picture.Height(), planes = grey ? 1 : 3;
  std::vector<uint8_t> data(static_cast<size_t>(w) * h * planes);
  for (int p = 0; p < planes; ++p) {
    // Each pixel holds three bytes. A grey picture takes byte 1 of each pixel; a colour picture
    // takes byte 2 for the first plane, 1 for the second and 0 for the third, giving red, green,
    // blue.
    const int byte = grey ? 1 : 2 - p;  // red, green, blue planes
    for (int y = 0; y < h; ++y) {
      // FITS row y comes from scanline h - 1 - y, so the bottom of the picture is written first;
      // with h = 480, row 0 is scanline 479.
      const uint8_t* src = picture.ScanLine(h - 1 - y) + byte;
      uint8_t* dst = data.data() + (static_cast<size_t>(p) * h + y) * w;
      for (int x = 0; x < w; ++x) dst[x] = src[3 * x];
    }
  }
  MemFits m;
  long axes[3] = {w, h, planes};
  fits_create_img(m.F(), BYTE_IMG, grey ? 2 : 3, axes, &m.Status());
  WriteInfo(m.F(), info, m.Status());
  fits_write_img(m.F(), TBYTE, 1, static_cast<LONGLONG>(data.size()), data.data(), &m.Status());
  // The status from before Finish is kept so that the first error is reported; the status from
  // closing is used only when everything before it succeeded.
  const int status = m.Status();
  if (!m.Finish(out)) {
    error = StatusText(status ? status : m.Status());
    return false;
  }
  return true;
}

bool EncodeFits16(const FitsPlanes& sums, const FitsInfo& info, std::vector<uint8_t>& out,
                  std::string& error) {
  const int w = sums.width, h = sums.height, planes = sums.planes;
  // The values must fill exactly planes × width × height entries; otherwise nothing is encoded.
  if (w < 1 || h < 1 || (planes != 1 && planes != 3) ||
      sums.values.size() != static_cast<size_t>(w) * h * planes) {
    error = "dimensions invalides";
    return false;
  }
  std::vector<uint16_t> data(sums.values.size());
  for (int p = 0; p < planes; ++p) {
    for (int y = 0; y < h; ++y) {
      // Input rows are top first, so row y of the file comes from input row h - 1 - y of the same
      // plane.
      const uint16_t* src = sums.values.data() + (static_cast<size_t>(p) * h + (h - 1 - y)) * w;
      std::copy(src, src + w, data.data() + (static_cast<size_t>(p) * h + y) * w);
    }
  }
  MemFits m;
  long axes[3] = {w, h, planes};
  // Unsigned 16 bits: cfitsio writes BITPIX 16 with BZERO 32768.
  fits_create_img(m.F(), USHORT_IMG, planes == 1 ? 2 : 3, axes, &m.Status());
  WriteInfo(m.F(), info, m.Status());
  fits_write_img(m.F(), TUSHORT, 1, static_cast<LONGLONG>(data.size()), data.data(), &m.Status());
  const int status = m.Status();
  if (!m.Finish(out)) {
    error = StatusText(status ? status : m.Status());
    return false;
  }
  return true;
}

ImageFileResult WriteFits8(const std::string& path, const Image& picture, const FitsInfo& info) {
  std::vector<uint8_t> bytes;
  std::string error;
  const bool ok = EncodeFits8(picture, info, bytes, error);
  return Written(path, ok, error, bytes);
}

ImageFileResult WriteFits16(const std::string& path, const FitsPlanes& sums, const FitsInfo& info) {
  std::vector<uint8_t> bytes;
  std::string error;
  const bool ok = EncodeFits16(sums, info, bytes, error);
  return Written(path, ok, error, bytes);
}

ImageFileResult DecodeFits(std::span<const uint8_t> data, Image& image) {
  // Data shorter than one block, or not starting with the SIMPLE keyword, is rejected before
  // cfitsio sees it.
  if (data.size() < 2880 || std::memcmp(data.data(), "SIMPLE  =", 9) != 0)
    return {ImageFileError::BadMagic};
  // cfitsio reads from a buffer it may reallocate: give it a copy.
  size_t size = data.size();
  void* buffer = std::malloc(size);
  if (!buffer) return {ImageFileError::FileTooBig};
  std::memcpy(buffer, data.data(), size);
  struct Closer {
    fitsfile* f = nullptr;
    void* buffer;
    ~Closer() {
      int s = 0;
      if (f) fits_close_file(f, &s);
      std::free(buffer);
    }
  } c{nullptr, buffer};
  int status = 0;
  if (fits_open_memfile(&c.f, "image.fits", READONLY, &c.buffer, &size, 0, nullptr, &status)) {
    // A failed open leaves no file to close.
    c.f = nullptr;
    return {ImageFileError::Corrupt, 0, 0, StatusText(status)};
  }
  int bitpix = 0, naxis = 0;
  // axes[2] defaults to 1, so a two-axis image counts as one plane.
  long axes[3] = {0, 0, 1};
  if (fits_get_img_param(c.f, 3, &bitpix, &naxis, axes, &status))
    return {ImageFileError::Corrupt, 0, 0, StatusText(status)};
  if (naxis < 2 || naxis > 3)
    return {ImageFileError::Unsupported, 0, 0, "NAXIS = " + std::to_string(naxis)};
  const long planes = naxis == 3 ? axes[2] : 1;
  if (planes != 1 && planes != 3)
    return {ImageFileError::Unsupported, 0, 0, "NAXIS3 = " + std::to_string(planes)};
  if (bitpix != BYTE_IMG && bitpix != SHORT_IMG)
    return {ImageFileError::Unsupported, 0, 0, "BITPIX = " + std::to_string(bitpix)};
  if (axes[0] < 1 || axes[1] < 1) return {ImageFileError::BadSize};
  // Images wider than 1024 or taller than 768 are refused; their reported size is clamped to 1 <<
  // 30 so that it fits an int.
  if (axes[0] > 1024 || axes[1] > 768)
    return {ImageFileError::TooLarge, static_cast<int>(std::min<long>(axes[0], 1 << 30)),
            static_cast<int>(std::min<long>(axes[1], 1 << 30))};
  const int w = static_cast<int>(axes[0]), h = static_cast<int>(axes[1]);
  // The mean frame of a sum, when the header says how many frames it holds.
  int frames = 0;
  // Optional keys are read with their own status, so a missing NCOMBINE or ROWORDER does not fail
  // the decoding; an NCOMBINE below 1 counts as absent.
  int keyStatus = 0;
  if (fits_read_key(c.f, TINT, "NCOMBINE", &frames, nullptr, &keyStatus) != 0 || frames < 1)
    frames = 0;
  char order[FLEN_VALUE] = {};
  keyStatus = 0;
  const bool topDown = fits_read_key(c.f, TSTRING, "ROWORDER", order, nullptr, &keyStatus) == 0 &&
                       std::strncmp(order, "TOP-DOWN", 8) == 0;
  // The data must be all there before memory is taken for it.
  long long headStart = 0, dataStart = 0, dataEnd = 0;
  fits_get_hduaddrll(c.f, &headStart, &dataStart, &dataEnd, &status);
  // Example: a 640 × 480 cube of three 16-bit planes needs 640 × 480 × 3 × 2 = 1843200 bytes after
  // the data start.
  const long long dataBytes = static_cast<long long>(w) * h * planes * (bitpix / 8);
  if (status || dataStart + dataBytes > static_cast<long long>(data.size()))
    return {ImageFileError::Truncated, w, h};
  std::vector<int32_t> values(static_cast<size_t>(w) * h * planes);
  int anyNull = 0;
  // Reading as TINT lets cfitsio apply BZERO, so unsigned 16-bit data arrive as 0..65535 and
  // signed data keep their signs.
  if (fits_read_img(c.f, TINT, 1, static_cast<LONGLONG>(values.size()), nullptr, values.data(),
                    &anyNull, &status))
    return {ImageFileError::Truncated, w, h, StatusText(status)};
  const bool wide = bitpix == SHORT_IMG;
  // 8-bit values are only clamped. 16-bit values are divided by NCOMBINE when present, otherwise
  // shifted right by 8: with NCOMBINE 10, 1500 gives 150; without it, 40000 gives 156. Negative
  // results clamp to 0.
  const auto level = [&](int32_t v) -> uint8_t {
    if (wide) v = frames > 0 ? v / frames : v >> 8;
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
  };
  // The image is resized only after every check and the full read have passed, so an early return
  // leaves it as it was.
  image.Resize(w, h);
  for (int y = 0; y < h; ++y) {
    // Rows land bottom first unless ROWORDER said TOP-DOWN.
    uint8_t* dst = image.ScanLine(topDown ? y : h - 1 - y);
    for (int x = 0; x < w; ++x) {
      const size_t at = static_cast<size_t>(y) * w + x;
      const size_t plane = static_cast<size_t>(w) * h;
      if (planes == 1) {
        dst[3 * x] = dst[3 * x + 1] = dst[3 * x + 2] = level(values[at]);
      } else {
        // The first plane fills byte 2 of each pixel and the third plane byte 0, the reverse of
        // EncodeFits8's order.
        dst[3 * x + 2] = level(values[at]);
        dst[3 * x + 1] = level(values[at + plane]);
        dst[3 * x] = level(values[at + 2 * plane]);
      }
    }
  }
  return {};
}

}  // namespace orniva
