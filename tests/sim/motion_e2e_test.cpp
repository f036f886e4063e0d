// Motion detection and the lost-star alarm of the whole program on the
// simulated observatory: a guide pulse shifts the field, the detection
// starts the sequencer and rests while it records; a cloud hides the guide
// star and the lost-star action runs.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "acquisition/image_load.h"
#include "guiding_rig.h"
#include "processing/fish_eye.h"
#include "processing/tfrm_detect_mvt.h"
#include "processing/tfrm_img_ref.h"
#include "processing/tfrm_prg_action.h"
#include "processing/tfrm_prg_action_ls.h"
#include "processing/tfrm_tool_images.h"
#include "telescope/mount_kernels.h"
#include "telescope/tfrm_longuepose.h"

namespace orniva {
namespace {

namespace fs = std::filesystem;

// Still frames equal their reference: no noise, seeing or periodic error.
SimulatorSettings StillSky() {
  SimulatorSettings s = GuidingSky();
  s.sky = QuietSky();
  s.mount.periodicAmplitude = s.mount.harmonicAmplitude = 0;
  return s;
}

struct MotionRig : ::testing::Test {
  MotionRig() : rig(StillSky()) {}
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("orniva_motion_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    ASSERT_NE(rig.vega, nullptr);
    ASSERT_TRUE(rig.Start(GuideLink::Relays));
  }
  void TearDown() override {
    // The writer thread finishes the files of a sequence first.
    sequencer.BTN_Arreter_Sauv.Click();
    sequencer.Flush();
    std::error_code error;
    fs::remove_all(dir, error);
  }

  // Runs script lines from the script window until the script ends.
  void RunScript(const std::string& text) {
    TFRM_Script& script = rig.program.Script();
    script.Memo_Script.SetText(text);
    script.MNU_Du_Debut.Click();
    ASSERT_TRUE(rig.loop.RunUntil([&] { return !script.Interpreter().ScriptRunning(); }, 60000));
    ASSERT_EQ(script.Interpreter().LastError(), "");
  }
  // The preferences' test button East, held: the mount moves the field.
  void HoldEast(bool down) { rig.pref.TestButtonMouse(kEast, down); }
  int Saved() {
    rig.program.Get<TFRM_Tool_Images>().Sequenceur.Flush();
    return static_cast<int>(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}));
  }

  GuidingRig rig;
  fs::path dir;
  TFRM_Detect_Mvt& mvt = rig.program.Get<TFRM_Detect_Mvt>();
  TFRM_ImgRef& reference = rig.program.Get<TFRM_ImgRef>();
  TFRM_Prg_Action& actions = rig.program.Get<TFRM_Prg_Action>();
  ImageSequencer& sequencer = rig.program.Get<TFRM_Tool_Images>().Sequenceur;
};

TEST_F(MotionRig, AGuidePulseStartsTheSequencerForItsFramesThenDetectionResumes) {
  // Detection on, with the field as it is for reference and the sequencer
  // as its action: three images, one per frame.
  rig.alv.MNU_DetectMvt.Click();
  ASSERT_TRUE(mvt.Visible());
  ASSERT_TRUE(mvt.CKB_Detection_Mvt.Enabled());
  mvt.CKB_Detection_Mvt.SetChecked(true);
  mvt.SCB_Seuil_Detection_Niveau.SetPosition(20);
  mvt.SCB_Seuil_Detection_Nbre.SetPosition(5);  // 0.05 % of the frame: 38 pixels
  mvt.BTN_ImageRef.Click();
  ASSERT_TRUE(reference.Visible());
  reference.BTN_Def_ImgRef_Manuel.Click();
  reference.BTN_Ok.Click();
  EXPECT_EQ(mvt.PNL_ImageRefLoaded.Color(), Rgb(0, 255, 0));
  mvt.CKB_Detection_Action.SetChecked(true);
  mvt.BTN_Def_Action.Click();
  actions.CKB_Action_Sauvegarder.SetChecked(true);
  actions.BTN_Ok.Click();
  RunScript("image.sequence.prefix(\"" + (dir / "mvt").string() +
            "\")\nimage.sequence.filetype(bmp)\nimage.sequence.once\n"
            "image.sequence.every(1,images)\nimage.sequence.for(3,images)\n");

  // A still field: every frame is refused.
  rig.loop.RunFor(2000);
  EXPECT_FALSE(sequencer.Recording());
  EXPECT_EQ(mvt.TNI_Diff_actuel.Value(), 0);
  EXPECT_EQ(Saved(), 0);

  // A pulse east moves the stars: the sequencer records its three frames
  // while detection rests, then stops.
  HoldEast(true);
  ASSERT_TRUE(rig.loop.RunUntil([&] { return sequencer.Recording(); }, 5000));
  HoldEast(false);
  EXPECT_TRUE(mvt.ActionPending());
  EXPECT_FALSE(mvt.Armed());
  ASSERT_TRUE(rig.loop.RunUntil([&] { return !sequencer.Recording(); }, 10000));
  EXPECT_FALSE(mvt.ActionPending());
  EXPECT_EQ(Saved(), 3);
  EXPECT_GT(mvt.TNI_Diff_actuel.Value(), 0);

  // Detection resumes: the field still differs from the reference, so the
  // next frame starts the sequencer again; switching detection off stops
  // the sequence it started.
  ASSERT_TRUE(rig.loop.RunUntil([&] { return sequencer.Recording(); }, 5000));
  mvt.CKB_Detection_Mvt.SetChecked(false);
  EXPECT_FALSE(sequencer.Recording());
  EXPECT_FALSE(mvt.ActionPending());
}

TEST_F(MotionRig, ASequenceTheOperatorStartedIsNeitherTakenOverNorStoppedByDetection) {
  mvt.CKB_Detection_Mvt.SetChecked(true);
  mvt.SCB_Seuil_Detection_Niveau.SetPosition(20);
  mvt.SCB_Seuil_Detection_Nbre.SetPosition(5);
  reference.BTN_Def_ImgRef_Manuel.Click();
  mvt.CKB_Detection_Action.SetChecked(true);
  actions.CKB_Action_Sauvegarder.SetChecked(true);
  RunScript("image.sequence.prefix(\"" + (dir / "own").string() +
            "\")\nimage.sequence.filetype(bmp)\nimage.sequence.once\n"
            "image.sequence.every(1,images)\nimage.sequence.untilstopped\n");
  sequencer.BTN_Demarrer_Sauv.Click();
  ASSERT_TRUE(sequencer.Recording());
  // The field moves: its frames are saved, the sequence stays the
  // operator's.
  HoldEast(true);
  rig.loop.RunFor(1000);
  HoldEast(false);
  rig.loop.RunFor(300);
  EXPECT_GT(mvt.TNI_Diff_actuel.Value(), 0);
  EXPECT_FALSE(mvt.ActionPending());
  EXPECT_TRUE(sequencer.Recording());
  const int saved = Saved();
  EXPECT_GT(saved, 2);
  mvt.CKB_Detection_Mvt.SetChecked(false);
  EXPECT_TRUE(sequencer.Recording());
  rig.loop.RunFor(500);
  EXPECT_GT(Saved(), saved);
  sequencer.BTN_Arreter_Sauv.Click();
}

TEST_F(MotionRig, TheLostStarActionRunsWhenACloudHidesTheGuideStar) {
  const fs::path sound = dir / "perdue.wav";
  std::ofstream(sound) << "RIFF";
  fs::create_directories(dir / "Scripts");
  std::ofstream(dir / "Scripts" / "perdue.txt") << "messagebox.show(\"Etoile perdue\")\n";
  rig.pref.Repertoires.EDT_Repertoire_Scripts.SetText((dir / "Scripts").string() + "/");
  rig.ClickStar();
  rig.suivi.BTN_Config_Lost_Star.Click();
  auto& lostStar = rig.program.Get<TFRM_PRG_Action_LS>();
  ASSERT_TRUE(lostStar.Visible());
  lostStar.EDT_Son_a_jouer.SetText(sound.string());
  lostStar.CKB_Jouer_un_son.SetChecked(true);
  lostStar.CKB_Stop_Guiding.SetChecked(true);
  lostStar.EDT_Lost_Star_Script.SetText("perdue.txt");
  lostStar.CKB_Lost_Star_ExecuteScript.SetChecked(true);
  ASSERT_TRUE(lostStar.CKB_Jouer_un_son.Checked());
  ASSERT_TRUE(lostStar.CKB_Lost_Star_ExecuteScript.Checked());
  lostStar.BTN_Ok.Click();
  rig.suivi.CKB_Lost_Star_Alert.SetChecked(true);
  rig.suivi.CKB_Suivi.SetChecked(true);
  rig.loop.RunFor(2000);
  ASSERT_TRUE(rig.suivi.CKB_Suivi.Checked());
  EXPECT_TRUE(rig.program.RecordingSound().Played().empty());

  rig.observatory->Sky().SetClouded(true);
  rig.loop.RunFor(2000);
  EXPECT_FALSE(rig.suivi.CKB_Suivi.Checked());
  EXPECT_EQ(rig.program.RecordingSound().Played(),
            std::vector<std::string>{"file " + sound.string()});
  const auto lines = rig.Messages();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Etoile perdue"), lines.end())
      << ::testing::PrintToString(lines);
}

// A frame of another size than the reference (a file opened on the image
// camera, no format dialog) is not compared: the reference is dropped with
// a message and the frame passes.
TEST_F(MotionRig, AFrameOfAnotherSizeDropsTheReferenceInsteadOfBeingCompared) {
  mvt.CKB_Detection_Mvt.SetChecked(true);
  mvt.SCB_Seuil_Detection_Niveau.SetPosition(20);
  mvt.SCB_Seuil_Detection_Nbre.SetPosition(5);
  reference.BTN_Def_ImgRef_Manuel.Click();
  rig.loop.RunFor(500);
  ASSERT_TRUE(mvt.ReferenceLoaded());
  const std::string file = (dir / "small.bmp").string();
  Image small(64, 48);
  small.Fill(Rgb(90, 90, 90));
  ASSERT_TRUE(SavePageImage(file, small, 80).Ok());
  rig.dialogs.QueueFiles({file});
  rig.program.Files().MNU_Ouvrir_Image.Click();
  rig.loop.RunFor(1000);
  EXPECT_FALSE(mvt.ReferenceLoaded());
  EXPECT_EQ(mvt.PNL_ImageRefLoaded.Color(), Rgb(255, 0, 0));
  const auto lines = rig.Messages();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("(320 x 240 / 64 x 48)") != std::string::npos;
  })) << ::testing::PrintToString(lines);
  // The frame passed.
  EXPECT_EQ(rig.program.Get<TFRM_Tool_Images>().Selection.PNL_Image_Selected.Color(),
            Rgb(0, 255, 0));
}

// "Appliquer la correction" attenuates the result page at once, as the
// kernel does with the page's settings; a linearity of 1 or less is
// refused.
TEST_F(MotionRig, TheFishEyePageAttenuatesTheResultPage) {
  rig.alv.MNU_Images_Oreilles.Click();
  TFRM_Tool_Images& tools = rig.program.Get<TFRM_Tool_Images>();
  ASSERT_TRUE(tools.TBS_Merlan.IsActive());
  FishEyePage& page = tools.Merlans;
  page.SCB_Taille_Max_Etoiles.SetPosition(40);  // Vega's core is wide
  const Image before = rig.alv.Image3.Bitmap();
  Image expected = before;
  FishEyeScratch scratch;
  ASSERT_TRUE(FishEyeAttenuate(expected, page.Settings(), scratch));
  page.CKB_Merlan_Auto.SetChecked(true);
  const Image& after = rig.alv.Image3.Bitmap();
  int changed = 0;
  for (int y = 0; y < after.Height(); ++y)
    for (int x = 0; x < after.Width(); ++x) {
      ASSERT_EQ(after.Pixel(x, y), expected.Pixel(x, y)) << x << "," << y;
      changed += after.Pixel(x, y) != before.Pixel(x, y);
    }
  EXPECT_GT(changed, 0);

  page.SCB_Linearite.SetPosition(60);
  EXPECT_EQ(page.SCB_Linearite.Position(), 101);
  EXPECT_DOUBLE_EQ(page.TNI_Linearite.Value(), 1.01);
  const auto lines = rig.Messages();
  EXPECT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), page.MSG_Linearite_Refusee);
}

// The reference is taken at once when the unit changes and then by its
// timer once "Ok" arms it; a period of 0 arms nothing.
TEST_F(MotionRig, TheReferenceFollowsItsUnitAndItsTimer) {
  EXPECT_FALSE(mvt.ReferenceLoaded());  // dropped by the camera's first start
  reference.CKB_Def_ImgRef_Auto.SetChecked(true);
  reference.SPED_Definir_toutes_les.SetValue(0);
  reference.BTN_Ok.Click();
  EXPECT_FALSE(reference.TMR_ImgRef.Running());
  EXPECT_FALSE(mvt.ReferenceLoaded());
  reference.CBX_Unite.SelectFromUser(1);  // "Minutes"
  EXPECT_TRUE(mvt.ReferenceLoaded());
  EXPECT_FALSE(reference.TMR_ImgRef.Running());

  reference.SPED_Definir_toutes_les.SetValue(2);
  reference.CBX_Unite.SelectFromUser(0);  // "Secondes"
  reference.BTN_Ok.Click();
  ASSERT_TRUE(reference.TMR_ImgRef.Running());
  EXPECT_EQ(reference.TMR_ImgRef.Interval(), 2000);
  const Image before = mvt.Reference();
  rig.observatory->Sky().SetClouded(true);
  rig.loop.RunFor(2100);
  const Image& after = mvt.Reference();
  int differing = 0;
  for (int y = 0; y < after.Height(); ++y)
    for (int x = 0; x < after.Width(); ++x) differing += after.Pixel(x, y) != before.Pixel(x, y);
  EXPECT_GT(differing, 0);  // the clouded field is the reference now
  reference.CKB_Def_ImgRef_Auto.SetChecked(false);
  EXPECT_FALSE(reference.TMR_ImgRef.Running());
}

// With "Lancer une pose longue" the first frame with motion (a cloud hides
// Vega) switches the modified camera's long-exposure mode on for one
// exposure; detection then resumes.
TEST(MotionLongExposure, TheActionExposesOnceThenDetectionResumes) {
  VirtualEventLoop loop;
  HeadlessDialogs dialogs;
  Program program(loop, dialogs);
  SimulatorSettings s = StillSky();
  s.format = {320, 240};
  SimulatedObservatory& observatory =
      program.Simulator(std::string(ORNIVA_SHARED_DATA_DIR) + "/catalogs/", s);
  program.UseSimulatedPorts();
  TFRM_Pref& pref = program.Get<TFRM_Pref>();
  pref.Camera.CKB_VestaMod.SetChecked(true);
  program.Activate();
  ASSERT_TRUE(StartSimulatedCamera(program, dialogs, 1, false));
  loop.RunFor(1000);
  auto& mvt = program.Get<TFRM_Detect_Mvt>();
  auto& longExposure = program.Get<TFRM_Longuepose>();
  longExposure.SPED_Vesta_Pose.SetValue(1000);
  mvt.CKB_Detection_Mvt.SetChecked(true);
  mvt.SCB_Seuil_Detection_Niveau.SetPosition(20);
  mvt.SCB_Seuil_Detection_Nbre.SetPosition(5);
  program.Get<TFRM_ImgRef>().BTN_Def_ImgRef_Manuel.Click();
  mvt.CKB_Detection_Action.SetChecked(true);
  program.Get<TFRM_Prg_Action>().CKB_Action_Pose_longue.SetChecked(true);
  loop.RunFor(1000);
  CheckBox& active = program.Main().CKB_Longuepose_Active;
  EXPECT_FALSE(active.Checked());

  observatory.Sky().SetClouded(true);
  ASSERT_TRUE(loop.RunUntil([&] { return active.Checked(); }, 2000));
  EXPECT_TRUE(mvt.ActionPending());
  // One exposure, then the mode is off and detection runs again.
  ASSERT_TRUE(loop.RunUntil([&] { return !active.Checked(); }, 3000));
  EXPECT_FALSE(mvt.ActionPending());
  EXPECT_TRUE(mvt.Armed());
  program.Shutdown();
}

}  // namespace
}  // namespace orniva
