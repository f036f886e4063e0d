// Long exposures of the modified camera: the whole program on the virtual
// loop drives the simulated camera through the parallel port's lines; the
// port record gives the timings, the frames give the light.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "acquisition/tfrm_tool_affichage.h"
#include "core/virtual_event_loop.h"
#include "processing/tfrm_tool_images.h"
#include "program/program.h"
#include "program/simulated_run.h"
#include "sim/simulated_observatory.h"
#include "sim_rig.h"
#include "telescope/long_exposure_lines.h"
#include "telescope/tfrm_longuepose.h"
#include "telescope/tfrm_pref.h"
#include "telescope/tfrm_tool_suivi.h"

namespace orniva {
namespace {

namespace fs = std::filesystem;

// Vega alone in the middle of a quiet sky, with a wide spot so that a tenth
// of a second already brings a few hundred levels and five seconds do not
// saturate; a mount without periodic error.
SimulatorSettings QuietNight(const LongExposureLines& lines = {}) {
  SimulatorSettings s;
  s.sky = QuietSky();
  s.sky.diffractionFwhmPixels = 8;
  s.mount.periodicAmplitude = s.mount.harmonicAmplitude = 0;
  s.format = {320, 240};
  s.exposure = {0.1, 1.5e-3};
  s.longExposureLines = lines;
  return s;
}

// The program with the modified camera chosen and its port lines led to the
// simulated ones before the first activation.
class LongExposureRig {
 public:
  explicit LongExposureRig(const SimulatorSettings& settings = QuietNight()) {
    observatory = &program.Simulator(std::string(ORNIVA_SHARED_DATA_DIR) + "/catalogs/", settings);
    program.UseSimulatedPorts();
    pref.Camera.CKB_VestaMod.SetChecked(true);
    const LongExposureLines& l = settings.longExposureLines.value_or(LongExposureLines{});
    PrefLongExposurePage& p = pref.Poselongue;
    p.TNI_Vesta_ActiveValue_Odd.SetValue(l.odd.activeValue);
    p.TNI_Vesta_ActiveValue_Even.SetValue(l.even.activeValue);
    p.TNI_Amp_ActiveValue.SetValue(l.amplifier.activeValue);
    p.TNI_Longexp_ActiveValue.SetValue(l.longExposure.activeValue);
    program.Activate();
  }
  ~LongExposureRig() { program.Shutdown(); }

  // Camera 1 on the simulator in image mode, then "Poses longues".
  bool StartCamera(bool longExposureMode = true) {
    if (!StartSimulatedCamera(program, dialogs, 1, false)) return false;
    loop.RunFor(1000);
    if (longExposureMode) program.Cameras().Cam1.MNU_PoseLongue.Click();
    return true;
  }
  bool RunSeries(int64_t limitMs = 120000) {
    return loop.RunUntil([&] { return !window.SeriesRunning(); }, limitMs);
  }
  // Vega's light in the camera's frame slot 0: the sum above the
  // background of a box around the brightest pixel.
  double VegaFlux() {
    const Image& frame = alv.Slot(1, 0);
    int bx = 0, by = 0;
    Brightest(frame, bx, by);
    double flux = 0;
    for (int y = by - 16; y <= by + 16; ++y)
      for (int x = bx - 16; x <= bx + 16; ++x)
        if (frame.Contains(x, y)) flux += Level(frame, x, y);
    return flux;
  }
  // The changes of the camera's four lines (data bits 0 to 3 of $378) since
  // `since`, as (ms after since, bit, level).
  std::vector<std::tuple<int64_t, int, int>> LineChanges(int64_t since) {
    std::vector<std::tuple<int64_t, int, int>> out;
    for (const RecordingPort::LineChange& c : observatory->Port().Record().Changes()) {
      for (int bit = 0; bit < 4; ++bit)
        if (c.ms >= since && c.line == "0378.D" + std::to_string(bit))
          out.emplace_back(c.ms - since, bit, c.level);
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  VirtualEventLoop loop;
  HeadlessDialogs dialogs;
  Program program{loop, dialogs};
  TFRM_Alv& alv = program.Main();
  TFRM_Pref& pref = program.Get<TFRM_Pref>();
  TFRM_Longuepose& window = program.Get<TFRM_Longuepose>();
  SimulatedObservatory* observatory = nullptr;
};

// Whatever the polarity of its lines, the camera rests after the start-up
// write and integrates only once the series starts.
struct PolarityCase {
  const char* name;
  int activeValue;
  uint8_t idle;
};
void PrintTo(const PolarityCase& c, std::ostream* os) {
  *os << c.name;
}
class LongExposurePolarity : public ::testing::TestWithParam<PolarityCase> {};

TEST_P(LongExposurePolarity, StartUpLeavesTheCameraIdleAndTheSeriesEngagesIt) {
  const PolarityCase& c = GetParam();
  LongExposureLines lines;
  lines.odd.activeValue = lines.even.activeValue = lines.amplifier.activeValue =
      lines.longExposure.activeValue = c.activeValue;
  LongExposureRig rig(QuietNight(lines));
  const auto& writes = rig.observatory->Port().Record().Writes();
  ASSERT_FALSE(writes.empty());
  EXPECT_EQ(writes.front().address, 0x378);
  EXPECT_EQ(writes.front().value & 0x0F, c.idle);
  EXPECT_FALSE(rig.observatory->Camera().Integrating());
  ASSERT_TRUE(rig.StartCamera());
  EXPECT_EQ(rig.observatory->Port().Record().Register(0x378) & 0x0F, c.idle);
  rig.window.SPED_Nb_Poses.SetValue(1);
  rig.window.BTN_Demarrer_Pose.Click();
  rig.loop.RunFor(100);
  EXPECT_EQ(rig.observatory->Port().Record().Register(0x378) & 0x0F, c.idle ^ 0x0F);
  ASSERT_TRUE(rig.RunSeries());
  EXPECT_EQ(rig.observatory->Port().Record().Register(0x378) & 0x0F, c.idle);
}

INSTANTIATE_TEST_SUITE_P(Lines, LongExposurePolarity,
                         ::testing::Values(PolarityCase{"ActiveHigh", 1, 0x0F},
                                           PolarityCase{"Inverted", 0, 0x00}),
                         [](const auto& info) { return std::string(info.param.name); });

// The test buttons of the preferences' long-exposure page: every line
// engaged (the camera integrates), every line released, and a write read
// back from the port.
TEST(LongExposure, PreferenceTestButtonsDriveTheLines) {
  LongExposureRig rig;
  std::vector<std::string> lines;
  rig.program.Message().OnLine = [&lines](const std::string& s) { lines.push_back(s); };
  PrefLongExposurePage& page = rig.pref.Poselongue;
  const auto Lines = [&rig] { return rig.observatory->Port().Record().Register(0x378) & 0x0F; };
  ASSERT_EQ(Lines(), 0x0F);
  page.BTN_Start_Pose.Click();
  EXPECT_EQ(Lines(), 0x00);
  EXPECT_TRUE(rig.observatory->Camera().Integrating());
  EXPECT_EQ(rig.pref.EDT_TestValue.Text().substr(4), "0000");
  page.BTN_Stop_Pose.Click();
  EXPECT_EQ(Lines(), 0x0F);
  EXPECT_FALSE(rig.observatory->Camera().Integrating());
  page.BTN_Start_Pose.Click();
  page.BTN_TestWrite.Click();  // writes the lines released and reads them back
  EXPECT_EQ(Lines(), 0x0F);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("Port 0378 : "), std::string::npos) << lines.back();
  EXPECT_NE(lines.back().find("écrit et relu"), std::string::npos) << lines.back();
}

TEST(LongExposure, PortRecordShowsTheExposureAmplifierAndInterposedTimes) {
  LongExposureRig rig;
  ASSERT_TRUE(rig.StartCamera());
  EXPECT_TRUE(rig.window.Visible());  // the mode's menu item opens the window
  // The defaults of the settings file; then the times of this run.
  EXPECT_EQ(rig.pref.Poselongue.SPED_Avance.Value(), 200);
  EXPECT_EQ(rig.pref.Poselongue.SPED_Vesta_Interpose.Value(), 150);
  rig.pref.Poselongue.SPED_Avance.SetValue(400);
  rig.pref.Poselongue.SPED_Vesta_Interpose.SetValue(300);
  rig.window.SPED_Nb_Poses.SetValue(2);
  ASSERT_EQ(rig.window.SPED_Vesta_Pose.Value(), 5000);
  const int64_t t0 = rig.loop.NowMs();
  rig.window.BTN_Demarrer_Pose.Click();
  ASSERT_TRUE(rig.RunSeries());
  // Bits 0 to 3: odd field, even field, amplifier, long-exposure mode; 0
  // engaged.
  const std::vector<std::tuple<int64_t, int, int>> want = {
      {0, 0, 0},    {0, 1, 0},     {0, 2, 0},     {0, 3, 0},       // mode on
      {4600, 2, 1},                                                // amplifier
      {5000, 0, 1}, {5000, 1, 1},                                  // read-out
      {5300, 0, 0}, {5300, 1, 0},  {5300, 2, 0},                   // second
      {9900, 2, 1}, {10300, 0, 1}, {10300, 1, 1}, {10300, 3, 1}};  // last, mode off
  EXPECT_EQ(rig.LineChanges(t0), want);
  EXPECT_EQ(rig.window.TNI_Posenum.Value(), 0);
  EXPECT_EQ(rig.window.LastExposureMs(), 5000);

  // Closing the window during a series ends it and takes the camera back
  // to image mode.
  rig.window.SPED_Nb_Poses.SetValue(0);
  rig.window.BTN_Demarrer_Pose.Click();
  rig.loop.RunFor(1000);
  ASSERT_EQ(rig.observatory->Port().Record().Register(0x378) & 0x0F, 0x00);
  rig.window.Close();
  EXPECT_FALSE(rig.window.SeriesRunning());
  EXPECT_FALSE(rig.alv.State.longExposureMode);
  EXPECT_TRUE(rig.program.Cameras().Cam1.MNU_Image.Checked());
  EXPECT_EQ(rig.observatory->Port().Record().Register(0x378) & 0x0F, 0x0F);
}

TEST(LongExposure, FiveSecondsBringFiftyTimesTheLightOfATenthOfASecond) {
  LongExposureRig rig;
  ASSERT_TRUE(rig.StartCamera(false));
  double video = 0;
  for (int i = 0; i < 5; ++i) {
    rig.loop.RunFor(200);
    video += rig.VegaFlux() / 5;
  }
  ASSERT_GT(video, 100);
  rig.program.Cameras().Cam1.MNU_PoseLongue.Click();
  rig.window.SPED_Nb_Poses.SetValue(1);
  rig.window.BTN_Demarrer_Pose.Click();
  ASSERT_TRUE(rig.RunSeries());
  const double exposed = rig.VegaFlux();
  EXPECT_NEAR(exposed / video, 50, 5);
  // The amplifier's glow, powered 200 ms before the read-out, lit the
  // corner at row 0, last column; the opposite corner stays dark.
  const Image& frame = rig.alv.Slot(1, 0);
  EXPECT_GT(Level(frame, frame.Width() - 1, 0), 0);
  EXPECT_EQ(Level(frame, 0, frame.Height() - 1), 0);
}

TEST(LongExposure, CountedSeriesStopsAfterItsCountAndReleasesTheScript) {
  LongExposureRig rig;
  ASSERT_TRUE(rig.StartCamera());
  TFRM_Script& script = rig.program.Script();
  script.Memo_Script.SetText(
      "longexposure.length(1000)\nlongexposure.count(3)\nlongexposure.type(dark)\n"
      "longexposure.type(image)\nlongexposure(startwait)\nlongexposure.count(7)\n");
  const int64_t t0 = rig.loop.NowMs();
  script.MNU_Du_Debut.Click();
  ASSERT_TRUE(rig.loop.RunUntil([&] { return !script.Interpreter().ScriptRunning(); }, 60000));
  EXPECT_EQ(script.Interpreter().LastError(), "");
  int readOuts = 0;
  int64_t lastReadOut = 0;
  for (const auto& [ms, bit, level] : rig.LineChanges(t0))
    if (bit == 0 && level == 1) ++readOuts, lastReadOut = ms;
  EXPECT_EQ(readOuts, 3);
  EXPECT_GE(rig.loop.NowMs() - t0, lastReadOut);
  EXPECT_FALSE(rig.window.SeriesRunning());
  EXPECT_EQ(rig.window.TNI_Posenum.Value(), 0);
  EXPECT_EQ(rig.window.CBX_TypePose.Text(), "Image");
  EXPECT_EQ(rig.window.SPED_Nb_Poses.Value(), 7);  // the line after the wait ran

  // Without a count the series goes on until it is stopped.
  script.Memo_Script.SetText("longexposure.count(0)\nlongexposure(start)\n");
  script.MNU_Du_Debut.Click();
  rig.loop.RunFor(20000);
  EXPECT_TRUE(rig.window.SeriesRunning());
  EXPECT_GE(rig.window.TNI_Posenum.Value(), 1);
  script.Memo_Script.SetText("longexposure(stop)\n");
  script.MNU_Du_Debut.Click();
  rig.loop.RunFor(500);
  EXPECT_FALSE(rig.window.SeriesRunning());
}

// Lines that cannot run: a length or count that is not a number, and a
// series without the modified camera, which would never end.
TEST(LongExposure, ScriptLinesThatCannotRunStopTheScript) {
  LongExposureRig rig;
  TFRM_Script& script = rig.program.Script();
  auto run = [&](const char* line) {
    script.Memo_Script.SetText(line);
    script.MNU_Du_Debut.Click();
    EXPECT_TRUE(rig.loop.RunUntil([&] { return !script.Interpreter().ScriptRunning(); }, 5000));
    return script.Interpreter().LastError();
  };
  EXPECT_EQ(run("longexposure.length(\"abc\")"), "Line 1 : 9999999");
  EXPECT_EQ(run("longexposure.count(\"x\")"), "Line 1 : 9999999");
  EXPECT_EQ(run("longexposure.type(bias)"), "Line 1 : bias");
  rig.pref.Camera.CKB_VestaMod.SetChecked(false);
  EXPECT_EQ(run("longexposure(startwait)"), "Line 1 : Poses longues non demarrees");
  const auto lines = rig.program.Message().MEMO_Message.Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), rig.window.MSG_Not_Modified), lines.end());
}

// Self-guiding on a guide camera that gives no frame: the guide step waits
// for one through the event loop, then ends the series and says why.
TEST(LongExposure, SelfGuidingWithoutGuideFramesEndsTheSeries) {
  LongExposureRig rig;
  rig.pref.RDB_Marvane.Click();
  ASSERT_TRUE(rig.StartCamera());
  rig.program.Get<TFRM_Tool_Affichage>().CKB_Src1_Autoguidage.SetChecked(false);
  ASSERT_EQ(rig.alv.GuideCamera(), 2);  // never started
  TFRM_Longuepose& w = rig.window;
  w.CKB_Selfguide_Active.SetChecked(true);
  w.SPED_Vesta_Pose.SetValue(60000);
  const int64_t t0 = rig.loop.NowMs();
  w.BTN_Demarrer_Pose.Click();
  ASSERT_TRUE(rig.RunSeries(30000));
  // The first guide read-out is due after two guide exposures; the wait is
  // bounded.
  EXPECT_GE(rig.loop.NowMs() - t0, 1000 + TFRM_Longuepose::kGuideFrameWaitMs);
  EXPECT_LT(rig.loop.NowMs() - t0, 1000 + TFRM_Longuepose::kGuideFrameWaitMs + 500);
  const auto lines = rig.program.Message().MEMO_Message.Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), w.MSG_No_Guide_Frame), lines.end());
  EXPECT_FALSE(rig.alv.CKB_Longuepose_Active.Checked());
  EXPECT_EQ(rig.observatory->Port().Record().Register(0x378) & 0x0F, 0x0F);  // idle
}

// Alternate self-guiding: each exposure is two half-length exposures, one
// per field while the other guides; the first half is kept as
// "Video2.bmp", the second as "Video1.bmp", and their rows joined go to the
// pipeline.
TEST(LongExposure, AlternateSelfGuidingExposesEachFieldForHalfTheTime) {
  const fs::path previous = fs::current_path();
  const fs::path dir =
      fs::temp_directory_path() / ("orniva_alternate_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::current_path(dir);  // the program's folder, where the working files go
  {
    LongExposureRig rig;
    rig.pref.RDB_Marvane.Click();
    ASSERT_TRUE(rig.StartCamera());
    TFRM_Longuepose& w = rig.window;
    ASSERT_EQ(rig.pref.Poselongue.CBX_Ligne_guidage.Text(), "Alterner");
    w.CKB_Selfguide_Active.SetChecked(true);
    w.SPED_Vesta_Pose.SetValue(4000);
    w.SPED_Nb_Poses.SetValue(1);
    const int64_t t0 = rig.loop.NowMs();
    w.BTN_Demarrer_Pose.Click();
    EXPECT_EQ(rig.alv.TMR_Exposure.Interval(), 2000);
    rig.loop.RunFor(2100);
    EXPECT_TRUE(fs::exists(dir / "Video2.bmp"));
    EXPECT_FALSE(fs::exists(dir / "Video1.bmp"));
    ASSERT_TRUE(rig.RunSeries());
    EXPECT_TRUE(fs::exists(dir / "Video1.bmp"));
    // The even field integrated over the first half, the odd one over the
    // whole second half, after the interposed 150 ms (the other field's
    // lines come and go with the guide exposures).
    int64_t evenEnd = -1;
    std::vector<std::pair<int64_t, int>> odd;
    for (const auto& [ms, bit, level] : rig.LineChanges(t0)) {
      if (bit == 1 && level == 1 && evenEnd < 0) evenEnd = ms;
      if (bit == 0 && ms >= 2150) odd.emplace_back(ms, level);
    }
    EXPECT_EQ(evenEnd, 2000);
    EXPECT_EQ(odd, (std::vector<std::pair<int64_t, int>>{{2150, 0}, {4150, 1}}));
    // Both fields' rows carry Vega in the frame the pipeline got.
    const Image& frame = rig.alv.Slot(1, 0);
    int bx = 0, by = 0;
    Brightest(frame, bx, by);
    EXPECT_GT(Level(frame, bx, by | 1), 20);
    EXPECT_GT(Level(frame, bx, by & ~1), 20);
  }
  fs::current_path(previous);
  fs::remove_all(dir);
}

// Lumistay with "Min Exp." 2000 ms: the star is off the lock point, so the
// first guide frame cuts the exposure; the guide exposure's length sets when
// that happens. A cut exposure is kept (saved by the running sequencer) only
// when it lasted "Min Exp.".
struct LumistayCase {
  const char* name;
  int guideMs;       // the first guide frame comes after twice this
  int64_t cutAfter;  // the exposure ends then
  bool kept;
};
void PrintTo(const LumistayCase& c, std::ostream* os) {
  *os << c.name;
}
class Lumistay : public ::testing::TestWithParam<LumistayCase> {};

TEST_P(Lumistay, CutExposureIsKeptOnlyAfterMinExp) {
  const LumistayCase& c = GetParam();
  const fs::path dir =
      fs::temp_directory_path() / ("orniva_lumistay_" + std::to_string(::getpid()) + "_" + c.name);
  fs::create_directories(dir);
  LongExposureRig rig;
  rig.pref.RDB_Marvane.Click();  // a mount interface: self-guiding may be chosen
  ASSERT_TRUE(rig.StartCamera());
  rig.pref.Poselongue.CBX_Ligne_guidage.SetItemIndex(1);  // guiding on the odd lines
  TFRM_Longuepose& w = rig.window;
  w.CKB_Selfguide_Active.SetChecked(true);
  w.CKB_Lumistay.SetChecked(true);
  EXPECT_TRUE(w.SPED_MinExp.Enabled());
  w.SPED_Vesta_Pose_Guidage.SetValue(c.guideMs);
  w.SPED_Vesta_Pose.SetValue(10000);
  w.SPED_Nb_Poses.SetValue(1);
  // The lock point 10 pixels beside the star, software tracking on.
  double x = 0, y = 0;
  ASSERT_TRUE(rig.observatory->Sky().Project(rig.observatory->Mount().Pointing(rig.loop.NowMs()),
                                             320, 240, FindStar("Alp Lyr")->RightAscension,
                                             FindStar("Alp Lyr")->Declination, x, y));
  rig.alv.Image1.OnMouseUp(MouseButton::Left, kLeft, static_cast<int>(x) + 10, static_cast<int>(y));
  rig.program.Get<TFRM_Tool_Suivi>().CKB_Suivi.SetChecked(true);
  // The sequencer saves one image at its start, then every kept exposure.
  TFRM_Script& script = rig.program.Script();
  script.Memo_Script.SetText(
      "image.sequence.prefix(\"" + (dir / "img").string() +
      "\")\nimage.sequence.every(1,images)\nimage.sequence.untilstopped()\n"
      "image.sequence(start)\nlongexposure(startwait)\nimage.sequence(stop)\n");
  script.MNU_Du_Debut.Click();
  ASSERT_TRUE(rig.loop.RunUntil([&] { return !script.Interpreter().ScriptRunning(); }, 30000));
  EXPECT_EQ(script.Interpreter().LastError(), "");
  EXPECT_GE(w.LastExposureMs(), c.cutAfter);
  EXPECT_LT(w.LastExposureMs(), c.cutAfter + 400);
  ImageSequencer& sequencer = rig.program.Get<TFRM_Tool_Images>().Sequenceur;
  sequencer.Flush();
  const auto files = std::distance(fs::directory_iterator(dir), fs::directory_iterator());
  EXPECT_EQ(files, c.kept ? 2 : 1);
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(MinExp2000, Lumistay,
                         ::testing::Values(LumistayCase{"CutAfter1500", 750, 1500, false},
                                           LumistayCase{"CutAfter2500", 1250, 2500, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orniva
