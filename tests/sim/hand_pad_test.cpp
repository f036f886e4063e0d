// The hand pad on the simulated observatory: the LX200 library texts it
// sends, its keyboard, its voice, a catalogue GOTO and Sync, and the
// autofocus on the simulated focuser.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "acquisition/tfrm_tool_affichage.h"
#include "core/virtual_event_loop.h"
#include "program/program.h"
#include "program/simulated_run.h"
#include "program/simulator_wiring.h"
#include "sim/simulated_observatory.h"
#include "sim_rig.h"
#include "sky/object_search.h"
#include "telescope/mount_kernels.h"
#include "telescope/tfrm_object_action.h"
#include "telescope/tfrm_pref.h"
#include "telescope/tfrm_raquette.h"
#include "telescope/tfrm_tool_suivi.h"

namespace orniva {
namespace {

using Keys = HandPadKeys;

// A camera of 1.16"/px (320 x 240 behind 2 m), Vega in the middle, a mount
// without periodic error, no hot pixels.
SimulatorSettings HandPadSky() {
  SimulatorSettings s;
  s.format = {320, 240};
  s.sky.hotPixels = 0;
  s.mount.periodicAmplitude = s.mount.harmonicAmplitude = 0;
  return s;
}

class HandPad : public ::testing::Test {
 protected:
  explicit HandPad(const SimulatorSettings& settings = HandPadSky()) {
    program.Activate();
    observatory = &program.Simulator(std::string(ORNIVA_SHARED_DATA_DIR) + "/catalogs/", settings);
  }
  ~HandPad() override { program.Shutdown(); }

  void SetUp() override {
    ASSERT_TRUE(ConnectSimulatedMount(*observatory, pref, program.Telescope()));
    link = observatory->MountLink();
    // The connection sends the pad's rate ("Guide").
    const auto sent = Commands();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "RG"), sent.end());
  }
  // The exchanges under way are answered.
  void Settle() {
    loop.RunUntil([&] { return !program.Telescope().LinkBusy(); }, 10000);
  }
  // What the mount received since the last call, with the times.
  std::vector<Lx200PtyMount::Received> Received() {
    Settle();
    loop.RunFor(20);  // the mount reads what was written
    auto r = link->Commands();
    link->ClearCommands();
    return r;
  }
  std::vector<std::string> Commands() {
    std::vector<std::string> out;
    for (const auto& r : Received()) out.push_back(r.command);
    return out;
  }
  void Type(const std::string& text) {
    pad.SetFocus(&pad.EDT_Numero);
    for (char c : text) pad.KeyPress(c);
  }
  // A key pressed and released after heldMs, as the window receives it.
  void Key(int key, int heldMs = 50) {
    pad.OnKeyDown(key, 0);
    loop.RunFor(heldMs);
    pad.OnKeyUp(key, 0);
  }
  bool GotoEnded(int64_t limitMs = 60000) {
    return loop.RunUntil([&] { return !program.Telescope().GotoInProgress(); }, limitMs);
  }
  // Where the sky position lies on the camera's frame now, and how far from
  // its centre.
  double PixelsFromCentre(double ra, double dec) {
    const SimFormat f = observatory->Camera().Format();
    double x = 0, y = 0;
    if (!observatory->Sky().Project(observatory->Mount().Pointing(loop.NowMs()), f.width, f.height,
                                    ra, dec, x, y))
      return 1e9;
    return std::hypot(x - (f.width - 1) / 2.0, y - (f.height - 1) / 2.0);
  }

  VirtualEventLoop loop;
  HeadlessDialogs dialogs;
  Program program{loop, dialogs};
  TFRM_Pref& pref = program.Get<TFRM_Pref>();
  TFRM_Raquette& pad = program.Get<TFRM_Raquette>();
  SimulatedObservatory* observatory = nullptr;
  Lx200PtyMount* link = nullptr;
};

TEST_F(HandPad, SendsTheLibraryTextsOfEachChoice) {
  // "NGC" selects the NGC library; 224 and GOTO: ":Q#", 100 ms later
  // ":LC 224#", then ":MS#", whose reply is shown.
  pad.RDB_NGC.Click();
  EXPECT_EQ(Commands(), std::vector<std::string>{"Lo 0"});
  Type("224");
  pad.BTN_GOTO.Click();
  auto r = Received();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].command, "Q");
  EXPECT_EQ(r[1].command, "LC 224");
  EXPECT_GE(r[1].ms - r[0].ms, 100);
  EXPECT_EQ(r[2].command, "MS");
  EXPECT_EQ(pad.EDT_Resultat.Text(), "0");
  ASSERT_TRUE(GotoEnded());
  link->ClearCommands();
  // Jupiter of the planets.
  pad.RDB_Planete.Click();
  pad.CBX_Planete.SelectFromUser(5);
  pad.BTN_GOTO.Click();
  const auto planet = Commands();
  ASSERT_GE(planet.size(), 2u);
  EXPECT_EQ(planet[1], "LS 905");
  program.Telescope().AbortGoto();
  Commands();
  // "IC" and Sync: ":LC n#" then ":CM#", and the position is read again.
  pad.RDB_IC.Click();
  pad.EDT_Numero.SetText("");
  Type("434");
  pad.BTN_SyncClick();
  EXPECT_EQ(Commands(), (std::vector<std::string>{"Lo 1", "Q", "LC 434", "CM", "GR", "GD"}));
  // The LX200 star list puts the star's number in the field.
  pad.RDB_Etoile.Click();
  EXPECT_FALSE(pad.EDT_Numero.Enabled());
  pad.CBX_Etoile.SelectFromUser(32);  // Vega/214
  EXPECT_EQ(pad.EDT_Numero.Text(), "214");
}

TEST_F(HandPad, KeyboardCyclesCataloguesAndRatesAndSyncsOnALongEnter) {
  // Keypad "/" three times outside keyboard mode: Messier, NGC, IC, each
  // with the focus in the number field.
  const RadioButton* expected[] = {&pad.RDB_Messier, &pad.RDB_NGC, &pad.RDB_IC};
  for (const RadioButton* choice : expected) {
    pad.SetFocus(nullptr);
    Key(Keys::kPadDivide);
    EXPECT_TRUE(choice->Checked()) << choice->Name();
    EXPECT_EQ(pad.Focused(), &pad.EDT_Numero);
    EXPECT_FALSE(pad.KeyboardMode());
    EXPECT_FALSE(pad.BTN_N.Enabled());
  }
  // Enter released: keyboard mode; Insert five times runs the rates round.
  Key(Keys::kEnter);
  EXPECT_TRUE(pad.KeyboardMode());
  EXPECT_TRUE(pad.BTN_N.Enabled());
  link->ClearCommands();
  const RadioButton* rates[] = {&pad.RDB_Slew, &pad.RDB_Find, &pad.RDB_Cntr, &pad.RDB_Guide,
                                &pad.RDB_Slew};
  for (const RadioButton* rate : rates) {
    Key(Keys::kInsert);
    EXPECT_TRUE(rate->Checked()) << rate->Name();
  }
  EXPECT_EQ(Commands(), (std::vector<std::string>{"RS", "RM", "RC", "RG", "RS"}));
  // Enter held 0.8 s does not sync; held 1.5 s it does.
  pad.RDB_Messier.Click();
  pad.EDT_Numero.SetText("57");
  Key(Keys::kEnter, 800);
  auto cm = [&] {
    const auto c = Commands();
    return std::count(c.begin(), c.end(), "CM");
  };
  EXPECT_EQ(cm(), 0);
  Key(Keys::kEnter, 1500);
  EXPECT_EQ(cm(), 1);
  // The arrows move the mount while held.
  pad.OnKeyDown(Keys::kUp, 0);
  Settle();
  EXPECT_TRUE(program.Telescope().Moving(kNorth));
  pad.OnKeyUp(Keys::kUp, 0);
  EXPECT_FALSE(program.Telescope().Moving(kNorth));
  std::vector<std::string> motions;
  for (const std::string& c : Commands())
    if (c == "Mn" || c == "Qn") motions.push_back(c);
  EXPECT_EQ(motions, (std::vector<std::string>{"Mn", "Qn"}));
}

// The whole sky of the catalogue GOTO: "M57" from the hand pad, the target
// in the middle of the result page; the keypad "*" starts the next GOTO
// once the first has arrived; Sync makes the program's position the
// catalogue's, to the second.
TEST_F(HandPad, CatalogueGotoCentresTheObjectAndSyncTakesItsPosition) {
  const auto m57 = FindDeepSkyObject(SharedCatalogues(), "M57");
  const auto m13 = FindDeepSkyObject(SharedCatalogues(), "M13");
  ASSERT_TRUE(m57 && m13);
  ASSERT_TRUE(StartSimulatedCamera(program, dialogs, 1, true));
  ASSERT_GT(PixelsFromCentre(m57->RightAscension, m57->Declination), 500);

  pad.RDB_Messier.Click();
  Type("57");
  pad.BTN_GOTO.Click();
  ASSERT_TRUE(GotoEnded());
  loop.RunFor(1000);  // the frames after the slew reach the page
  EXPECT_LT(PixelsFromCentre(m57->RightAscension, m57->Declination), 10);

  // The GOTO flag went down at the arrival: "*" starts the next one.
  Key(Keys::kEnter);
  pad.EDT_Numero.SetText("13");
  Key(Keys::kPadMultiply);
  EXPECT_TRUE(program.Telescope().GotoInProgress());
  ASSERT_TRUE(GotoEnded());
  EXPECT_LT(PixelsFromCentre(m13->RightAscension, m13->Declination), 10);
  // "*" during a GOTO aborts it.
  pad.EDT_Numero.SetText("57");
  Key(Keys::kPadMultiply);
  Settle();
  ASSERT_TRUE(program.Telescope().GotoInProgress());
  Key(Keys::kPadMultiply);
  EXPECT_FALSE(program.Telescope().GotoInProgress());
  loop.RunFor(500);
  EXPECT_FALSE(observatory->Mount().Slewing(loop.NowMs()));

  // A star of the SAO library: Deneb's light in the middle of the result
  // page.
  const StarRecord* deneb = FindStar("Alp Cyg");
  ASSERT_TRUE(deneb);
  pad.RDB_Etoile_SAO.Click();
  pad.EDT_Numero.SetText(deneb->SaoNumber);
  pad.BTN_GOTO.Click();
  ASSERT_TRUE(GotoEnded());
  loop.RunFor(1000);
  const Image& page = program.Main().Image3.Bitmap();
  int bx = 0, by = 0;
  Brightest(page, bx, by);
  double cx = 0, cy = 0;
  ASSERT_TRUE(Centroid(page, bx, by, 15, 40, cx, cy));
  EXPECT_LT(std::hypot(cx - (page.Width() - 1) / 2.0, cy - (page.Height() - 1) / 2.0), 10);

  // The mount believes it points elsewhere; Sync on M57 puts it right.
  pad.RDB_Messier.Click();
  pad.EDT_Numero.SetText("57");
  observatory->Mount().Sync(m57->RightAscension + 3000, m57->Declination - 2000, loop.NowMs());
  pad.BTN_Sync.Click();
  Settle();
  Mount& mount = program.Telescope();
  EXPECT_NEAR(mount.ra, m57->RightAscension, 7.5);  // the reply's whole seconds of time
  EXPECT_NEAR(mount.dec, m57->Declination, 0.5);
  // The fields show the replies with their seconds.
  const std::string ra = pad.EDT_Position_Actuelle_AD.Text();
  EXPECT_EQ(ra.size(), 8u) << ra;
  EXPECT_EQ(ParseLx200Ra(ra), mount.ra);
  // The object actions start from there.
  EXPECT_EQ(program.Get<TFRM_ObjectAction>().ObjectRa(), mount.ra);
  program.Simulator().StopCamera();
}

// The object actions' "Calibrer" sums the times the pad's directions are
// held: "N" and "W" add, "S" and "E" subtract; outside a calibration
// nothing is counted.
TEST_F(HandPad, SpeedCalibrationSumsTheHeldTimes) {
  TFRM_ObjectAction& actions = program.Get<TFRM_ObjectAction>();
  pad.BTN_N.MouseDown();
  loop.RunFor(500);
  pad.BTN_N.MouseUp();
  actions.BTN_Calibrer.Click();
  ASSERT_TRUE(actions.CalibratingSpeeds());
  EXPECT_EQ(actions.CalibrationTimeDec(), 0);
  pad.BTN_N.MouseDown();
  loop.RunFor(3000);
  pad.BTN_N.MouseUp();
  EXPECT_EQ(actions.CalibrationTimeDec(), 3000);
  pad.BTN_S.MouseDown();
  loop.RunFor(1000);
  pad.BTN_S.MouseUp();
  EXPECT_EQ(actions.CalibrationTimeDec(), 2000);
  pad.BTN_E.MouseDown();
  loop.RunFor(700);
  pad.BTN_E.MouseUp();
  EXPECT_EQ(actions.CalibrationTimeRa(), -700);
  EXPECT_EQ(actions.CalibrationTimeDec(), 2000);
  actions.BTN_Abort.Click();
}

// The voice file of the start directory names the clips of the sounds
// folder; without "Assistance vocale" only the rate key speaks.
TEST_F(HandPad, VoiceSpeaksTheWordsInTurn) {
  namespace fs = std::filesystem;
  const fs::path start = program.Main().ProgramDirectory();
  const fs::path data = fs::path(ORNIVA_SOURCE_DIR) / "data";
  const fs::path voice = start / "Sound_Francais.ini";
  fs::copy_file(data / "Sound_Francais.ini", voice, fs::copy_options::overwrite_existing);
  pref.Repertoires.EDT_Repertoire_Sons.SetText((data / "Sounds").string() + "/");
  RecordingSoundPlayer& sound = program.RecordingSound();
  sound.Clear();
  Key(Keys::kEnter);
  pad.RDB_NGC.Click();
  Type("12");
  Key(Keys::kInsert);
  loop.RunFor(2000);
  const std::string sounds = (data / "Sounds").string() + "/";
  EXPECT_EQ(sound.Played(), std::vector<std::string>{"file " + sounds + "S_Slew.wav"});
  sound.Clear();
  pad.CKB_Assist_Vocal.SetChecked(true);
  pad.RDB_IC.Click();
  Type("7");
  // Words wait for the pause of the one before.
  EXPECT_EQ(sound.Played(), std::vector<std::string>{"file " + sounds + "S_IC.wav"});
  loop.RunFor(299);
  EXPECT_EQ(sound.Played().size(), 1u);
  loop.RunFor(2);
  EXPECT_EQ(sound.Played().back(), "file " + sounds + "S_7.wav");
  fs::remove(voice);
}

// With a telescope driver the catalogue GOTO goes through the object search
// (the catalogues beside the program) and the object actions: the object
// becomes the destination; without a known mount position the message
// window says how to get one; an unknown object is said not found.
TEST(HandPadSearch, DriverGotoFindsTheObjectInTheCatalogues) {
  namespace fs = std::filesystem;
  const fs::path previous = fs::current_path();
  std::string dir = (fs::temp_directory_path() / "orniva-pad-XXXXXX").string();
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  for (const char* file : {"Catalog.dat", "SAC72.dat", "Conlines.dat"})
    fs::create_symlink(fs::path(ORNIVA_SHARED_DATA_DIR) / "catalogs" / file, fs::path(dir) / file);
  fs::current_path(dir);
  {
    VirtualEventLoop loop;
    HeadlessDialogs dialogs;
    Program program(loop, dialogs);
    program.Activate();
    std::vector<std::string> lines;
    program.Message().OnLine = [&lines](const std::string& s) { lines.push_back(s); };
    TFRM_Raquette& pad = program.Get<TFRM_Raquette>();
    TFRM_ObjectAction& action = program.Get<TFRM_ObjectAction>();
    program.Get<TFRM_Pref>().RDB_ASCOM.Click();
    ASSERT_TRUE(pad.BTN_GOTO.Enabled());
    pad.RDB_Messier.Click();
    pad.EDT_Numero.SetText("57");
    pad.BTN_GOTO.Click();
    const auto m57 = FindDeepSkyObject(SharedCatalogues(), "M57");
    ASSERT_TRUE(m57);
    EXPECT_NEAR(action.DestinationRa(), m57->RightAscension, 1e-6);
    EXPECT_NEAR(action.DestinationDec(), m57->Declination, 1e-6);
    EXPECT_FALSE(program.Telescope().GotoInProgress());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], pad.MSG_Position_Unknown);
    pad.EDT_Numero.SetText("999");
    pad.BTN_GOTO.Click();
    EXPECT_EQ(lines.back(), "Objet non trouvé");
    program.Shutdown();
  }
  fs::current_path(previous);
  fs::remove_all(dir);
}

// The autofocus on a focuser that starts far from focus and a stop value
// the optics never reach: it ends on its own near the best focus.
class HandPadAutofocus : public HandPad {
 protected:
  static SimulatorSettings Settings() {
    SimulatorSettings s = HandPadSky();
    s.sky.deepSky = false;
    s.sky.seeingJitter = 0.3;
    s.exposure = {0.1, 0.01};  // Vega unsaturated in focus
    s.focuser.startPosition = 0;
    s.focuser.bestPosition = 430;
    return s;
  }
  HandPadAutofocus() : HandPad(Settings()) {}
};

TEST_F(HandPadAutofocus, EndsAtTheBestFocusFound) {
  program.UseSimulatedPorts();
  pref.RDB_Focus_Marvane.Click();
  EXPECT_TRUE(pad.BTN_Focus_In.Enabled());
  ASSERT_TRUE(StartSimulatedCamera(program, dialogs, 1, true));
  TFRM_Alv& alv = program.Main();
  alv.Zones.centreX = alv.Camera(1).width / 2;
  alv.Zones.centreY = alv.Camera(1).height / 2;
  program.Get<TFRM_Tool_Suivi>().CKB_Suivi.SetChecked(true);
  loop.RunFor(2000);
  pref.TNI_FWHM_Stop.SetValue(0.5);
  pad.BTN_Demarrer_AutofocusClick();
  EXPECT_TRUE(program.Get<TFRM_Tool_Affichage>().CKB_MAP.Checked());
  ASSERT_TRUE(loop.RunUntil([&] { return pad.BTN_Demarrer_Autofocus.Enabled(); }, 900000));
  EXPECT_FALSE(program.Get<TFRM_Tool_Affichage>().CKB_MAP.Checked());
  EXPECT_LE(pad.Autofocus().Steps(), AutofocusSearch::kMaxSteps);
  // The star's width where the focuser stopped, against the sharpest the
  // optics give (seeing and the optics' own spot, in pixels).
  SimFocuser& focuser = observatory->Focuser();
  EXPECT_EQ(focuser.Direction(), 0);
  const SkyParameters& sky = observatory->Sky().Parameters();
  const double scale = SimSampling(observatory->Sky().Optics(), 320);
  const double best = std::hypot(sky.seeingFwhm / scale, sky.diffractionFwhmPixels);
  const double ended = std::hypot(best, focuser.BlurFwhm(loop.NowMs()));
  EXPECT_LE(ended, 1.1 * best) << "focuser at " << focuser.Position(loop.NowMs());
  program.Get<TFRM_Tool_Suivi>().CKB_Suivi.SetChecked(false);
}

}  // namespace
}  // namespace orniva
