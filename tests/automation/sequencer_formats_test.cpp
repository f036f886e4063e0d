// SER and FITS files of the whole program on the simulated camera, in
// virtual time: the sequencer writes them, our readers and cfitsio read them
// back, and the file openers play them.
#include <gtest/gtest.h>

#include <fitsio.h>

#include <vector>

#include "acquisition/file_commands.h"
#include "acquisition/fits_file.h"
#include "acquisition/image_file.h"
#include "acquisition/ser_file.h"
#include "acquisition/tfrm_play_control.h"
#include "acquisition/tfrm_tool_affichage.h"
#include "telescope/tfrm_pref.h"
#include "tests/automation/sequencer_rig.h"

namespace orniva {
namespace {

struct FitsRead {
  int bitpix = 0, naxis = 0;
  long axes[3] = {0, 0, 1};
  std::vector<uint16_t> values;
  int frames = 0;
  double exposure = 0, focal = 0;
  std::string date, instrument;
};

FitsRead ReadFits(const std::string& path) {
  FitsRead r;
  fitsfile* f = nullptr;
  int status = 0;
  if (fits_open_diskfile(&f, path.c_str(), READONLY, &status)) return r;
  fits_get_img_param(f, 3, &r.bitpix, &r.naxis, r.axes, &status);
  r.values.resize(static_cast<size_t>(r.axes[0] * r.axes[1] * (r.naxis == 3 ? r.axes[2] : 1)));
  int anyNull = 0;
  fits_read_img(f, TUSHORT, 1, static_cast<LONGLONG>(r.values.size()), nullptr, r.values.data(),
                &anyNull, &status);
  char text[FLEN_VALUE] = {};
  int s = 0;
  fits_read_key(f, TINT, "NCOMBINE", &r.frames, nullptr, &s);
  s = 0;
  fits_read_key(f, TDOUBLE, "EXPTIME", &r.exposure, nullptr, &s);
  s = 0;
  fits_read_key(f, TDOUBLE, "FOCALLEN", &r.focal, nullptr, &s);
  s = 0;
  if (fits_read_key(f, TSTRING, "DATE-OBS", text, nullptr, &s) == 0) r.date = text;
  s = 0;
  if (fits_read_key(f, TSTRING, "INSTRUME", text, nullptr, &s) == 0) r.instrument = text;
  fits_close_file(f, &status);
  if (status) r.values.clear();
  return r;
}

using SequencerFormats = SequencerRig;

// A SER recording of 30 streamed frames: every frame carries the time it
// arrived from the simulated camera, one stream period after the previous
// one, within the recording's span of loop time.
TEST_F(SequencerFormats, SerFramesCarryTheirArrivalTimes) {
  const int64_t begin = p.loop.WallClockMs();
  RunLines(
      "image.sequence.filetype(ser)\nimage.sequence.for(30,images)\nimage.sequence(startwait)\n");
  const int64_t end = p.loop.WallClockMs();
  SerReader r;
  ASSERT_TRUE(r.Open(Prefix() + "1.ser")) << r.Error();
  ASSERT_EQ(r.FrameCount(), 30);
  const Image& page = p.program.Main().Image3.Bitmap();
  EXPECT_EQ(r.Header().width, page.Width());
  EXPECT_EQ(r.Header().height, page.Height());
  EXPECT_EQ(r.Header().instrument, "Simulateur");
  EXPECT_EQ(r.Header().colorId, IsGreyImage(page) ? kSerMono : kSerRgb);
  const auto& stamps = r.TimeStamps();
  ASSERT_EQ(stamps.size(), 30u);
  EXPECT_EQ(r.Header().dateUtc, stamps.front());
  const int64_t period =
      static_cast<int64_t>(p.program.Get<TFRM_Tool_Affichage>().Rafraichissement.Value(1));
  EXPECT_GE(UnixMsFromTicks(stamps.front()), begin - period);
  EXPECT_LE(UnixMsFromTicks(stamps.back()), end);
  for (size_t i = 1; i < stamps.size(); ++i)
    EXPECT_EQ(UnixMsFromTicks(stamps[i]) - UnixMsFromTicks(stamps[i - 1]), period) << i;
  EXPECT_EQ(Seq().TNI_Num_Suffixe.Value(), 2);  // a closed video counts one
}

// The 16-bit FITS of 100 integrated frames holds the integration buffer's
// sums, cell for cell (bottom row first), with the observation's header.
TEST_F(SequencerFormats, IntegratedFitsHoldsTheCellBufferSums) {
  TFRM_Pref& pref = p.program.Get<TFRM_Pref>();
  pref.Optique.TNI_Focale.SetValue(1250);
  IntegrateAndSaveFits();
  TFRM_Tool_Images& t = Tools();
  ASSERT_EQ(t.Images.state.count[0], 100);
  const FitsRead f = ReadFits(Prefix() + "1.fit");
  ASSERT_FALSE(f.values.empty());
  EXPECT_EQ(f.bitpix, 16);
  const CellGrid g = CellGridFor(*t.Images.zoneImage, t.Images.zoneRect, t.Images.binning);
  ASSERT_EQ(f.axes[0], g.cols);
  ASSERT_EQ(f.axes[1], g.rows);
  const int planes = f.naxis == 3 ? static_cast<int>(f.axes[2]) : 1;
  const CellBuffer& cells = t.Images.state.cells[0];
  int64_t total = 0, mismatches = 0;
  uint16_t highest = 0;
  for (int c = 0; c < planes; ++c) {
    for (int j = 0; j < g.rows; ++j) {
      for (int i = 0; i < g.cols; ++i) {
        const CellRgb v = cells.Cell(i, j);
        const int want = planes == 1 ? v.g : (c == 0 ? v.r : c == 1 ? v.g : v.b);
        const uint16_t got =
            f.values[(static_cast<size_t>(c) * g.rows + (g.rows - 1 - j)) * g.cols + i];
        mismatches += got != want;
        total += got;
        highest = std::max(highest, got);
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(highest, 255);  // the sums, not the 8-bit page
  EXPECT_GT(total, 0);
  EXPECT_EQ(f.frames, 100);
  EXPECT_DOUBLE_EQ(f.exposure, 100 * 0.2);
  EXPECT_EQ(f.instrument, "Simulateur");
  EXPECT_DOUBLE_EQ(f.focal, pref.Optique.TNI_Focale_Reelle.Value());
  EXPECT_EQ(f.date, FitsDate(t.CompositeStartUtcMs()));
}

// Without integration the FITS files of a sequence are the 8-bit pages.
TEST_F(SequencerFormats, EightBitFitsFramesOfASequence) {
  RunLines(
      "image.sequence.filetype(fits)\nimage.sequence.for(3,images)\nimage.sequence(startwait)\n");
  for (int n = 1; n <= 3; ++n) {
    const FitsRead f = ReadFits(Prefix() + std::to_string(n) + ".fit");
    ASSERT_FALSE(f.values.empty()) << n;
    EXPECT_EQ(f.bitpix, 8);
    EXPECT_EQ(f.frames, 0);
    EXPECT_EQ(f.axes[0], p.program.Main().Image3.Bitmap().Width());
    EXPECT_FALSE(f.date.empty());
  }
}

// What the program wrote opens again: the SER plays in the player frame by
// frame, the FITS sum opens as a dark (its mean frame) into the dark buffer.
TEST_F(SequencerFormats, WrittenFilesOpenInThePlayerAndAsDark) {
  RunLines(
      "image.sequence.filetype(ser)\nimage.sequence.for(5,images)\nimage.sequence(startwait)\n");
  IntegrateAndSaveFits(20);
  const std::string ser = Prefix() + "1.ser";
  const std::string fit = Prefix() + "2.fit";
  SerReader reader;
  ASSERT_TRUE(reader.Open(ser));
  Image expected(1, 1);

  ASSERT_TRUE(p.Run("image.name.load(image," + ser + ")\n"));
  EXPECT_EQ(p.Interpreter().LastError(), "");
  TFRM_PlayControl& play = p.program.Get<TFRM_PlayControl>();
  EXPECT_EQ(play.Count(), 5);
  TFRM_Alv& alv = p.program.Main();
  ASSERT_TRUE(reader.ReadFrame(0, expected));
  const auto same = [&](const Image& a, const Image& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
      for (int x = 0; x < a.Width(); ++x)
        if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
    return true;
  };
  EXPECT_TRUE(same(alv.Slot(1, 0), expected));
  ASSERT_TRUE(p.Run("player.step(forward)\nwait(1000)\n"));
  EXPECT_EQ(p.Interpreter().LastError(), "");
  EXPECT_EQ(play.Position(), 1);
  ASSERT_TRUE(reader.ReadFrame(1, expected));
  EXPECT_TRUE(same(alv.Slot(1, 0), expected));
  EXPECT_EQ(play.EDT_Fichier.Text(), "Frame 1");

  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadFileBytes(fit, bytes).Ok());
  ASSERT_TRUE(DecodeFits(bytes, expected).Ok());
  ASSERT_TRUE(p.Run("image.name.load(dark," + fit + ")\n"));
  EXPECT_EQ(p.Interpreter().LastError(), "");
  EXPECT_TRUE(Tools().RDB_Dark.Checked());
  EXPECT_EQ(Tools().Images.state.count[1], 1);
  EXPECT_TRUE(same(alv.Slot(1, 0), expected));
}

// A composite saved with a dark applied holds the corrected values the
// compositor renders from (its result buffer) and names the dark.
TEST_F(SequencerFormats, DarkAppliedIsInTheSumsAndTheHeader) {
  IntegrateAndSaveFits(20);
  // "Ouvrir" > "Dark" on the file.
  p.headless.QueueFiles({Prefix() + "1.fit"});
  p.program.Files().MNU_Ouvrir_Dark.Click();
  TFRM_Tool_Images& t = Tools();
  ASSERT_EQ(t.Images.state.count[1], 1);
  ASSERT_TRUE(p.Run("camera(1,start)\ncamera.mode(1,stream)\nintegration.type(unique)\n"));
  t.SCB_Seuil_dark.SetPosition(50);  // dark power 50 %
  // "Seuils Auto" makes the compositor keep its corrected values.
  t.CKB_Seuils_Evol.SetChecked(true);
  t.CKB_Seuils_EvolClick();
  ASSERT_TRUE(p.Run("integration(reset)\n"));
  IntegrateAndSaveFits(20);
  ASSERT_EQ(t.Images.state.count[0], 20);
  const FitsRead f = ReadFits(Prefix() + "2.fit");
  ASSERT_FALSE(f.values.empty());
  const CellGrid g = CellGridFor(*t.Images.zoneImage, t.Images.zoneRect, t.Images.binning);
  ASSERT_EQ(f.axes[0], g.cols);
  ASSERT_EQ(f.axes[1], g.rows);
  int64_t mismatches = 0, darker = 0;
  for (int j = 0; j < g.rows; ++j) {
    for (int i = 0; i < g.cols; ++i) {
      const uint16_t got = f.values[static_cast<size_t>(g.rows - 1 - j) * g.cols + i];
      mismatches += got != t.Images.state.result.Cell(i, j).g;
      darker += got < t.Images.state.cells[0].Cell(i, j).g;
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(darker, g.cols * g.rows / 2);  // the dark was taken off
  fitsfile* file = nullptr;
  int status = 0;
  ASSERT_EQ(fits_open_diskfile(&file, (Prefix() + "2.fit").c_str(), READONLY, &status), 0);
  char name[FLEN_VALUE] = {};
  int frames = 0;
  fits_read_key(file, TSTRING, "DARKFILE", name, nullptr, &status);
  fits_read_key(file, TINT, "DARKNUM", &frames, nullptr, &status);
  fits_close_file(file, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(std::string(name), "img1.fit");
  EXPECT_EQ(frames, 1);
}

// A damaged SER is refused with a message naming the file; nothing plays.
TEST_F(SequencerFormats, ABadSerIsRefusedWithItsName) {
  const std::string bad = (dir / "bad.ser").string();
  std::vector<uint8_t> junk(500, 0);
  ASSERT_TRUE(WriteFileBytes(bad, junk).Ok());
  ASSERT_TRUE(p.Run("image.name.load(image," + bad + ")\n"));
  EXPECT_EQ(p.program.Get<TFRM_PlayControl>().Count(), 0);
  const auto& lines = p.program.Message().MEMO_Message.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Fichier " + bad + " : pas un fichier SER");
}

}  // namespace
}  // namespace orniva
