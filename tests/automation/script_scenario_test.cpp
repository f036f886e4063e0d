// The script files of scripts/ run on the simulated observatory in virtual
// time, each checked on what the program and the simulated sky show after.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "acquisition/image_file.h"
#include "processing/tfrm_tool_images.h"
#include "program/simulated_run.h"
#include "sim/simulated_observatory.h"
#include "sky/sky_angles.h"
#include "telescope/mount.h"
#include "telescope/tfrm_object_action.h"
#include "telescope/tfrm_pref.h"
#include "telescope/tfrm_tool_suivi.h"
#include "tests/automation/script_program.h"
#include "tests/sim/sim_rig.h"

namespace orniva {
namespace {

namespace fs = std::filesystem;

// Runs in a folder of its own, which is the program's folder.
struct InFolder {
  InFolder() : previous(fs::current_path()) {
    dir = fs::temp_directory_path() / ("orniva_scenario_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::current_path(dir);
  }
  ~InFolder() {
    fs::current_path(previous);
    fs::remove_all(dir);
  }
  fs::path previous, dir;
};

class ScriptScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    SimulatorSettings settings;
    settings.mount.periodicAmplitude = settings.mount.harmonicAmplitude = 0;
    p.program.Simulator(std::string(ORNIVA_SHARED_DATA_DIR) + "/catalogs/", settings);
    ASSERT_TRUE(StartSimulatedObservatory(p.program, [](const std::string&, bool) {}));
    p.loop.SetIoGraceMs(2);  // the mount answers on a pseudo-terminal in real time
  }
  void TearDown() override { Simulator().StopCamera(); }

  // Runs scripts/<name> from its first line to its end.
  void RunScript(const std::string& name, int64_t limitMs = 300000) {
    TFRM_Script& script = p.program.Script();
    ASSERT_TRUE(
        script.OpenScript(std::string(ORNIVA_SOURCE_DIR) + "/tests/automation/scripts/" + name));
    p.Interpreter().ClearLastError();
    script.RunFromFirstLine(false);
    ASSERT_TRUE(p.loop.RunUntil([&] { return !p.Interpreter().ScriptRunning(); }, limitMs));
  }
  SimulatedObservatory& Simulator() { return p.program.Simulator(); }
  Image ReadImage(const std::string& name) {
    std::vector<uint8_t> bytes;
    Image image(1, 1);
    EXPECT_TRUE(ReadFileBytes(name, bytes).Ok()) << name;
    EXPECT_TRUE(DecodeImageFile(name, bytes, image).Ok()) << name;
    return image;
  }

  InFolder folder;
  ScriptProgram p;
};

TEST_F(ScriptScenario, IntegratesTenFramesAndSavesTheResultPage) {
  RunScript("integrate_and_save.txt");
  EXPECT_EQ(p.Interpreter().LastError(), "");
  const TFRM_Tool_Images& tools = p.program.Get<TFRM_Tool_Images>();
  EXPECT_EQ(tools.Images.state.count[0], 10);
  EXPECT_FALSE(tools.IntegrationRunning());
  const Image saved = ReadImage("integration.bmp");
  const Image& page = p.program.Main().Image3.Bitmap();
  ASSERT_EQ(saved.Width(), page.Width());
  ASSERT_EQ(saved.Height(), page.Height());
  ExpectSaturatedStarInTheMiddle(saved);
}

TEST_F(ScriptScenario, TrackingTakesTheStarAndTheDisplayZoneMoves) {
  RunScript("track_and_zones.txt");
  EXPECT_EQ(p.Interpreter().LastError(), "");
  TFRM_Alv& alv = p.program.Main();
  EXPECT_TRUE(p.program.Get<TFRM_Tool_Suivi>().CKB_Suivi.Checked());
  // Vega is in the middle of the 640 x 480 frame: the zone put 20 pixels
  // beside it has moved onto it.
  EXPECT_NEAR(alv.Zones.centreX, 320, 2);
  EXPECT_NEAR(alv.Zones.centreY, 240, 2);
  // The display zone went towards the release point, away from the star
  // it is based on.
  const auto& lines = p.program.Message().MEMO_Message.Lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_LT(std::stoi(lines[lines.size() - 2]), 300);
  EXPECT_LT(std::stoi(lines.back()), 220);
  // Centred on the frame at the end.
  const Rect& z = alv.Zones.frameZone;
  EXPECT_NEAR(z.left + z.Width() / 2.0, 320, 1);
  EXPECT_NEAR(z.top + z.Height() / 2.0, 240, 1);
}

TEST_F(ScriptScenario, GotoDenebPutsDenebInTheMiddleOfTheSavedPage) {
  RunScript("goto_deneb.txt");
  EXPECT_EQ(p.Interpreter().LastError(), "");
  const StarRecord* deneb = FindStar("Alp Cyg");
  ASSERT_NE(deneb, nullptr);
  const SimPointing at = Simulator().Mount().Pointing(p.loop.NowMs());
  EXPECT_LT(AngularDistance(at.ra, at.dec, deneb->RightAscension, deneb->Declination), 10);
  ExpectSaturatedStarInTheMiddle(ReadImage("deneb.jpg"));
}

TEST_F(ScriptScenario, AnOriginOf99ArcsecondsIsARealCoordinate) {
  // Taken for "never given", the origin would leave no offset and the
  // GOTO would fail as "confondues".
  RunScript("move_from_99.txt");
  EXPECT_EQ(p.Interpreter().LastError(), "");
  const TFRM_ObjectAction& action = p.program.Get<TFRM_ObjectAction>();
  EXPECT_EQ(action.OriginRa(), 99);
  EXPECT_EQ(action.OriginDec(), 99);
  EXPECT_EQ(action.DeltaRa(), 901);
  EXPECT_EQ(action.DeltaDec(), 1901);
}

TEST_F(ScriptScenario, TimedMoveEastMovesTheMountBy600Arcseconds) {
  // The East speed as a calibration gives it: the simulated mount's guide
  // rate, at which the LX200 link moves it.
  TFRM_Pref& pref = p.program.Get<TFRM_Pref>();
  pref.CKB_Correct_Sid.SetChecked(false);
  pref.TNI_Vitesse_Est.SetValue(Simulator().Mount().Parameters().rates[0] * kSiderealRate);
  const SimPointing before = Simulator().Mount().Pointing(p.loop.NowMs());
  RunScript("move_east.txt");
  EXPECT_EQ(p.Interpreter().LastError(), "");
  const SimPointing after = Simulator().Mount().Pointing(p.loop.NowMs());
  EXPECT_NEAR(after.ra - before.ra, 600, 6);
  EXPECT_NEAR(after.dec, before.dec, 1);
}

TEST_F(ScriptScenario, GotoBelowTheHorizonFailsTheWaitingLine) {
  RunScript("goto_below_horizon.txt");
  EXPECT_EQ(p.Interpreter().LastError(),
            "Line 5 : GOTO : GOTO refuse par le telescope : Object Below Horizon");
  EXPECT_FALSE(p.program.Telescope().GotoInProgress());
}

// A mount whose slew crawls (a stalled drive) keeps saying it slews: the
// GOTO is stopped after its time limit, the status line names the port and
// the line that waits for the GOTO fails with the reason.
class StalledMountScenario : public ScriptScenario {
 protected:
  void SetUp() override {
    SimulatorSettings settings;
    settings.mount.periodicAmplitude = settings.mount.harmonicAmplitude = 0;
    settings.mount.rates[3] = 0.001;
    p.program.Simulator(std::string(ORNIVA_SHARED_DATA_DIR) + "/catalogs/", settings);
    ScriptScenario::SetUp();
  }
};

TEST_F(StalledMountScenario, GotoStopsAfterItsTimeLimitAndFailsTheWaitingLine) {
  const SimPointing before = Simulator().Mount().Pointing(p.loop.NowMs());
  const int64_t start = p.loop.NowMs();
  RunScript("goto_stalled.txt", Mount::kGotoLimitMs + 60000);
  const int64_t took = p.loop.NowMs() - start;
  EXPECT_GE(took, Mount::kGotoLimitMs);
  EXPECT_LT(took, Mount::kGotoLimitMs + 2000);
  const std::string device = Simulator().MountPort();
  const std::string why =
      "GOTO arrete, fin du GOTO non signalee apres 300 s (COM1 : " + device + ").";
  EXPECT_EQ(p.Interpreter().LastError(), "Line 6 : GOTO : " + why);
  const auto& lines = p.program.Message().MEMO_Message.Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Telescope : " + why), lines.end())
      << ::testing::PrintToString(lines);
  EXPECT_FALSE(p.program.Telescope().GotoInProgress());
  // The mount was told to stop where it had crawled to.
  p.loop.RunFor(1000);
  EXPECT_FALSE(Simulator().Mount().Slewing(p.loop.NowMs()));
  const SimPointing after = Simulator().Mount().Pointing(p.loop.NowMs());
  EXPECT_LT(AngularDistance(before.ra, before.dec, after.ra, after.dec), 60);
}

}  // namespace
}  // namespace orniva
