// SER files: what the writer makes, read back byte by byte and by our
// reader; files of other writers' layouts; damaged and hostile headers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "acquisition/ser_file.h"

namespace orniva {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Image Pattern(int w, int h, int seed, bool grey) {
  Image img(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const auto v = static_cast<uint8_t>(seed * 31 + x * 7 + y * 13);
      img.SetPixel(x, y, grey ? Bgr{v, v, v} : Rgb(v, static_cast<uint8_t>(x * 20), 200));
    }
  }
  return img;
}

bool SamePixels(const Image& a, const Image& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
  return true;
}

Bytes ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}
int32_t Get32(const Bytes& b, size_t at) {
  return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                              static_cast<uint32_t>(b[at + 3]) << 24);
}
int64_t Get64(const Bytes& b, size_t at) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | b[at + i];
  return static_cast<int64_t>(v);
}
void Put32(Bytes& b, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

// A header as another program writes it, with frames of the given bytes.
Bytes Header(int colorId, int width, int height, int depth, int count) {
  Bytes b(kSerHeaderBytes, 0);
  std::memcpy(b.data(), "LUCAM-RECORDER", 14);
  Put32(b, 18, colorId);
  Put32(b, 26, width);
  Put32(b, 30, height);
  Put32(b, 34, depth);
  Put32(b, 38, count);
  return b;
}

class SerFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("orniva_ser_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

// Colour frames go as RGB bytes, grey ones as one byte a pixel; the header,
// the time-stamp trailer and our reader agree with what was written.
TEST_F(SerFileTest, WritesColourAndMonoFilesThatReadBack) {
  // The same checks run twice, first on a colour file and then on a grey one; each gets its own
  // file name.
  const int64_t t0 = 1765650000123;  // 2025-12-13 18:20:00.123 UTC
  for (const bool colour : {true, false}) {
    const fs::path path = dir / (colour ? "colour.ser" : "mono.ser");
    SerWriter w;
    // The last argument is an offset in minutes: the check on the local stamp expects it to be 60
    // × 60 × 10,000,000 ticks (one hour at 10^7 ticks a second) ahead of UTC.
    ASSERT_TRUE(w.Create(path.string(), 5, 3, colour, "Simulateur", "Newton 1000 mm", 60))
        << w.Error();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(w.AddFrame(Pattern(5, 3, i, !colour), t0 + 200 * i));
    ASSERT_TRUE(w.Close()) << w.Error();

    const Bytes b = ReadAll(path);
    const int bpp = colour ? 3 : 1;
    // Header, then 3 frames of 5 × 3 = 15 pixels at bpp bytes each, then one 8-byte stamp per
    // frame. Colour gives header + 135 + 24 bytes; grey gives header + 45 + 24.
    ASSERT_EQ(b.size(), static_cast<size_t>(kSerHeaderBytes + 3 * 15 * bpp + 3 * 8));
    EXPECT_EQ(std::string(b.begin(), b.begin() + 14), "LUCAM-RECORDER");
    EXPECT_EQ(Get32(b, 18), colour ? kSerRgb : kSerMono);
    EXPECT_EQ(Get32(b, 26), 5);
    EXPECT_EQ(Get32(b, 30), 3);
    EXPECT_EQ(Get32(b, 34), 8);
    EXPECT_EQ(Get32(b, 38), 3);
    // Offset 170 holds the first frame's UTC time and offset 162 the local one, both in the same
    // ticks that TicksFromUnixMs produces.
    EXPECT_EQ(Get64(b, 170), TicksFromUnixMs(t0));
    EXPECT_EQ(Get64(b, 162), TicksFromUnixMs(t0) + 60 * 60 * 10000000LL);  // local: UTC + 1 h
    if (colour) {
      // First pixel of frame 1: red, green, blue in that order.
      const Bgr p = Pattern(5, 3, 1, false).Pixel(0, 0);
      // Frame 1 begins after the header and one whole colour frame of 15 pixels × 3 bytes.
      const size_t at = kSerHeaderBytes + 15 * 3;
      EXPECT_EQ(b[at], p.r);
      EXPECT_EQ(b[at + 1], p.g);
      EXPECT_EQ(b[at + 2], p.b);
    }
    // The trailer is the file's last 24 bytes; frame i's stamp sits at size − 24 + 8i.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(Get64(b, b.size() - 24 + 8 * i), TicksFromUnixMs(t0 + 200 * i));

    SerReader r;
    ASSERT_TRUE(r.Open(path.string())) << r.Error();
    EXPECT_EQ(r.FrameCount(), 3);
    EXPECT_EQ(r.Header().instrument, "Simulateur");
    EXPECT_EQ(r.Header().telescope, "Newton 1000 mm");
    ASSERT_EQ(r.TimeStamps().size(), 3u);
    EXPECT_EQ(UnixMsFromTicks(r.TimeStamps()[2]), t0 + 400);
    // The frame starts at 1 × 1 and ReadFrame must resize it to 5 × 3; SamePixels compares sizes
    // first, so that resize is checked too.
    Image frame(1, 1);
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(r.ReadFrame(i, frame));
      EXPECT_TRUE(SamePixels(frame, Pattern(5, 3, i, !colour))) << colour << i;
    }
  }
}

// A recording cut short (no trailer, the last frame incomplete) says how
// many frames it holds and plays those.
TEST_F(SerFileTest, ACutOffFilePlaysItsCompleteFrames) {
  const fs::path path = dir / "cut.ser";
  SerWriter w;
  ASSERT_TRUE(w.Create(path.string(), 4, 4, false, "", ""));
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(w.AddFrame(Pattern(4, 4, i, true), 1000 * i));
  ASSERT_TRUE(w.Close());
  Bytes b = ReadAll(path);
  // Each grey 4 × 4 frame is 16 bytes. The file keeps the header, 3 whole frames and 5 bytes of
  // the fourth, and drops the trailer.
  b.resize(kSerHeaderBytes + 3 * 16 + 5);  // three frames and a bit
  SerReader r;
  // OpenMemory reads from the byte vector; the name given is only the one the error messages use.
  ASSERT_TRUE(r.OpenMemory("cut.ser", b)) << r.Error();
  // The count comes from the bytes present, not the header's 4: (48 + 5) / 16 rounds down to 3.
  EXPECT_EQ(r.FrameCount(), 3);
  EXPECT_TRUE(r.TimeStamps().empty());
  Image frame(1, 1);
  EXPECT_TRUE(r.ReadFrame(2, frame));
  EXPECT_TRUE(SamePixels(frame, Pattern(4, 4, 2, true)));
  // The partial fourth frame is refused, and the message names the file given to OpenMemory.
  EXPECT_FALSE(r.ReadFrame(3, frame));
  EXPECT_NE(r.Error().find("cut.ser"), std::string::npos);
}

// Other writers' layouts: BGR, Bayer read as grey, 16-bit samples (their
// high byte).
TEST_F(SerFileTest, ReadsBgrBayerAndSixteenBitFiles) {
  // One 1 × 1 BGR pixel. The test expects its three bytes to land in Bgr's fields in file order.
  Bytes bgr = Header(kSerBgr, 1, 1, 8, 1);
  bgr.insert(bgr.end(), {10, 20, 30});
  // ColorID 8, 2 × 1: each byte becomes a grey pixel, so pixel (1, 0) reads 50 in all channels.
  Bytes bayer = Header(8, 2, 1, 8, 1);
  bayer.insert(bayer.end(), {40, 50});
  Bytes wide = Header(kSerMono, 2, 1, 12, 1);
  // Two little-endian 16-bit samples, 0x0FF0 and 0x0010, at depth 12. The expected 255 and 1 are
  // 4080 / 16 and 16 / 16, the samples brought from 12 bits down to 8.
  wide.insert(wide.end(), {0xF0, 0x0F, 0x10, 0x00});  // 4080 and 16 on 12 bits
  SerReader r;
  // One image is reused across the three files; each ReadFrame gives it the size of the file just
  // opened.
  Image f(1, 1);
  ASSERT_TRUE(r.OpenMemory("bgr.ser", bgr)) << r.Error();
  ASSERT_TRUE(r.ReadFrame(0, f));
  EXPECT_EQ(f.Pixel(0, 0), (Bgr{10, 20, 30}));
  ASSERT_TRUE(r.OpenMemory("bayer.ser", bayer)) << r.Error();
  ASSERT_TRUE(r.ReadFrame(0, f));
  EXPECT_EQ(f.Pixel(1, 0), (Bgr{50, 50, 50}));
  ASSERT_TRUE(r.OpenMemory("wide.ser", wide)) << r.Error();
  ASSERT_TRUE(r.ReadFrame(0, f));
  EXPECT_EQ(f.Pixel(0, 0), (Bgr{255, 255, 255}));
  EXPECT_EQ(f.Pixel(1, 0), (Bgr{1, 1, 1}));
}

// One refused header: name labels the test instance, bytes is the whole file, and reason is a
// fragment the error message must contain.
struct BadCase {
  const char* name;
  Bytes bytes;
  const char* reason;  // part of the message
};

// GoogleTest finds this overload by argument lookup, so a failing case prints its name instead of
// dumping its bytes.
void PrintTo(const BadCase& c, std::ostream* os) {
  *os << c.name;
}

class SerRefusal : public ::testing::TestWithParam<BadCase> {};

// Every header value is checked before memory is taken for it; the message
// names the file and the reason.
TEST_P(SerRefusal, IsRefusedWithItsReason) {
  // A refusal must leave the reader closed with no frames. The message must start with the
  // file-name prefix (rfind at 0 is a prefix test) and contain the case's reason.
  const BadCase& c = GetParam();
  SerReader r;
  EXPECT_FALSE(r.OpenMemory("bad.ser", c.bytes));
  EXPECT_FALSE(r.IsOpen());
  EXPECT_EQ(r.FrameCount(), 0);
  EXPECT_EQ(r.Error().rfind("Fichier bad.ser : ", 0), 0u) << r.Error();
  EXPECT_NE(r.Error().find(c.reason), std::string::npos) << r.Error();
}

// Appends the given number of frame bytes, each set to 7, after the header.
Bytes WithFrames(Bytes header, size_t bytes) {
  header.resize(header.size() + bytes, 7);
  return header;
}

// Short is below the header size; NotSer fills the identifier with 'x'. DeepSamples gives 2 × 2 ×
// 4 bytes, so only the depth fails. HugeFrame's maximal width and height would make a frame size
// far beyond an int. CountBeyondFile promises 2,000,000,000 frames of 64 × 64 = 4096 bytes but
// carries only 100 bytes, so, like NoFrames, it holds no complete frame.
INSTANTIATE_TEST_SUITE_P(
    Headers, SerRefusal,
    ::testing::Values(
        BadCase{"Short", Bytes(100, 0), "trop court"},
        BadCase{"NotSer", WithFrames(Bytes(kSerHeaderBytes, 'x'), 4), "pas un fichier SER"},
        BadCase{"UnknownColour", WithFrames(Header(42, 2, 2, 8, 1), 4), "ColorID 42"},
        BadCase{"ZeroDepth", WithFrames(Header(0, 2, 2, 0, 1), 4), "profondeur"},
        BadCase{"DeepSamples", WithFrames(Header(0, 2, 2, 32, 1), 16), "profondeur"},
        BadCase{"ZeroWidth", WithFrames(Header(0, 0, 2, 8, 1), 4), "format"},
        BadCase{"NegativeHeight", WithFrames(Header(0, 2, -5, 8, 1), 4), "format"},
        BadCase{"HugeFrame", WithFrames(Header(100, 0x7fffffff, 0x7fffffff, 16, 1), 64), "1024"},
        BadCase{"NegativeCount", WithFrames(Header(0, 2, 2, 8, -1), 4), "negatif"},
        BadCase{"NoFrames", Header(0, 2, 2, 8, 0), "aucune image"},
        BadCase{"CountBeyondFile", WithFrames(Header(0, 64, 64, 8, 2000000000), 100),
                "aucune image"}),
    [](const ::testing::TestParamInfo<BadCase>& i) { return std::string(i.param.name); });

// A width of 2000 is refused, and so is a path whose parent folders do not exist. Each message
// names the file, and after two failed Create calls the writer is not writing.
TEST_F(SerFileTest, WriterRefusesSizesOutOfRangeAndUnwritablePaths) {
  SerWriter w;
  EXPECT_FALSE(w.Create((dir / "big.ser").string(), 2000, 10, true, "", ""));
  EXPECT_NE(w.Error().find("big.ser"), std::string::npos);
  EXPECT_FALSE(w.Create((dir / "no" / "such" / "x.ser").string(), 10, 10, true, "", ""));
  EXPECT_NE(w.Error().find("x.ser"), std::string::npos);
  EXPECT_FALSE(w.Writing());
}

}  // namespace
}  // namespace orniva
