/*
 * Drives the TFRM_Alv frame pipeline on a virtual event loop with headless dialogs, so timers and
 * the clock advance only when a test says so. PipelineFixture activates the window, sets the two
 * camera formats and points the window's Hooks at recorders: a stage trace, a tracking count and a
 * list of verdicts. It points the Inputs at fixture fields and fills the result page Image3 with a
 * marker colour, so each test can see whether a frame reached it. Deliver stores a frame sized for
 * the camera, clears the trace and runs ProcessFrame, whose return value is the accept or reject
 * verdict. Tests then override single Hooks or Inputs to steer one branch.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "acquisition/demosaic.h"
#include "acquisition/tfrm_alv.h"
#include "core/virtual_event_loop.h"

namespace orniva {
namespace {

using Trace = std::vector<std::string>;

// A second window whose 16x12 picture serves as the mini view; Inputs.MiniSource returns it only
// while miniVisible is set.
class TFRM_Small : public Window {
 public:
  explicit TFRM_Small(Application& app) : Window(app, "TFRM_Small") {}
  Picture Img_Small{*this, "Img_Small", 16, 12};
};

Image Frame(int w, int h, Bgr c) {
  Image img(w, h);
  img.Fill(c);
  return img;
}

struct PipelineFixture : ::testing::Test {
  // Members are built in declaration order, so loop and dialogs exist before app, and app before
  // the windows that take it.
  VirtualEventLoop loop;
  HeadlessDialogs dialogs;
  Application app{loop, dialogs};
  TFRM_Alv alv{app};
  TFRM_Small small{app};
  Trace trace;
  std::vector<bool> verdicts;
  // Counts TrackGuideFrame calls; the hook answers true to each.
  int tracked = 0;
  // These two fields choose what the mini-view inputs report.
  bool miniVisible = false;
  int miniCamera = 1;

  PipelineFixture() {
    // FormActivate creates the window's images; without it ProcessFrame has nothing to work on, as
    // MainWindow.ImagesAreCreatedOnce shows.
    alv.FormActivate();
    // Camera 1 is 64x48 and camera 2 is 32x24, both at 24 bits.
    alv.SetCameraFormat(1, 64, 48, 24, true);
    alv.SetCameraFormat(2, 32, 24, 24, true);
    alv.Hooks.Trace = [this](std::string_view s) { trace.emplace_back(s); };
    alv.Hooks.TrackGuideFrame = [this](int, int) { return ++tracked, true; };
    alv.Hooks.SelectionVerdict = [this](bool accepted) { verdicts.push_back(accepted); };
    alv.Inputs.MiniSource = [this] { return miniVisible ? &small.Img_Small : nullptr; };
    alv.Inputs.MiniSourceCamera = [this] { return miniCamera; };
    // The colour {1, 2, 3} marks the result page as not yet written by any frame.
    alv.Image3.Bitmap().Fill({1, 2, 3});
    // With processing on, frames run the full stage chain.
    alv.State.processing = true;
  }
  // A frame delivered for a camera and run through the pipeline.
  bool Deliver(int camera, Bgr colour, bool updateResult = true) {
    const CameraState& c = alv.Camera(camera);
    // The frame takes the camera's configured size, so it matches the slot's format.
    alv.StoreFrame(camera, Frame(c.width, c.height, colour));
    // The trace is cleared after StoreFrame, so it holds only ProcessFrame's stages.
    trace.clear();
    return alv.ProcessFrame(updateResult, camera);
  }
};

TEST_F(PipelineFixture, AnAcceptedFrameRunsEveryStageInOrder) {
  EXPECT_TRUE(Deliver(1, {50, 60, 70}));
  EXPECT_EQ(trace, (Trace{"visibility", "live frame", "tracking", "intensity labels",
                          "detection marker", "zone overlay", "accepted", "copy to result",
                          "fish-eye", "full screen", "guided operation"}));
  // (63, 47) is the bottom-right pixel of the 64x48 live page.
  EXPECT_EQ(alv.Image1.Bitmap().Pixel(63, 47), (Bgr{50, 60, 70}));
  EXPECT_EQ(alv.Image3.Bitmap().Pixel(10, 10), (Bgr{50, 60, 70}));  // display zone copied
  // Image3 is larger than the frame, and outside the copied zone it keeps its marker.
  EXPECT_EQ(alv.Image3.Bitmap().Pixel(100, 100), (Bgr{1, 2, 3}));   // outside the frame
  EXPECT_EQ(verdicts, std::vector<bool>{true});
}

TEST_F(PipelineFixture, WithProcessingClearFramesAreOnlyShownWithTheirTime) {
  alv.State.processing = false;
  alv.Inputs.DateTime = [] { return true; };
  std::string drawn;
  alv.Hooks.DrawFrameTime = [&](Image&, const std::string& text) { drawn = text; };
  // With processing off, ProcessFrame returns false and stops after the time text, with no
  // tracking and no copy to the result.
  EXPECT_FALSE(Deliver(1, {9, 9, 9}));
  EXPECT_EQ(trace, (Trace{"visibility", "live frame", "time text"}));
  EXPECT_EQ(alv.Image1.Bitmap().Pixel(0, 0), (Bgr{9, 9, 9}));
  EXPECT_EQ(alv.Image3.Bitmap().Pixel(0, 0), (Bgr{1, 2, 3}));
  EXPECT_EQ(tracked, 0);
  // The text is the frame time, day/month/year with milliseconds, and State keeps the same string.
  EXPECT_EQ(drawn, "01/01/2026 21:00:00.000");
  EXPECT_EQ(drawn, alv.State.frameTimeText);
}

TEST_F(PipelineFixture, AFrameMotionDetectionRejectsLeavesTheResultPageAlone) {
  struct Case {
    bool armed;
    int level, count;
    bool motion, accepted;
  };
  // Cases: armed with no motion rejects the frame, armed with motion accepts it, and disarmed
  // accepts without calling DetectMotion.
  const Case cases[] = {{true, 10, 5, false, false},
                        {true, 10, 5, true, true},
                        {true, 0, 5, true, true},  // a field of 0.5: threshold 0
                        {false, 10, 5, false, true}};
  for (const Case& c : cases) {
    // The page is reset for each case so that an earlier accepted frame cannot mask a later
    // rejection.
    alv.Image3.Bitmap().Fill({1, 2, 3});
    verdicts.clear();
    std::vector<std::pair<int, int>> asked;
    // The lambdas capture c by reference; that holds because each Deliver runs inside the same
    // iteration.
    alv.Inputs.Motion = [&] { return MotionSetup{c.armed, c.level, c.count}; };
    alv.Hooks.DetectMotion = [&](int level, int count) {
      asked.emplace_back(level, count);
      return c.motion;
    };
    EXPECT_EQ(Deliver(1, {80, 80, 80}), c.accepted);
    EXPECT_EQ(verdicts, std::vector<bool>{c.accepted});
    EXPECT_EQ(alv.Image3.Bitmap().Pixel(0, 0), (c.accepted ? Bgr{80, 80, 80} : Bgr{1, 2, 3}));
    EXPECT_EQ(asked.size(), c.armed ? 1u : 0u);
  }
}

TEST_F(PipelineFixture, SourcePagesAreRedrawnOnlyWhenSeen) {
  // Camera 1 takes images and camera 2 guides. A source page is redrawn when its page is active,
  // page 0 for camera 1 and page 1 for camera 2, and for camera 2 also on page 0 when the mini
  // view shows it. Camera 1 on page 2 with the mini view showing it is not redrawn, though the
  // mini picture is.
  alv.SetImageCamera(1);
  alv.SetGuideCamera(2);
  struct Case {
    int camera, activePage;
    bool mini;
    int miniCamera;
    bool redrawn;
  };
  const Case cases[] = {
      {1, 0, false, 1, true},  {1, 1, false, 1, false}, {1, 2, true, 1, false},
      {2, 1, false, 2, true},  {2, 0, true, 2, true},   {2, 0, true, 1, false},
      {2, 2, false, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "camera " << c.camera << " page " << c.activePage);
    alv.PGC_Main.SetActivePageIndex(c.activePage);
    miniVisible = c.mini;
    miniCamera = c.miniCamera;
    // Both targets are reset to {1, 1, 1} so that any redraw shows.
    alv.SourcePage(c.camera).Bitmap().Fill({1, 1, 1});
    small.Img_Small.Bitmap().Fill({1, 1, 1});
    Deliver(c.camera, {90, 90, 90});
    EXPECT_EQ(alv.State.pageVisible, c.redrawn);
    EXPECT_EQ(alv.SourcePage(c.camera).Bitmap().Pixel(0, 0),
              (c.redrawn ? Bgr{90, 90, 90} : Bgr{1, 1, 1}));
    const bool miniShows = c.mini && c.miniCamera == c.camera;
    // (15, 11) is the mini picture's bottom-right corner; it changes only when the mini view is
    // shown and shows this camera.
    EXPECT_EQ(small.Img_Small.Bitmap().Pixel(15, 11), (miniShows ? Bgr{90, 90, 90} : Bgr{1, 1, 1}));
  }
}

TEST_F(PipelineFixture, AZoneMoveSeenByOneCameraIsNotSeenAgainByTheOther) {
  alv.SetImageCamera(1);
  alv.SetGuideCamera(2);
  int computed = 0;
  alv.Hooks.ComputeDisplayZone = [&](int camera) {
    EXPECT_EQ(camera, 1);
    ++computed;
  };
  // The guide camera's frame notices the centreX move and sets zonesChanged. The image camera's
  // next frame clears the flag without calling ComputeDisplayZone, so the move is handled once.
  alv.Zones.centreX = 12;
  Deliver(2, kWhite);  // the guide camera sees the move
  EXPECT_TRUE(alv.State.zonesChanged);
  Deliver(1, kWhite);
  EXPECT_FALSE(alv.State.zonesChanged);
  EXPECT_EQ(computed, 0);
  // A move seen first by the image camera computes its display zone, for camera 1, once.
  alv.Zones.offsetY = 3;
  Deliver(1, kWhite);
  EXPECT_EQ(computed, 1);
  // Recording a dark: the zone becomes the whole page instead.
  alv.Inputs.IntegrationActive = [] { return true; };
  alv.State.targetBuffer = 1;
  alv.Zones.offsetY = 4;
  Deliver(1, kWhite);
  EXPECT_EQ(computed, 1);
  EXPECT_EQ(alv.Zones.zone, (Rect{0, 0, 64, 48}));
  EXPECT_EQ(alv.Zones.frameZone, (Rect{0, 0, 64, 48}));
}

TEST_F(PipelineFixture, TheIntegerPathComposesTheResult) {
  struct Compose {
    int target;
    bool add, single, permanent;
    // The defaulted == lets whole vectors of recorded calls be compared.
    bool operator==(const Compose&) const = default;
  };
  std::vector<Compose> composed;
  alv.Hooks.ComposeResult = [&](int t, bool a, bool s, bool p) {
    composed.push_back({t, a, s, p});
  };
  int binning = 2;
  alv.Inputs.Binning = [&](int) { return binning; };
  std::vector<int> cleared;
  alv.Hooks.ClearCells = [&](int t) { cleared.push_back(t); };
  // With target 2 and binning 2, one frame is composed into buffer 2 as an add of a single frame
  // after ClearCells(2), while the result page keeps its marker.
  alv.State.targetBuffer = 2;
  Deliver(1, kWhite);
  EXPECT_EQ(composed, (std::vector<Compose>{{2, true, true, false}}));
  EXPECT_EQ(cleared, std::vector<int>{2});  // cleared before the single frame
  EXPECT_EQ(alv.Image3.Bitmap().Pixel(0, 0), (Bgr{1, 2, 3}));
  EXPECT_EQ(alv.ZoneImage().Pixel(0, 0), kWhite);  // zone image refreshed for the compositor

  // Integration composes into its buffer only while it runs and a result is wanted.
  binning = 1;
  bool running = false;
  alv.Inputs.IntegrationActive = [] { return true; };
  alv.Inputs.IntegrationRunning = [&] { return running; };
  alv.State.permanentView = true;
  composed.clear();
  Deliver(1, kWhite);
  running = true;
  Deliver(1, kWhite, false);
  EXPECT_TRUE(composed.empty());
  cleared.clear();
  Deliver(1, kWhite);
  EXPECT_EQ(composed, (std::vector<Compose>{{2, true, false, true}}));
  EXPECT_TRUE(cleared.empty());  // sums kept
}

TEST_F(PipelineFixture, SelectionMeasuresTheZoneAndGivesTheVerdict) {
  alv.Inputs.Selection = [] { return true; };
  bool verdict = false;
  Bgr seen{};
  // MeasureQuality receives the zone image, and its answer becomes the frame's verdict.
  alv.Hooks.MeasureQuality = [&](const Image& zone) {
    seen = zone.Pixel(0, 0);
    return verdict;
  };
  EXPECT_FALSE(Deliver(1, {4, 5, 6}));
  EXPECT_EQ(seen, (Bgr{4, 5, 6}));
  // In place of accepted, copy to result, fish-eye and full screen, the trace shows zone image,
  // quality measure, quality feedback and refused.
  EXPECT_EQ(trace, (Trace{"visibility", "live frame", "tracking", "intensity labels",
                          "detection marker", "zone overlay", "zone image", "quality measure",
                          "quality feedback", "refused", "guided operation"}));
  verdict = true;
  EXPECT_TRUE(Deliver(1, {4, 5, 6}));
  EXPECT_EQ(alv.Image3.Bitmap().Pixel(0, 0), (Bgr{4, 5, 6}));
}

TEST_F(PipelineFixture, SaturationViewAndReticleDrawOnThePage) {
  alv.Inputs.SaturationView = [] { return true; };
  // With threshold 200.9, green 200 is drawn red and green 199 black on the live page.
  alv.Inputs.SaturationThreshold = [] { return 200.9; };
  alv.Inputs.Reticle = [] { return true; };
  alv.ReticleOverlay().SetPixel(3, 3, kBlack);
  Image frame = Frame(64, 48, {10, 10, 10});
  frame.SetPixel(1, 1, {0, 200, 0});
  frame.SetPixel(2, 1, {0, 199, 0});
  alv.StoreFrame(1, frame);
  alv.ProcessFrame(true, 1);
  EXPECT_EQ(alv.Image1.Bitmap().Pixel(1, 1), Rgb(255, 0, 0));
  EXPECT_EQ(alv.Image1.Bitmap().Pixel(2, 1), kBlack);
  // The reticle's black pixel shows white on the live page, while the result page gets the
  // unchanged frame.
  EXPECT_EQ(alv.Image1.Bitmap().Pixel(3, 3), kWhite);            // the reticle's black merged
  EXPECT_EQ(alv.Image3.Bitmap().Pixel(1, 1), (Bgr{0, 200, 0}));  // the result is the frame
}

TEST_F(PipelineFixture, RawFramesAreDemosaicedUnlessTakenFromTheClipboard) {
  alv.Inputs.RawMode = [] { return true; };
  alv.Inputs.RawPattern = [] { return int{kBayerRG}; };
  Image raw(64, 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x)
      raw.SetPixel(x, y, {uint8_t(x * 3), uint8_t(y * 5), uint8_t(x + y)});
  Image expected;
  // The reference is built by calling DemosaicRaw directly with the same pattern.
  DemosaicRaw(raw, expected, kBayerRG);
  alv.StoreFrame(1, raw);
  for (int y = 0; y < 48; ++y)
    ASSERT_EQ(0, std::memcmp(alv.Slot(1, 0).ScanLine(y), expected.ScanLine(y), 64 * 3));
  // With false as the third argument the raw frame is stored as it came.
  alv.StoreFrame(1, raw, false);
  EXPECT_EQ(alv.Slot(1, 0).Pixel(5, 5), raw.Pixel(5, 5));
}

TEST_F(PipelineFixture, RefreshTimersGrabAndFeedTheSequencer) {
  int grabs = 0, saves = 0;
  alv.Hooks.GrabFrame = [&](int camera) {
    ++grabs;
    alv.StoreFrame(camera, Frame(64, 48, kWhite));
  };
  alv.Hooks.SaveFlashImage = [&] { ++saves; };
  alv.Inputs.SaveEvery = [] { return 3; };
  alv.State.sequencerRunning = true;
  // A 100 ms interval over 1000 ms of virtual time gives ten ticks, each grabbing a frame that
  // GrabFrame stores. With the sequencer running, each frame counts toward flashCount, and
  // SaveEvery 3 gives 3 saves out of 10.
  alv.Timer_Cam1.SetInterval(100);
  alv.Timer_Cam1.Start();
  loop.RunFor(1000);
  EXPECT_EQ(grabs, 10);
  EXPECT_EQ(alv.State.flashCount, 10);
  EXPECT_EQ(saves, 3);
  EXPECT_EQ(alv.Image3.Bitmap().Pixel(0, 0), kWhite);

  // "Poses longues" chosen: the image camera's timer grabs nothing.
  alv.State.longExposureMode = true;
  // In long exposure mode the image camera's ticks call no GrabFrame over 500 ms.
  loop.RunFor(500);
  EXPECT_EQ(grabs, 10);
  // The modified camera in long exposure: countdown, the frame shown but not composed.
  int countdowns = 0;
  alv.Hooks.LongExposureCountdown = [&] { ++countdowns; };
  alv.Inputs.LongExposureActive = [] { return true; };
  alv.Inputs.ModifiedCamera = [] { return true; };
  alv.Image3.Bitmap().Fill({1, 2, 3});
  // Over 300 ms, three ticks give one countdown each; the result page keeps its marker and nothing
  // is saved.
  loop.RunFor(300);
  EXPECT_EQ(countdowns, 3);
  EXPECT_EQ(alv.Image3.Bitmap().Pixel(0, 0), (Bgr{1, 2, 3}));
  EXPECT_EQ(saves, 3);  // nothing saved during a long exposure
  // A file source is played by the timer instead.
  int steps = 0;
  alv.Hooks.StepPlayer = [&](int camera) { steps += camera; };
  alv.State.fileMode = true;
  // In file mode each tick steps the player for camera 1 instead: two ticks give steps 2 and no
  // further countdown.
  loop.RunFor(200);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(countdowns, 3);
}

TEST_F(PipelineFixture, FrameRateIsWrittenEveryFifthCallbackOfEitherCamera) {
  std::vector<std::pair<int, std::string>> shown;
  alv.Hooks.ShowFrameRate = [&](int camera, const std::string& rate, bool) {
    shown.emplace_back(camera, rate);
  };
  // Calls alternate camera 1 (odd i) and camera 2, 40 ms apart. The shared count reports on every
  // fifth call, so after call i, shown holds i / 5 entries.
  for (int i = 1; i <= 10; ++i) {
    loop.AdvanceClock(40);
    alv.MeasureFrameRate(i % 2 ? 1 : 2, false);
    EXPECT_EQ(shown.size(), static_cast<size_t>(i / 5)) << i;
  }
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].first, 1);  // the fifth callback came from camera 1
  // From call 5 to call 10 is 200 ms for five frames: 1000 * 5 / 200 = 25.
  EXPECT_EQ(shown[1], (std::pair<int, std::string>{2, "25"}));  // 5 frames in 200 ms
  // A camera start restarts the count.
  alv.MeasureFrameRate(1, false);
  alv.SetCameraFormat(1, 64, 48, 24, true);
  for (int i = 0; i < 4; ++i) alv.MeasureFrameRate(1, false);
  EXPECT_EQ(shown.size(), 2u);
}

TEST(FrameRate, AMeasureAcrossMidnightStaysPositive) {
  // The clock starts at 23:59:59.900, so the two reports fall on either side of midnight. The 200
  // ms between them must still give 25.
  VirtualEventLoop loop(MsFromCivil(2026, 1, 1, 23, 59, 59, 900));
  HeadlessDialogs dialogs;
  Application app(loop, dialogs);
  TFRM_Alv alv(app);
  std::string rate;
  alv.Hooks.ShowFrameRate = [&](int, const std::string& r, bool) { rate = r; };
  for (int i = 0; i < 5; ++i) alv.MeasureFrameRate(1, false);
  loop.AdvanceClock(200);  // 00:00:00.100
  for (int i = 0; i < 5; ++i) alv.MeasureFrameRate(1, false);
  EXPECT_EQ(rate, "25");
}

TEST_F(PipelineFixture, ResultPageFollowsZoneSizeBinningAndLoopAspect) {
  int64_t saved = 0;
  alv.Hooks.ShowSavedImageSize = [&](int64_t bytes) { saved = bytes; };
  int binning = 2;
  double s = 101;
  bool loopMode = false;
  alv.Inputs.DisplayZoneSize = [&] { return s; };
  alv.Inputs.Binning = [&](int) { return binning; };
  alv.Inputs.IntegrationActive = [&] { return loopMode; };
  alv.Inputs.IntegrationLoop = [&] { return loopMode; };
  alv.SetCameraFormat(1, 1024, 768, 24, true);
  // Zone size 101 with binning 2 gives width 50 by integer division; 768/1024 of 50 is 37.5, which
  // becomes 38 rows.
  alv.ResizeResultPage();
  EXPECT_EQ(alv.Image3.Bitmap().Width(), 50);
  EXPECT_EQ(saved, 50 * 38 * 3 + 368);
  EXPECT_EQ(alv.RenderImage().Width(), 50);
  binning = 1;
  s = 320;
  // With binning 1 and size 320, the 640x360 camera 1 gives 320 x 180, keeping 16:9.
  alv.SetCameraFormat(1, 640, 360, 24, true);  // a 16:9 camera
  alv.SetCameraFormat(2, 320, 240, 24, true);  // the other camera leaves the aspect
  alv.ResizeResultPage();
  EXPECT_EQ(alv.Image3.Bitmap().Height(), 180);
  // In loop mode the height becomes 240, which is 320 at 4:3, and the render image follows.
  loopMode = true;
  alv.ResizeResultPage();
  EXPECT_EQ(alv.Image3.Bitmap().Height(), 240);
  EXPECT_EQ(alv.RenderImage().Height(), 240);
}

TEST_F(PipelineFixture, VideoFormatsOutsideTheLimitsAreRefusedWithAMessage) {
  std::vector<std::string> lines;
  // ShowMessageLine collects each message the window shows.
  alv.ShowMessageLine = [&](bool, const std::string& text) { lines.push_back(text); };
  EXPECT_TRUE(alv.AcceptVideoFormat(1024, 768));
  EXPECT_FALSE(alv.AcceptVideoFormat(1025, 768));
  // A zero width gives MSG_Cannot_Set_Format instead of the limit text.
  EXPECT_FALSE(alv.AcceptVideoFormat(0, 480));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("La taille actuelle est 1025x768, veuillez"), std::string::npos);
  EXPECT_EQ(lines[1], alv.MSG_Cannot_Set_Format);
  // A larger image (from a file) is refused the same way and leaves the slot as it was.
  alv.StoreFrame(1, Frame(64, 48, kWhite));
  // A 1100x800 image is refused by both StoreFrame and FrameArrived, each adding a message line,
  // and the slot keeps its 64x48 white frame.
  EXPECT_FALSE(alv.StoreFrame(1, Frame(1100, 800, kBlack)));
  EXPECT_FALSE(alv.FrameArrived(1, Frame(1100, 800, kBlack)));
  EXPECT_EQ(alv.Slot(1, 0).Width(), 64);
  EXPECT_EQ(alv.Slot(1, 0).Pixel(0, 0), kWhite);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[3].find("La taille actuelle est 1100x800"), std::string::npos);
}

TEST(MainWindow, ImagesAreCreatedOnce) {
  VirtualEventLoop loop;
  HeadlessDialogs dialogs;
  Application app(loop, dialogs);
  // A window constructed without FormActivate has no images, and ProcessFrame refuses to run;
  // repeating this shows that construction alone allocates none.
  for (int i = 0; i < 8; ++i) {
    TFRM_Alv alv(app);
    EXPECT_FALSE(alv.ImagesCreated());
    EXPECT_FALSE(alv.ProcessFrame(true, 1));  // nothing to work on yet
  }
  TFRM_Alv alv(app);
  alv.FormActivate();
  ASSERT_TRUE(alv.ImagesCreated());
  // FormActivate makes slots 1024 wide and an 800-wide reticle overlay filled with white.
  EXPECT_EQ(alv.Slot(2, 2).Width(), 1024);
  EXPECT_EQ(alv.ReticleOverlay().Width(), 800);
  EXPECT_EQ(alv.ReticleOverlay().Pixel(799, 599), kWhite);
  // After a resize, a second activation keeps the 10x10 slot rather than recreating it.
  alv.Slot(1, 0).Resize(10, 10);
  alv.FormActivate();  // a later activation keeps what exists
  EXPECT_EQ(alv.Slot(1, 0).Width(), 10);
  // FormDestroy releases the images, so ImagesCreated reads false again.
  alv.FormDestroy();
  EXPECT_FALSE(alv.ImagesCreated());
}

}  // namespace
}  // namespace orniva
