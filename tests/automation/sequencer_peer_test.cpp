// The SER and FITS files the program writes, read by the field's other
// programs: ffprobe and siril for SER, fitsverify, astropy and siril for
// FITS. A test whose program is missing says so and skips (scripts/setup
// installs them all).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "acquisition/ser_file.h"
#include "tests/automation/sequencer_rig.h"

namespace orniva {
namespace {

bool Have(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Standard output (and error) of a shell command, and its exit status.
std::string Output(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int rc = pclose(pipe);
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

// Debian's interpreter, where python3-astropy installs.
constexpr const char* kPython = "/usr/bin/python3";

bool HaveAstropy() {
  int status = 0;
  Output(std::string(kPython) + " -c 'import astropy.io.fits'", &status);
  return status == 0;
}

// Runs a siril script headless in dir; its log.
std::string Siril(const std::filesystem::path& dir, const std::string& script, int* status) {
  const std::filesystem::path file = dir / "check.ssf";
  std::ofstream(file) << "requires 1.0.0\n" << script;
  return Output("cd '" + dir.string() + "' && timeout 300 siril-cli -d '" + dir.string() +
                    "' -s '" + file.string() + "'",
                status);
}

// A SER recording of 20 frames, or the FITS of 100 integrated frames and
// then of one page, written by the program; the peers read them.
class SequencerPeers : public SequencerRig {
 protected:
  void RecordSer() {
    RunLines(
        "image.sequence.filetype(ser)\nimage.sequence.for(20,images)\n"
        "image.sequence(startwait)\n");
    ASSERT_TRUE(ser.Open(Prefix() + "1.ser")) << ser.Error();
    ASSERT_EQ(ser.FrameCount(), 20);
  }
  void WriteFits() {
    IntegrateAndSaveFits();
    TFRM_Tool_Images& t = Tools();
    grid = CellGridFor(*t.Images.zoneImage, t.Images.zoneRect, t.Images.binning);
    for (int j = 0; j < grid.rows; ++j) {
      for (int i = 0; i < grid.cols; ++i) {
        greenTotal += t.Images.state.cells[0].Cell(i, j).g;
        greenMax = std::max(greenMax, t.Images.state.cells[0].Cell(i, j).g);
      }
    }
    planes = t.CompositeSums().planes;
    RunLines("integration(off)\nimage.sequence.for(1,images)\nimage.sequence(startwait)\n");
  }
  std::string Sums() const { return Prefix() + "1.fit"; }
  std::string Page() const { return Prefix() + "2.fit"; }

  SerReader ser;
  CellGrid grid;
  int64_t greenTotal = 0;
  int greenMax = 0;
  int planes = 1;
};

// ffprobe (ffmpeg's SER demuxer) reads every frame, at our size and layout.
TEST_F(SequencerPeers, SerReadByFfprobe) {
  if (!Have("ffprobe")) GTEST_SKIP() << "ffprobe missing (Debian package ffmpeg)";
  RecordSer();
  const bool mono = ser.Header().colorId == kSerMono;
  const std::string line = Output(
      "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
      "stream=width,height,pix_fmt,nb_read_frames -of csv=p=0 '" +
      Prefix() + "1.ser'");
  EXPECT_EQ(line, std::to_string(ser.Header().width) + "," + std::to_string(ser.Header().height) +
                      "," + (mono ? "gray" : "rgb24") + ",20\n");
}

// siril takes the SER as a sequence: one line of statistics per frame (per
// layer), each frame's maximum the one our reader finds.
TEST_F(SequencerPeers, SerReadBySiril) {
  if (!Have("siril-cli")) GTEST_SKIP() << "siril-cli missing (Debian package siril)";
  RecordSer();
  const bool mono = ser.Header().colorId == kSerMono;
  int status = -1;
  const std::string log = Siril(dir / "out", "seqstat img1 stats.csv\n", &status);
  ASSERT_EQ(status, 0) << log;
  std::ifstream stats(dir / "out" / "stats.csv");
  std::string line;
  std::getline(stats, line);  // column names
  int rows = 0;
  Image frame(1, 1);
  while (std::getline(stats, line)) {
    std::istringstream in(line);
    int image = 0, channel = 0;
    double mean, median, sigma, min, max;
    in >> image >> channel >> mean >> median >> sigma >> min >> max;
    ASSERT_TRUE(ser.ReadFrame(image - 1, frame));
    int highest = 0;
    for (int y = 0; y < frame.Height(); ++y) {
      for (int x = 0; x < frame.Width(); ++x) {
        const Bgr p = frame.Pixel(x, y);
        highest = std::max<int>(highest, channel == 0 ? p.r : channel == 1 ? p.g : p.b);
      }
    }
    // siril scales 8-bit samples to 0..1 by 65535.
    EXPECT_EQ(static_cast<int>(std::lround(max * 65535)), highest) << line;
    ++rows;
  }
  EXPECT_EQ(rows, mono ? 20 : 60);
}

TEST_F(SequencerPeers, FitsPassFitsverify) {
  if (!Have("fitsverify")) GTEST_SKIP() << "fitsverify missing (Debian package fitsverify)";
  WriteFits();
  for (const std::string& f : {Sums(), Page()}) {
    int status = -1;
    const std::string out = Output("fitsverify -q -e '" + f + "'", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("verification OK"), std::string::npos) << out;
  }
}

// astropy reads the shape, type, header and sums the program wrote.
TEST_F(SequencerPeers, FitsReadByAstropy) {
  if (!HaveAstropy()) GTEST_SKIP() << "astropy missing (Debian package python3-astropy)";
  WriteFits();
  const std::string script =
      "import sys\n"
      "from astropy.io import fits\n"
      "for name in sys.argv[1:]:\n"
      "    with fits.open(name) as h:\n"
      "        d = h[0].data\n"
      "        k = h[0].header\n"
      "        g = d if d.ndim == 2 else d[1]\n"
      "        print(d.shape, d.dtype.name, k.get('NCOMBINE'), k.get('EXPTIME'),\n"
      "              k.get('INSTRUME'), k.get('BZERO'), int(g.astype('int64').sum()))\n";
  std::ofstream(dir / "read.py") << script;
  const std::string out = Output(std::string(kPython) + " '" + (dir / "read.py").string() + "' '" +
                                 Sums() + "' '" + Page() + "'");
  std::istringstream lines(out);
  std::string first, second;
  std::getline(lines, first);
  std::getline(lines, second);
  const std::string size = std::to_string(grid.rows) + ", " + std::to_string(grid.cols) + ")";
  const std::string shape = planes == 3 ? "(3, " + size : "(" + size;
  EXPECT_EQ(first, shape + " uint16 100 20.0 Simulateur 32768 " + std::to_string(greenTotal))
      << out;
  const Image& result = p.program.Main().Image3.Bitmap();
  EXPECT_EQ(second.rfind("(", 0), 0u) << out;
  EXPECT_NE(second.find(std::to_string(result.Height()) + ", " + std::to_string(result.Width()) +
                        ") uint8 None 0.2 Simulateur None "),
            std::string::npos)
      << out;
}

// siril loads both; its statistics of the sums find the largest green (or
// only) sum as the maximum.
TEST_F(SequencerPeers, FitsLoadedBySiril) {
  if (!Have("siril-cli")) GTEST_SKIP() << "siril-cli missing (Debian package siril)";
  WriteFits();
  int status = -1;
  const std::string log = Siril(dir / "out", "load img1.fit\nstat\nload img2.fit\nstat\n", &status);
  EXPECT_EQ(status, 0) << log;
  const std::string layer = planes == 3 ? "Green layer: " : "B&W layer: ";
  const size_t at = log.find(layer);
  ASSERT_NE(at, std::string::npos) << log;
  const std::string line = log.substr(at, log.find('\n', at) - at);
  EXPECT_NE(line.find("Max: " + std::to_string(greenMax) + ".0"), std::string::npos) << line;
  EXPECT_NE(log.find(layer, at + 1), std::string::npos) << log;  // the page loaded too
}

}  // namespace
}  // namespace orniva
