/*
 * Writes and reads SER videos through two classes that keep separate state. SerWriter::Create
 * opens the file and writes a first header with a zero frame count and zero dates. Each AddFrame
 * appends one frame's rows, keeps its arrival stamp and patches the count in the header. Close
 * appends the stamps as a trailer and rewrites the header with the first stamp's dates.
 * SerReader::Open or OpenMemory checks the whole header in Parse before sizing any buffer, then
 * ReadFrame decodes one frame at a time into a 24-bit Image, reusing one frame-sized buffer; both
 * classes report failure as false plus an Error() text naming the file.
 */
#include "acquisition/ser_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "acquisition/frame_limits.h"

namespace orniva {

namespace {

// The signature compared with the first 14 bytes; the literal's terminating NUL is never written
// or compared.
constexpr char kSerId[] = "LUCAM-RECORDER";
constexpr int kSerIdBytes = 14;
constexpr int kTextBytes = 40;

// Header integers are stored little-endian, low byte first: Put32(p, 0x01020304) gives the bytes
// 04 03 02 01.
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
// The top byte is widened to unsigned before its shift so that a byte of 0x80 or more does not
// shift into an int's sign bit; the result is then read as signed, so 0xFFFFFFFF comes out as -1,
// which Parse refuses for the frame count.
int32_t Get32(const uint8_t* p) {
  return static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
}
int64_t Get64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
  return static_cast<int64_t>(v);
}
// Copies at most 40 bytes with no terminator; longer texts are cut, and shorter ones leave the
// rest of the field as the zeros of the header buffer.
void PutText(uint8_t* p, const std::string& text) {
  std::memcpy(p, text.data(), std::min<size_t>(text.size(), kTextBytes));
}
// Reads up to the first NUL or the field's 40 bytes, then drops trailing spaces, so fields padded
// with spaces or with zeros read the same.
std::string GetText(const uint8_t* p) {
  size_t n = 0;
  while (n < kTextBytes && p[n] != 0) ++n;
  while (n > 0 && p[n - 1] == ' ') --n;
  return std::string(reinterpret_cast<const char*>(p), n);
}

std::string FileMessage(const std::string& name, const std::string& text) {
  return "Fichier " + name + " : " + text;
}

// Colour IDs 8 to 11 and 16 to 19 are one-plane mosaics, which Parse reads as grey.
bool IsBayer(int colorId) {
  return (colorId >= 8 && colorId <= 11) || (colorId >= 16 && colorId <= 19);
}

}  // namespace

// Walks 3 bytes per pixel; an image with no rows or columns counts as grey.
bool IsGreyImage(const Image& image) {
  for (int y = 0; y < image.Height(); ++y) {
    const uint8_t* p = image.ScanLine(y);
    for (int x = 0; x < image.Width(); ++x, p += 3) {
      if (p[0] != p[1] || p[1] != p[2]) return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------- writer

SerWriter::~SerWriter() {
  // Close still writes the trailer and the final header, so a writer destroyed in mid-sequence
  // leaves a complete file.
  if (file_) Close();
}

// Returns false so that callers can write return Fail(...); err is an errno value saved by the
// caller, 0 for failures with no system cause.
bool SerWriter::Fail(const std::string& what, int err) {
  error_ = FileMessage(path_, what + (err ? std::string(" (") + std::strerror(err) + ")" : ""));
  return false;
}

bool SerWriter::WriteHeader() {
  uint8_t h[kSerHeaderBytes] = {};
  std::memcpy(h, kSerId, kSerIdBytes);
  Put32(h + 14, 0);  // LuID
  Put32(h + 18, static_cast<uint32_t>(header_.colorId));
  Put32(h + 22, 0);  // sample order: no meaning at 8 bits
  Put32(h + 26, static_cast<uint32_t>(header_.width));
  Put32(h + 30, static_cast<uint32_t>(header_.height));
  Put32(h + 34, 8);
  Put32(h + 38, static_cast<uint32_t>(stamps_.size()));
  PutText(h + 42, header_.observer);
  PutText(h + 82, header_.instrument);
  PutText(h + 122, header_.telescope);
  // Both dates stay 0 until a frame exists; the local date adds the zone offset in ticks,
  // 600,000,000 per minute, so an offset of 60 minutes adds 36,000,000,000.
  const int64_t first = stamps_.empty() ? 0 : stamps_.front();
  Put64(h + 162, static_cast<uint64_t>(first ? first + utcOffsetMinutes_ * 600000000LL : 0));
  Put64(h + 170, static_cast<uint64_t>(first));
  // Seeking back to the end afterwards keeps the next frame or the trailer after the data instead
  // of over the header.
  if (fseeko(file_, 0, SEEK_SET) != 0 || std::fwrite(h, 1, sizeof h, file_) != sizeof h ||
      fseeko(file_, 0, SEEK_END) != 0)
    return Fail("ecriture impossible", errno);
  return true;
}

bool SerWriter::Create(const std::string& path, int width, int height, bool colour,
                       const std::string& instrument, const std::string& telescope,
                       int utcOffsetMinutes) {
  // Reusing a writer first completes its previous file with trailer and header.
  if (file_) Close();
  path_ = path;
  error_.clear();
  stamps_.clear();
  const std::string sizeText = FrameSizeMessage(width, height);
  // The size is checked before any file is made, so a refused size leaves nothing on disk.
  if (!sizeText.empty()) return Fail(sizeText, 0);
  header_ = {};
  header_.colorId = colour ? kSerRgb : kSerMono;
  header_.width = width;
  header_.height = height;
  header_.instrument = instrument;
  header_.telescope = telescope;
  utcOffsetMinutes_ = utcOffsetMinutes;
  // One row buffer sized for colour serves both layouts; mono rows use only its first width bytes.
  row_.assign(static_cast<size_t>(width) * 3, 0);
  // wb+ truncates an existing file and allows the later seeks back into the header.
  file_ = std::fopen(path.c_str(), "wb+");
  if (!file_) return Fail("creation impossible", errno);
  // A header that cannot be written leaves the writer closed, with Fail's message in Error().
  if (!WriteHeader()) {
    std::fclose(file_);
    file_ = nullptr;
    return false;
  }
  return true;
}

bool SerWriter::AddFrame(const Image& frame, int64_t utcMs) {
  if (!file_) return Fail("fichier non ouvert", 0);
  const bool colour = header_.colorId == kSerRgb;
  const int w = header_.width;
  // cw limits copying to the narrower of file and frame; columns and rows the frame lacks stay
  // zero from the fill, so a 320-wide frame in a 640-wide file fills the left half and leaves the
  // rest black.
  const int cw = std::min(w, frame.Width());
  for (int y = 0; y < header_.height; ++y) {
    std::fill(row_.begin(), row_.end(), 0);
    if (y < frame.Height()) {
      const uint8_t* p = frame.ScanLine(y);
      for (int x = 0; x < cw; ++x, p += 3) {
        // Colour pixels are written with the image's three bytes reversed, p[2] first; mono takes
        // the middle byte p[1].
        if (colour) {
          row_[3 * x] = p[2];
          row_[3 * x + 1] = p[1];
          row_[3 * x + 2] = p[0];
        } else {
          row_[x] = p[1];
        }
      }
    }
    const size_t n = colour ? 3 * static_cast<size_t>(w) : static_cast<size_t>(w);
    if (std::fwrite(row_.data(), 1, n, file_) != n) {
      // errno is saved before Close, whose own calls may change it; Close still completes the file
      // with the frames already written.
      const int err = errno;
      Close();
      return Fail("ecriture impossible", err);
    }
  }
  // The stamp is kept only after every row is written, so a frame cut off by a failed row never
  // enters the count or the trailer.
  stamps_.push_back(TicksFromUnixMs(utcMs));
  // The count in the header follows the frames written.
  uint8_t count[4];
  Put32(count, static_cast<uint32_t>(stamps_.size()));
  if (fseeko(file_, 38, SEEK_SET) != 0 || std::fwrite(count, 1, 4, file_) != 4 ||
      fseeko(file_, 0, SEEK_END) != 0) {
    const int err = errno;
    Close();
    return Fail("ecriture impossible", err);
  }
  return true;
}

bool SerWriter::Close() {
  if (!file_) return true;
  bool ok = true;
  int err = 0;
  // One 64-bit stamp per frame, in frame order; AddFrame left the file position at the end, so the
  // trailer follows the last frame.
  std::vector<uint8_t> trailer(stamps_.size() * 8);
  for (size_t i = 0; i < stamps_.size(); ++i)
    Put64(trailer.data() + 8 * i, static_cast<uint64_t>(stamps_[i]));
  if (!trailer.empty() && std::fwrite(trailer.data(), 1, trailer.size(), file_) != trailer.size()) {
    ok = false;
    err = errno;
  }
  // The final header carries the frame count and the first frame's dates; it is skipped when the
  // trailer could not be written.
  if (ok && !WriteHeader()) ok = false;
  if (std::fclose(file_) != 0 && ok) {
    ok = false;
    err = errno;
  }
  // The writer counts as closed even after a failure, so a later Close or the destructor does
  // nothing.
  file_ = nullptr;
  // A message already set by WriteHeader is kept.
  if (!ok && error_.empty()) Fail("ecriture impossible", err);
  return ok;
}

// ---------------------------------------------------------------- reader

SerReader::~SerReader() {
  Close();
}

// Leaves header_ and error_ as they are; Refuse sets its message after calling this.
void SerReader::Close() {
  source_.Close();
  open_ = false;
  frames_ = 0;
  stamps_.clear();
}

bool SerReader::Refuse(const std::string& reason) {
  Close();
  error_ = FileMessage(name_, reason);
  return false;
}

bool SerReader::Open(const std::string& path) {
  Close();
  name_ = path;
  error_.clear();
  // errno is read right after OpenFile fails; a file that opens but whose size cannot be found is
  // refused as unreadable.
  switch (source_.OpenFile(path)) {
    case BoundedSource::Opened::Yes:
      return Parse();
    case BoundedSource::Opened::CannotOpen:
      return Refuse(std::string("ouverture impossible (") + std::strerror(errno) + ")");
    case BoundedSource::Opened::CannotMeasure:
      break;
  }
  return Refuse("lecture impossible");
}

bool SerReader::OpenMemory(const std::string& name, std::span<const uint8_t> data) {
  Close();
  name_ = name;
  error_.clear();
  source_.OpenMemory(data);
  return Parse();
}

bool SerReader::Parse() {
  uint8_t h[kSerHeaderBytes];
  // A source shorter than the 178-byte header is refused here.
  if (!source_.ReadAt(0, h, sizeof h)) return Refuse("fichier SER trop court (en-tete incomplet)");
  if (std::memcmp(h, kSerId, kSerIdBytes) != 0) return Refuse("pas un fichier SER");
  SerHeader& s = header_;
  s = {};
  s.colorId = Get32(h + 18);
  s.littleEndian = Get32(h + 22);
  s.width = Get32(h + 26);
  s.height = Get32(h + 30);
  s.depth = Get32(h + 34);
  s.frameCount = Get32(h + 38);
  s.observer = GetText(h + 42);
  s.instrument = GetText(h + 82);
  s.telescope = GetText(h + 122);
  s.dateLocal = Get64(h + 162);
  s.dateUtc = Get64(h + 170);
  // The planes per pixel fix the frame size; any other colour ID is refused before any allocation.
  if (s.colorId == kSerRgb || s.colorId == kSerBgr) {
    planes_ = 3;
  } else if (s.colorId == kSerMono || IsBayer(s.colorId)) {
    planes_ = 1;
  } else {
    return Refuse("disposition des couleurs non prise en charge (ColorID " +
                  std::to_string(s.colorId) + ")");
  }
  if (s.depth < 1 || s.depth > 16)
    return Refuse("profondeur de " + std::to_string(s.depth) + " bits non prise en charge");
  const std::string sizeText = FrameSizeMessage(s.width, s.height);
  if (!sizeText.empty()) return Refuse(sizeText);
  if (s.frameCount < 0) return Refuse("nombre d'images negatif");
  // Depths 9 to 16 take two bytes per sample, 1 to 8 take one.
  sampleBytes_ = s.depth > 8 ? 2 : 1;
  // At most 1024 x 768 x 3 x 2 bytes: no overflow below.
  frameBytes_ = int64_t{s.width} * s.height * planes_ * sampleBytes_;
  // Only whole frames count: a header count of 100 over bytes for 60.5 frames gives frames_ 60,
  // and the partial frame is ignored.
  const int64_t complete = (source_.Size() - kSerHeaderBytes) / frameBytes_;
  frames_ = static_cast<int>(std::min<int64_t>(s.frameCount, complete));
  if (frames_ == 0) return Refuse("aucune image complete");
  const int64_t dataEnd = kSerHeaderBytes + int64_t{s.frameCount} * frameBytes_;
  // Stamps are read only when every frame the header counts is present and 8 bytes per frame
  // follow: ten 640 x 480 mono 8-bit frames of 307,200 bytes end at byte 3,072,178 and need 80
  // more. A failed read leaves stamps_ empty without refusing the file.
  if (frames_ == s.frameCount && source_.Size() - dataEnd >= int64_t{s.frameCount} * 8) {
    std::vector<uint8_t> raw(static_cast<size_t>(s.frameCount) * 8);
    if (source_.ReadAt(dataEnd, raw.data(), raw.size())) {
      stamps_.resize(static_cast<size_t>(s.frameCount));
      for (size_t i = 0; i < stamps_.size(); ++i) stamps_[i] = Get64(raw.data() + 8 * i);
    }
  }
  // One frame's bytes, reused by every ReadFrame.
  buffer_.resize(static_cast<size_t>(frameBytes_));
  open_ = true;
  return true;
}

bool SerReader::ReadFrame(int index, Image& frame) {
  // frame is left unchanged on every failure path, since decoding starts only after the read
  // succeeds.
  if (!open_ || index < 0 || index >= frames_) {
    error_ = FileMessage(name_, "image " + std::to_string(index) + " absente");
    return false;
  }
  if (!source_.ReadAt(kSerHeaderBytes + index * frameBytes_, buffer_.data(), buffer_.size())) {
    error_ = FileMessage(name_, "lecture de l'image " + std::to_string(index) + " impossible");
    return false;
  }
  const SerHeader& s = header_;
  // The high byte of a sample: 8-bit samples as they are; wider ones
  // shifted so that their most significant bit lands on bit 7.
  const int shift = s.depth > 8 ? s.depth - 8 : 0;
  // Any nonzero header value selects big-endian sample order.
  const bool little = s.littleEndian == 0;
  // A 12-bit sample of 4095 shifts right by 4 to 255; values above the declared depth are clamped
  // to 255.
  const auto sample = [&](const uint8_t* p) -> uint8_t {
    if (sampleBytes_ == 1) return p[0];
    const unsigned v = little ? (p[0] | p[1] << 8) : (p[0] << 8 | p[1]);
    return static_cast<uint8_t>(std::min(255u, v >> shift));
  };
  frame.Resize(s.width, s.height);
  const int step = planes_ * sampleBytes_;
  const bool bgr = s.colorId == kSerBgr;
  for (int y = 0; y < s.height; ++y) {
    const uint8_t* src = buffer_.data() + static_cast<size_t>(y) * s.width * step;
    uint8_t* dst = frame.ScanLine(y);
    for (int x = 0; x < s.width; ++x, src += step, dst += 3) {
      if (planes_ == 1) {
        // One-plane samples, Bayer ones included, go to all three bytes, giving grey.
        dst[0] = dst[1] = dst[2] = sample(src);
      } else {
        const uint8_t a = sample(src), b = sample(src + sampleBytes_),
                      c = sample(src + 2 * sampleBytes_);
        // dst[0] gets the third sample of an RGB file and the first of a BGR one, so both layouts
        // land in the same image byte order that AddFrame reverses on writing.
        dst[0] = bgr ? a : c;
        dst[1] = b;
        dst[2] = bgr ? c : a;
      }
    }
  }
  return true;
}

}  // namespace orniva
