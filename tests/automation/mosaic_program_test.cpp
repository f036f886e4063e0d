// A mosaic planned in the planner window and run as the script it
// generates, on the simulated observatory in virtual time.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "automation/tfrm_planificateur.h"
#include "processing/tfrm_tool_images.h"
#include "program/simulated_run.h"
#include "sim/simulated_observatory.h"
#include "sky/sky_angles.h"
#include "telescope/mount.h"
#include "telescope/tfrm_object_action.h"
#include "tests/automation/script_program.h"

namespace orniva {
namespace {

namespace fs = std::filesystem;

class MosaicProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("orniva_mosaic_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    SimulatorSettings settings;
    settings.mount.periodicAmplitude = settings.mount.harmonicAmplitude = 0;
    p.program.Simulator(std::string(ORNIVA_SHARED_DATA_DIR) + "/catalogs/", settings);
    ASSERT_TRUE(StartSimulatedObservatory(p.program, [](const std::string&, bool) {}));
    p.loop.SetIoGraceMs(2);  // the mount answers on a pseudo-terminal in real time
    ASSERT_TRUE(p.Run("camera(1,start)\ncamera.mode(1,stream)\n"));
    ASSERT_EQ(p.Interpreter().LastError(), "");
  }
  void TearDown() override {
    p.program.Simulator().StopCamera();
    fs::remove_all(dir);
  }
  SimulatedObservatory& Simulator() { return p.program.Simulator(); }

  fs::path dir;
  ScriptProgram p;
};

TEST_F(MosaicProgram, ThreeByThreeMosaicVisitsEachFieldAndSavesItsImages) {
  // The operator types M42's position, centres the chart there and opens
  // the planner from the object actions.
  TFRM_ObjectAction& action = p.program.Get<TFRM_ObjectAction>();
  action.ShowOnScreen();
  action.TNI_RaH.SetValueFromUser(5);
  action.TNI_RaM.SetValueFromUser(35);
  action.TNI_RaS.SetValueFromUser(17.3);
  action.TNI_DecD.SetValueFromUser(-5);
  action.TNI_DecM.SetValueFromUser(23);
  action.TNI_DecS.SetValueFromUser(28);
  action.BTN_Centrer_Carte.Click();
  action.BTN_Creer_Mosaique.Click();
  TFRM_Planificateur& planner = p.program.Get<TFRM_Planificateur>();
  ASSERT_TRUE(planner.Visible());
  EXPECT_EQ(planner.CBX_Vitesse_Moteur.Text(), "Defaut");
  EXPECT_FALSE(planner.BTN_Generer.Enabled());

  planner.SPED_Nb_Cliches_X.SetValue(3);
  planner.SPED_NB_Cliches_Y.SetValue(3);
  planner.SPED_Recouvrement_X.SetValue(40);
  planner.SPED_Recouvrement_Y.SetValue(30);
  planner.SPED_Nombre_Poses.SetValue(2);
  // The save dialog gives the name with its extension.
  p.headless.QueueText((dir / "M42.bmp").string());
  planner.BTN_Parcourir.Click();
  planner.BTN_Ajouter.Click();
  ASSERT_EQ(planner.STG_Actions.RowCount(), 11);
  ASSERT_TRUE(planner.BTN_Generer.Enabled());
  planner.BTN_Generer.Click();
  ASSERT_TRUE(p.program.Script().Visible());

  // Runs the generated script; where the mount points is noted each time
  // a GOTO ends.
  Mount& mount = p.program.Telescope();
  std::vector<SimPointing> arrivals;
  bool moving = false;
  p.Interpreter().ClearLastError();
  p.program.Script().RunFromFirstLine(false);
  ASSERT_TRUE(p.loop.RunUntil(
      [&] {
        if (moving && !mount.GotoInProgress())
          arrivals.push_back(Simulator().Mount().Pointing(p.loop.NowMs()));
        moving = mount.GotoInProgress();
        return !p.Interpreter().ScriptRunning();
      },
      600000));
  EXPECT_EQ(p.Interpreter().LastError(), "");

  const std::vector<PlanRow> rows = planner.PlannedRows();
  ASSERT_EQ(rows.size(), 9u);
  ASSERT_EQ(arrivals.size(), 9u);
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i][2]);
    const double ra = std::stod(rows[i][21]) * kArcsecPerRadian;
    const double dec = std::stod(rows[i][22]) * kArcsecPerRadian;
    EXPECT_LT(AngularDistance(arrivals[i].ra, arrivals[i].dec, ra, dec), 1.0);
    // Neighbours in the serpentine order are a field of the running camera
    // apart, less the overlap.
    if (i > 0) {
      TFRM_Tool_Mesures& m = p.program.Measures();
      const double step =
          m.Sampling() *
          (rows[i][2][1] == rows[i - 1][2][1] ? m.TNI_Lx.Value() - 40 : m.TNI_Ly.Value() - 30);
      EXPECT_NEAR(
          AngularDistance(arrivals[i].ra, arrivals[i].dec, arrivals[i - 1].ra, arrivals[i - 1].dec),
          step, 2.0);
    }
  }
  // Two images per field, named from the name without its extension.
  p.program.Get<TFRM_Tool_Images>().Sequenceur.Flush();
  std::map<std::string, int> perField;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    ASSERT_EQ(name.rfind("M42", 0), 0u) << name;
    perField[name.substr(3, name.find('_') - 3)]++;
  }
  const std::map<std::string, int> expected = {{"A1", 2}, {"B1", 2}, {"C1", 2},
                                               {"A2", 2}, {"B2", 2}, {"C2", 2},
                                               {"A3", 2}, {"B3", 2}, {"C3", 2}};
  EXPECT_EQ(perField, expected);
}

// The planner's table: "Ajouter" needs a name, rows keep their numbers
// after a deletion, and "Generer" follows whether a row is left.
TEST(MosaicPlannerTable, AddDeleteAndGenerate) {
  ScriptProgram p;
  TFRM_Planificateur& planner = p.program.Get<TFRM_Planificateur>();
  p.program.Main().MNU_Planificateur.Click();
  ASSERT_TRUE(planner.Visible());
  EXPECT_EQ(planner.STG_Actions.Cell(12, 0), "Préfixe");
  planner.BTN_Ajouter.Click();
  EXPECT_EQ(p.Boxes(), std::vector<std::string>{"Vous devez donner un nom à la pose"});
  EXPECT_EQ(planner.STG_Actions.RowCount(), 2);
  EXPECT_FALSE(planner.BTN_Generer.Enabled());

  EXPECT_FALSE(planner.SPED_Duree_Poses.Enabled());
  planner.RDB_Longuepose.Click();
  EXPECT_TRUE(planner.SPED_Duree_Poses.Enabled());
  planner.SPED_Duree_Poses.SetValue(30000);
  planner.EDT_Nom_Pose.SetText("M");
  planner.SPED_Nb_Cliches_X.SetValue(5);
  planner.RDB_Mosa1.Click();
  planner.BTN_Ajouter.Click();
  ASSERT_EQ(planner.STG_Actions.RowCount(), 7);
  EXPECT_EQ(planner.STG_Actions.Cell(10, 3), "30000");
  EXPECT_EQ(planner.STG_Actions.Cell(2, 5), "E1");
  planner.SelectRows(3, 2);
  planner.STG_ActionsKeyUp(46);
  std::vector<std::string> left;
  for (int r = 1; r < planner.STG_Actions.RowCount(); ++r)
    left.push_back(planner.STG_Actions.Cell(0, r) + planner.STG_Actions.Cell(2, r));
  EXPECT_EQ(left, (std::vector<std::string>{"1A1", "4D1", "5E1", ""}));
  EXPECT_TRUE(planner.BTN_Generer.Enabled());
  planner.BTN_Generer.Click();
  const auto& lines = p.program.Script().Memo_Script.Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "longexposure(startwait)"), 3);
  EXPECT_EQ(p.Interpreter().Current().Lines, lines);
  planner.SelectRows(1, 3);
  planner.BTN_SupprimerClick();
  EXPECT_EQ(planner.STG_Actions.RowCount(), 2);
  EXPECT_FALSE(planner.BTN_Generer.Enabled());
}

}  // namespace
}  // namespace orniva
