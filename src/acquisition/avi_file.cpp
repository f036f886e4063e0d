/*
 * Writes uncompressed 24-bit AVI files and reads RIFF AVI files whose video is MJPEG, 8-bit grey,
 * 8-bit palettised, or 24- or 32-bit RGB. The writer works in a fixed order. Create checks the
 * frame size and interval and sizes its buffers. OpenFile lays down fixed 224-byte headers.
 * AddFrame appends one "00db" chunk per frame, moving on to a numbered file when the next frame
 * would pass the size limit. CloseFile appends an "idx1" index and patches the counts and sizes.
 * The reader's Parse walks the top-level chunks, takes the first video stream's format, and builds
 * a list of frame chunks from the index and then a scan of "movi"; ReadFrame decodes one entry of
 * that list.
 */
#include "acquisition/avi_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "acquisition/frame_limits.h"
#include "acquisition/jpeg_file.h"

namespace orniva {
namespace {

// Packs four characters with the first in the lowest byte, the same order Get32 reads bytes from a
// file, so a constant compares equal to a chunk id read from disk: "RIFF" becomes 0x46464952.
constexpr uint32_t FourCc(const char (&s)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(s[0])) |
         static_cast<uint32_t>(static_cast<uint8_t>(s[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[3])) << 24;
}

constexpr uint32_t kRiff = FourCc("RIFF");
constexpr uint32_t kAvi = FourCc("AVI ");
constexpr uint32_t kList = FourCc("LIST");
constexpr uint32_t kHdrl = FourCc("hdrl");
constexpr uint32_t kStrl = FourCc("strl");
constexpr uint32_t kStrh = FourCc("strh");
constexpr uint32_t kStrf = FourCc("strf");
constexpr uint32_t kMovi = FourCc("movi");
constexpr uint32_t kRec = FourCc("rec ");
constexpr uint32_t kIdx1 = FourCc("idx1");
constexpr uint32_t kVids = FourCc("vids");
constexpr uint32_t kAvih = FourCc("avih");
constexpr uint32_t kMjpg = FourCc("MJPG");
constexpr uint32_t kY800 = FourCc("Y800");
constexpr uint32_t kY8 = FourCc("Y8  ");
constexpr uint32_t kGrey = FourCc("GREY");
// The two flags share the value 0x10 but belong to different fields: the first goes into each
// index entry, the second into the main header's flags.
constexpr uint32_t kKeyFrame = 0x10;  // AVIIF_KEYFRAME
constexpr uint32_t kHasIndex = 0x10;  // AVIF_HASINDEX

// Layout of the files the writer makes: the headers take 224 bytes, the
// frames follow as "00db" chunks.
constexpr int64_t kAvihFrames = 48;
// Byte positions within the headers built by Headers: the avih total-frames field, the strh length
// field, the "movi" list size field and the "movi" type. CloseFile patches the first three.
constexpr int64_t kStrhLength = 140;
constexpr int64_t kMoviSize = 216;
constexpr int64_t kFirstChunk = 224;
constexpr int64_t kMoviType = 220;

uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Get16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

void Put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
void Put16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}

std::string FourCcText(uint32_t f) {
  std::string s;
  for (int i = 0; i < 4; ++i) {
    const char c = static_cast<char>((f >> (8 * i)) & 0xFF);
    s += (c >= 32 && c < 127) ? c : '?';
  }
  return s;
}

// Rows are padded to a multiple of four bytes: a width of 641 at 24 bits gives (15384 + 31) / 32 *
// 4 = 1924 bytes, against 1923 of pixels.
int64_t Stride(int width, int bits) {
  return ((int64_t{width} * bits + 31) / 32) * 4;
}

// The headers of a written file; the frame counts and sizes are patched in
// when the file is closed.
std::vector<uint8_t> Headers(int width, int height, int msPerFrame) {
  // msPerFrame is at least 1 here, since Create refuses anything else. At 640 x 480 and 40 ms this
  // gives 921600 bytes a frame, 23040000 bytes a second and 40000 microseconds a frame.
  const uint32_t frameBytes = static_cast<uint32_t>(Stride(width, 24) * height);
  const uint32_t buffer = static_cast<uint32_t>(width * height * 4);
  std::vector<uint8_t> h;
  h.reserve(kFirstChunk);
  Put32(h, kRiff);
  Put32(h, 0);
  Put32(h, kAvi);
  Put32(h, kList);
  // The list sizes are fixed because the headers are fixed: hdrl runs from byte 20 to 212, and
  // strl from byte 96 to 212.
  Put32(h, 192);
  Put32(h, kHdrl);
  Put32(h, kAvih);
  Put32(h, 56);
  Put32(h, static_cast<uint32_t>(msPerFrame) * 1000);  // microseconds per frame
  Put32(h, static_cast<uint32_t>(int64_t{frameBytes} * 1000 / msPerFrame));
  Put32(h, 0);  // padding granularity
  Put32(h, kHasIndex);
  Put32(h, 0);  // total frames
  Put32(h, 0);  // initial frames
  Put32(h, 1);  // streams
  Put32(h, buffer);
  Put32(h, static_cast<uint32_t>(width));
  Put32(h, static_cast<uint32_t>(height));
  for (int i = 0; i < 4; ++i) Put32(h, 0);
  Put32(h, kList);
  Put32(h, 116);
  Put32(h, kStrl);
  Put32(h, kStrh);
  Put32(h, 56);
  Put32(h, kVids);
  Put32(h, 0);                                  // handler
  Put32(h, 0);                                  // flags
  Put32(h, 0);                                  // priority, language
  Put32(h, 0);                                  // initial frames
  // Scale over rate gives msPerFrame / 1000 seconds a frame, so 40 ms is 25 frames a second.
  Put32(h, static_cast<uint32_t>(msPerFrame));  // scale
  Put32(h, 1000);                               // rate
  Put32(h, 0);                                  // start
  Put32(h, 0);                                  // length
  Put32(h, buffer);
  Put32(h, 0);                                           // quality
  Put32(h, static_cast<uint32_t>(width * height * 40));  // sample size
  Put16(h, 0);
  Put16(h, 0);
  Put16(h, static_cast<uint16_t>(width));
  Put16(h, static_cast<uint16_t>(height));
  Put32(h, kStrf);
  Put32(h, 40);
  Put32(h, 40);
  Put32(h, static_cast<uint32_t>(width));
  Put32(h, static_cast<uint32_t>(height));  // positive: bottom-up rows
  Put16(h, 1);
  Put16(h, 24);
  Put32(h, 0);  // uncompressed
  Put32(h, frameBytes);
  for (int i = 0; i < 4; ++i) Put32(h, 0);
  Put32(h, kList);
  // A "movi" size of 4 covers only its type until CloseFile patches in the size of the frames.
  Put32(h, 4);
  Put32(h, kMovi);
  return h;
}

std::string OpenMessage(const std::string& name, const std::string& text) {
  return "Fichier " + name + " : " + text;
}

}  // namespace

// ---------------------------------------------------------------- writer

AviWriter::~AviWriter() {
  if (file_) CloseFile();
}

bool AviWriter::Fail(const std::string& what) {
  // Callers set errno to 0 before the failing call, so the system's text is added only when that
  // call set it.
  error_ = OpenMessage(path_, what + (errno ? std::string(" (") + std::strerror(errno) + ")" : ""));
  return false;
}

// Piece 1 keeps the chosen name and later pieces take a suffix on the stem: "run.avi" with number
// 2 becomes "run_2.avi".
std::string AviWriter::NumberedName(int number) const {
  if (number <= 1) return basePath_;
  const std::filesystem::path p(basePath_);
  std::filesystem::path next = p;
  next.replace_filename(p.stem().string() + "_" + std::to_string(number) + p.extension().string());
  return next.string();
}

// Resets the list of pieces and the frame count, then refuses a size that FrameSizeMessage rejects
// and any interval of zero or less before anything is opened.
bool AviWriter::Create(const std::string& path, int width, int height, int msPerFrame) {
  if (file_) Close();
  error_.clear();
  files_.clear();
  totalFrames_ = 0;
  basePath_ = path;
  path_ = path;
  const std::string sizeText = FrameSizeMessage(width, height);
  if (!sizeText.empty()) {
    error_ = OpenMessage(path, sizeText);
    return false;
  }
  if (msPerFrame <= 0) {
    error_ = OpenMessage(path, "Failed to create AVI video stream (intervalle " +
                                   std::to_string(msPerFrame) + " ms)");
    return false;
  }
  width_ = width;
  height_ = height;
  msPerFrame_ = msPerFrame;
  work_.Resize(width, height);
  // A single chunk buffer is reused for every frame: an 8-byte chunk header followed by the padded
  // bottom-up rows.
  frameBytes_.assign(static_cast<size_t>(8 + Stride(width, 24) * height), 0);
  return OpenFile(path);
}

// Each piece gets its own headers and an empty index. path_ follows the current piece, so error
// messages name the file actually being written.
bool AviWriter::OpenFile(const std::string& path) {
  path_ = path;
  errno = 0;
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return Fail("Failed to create AVI video work file");
  files_.push_back(path);
  index_.clear();
  const std::vector<uint8_t> h = Headers(width_, height_, msPerFrame_);
  if (std::fwrite(h.data(), 1, h.size(), file_) != h.size()) {
    Fail("Failed to create AVI video stream");
    CloseFile();
    return false;
  }
  fileBytes_ = static_cast<int64_t>(h.size());
  return true;
}

bool AviWriter::AddFrame(const Image& frame) {
  if (!file_) {
    error_ = OpenMessage(path_, "Failed to add frame to AVI (fichier ferme)");
    return false;
  }
  const int64_t chunk = static_cast<int64_t>(frameBytes_.size());
  // The frame, its index entry and the index header must fit in the file.
  const int64_t after = fileBytes_ + chunk + 16 * (int64_t(index_.size()) + 1) + 8;
  // The index must already hold a frame, so each piece takes at least one frame even when a single
  // frame is larger than the limit.
  if (!index_.empty() && after > sizeLimit_) {
    if (!CloseFile()) return false;
    if (!OpenFile(NumberedName(static_cast<int>(files_.size()) + 1))) return false;
  }
  const Image* src = &frame;
  // A frame of another size is placed at the top-left of a work image first filled with the
  // frame's first pixel.
  if (frame.Width() != width_ || frame.Height() != height_) {
    work_.Fill(frame.Pixel(0, 0));
    work_.CopyRect(frame, {0, 0, frame.Width(), frame.Height()}, 0, 0);
    src = &work_;
  }
  uint8_t* out = frameBytes_.data();
  std::memcpy(out, "00db", 4);
  const uint32_t dataSize = static_cast<uint32_t>(chunk - 8);
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(dataSize >> (8 * i));
  const size_t stride = static_cast<size_t>(Stride(width_, 24));
  // The header gives a positive height, so the file's rows run bottom-up: image row y goes to file
  // row height - 1 - y.
  for (int y = 0; y < height_; ++y) {
    std::memcpy(out + 8 + static_cast<size_t>(height_ - 1 - y) * stride, src->ScanLine(y), stride);
  }
  errno = 0;
  if (std::fwrite(out, 1, frameBytes_.size(), file_) != frameBytes_.size()) {
    char code[16];
    std::snprintf(code, sizeof code, "%08X", static_cast<unsigned>(errno));
    Fail(std::string("Failed to add frame to AVI. Err=") + code);
    // CloseFile may set its own error, so the write failure's message is saved and put back
    // afterwards.
    const std::string message = error_;
    CloseFile();
    error_ = message;
    return false;
  }
  // Index offsets count from the "movi" type at byte 220, so the first frame, whose chunk starts
  // at byte 224, is entered as 4.
  index_.push_back(static_cast<uint32_t>(fileBytes_ - kMoviType));
  fileBytes_ += chunk;
  ++totalFrames_;
  return true;
}

// Every chunk has the same size, so each index entry repeats one data size. Once a write or seek
// fails, ok turns false and the remaining patches are skipped.
bool AviWriter::CloseFile() {
  if (!file_) return true;
  bool ok = true;
  std::vector<uint8_t> idx;
  idx.reserve(8 + 16 * index_.size());
  Put32(idx, kIdx1);
  Put32(idx, static_cast<uint32_t>(16 * index_.size()));
  const uint32_t dataSize = static_cast<uint32_t>(frameBytes_.size() - 8);
  for (uint32_t offset : index_) {
    Put32(idx, FourCc("00db"));
    Put32(idx, kKeyFrame);
    Put32(idx, offset);
    Put32(idx, dataSize);
  }
  errno = 0;
  if (std::fwrite(idx.data(), 1, idx.size(), file_) != idx.size())
    ok = Fail("Could not create Video Stream");
  const int64_t total = fileBytes_ + static_cast<int64_t>(idx.size());
  auto patch = [&](int64_t at, uint32_t value) {
    uint8_t b[4];
    for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(value >> (8 * i));
    if (ok && (std::fseek(file_, static_cast<long>(at), SEEK_SET) != 0 ||
               std::fwrite(b, 1, 4, file_) != 4)) {
      ok = Fail("Could not create Video Stream");
    }
  };
  const uint32_t frames = static_cast<uint32_t>(index_.size());
  // With one 640 x 480 frame, fileBytes_ is 224 + 921608 = 921832 and the index adds 24, so the
  // RIFF size is 921848 and the "movi" size is 921832 - 220 = 921612, which is its type plus the
  // one chunk.
  patch(4, static_cast<uint32_t>(total - 8));
  patch(kAvihFrames, frames);
  patch(kStrhLength, frames);
  patch(kMoviSize, static_cast<uint32_t>(fileBytes_ - kMoviSize - 4));
  // An fclose failure is reported only when nothing failed before it, and file_ is cleared either
  // way.
  if (std::fclose(file_) != 0 && ok) ok = Fail("Could not create Video Stream");
  file_ = nullptr;
  return ok;
}

bool AviWriter::Close() {
  return CloseFile();
}

// ---------------------------------------------------------------- reader

AviReader::~AviReader() {
  Close();
}

// The offsets of -1 mean "not found". Parse depends on them to keep only the first "movi" list and
// the first idx1 chunk.
void AviReader::Close() {
  source_.Close();
  open_ = false;
  frames_.clear();
  format_ = {};
  videoFound_ = false;
  videoStream_ = -1;
  moviBegin_ = moviEnd_ = idx1Offset_ = -1;
  idx1Size_ = 0;
}

// Any refusal leaves the reader closed with no frames, so FrameCount is 0 afterwards.
bool AviReader::Refuse(const std::string& reason) {
  error_ = OpenMessage(name_, reason);
  Close();
  return false;
}

bool AviReader::Open(const std::string& path) {
  Close();
  name_ = path;
  error_.clear();
  switch (source_.OpenFile(path)) {
    case BoundedSource::Opened::Yes:
      return Parse();
    case BoundedSource::Opened::CannotOpen:
      return Refuse("A disk error occurred while opening the file.");
    // A file that opens but cannot be measured falls through to the read-error message.
    case BoundedSource::Opened::CannotMeasure:
      break;
  }
  return Refuse("A disk error occurred while reading the file.");
}

bool AviReader::OpenMemory(const std::string& name, std::span<const uint8_t> data) {
  Close();
  name_ = name;
  error_.clear();
  source_.OpenMemory(data);
  return Parse();
}

// A video chunk id is two decimal digits equal to the video stream's number followed by "db" or
// "dc": for stream 0, "00dc" matches and "01db" does not. Until a video stream is found,
// videoStream_ is -1 and nothing matches.
bool AviReader::IsVideoChunk(uint32_t fourcc) const {
  const int tens = static_cast<int>(fourcc & 0xFF) - '0';
  const int units = static_cast<int>((fourcc >> 8) & 0xFF) - '0';
  if (tens < 0 || tens > 9 || units < 0 || units > 9) return false;
  if (tens * 10 + units != videoStream_) return false;
  const uint32_t kind = fourcc >> 16;
  return kind == ('d' | 'b' << 8) || kind == ('d' | 'c' << 8);
}

bool AviReader::Parse() {
  const std::string bad = "The file couldn't be read, bad format";
  uint8_t head[12];
  if (!source_.ReadAt(0, head, 12) || Get32(head) != kRiff || Get32(head + 8) != kAvi) {
    return Refuse(bad + " (pas un fichier RIFF AVI)");
  }
  // A file cut off keeps its header's sizes, and one whose writer stopped
  // before closing it has a RIFF size of 0: everything is bounded by the
  // bytes really there.
  const int64_t declared = Get32(head + 4);
  // A declared size below 4 cannot hold even the "AVI " type, so the whole source is used.
  const int64_t riffEnd =
      declared < 4 ? source_.Size() : std::min<int64_t>(source_.Size(), 8 + declared);
  int64_t at = 12;
  int streamNumber = 0;
  // Chunks are padded to an even length, so an odd size skips one more byte.
  while (at + 8 <= riffEnd) {
    uint8_t ch[12] = {};
    if (!source_.ReadAt(at, ch, 8)) break;
    const uint32_t id = Get32(ch);
    const int64_t size = Get32(ch + 4);
    const int64_t data = at + 8;
    const int64_t end = std::min(riffEnd, data + size);
    // ch is zero-filled, so if the type cannot be read it is 0 and matches no list.
    if (id == kList && data + 4 <= riffEnd) {
      source_.ReadAt(data, ch + 8, 4);
      const uint32_t type = Get32(ch + 8);
      if (type == kHdrl) {
        // The stream lists inside the header list.
        int64_t s = data + 4;
        while (s + 12 <= end) {
          uint8_t sh[12];
          if (!source_.ReadAt(s, sh, 12)) break;
          const int64_t ssize = Get32(sh + 4);
          const int64_t send = std::min(end, s + 8 + ssize);
          // Only "strl" lists advance streamNumber, so a stream's number is its position among
          // those lists, which is what IsVideoChunk compares against.
          if (Get32(sh) == kList && Get32(sh + 8) == kStrl) {
            if (!ParseStreamList(s + 12, send, streamNumber)) return false;
            ++streamNumber;
          }
          s += 8 + ssize + (ssize & 1);
        }
      } else if (type == kMovi && moviBegin_ < 0) {
        moviBegin_ = data + 4;
        moviEnd_ = end;
      }
    } else if (id == kIdx1 && idx1Offset_ < 0) {
      idx1Offset_ = data;
      // The index size is clipped to the bytes actually there, and is never negative.
      idx1Size_ = static_cast<uint32_t>(std::max<int64_t>(0, end - data));
    }
    at = data + size + (size & 1);
  }
  if (!videoFound_) return Refuse(bad + " (aucun flux video)");
  if (moviBegin_ < 0) return Refuse(bad + " (pas de liste movi)");
  // Without an index the file was not closed: its frames may run past the
  // size its "movi" list was given.
  if (idx1Offset_ < 0) moviEnd_ = riffEnd;
  ReadIndex(idx1Offset_, idx1Size_);
  ScanMovi();
  open_ = true;
  return true;
}

// Only the first video stream is kept: once one is found, later stream lists are passed over.
bool AviReader::ParseStreamList(int64_t begin, int64_t end, int streamNumber) {
  if (videoFound_) return true;
  const std::string bad = "The file couldn't be read, bad format";
  // strh is zero-filled, so a header of 48 to 55 bytes reads its missing fields as 0.
  uint8_t strh[56] = {};
  std::vector<uint8_t> strf;
  bool haveStrh = false;
  for (int64_t at = begin; at + 8 <= end;) {
    uint8_t ch[8];
    if (!source_.ReadAt(at, ch, 8)) break;
    const int64_t size = Get32(ch + 4);
    if (at + 8 + size > end) return Refuse(bad + " (en-tete de flux tronque)");
    if (Get32(ch) == kStrh && size >= 48) {
      source_.ReadAt(at + 8, strh, static_cast<size_t>(std::min<int64_t>(size, 56)));
      haveStrh = true;
    } else if (Get32(ch) == kStrf && strf.empty()) {
      // A format is a header and at most a 256-entry palette.
      if (size < 40 || size > 40 + 1024 + 4096) return Refuse(bad + " (format de flux invalide)");
      strf.resize(static_cast<size_t>(size));
      if (!source_.ReadAt(at + 8, strf.data(), strf.size()))
        return Refuse(bad + " (format tronque)");
    }
    at += 8 + size + (size & 1);
  }
  if (!haveStrh || Get32(strh) != kVids) return true;  // not a video stream
  if (strf.empty()) return Refuse(bad + " (format video absent)");
  const uint8_t* bi = strf.data();
  const uint32_t biSize = Get32(bi);
  const int32_t width = static_cast<int32_t>(Get32(bi + 4));
  const int32_t rawHeight = static_cast<int32_t>(Get32(bi + 8));
  const int bits = Get16(bi + 14);
  const uint32_t compression = Get32(bi + 16);
  if (biSize < 40 || biSize > strf.size()) return Refuse(bad + " (en-tete d'image invalide)");
  // INT32_MIN is refused because its negation would overflow. A negative height means rows stored
  // top-down.
  if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN) {
    return Refuse(FrameSizeMessage(width, rawHeight == 0 ? 0 : -1) + " (" + std::to_string(width) +
                  " x " + std::to_string(rawHeight) + ")");
  }
  const int height = rawHeight < 0 ? -rawHeight : rawHeight;
  const std::string sizeText = FrameSizeMessage(width, height);
  if (!sizeText.empty()) return Refuse(sizeText);
  AviFormat f;
  f.width = width;
  f.height = height;
  f.topDown = rawHeight < 0;
  f.scale = Get32(strh + 20);
  f.rate = Get32(strh + 24);
  // Scale 1 and rate 25 give 40 ms. When either is zero, msPerFrame keeps the value AviFormat
  // gives it.
  if (f.rate > 0 && f.scale > 0) {
    f.msPerFrame = static_cast<int>(
        std::min<uint64_t>(uint64_t{f.scale} * 1000 / f.rate, static_cast<uint64_t>(INT32_MAX)));
  }
  auto unsupported = [&](const std::string& what) {
    return Refuse("Cannot open AVI file (format video non pris en charge : " + what + ")");
  };
  if (compression == kMjpg || (compression == FourCc("mjpg"))) {
    f.codec = AviCodec::Mjpeg;
  } else if (compression == kY800 || compression == kY8 || compression == kGrey) {
    // A bit count of 0 is accepted for grey formats as well as 8.
    if (bits != 8 && bits != 0) return unsupported(FourCcText(compression));
    f.codec = AviCodec::Grey8;
    // Like every YUV layout, grey frames are stored top row first.
    f.topDown = true;
  } else if (compression == 0 || compression == 3) {
    if (bits == 24 && compression == 0) {
      f.codec = AviCodec::Rgb24;
    } else if (bits == 32) {
      if (compression == 3) {
        // Bit fields: only the plain blue-green-red byte order is read.
        if (strf.size() < biSize + 12 && biSize < 52) return unsupported("masques absents");
        const uint8_t* m = biSize >= 52 ? bi + 40 : bi + biSize;
        if (Get32(m) != 0xFF0000 || Get32(m + 4) != 0xFF00 || Get32(m + 8) != 0xFF) {
          return unsupported("masques de couleur 32 bits");
        }
      }
      f.codec = AviCodec::Rgb32;
    } else if (bits == 8 && compression == 0) {
      // A count of 0 in the header means a full 256 entries. Each entry is 4 bytes, blue, green,
      // red and one unused, and entries past the count stay black.
      const uint32_t used = Get32(bi + 32);
      const uint32_t entries = used == 0 ? 256 : used;
      if (entries > 256 || strf.size() < biSize + 4 * size_t{entries}) {
        return Refuse(bad + " (palette incomplete)");
      }
      f.codec = AviCodec::Rgb8;
      f.palette.resize(256, kBlack);
      for (uint32_t i = 0; i < entries; ++i) {
        const uint8_t* e = bi + biSize + 4 * i;
        f.palette[i] = Bgr{e[0], e[1], e[2]};
      }
    } else {
      return unsupported(std::to_string(bits) + " bits par pixel");
    }
  } else {
    return unsupported("compression " + FourCcText(compression));
  }
  format_ = std::move(f);
  videoFound_ = true;
  videoStream_ = streamNumber;
  return true;
}

void AviReader::ReadIndex(int64_t offset, uint32_t size) {
  if (offset < 0) return;
  // Bounded by the bytes present, never by a count from a header.
  const uint32_t entries = size / 16;
  std::vector<uint8_t> idx(static_cast<size_t>(entries) * 16);
  if (idx.empty() || !source_.ReadAt(offset, idx.data(), idx.size())) return;
  // Offsets count from the "movi" type or, in some writers, from the file's
  // start: the first video entry tells which.
  int64_t base = -1;
  for (uint32_t i = 0; i < entries && base < 0; ++i) {
    const uint8_t* e = idx.data() + 16 * i;
    if (!IsVideoChunk(Get32(e))) continue;
    // The first video entry decides the base: it is kept if the chunk id at base + offset equals
    // the entry's id. For a file from the writer, offset 4 against the "movi" type at 220 lands on
    // "00db" at 224.
    for (int64_t candidate : {moviBegin_ - 4, int64_t{0}}) {
      uint8_t ch[8];
      const int64_t at = candidate + Get32(e + 8);
      if (source_.ReadAt(at, ch, 8) && Get32(ch) == Get32(e)) {
        base = candidate;
        break;
      }
    }
    if (base < 0) return;  // an index that points nowhere is not used
  }
  if (base < 0) return;
  frames_.reserve(entries);
  for (uint32_t i = 0; i < entries; ++i) {
    const uint8_t* e = idx.data() + 16 * i;
    if (!IsVideoChunk(Get32(e))) continue;
    // The 8 is skipped so that each Chunk's offset points at the frame data, not at the chunk
    // header.
    const int64_t data = base + Get32(e + 8) + 8;
    const uint32_t chunkSize = Get32(e + 12);
    // The list stops at the first entry outside "movi". ScanMovi then picks up from the last entry
    // kept.
    if (data < moviBegin_ || data + chunkSize > moviEnd_) break;  // past the file's end
    frames_.push_back({data, chunkSize});
  }
}

void AviReader::ScanMovi() {
  // The chunks past the last indexed one: all of them without an index, the
  // tail of a file whose index was written before its last frames.
  int64_t at = moviBegin_;
  // The scan resumes after the last indexed frame, including its pad byte.
  if (!frames_.empty())
    at = frames_.back().offset + frames_.back().size + (frames_.back().size & 1);
  int64_t listEnd = moviEnd_;
  while (at + 8 <= moviEnd_) {
    uint8_t ch[12];
    if (!source_.ReadAt(at, ch, 8)) break;
    const uint32_t id = Get32(ch);
    const int64_t size = Get32(ch + 4);
    // Leaving a "rec " group restores the "movi" end as the limit for cut-off chunks.
    if (at >= listEnd) listEnd = moviEnd_;
    // "rec " groups are walked into; other lists are skipped.
    if (id == kList && source_.ReadAt(at + 8, ch + 8, 4) && Get32(ch + 8) == kRec) {
      listEnd = std::min(moviEnd_, at + 8 + size);
      at += 12;
      continue;
    }
    if (IsVideoChunk(id)) {
      if (at + 8 + size > listEnd) break;  // cut off
      frames_.push_back({at + 8, static_cast<uint32_t>(size)});
    }
    at += 8 + size + (size & 1);
  }
}

bool DecodeAviRows(const AviFormat& f, std::span<const uint8_t> data, Image& out) {
  // Palettised and grey rows are 8 bits a pixel. For MJPEG nothing is decoded, and the function
  // returns false.
  const int bits = f.codec == AviCodec::Rgb24 ? 24 : f.codec == AviCodec::Rgb32 ? 32 : 8;
  const int64_t stride = Stride(f.width, bits);
  // A short chunk is refused before out is resized, so out keeps its size.
  if (static_cast<int64_t>(data.size()) < stride * f.height) return false;
  out.Resize(f.width, f.height);
  for (int y = 0; y < f.height; ++y) {
    // Bottom-up files are read from their last stored row, so output row 0 is always the top of
    // the picture.
    const uint8_t* src = data.data() + stride * (f.topDown ? y : f.height - 1 - y);
    uint8_t* dst = out.ScanLine(y);
    switch (f.codec) {
      case AviCodec::Rgb24:
        std::memcpy(dst, src, static_cast<size_t>(f.width) * 3);
        break;
      case AviCodec::Rgb32:
        // The fourth byte of each pixel is dropped. The other three are copied in the order they
        // are stored.
        for (int x = 0; x < f.width; ++x) {
          dst[3 * x] = src[4 * x];
          dst[3 * x + 1] = src[4 * x + 1];
          dst[3 * x + 2] = src[4 * x + 2];
        }
        break;
      case AviCodec::Rgb8:
        for (int x = 0; x < f.width; ++x) {
          const Bgr c = f.palette[src[x]];
          dst[3 * x] = c.b;
          dst[3 * x + 1] = c.g;
          dst[3 * x + 2] = c.r;
        }
        break;
      case AviCodec::Grey8:
        for (int x = 0; x < f.width; ++x) dst[3 * x] = dst[3 * x + 1] = dst[3 * x + 2] = src[x];
        break;
      case AviCodec::Mjpeg:
        return false;
    }
  }
  return true;
}

bool AviReader::ReadFrame(int index, Image& frame) {
  if (!open_) {
    error_ = OpenMessage(name_, "Cannot open AVI file (fichier ferme)");
    return false;
  }
  if (index < 0 || index >= FrameCount()) {
    error_ = OpenMessage(name_, "image " + std::to_string(index) + " hors du fichier (" +
                                    std::to_string(FrameCount()) + " images)");
    return false;
  }
  const Chunk& c = frames_[static_cast<size_t>(index)];
  // A chunk of size 0 carries no data, so the caller's image is left as it was and the previous
  // frame shows again.
  if (c.size == 0) return true;  // a repeated frame
  buffer_.resize(c.size);
  if (!source_.ReadAt(c.offset, buffer_.data(), c.size)) {
    error_ = OpenMessage(name_, "A disk error occurred while reading the file.");
    return false;
  }
  if (format_.codec == AviCodec::Mjpeg) {
    const ImageFileResult r = DecodeJpeg(buffer_, decoded_);
    if (!r.Ok()) {
      error_ = OpenMessage(name_, "image " + std::to_string(index) + " : JPEG illisible" +
                                      (r.detail.empty() ? "" : " (" + r.detail + ")"));
      return false;
    }
  } else if (!DecodeAviRows(format_, buffer_, decoded_)) {
    error_ = OpenMessage(name_, "image " + std::to_string(index) + " incomplete (" +
                                    std::to_string(c.size) + " octets)");
    return false;
  }
  // Decoding goes into decoded_ and is copied out only on success, so a frame that fails leaves
  // the caller's image untouched.
  frame.Assign(decoded_);
  return true;
}

}  // namespace orniva
