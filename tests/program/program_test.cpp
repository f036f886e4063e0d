/*
 * Tests that run the whole program headlessly, on a virtual event loop with headless dialogs, and
 * check its windows, its start-up and shut-down sequences and how its pipeline reads settings from
 * other windows' controls. The fixture gives the program a callback that appends each step name to
 * a list, so a test can compare the whole recorded sequence with an expected one. Hooks placed on
 * the main window's Lifecycle after construction are called at their own point in that sequence.
 * The last two tests build their own Program without a step callback.
 */
#include "program/program.h"

#include <gtest/gtest.h>

#include <cstring>

#include "acquisition/demosaic.h"
#include "acquisition/tfrm_ressources.h"
#include "acquisition/tfrm_tool_affichage.h"
#include "core/virtual_event_loop.h"
#include "processing/tfrm_info.h"
#include "processing/tfrm_tool_images.h"
#include "telescope/tfrm_pref.h"

namespace orniva {
namespace {

using Steps = std::vector<std::string>;

// The windows in the order the program creates them at start-up.
const Steps kWindowOrder = {
    "TFRM_Alv",           "TFRM_Small",         "TFRM_Pref",           "TFRM_ObjectAction",
    "TFRM_Raquette",      "TFRM_MiseEnStation", "TFRM_Tool_Mesures",   "TFRM_FullScreen",
    "TFRM_Tool_Suivi",    "TFRM_Tool_Images",   "TFRM_Tool_Affichage", "TFRM_ErrPeriod",
    "TFRM_Ressources",    "TFRM_FWHM",          "TFRM_PlayControl",    "TFRM_Prg_Action",
    "TFRM_PRG_Action_LS", "TFRM_ImgRef",        "TFRM_Info",           "TFRM_Prg_Suivi",
    "TFRM_Longuepose",    "TFRM_Sky",           "TFRM_DDEServer",      "TFRM_Network",
    "TFRM_Recherche",     "TFRM_Planificateur", "TFRM_ComTrafic",      "TFRM_Detect_Mvt",
    "TFRM_Script",        "TFRM_ScrCmd",        "TFRM_Message",        "TFRM_Input",
    "TFRM_Progress",      "TFRM_BTNPref"};

// Members are initialised in declaration order, so loop, dialogs and steps exist before the
// Program that takes them. The program sits in a unique_ptr so that a test can destroy it early.
struct ProgramFixture : ::testing::Test {
  VirtualEventLoop loop;
  HeadlessDialogs dialogs;
  Steps steps;
  // The lambda captures this, so each step the program reports lands in steps.
  std::unique_ptr<Program> program = std::make_unique<Program>(
      loop, dialogs, [this](const std::string& s) { steps.push_back(s); });
  TFRM_Alv& alv = program->Main();
};

TEST_F(ProgramFixture, EveryWindowIsCreatedHiddenInStartUpOrder) {
  Steps names;
  // Windows() lists the splash window first and then the 34 windows of kWindowOrder, and none is
  // visible until Activate.
  for (Window* w : program->App().Windows()) {
    names.push_back(w->Name());
    EXPECT_FALSE(w->Visible()) << w->Name();
  }
  // The start-up picture comes first, before the windows are made.
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "TFRM_Splash");
  names.erase(names.begin());
  EXPECT_EQ(names, kWindowOrder);
  program->Activate();
  EXPECT_TRUE(alv.Visible());
  EXPECT_EQ(alv.Caption(), "Orniva 2.0c");
}

TEST_F(ProgramFixture, StartUpAndShutDownStepsFollowTheirOrder) {
  // Hooks of other windows, set after creation, are heard in their place.
  Steps hooks;
  alv.Lifecycle.LoadSettings = [&](const std::string& file) {
    hooks.push_back("settings " + file);
  };
  alv.Lifecycle.SaveSettings = [&] { hooks.push_back("save"); };
  alv.Lifecycle.RestoreNightColours = [&] { hooks.push_back("night"); };
  program->Activate();
  // Lets queued work on the virtual loop run before closing.
  loop.RunFor(100);
  program->Shutdown();
  // Destroying the program here records the destruction steps, from "free loop ring" to "windows
  // freed", before steps is compared.
  program.reset();
  // Built as "splash", then "create <name>" for each window in kWindowOrder, then the steps listed
  // in rest.
  Steps expected = {"splash"};
  for (const auto& name : kWindowOrder) expected.push_back("create " + name);
  const Steps rest = {
      // The main window's creation.
      "opaque pictures", "install key hook", "reset pipeline state", "reset compositor",
      "reset selection ring", "create custom function list", "reset guided operation",
      "register DDE service",
      // First activation.
      "key preview", "reset selection qualities", "load settings", "apply language",
      "open port driver", "load script collection", "save system colours", "blacken source page 1",
      "create player file list", "create working images", "main window shown: Orniva 2.0c",
      // Closing.
      "set chart closing", "stop processing", "stop cameras", "close avi", "reset guided operation",
      "save settings", "release port driver", "close debug log", "destroy sky chart",
      // Destruction.
      "free loop ring", "free decoding buffers 1", "free frame slots 1", "free decoding buffers 2",
      "free frame slots 2", "free auxiliary images", "free player file list",
      "restore night colours", "free script collection", "windows freed"};
  expected.insert(expected.end(), rest.begin(), rest.end());
  EXPECT_EQ(steps, expected);
  // Each hook fires once, at the step of the same kind: the settings file at "load settings",
  // "save" at "save settings" and "night" at "restore night colours".
  ASSERT_EQ(hooks.size(), 3u);
  EXPECT_TRUE(hooks[0].starts_with("settings ") && hooks[0].ends_with("/Orniva.ini")) << hooks[0];
  EXPECT_EQ(hooks[1], "save");
  EXPECT_EQ(hooks[2], "night");
}

TEST_F(ProgramFixture, ClosingStopsStreamsAndTimersAndProcessing) {
  program->Activate();
  std::vector<int> stopped;
  // Only camera 1 has its streaming flag set, so the hook should receive exactly {1}.
  alv.Lifecycle.StopStream = [&](int camera) { stopped.push_back(camera); };
  alv.Camera(1).streaming = 1;
  alv.Timer_Cam2.Start();
  alv.State.processing = true;
  EXPECT_TRUE(program->Shutdown());
  EXPECT_EQ(stopped, std::vector<int>{1});
  EXPECT_FALSE(alv.Timer_Cam2.Running());
  EXPECT_FALSE(alv.State.processing);
  EXPECT_FALSE(alv.MNU_Operations.Enabled());  // disabled since creation
}

TEST_F(ProgramFixture, RefreshPageDrivesTheTimersAndShowsTheFrameRate) {
  program->Activate();
  RefreshControls& refresh = program->Get<TFRM_Tool_Affichage>().Rafraichissement;
  // Choosing "30" frames per second sets an interval of 32 on the camera 1 timer, while "Custom"
  // makes the scroll bar position (33 here) the camera 2 interval.
  refresh.CBX_Cam1_IPS.SelectFromUser(refresh.CBX_Cam1_IPS.IndexOf("30"));
  EXPECT_EQ(alv.Timer_Cam1.Interval(), 32);
  refresh.CBX_Cam2_IPS.SelectFromUser(refresh.CBX_Cam2_IPS.IndexOf("Custom"));
  refresh.SCB_Cam2_Tps_Rafraichissement.SetPosition(33);
  EXPECT_EQ(alv.Timer_Cam2.Interval(), 33);
  // Ten measurements taken 100 clock units apart show 10 for camera 2. Camera 1 is never measured,
  // so its field stays empty.
  for (int i = 0; i < 10; ++i) {
    loop.AdvanceClock(100);
    alv.MeasureFrameRate(2, true);
  }
  EXPECT_EQ(refresh.EDT_Cam2_FPS.Text(), "10");
  EXPECT_EQ(refresh.EDT_Cam1_FPS.Text(), "");
}

TEST_F(ProgramFixture, RefusedFormatsAndMemoryFiguresReachTheirWindows) {
  program->Activate();
  // A refused size is written into the message window's memo, and the window is shown.
  EXPECT_FALSE(alv.AcceptVideoFormat(1024, 769));
  const auto& lines = program->Message().MEMO_Message.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("1024x769"), std::string::npos);
  EXPECT_TRUE(program->Message().Visible());
  // Resizing the result page also fills in the resource window's memory figures.
  alv.ResizeResultPage();
  auto& resources = program->Get<TFRM_Ressources>();
  EXPECT_FALSE(resources.EDT_TotalPhys.Text().empty());
  EXPECT_NE(resources.EDT_TotalPhys.Text(), "0");
}

}  // namespace
}  // namespace orniva

namespace orniva {
namespace {

// A raw frame in the program, with "Raw" and a pattern chosen in the
// preferences, wide enough for the widest demosaic loop and with an odd
// tail: demosaiced as the step-by-step rules do it.
TEST(PipelineControls, RawFramesAreDemosaicedAsThePreferencesSay) {
  VirtualEventLoop loop;
  HeadlessDialogs dialogs;
  Program program(loop, dialogs);
  TFRM_Alv& alv = program.Main();
  TFRM_Pref& pref = program.Get<TFRM_Pref>();
  alv.FormActivate();
  // The width of 203 is odd, which gives the demosaic loops a tail to handle.
  alv.SetCameraFormat(1, 203, 21, 24, true);
  pref.Camera.CKB_Raw.SetChecked(true);
  pref.Camera.RDB_RAWMode_3.Click();
  Image raw(203, 21);
  // A linear congruential generator fills 3 bytes per pixel with the top byte of each seed, so the
  // frame is the same on every run.
  uint32_t seed = 12345;
  for (int y = 0; y < raw.Height(); ++y)
    for (int x = 0; x < 3 * raw.Width(); ++x) {
      seed = seed * 1103515245u + 12345u;
      raw.ScanLine(y)[x] = static_cast<uint8_t>(seed >> 24);
    }
  Image expected;
  // The reference uses the pattern read from the inputs, which is 3 after RDB_RAWMode_3 is
  // clicked.
  DemosaicRawReference(raw, expected, alv.Inputs.RawPattern());
  alv.StoreFrame(1, raw);
  const Image& slot = alv.Slot(1, 0);
  ASSERT_EQ(slot.Width(), raw.Width());
  // Only inner pixels are compared: the first and last rows are skipped, as is one 3-byte pixel at
  // each end of a row, leaving 201 pixels or 603 bytes per row.
  for (int y = 1; y < raw.Height() - 1; ++y)
    ASSERT_EQ(0, std::memcmp(slot.ScanLine(y) + 3, expected.ScanLine(y) + 3, 3 * (raw.Width() - 2)))
        << "row " << y;
}

// The pipeline reads its settings from the windows that show them.
TEST(PipelineControls, SettingsAreReadFromTheControlsThatHoldThem) {
  VirtualEventLoop loop;
  HeadlessDialogs dialogs;
  Program program(loop, dialogs);
  TFRM_Alv& alv = program.Main();
  TFRM_Info& info = program.Get<TFRM_Info>();
  TFRM_Pref& pref = program.Get<TFRM_Pref>();
  TFRM_Tool_Affichage& display = program.Get<TFRM_Tool_Affichage>();
  // A const reference is enough, because each getter reads the control's current state, so later
  // changes show through it.
  const PipelineInputs& in = alv.Inputs;
  EXPECT_FALSE(in.SaturationView());
  info.CKB_Satur.SetChecked(true);
  EXPECT_TRUE(in.SaturationView());
  EXPECT_EQ(in.SaturationThreshold(), 255);
  pref.Camera.CKB_Raw.SetChecked(true);
  EXPECT_TRUE(in.RawMode());
  // Turning raw mode on gives pattern 1 until another pattern button is clicked.
  EXPECT_EQ(in.RawPattern(), 1);
  pref.Camera.RDB_RAWMode_3.Click();
  EXPECT_EQ(in.RawPattern(), 3);
  display.CKB_MAP.SetChecked(true);
  // Checking CKB_MAP alone leaves focus contrast off; the DCT method must also be chosen.
  EXPECT_FALSE(in.FocusContrast());
  display.RDB_Methode_DCT.Click();
  EXPECT_TRUE(in.FocusContrast());
  // The detection-zone size is the display tool window's.
  display.TNI_Taille_ZDetect.SetValue(64);
  EXPECT_EQ(in.DetectionZoneSize(), 64);
  pref.Mire.CKB_DateHeure.SetChecked(true);
  EXPECT_TRUE(in.DateTime());
  alv.ResizeResultPage();
  // The expected size is width × height × 3 + 368; for example, a 640×480 bitmap gives 921600 +
  // 368 = 921968.
  EXPECT_EQ(program.Get<TFRM_Tool_Images>().EDT_Taille_Fichier.Text(),
            std::to_string(alv.Image3.Bitmap().Width() * alv.Image3.Bitmap().Height() * 3 + 368));
}

}  // namespace
}  // namespace orniva
