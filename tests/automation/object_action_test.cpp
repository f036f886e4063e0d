// The object action window through the whole program: entry fields,
// origin and destination, the short way in right ascension, the estimate,
// the speed calibration, script lines of a GOTO, and a GOTO on the
// simulated mount.
#include <gtest/gtest.h>

#include "sim/simulated_observatory.h"
#include "sky/sky_angles.h"
#include "telescope/mount.h"
#include "telescope/mount_kernels.h"
#include "telescope/tfrm_object_action.h"
#include "telescope/tfrm_pref.h"
#include "tests/automation/script_program.h"

namespace orniva {
namespace {

class ObjectActions : public ::testing::Test {
 protected:
  TFRM_ObjectAction& Action() { return p.program.Get<TFRM_ObjectAction>(); }
  // Types a position into the six fields as the operator does.
  void Type(double h, double m, double s, double d, double dm, double ds) {
    TFRM_ObjectAction& a = Action();
    a.TNI_RaH.SetValueFromUser(h);
    a.TNI_RaM.SetValueFromUser(m);
    a.TNI_RaS.SetValueFromUser(s);
    a.TNI_DecD.SetValueFromUser(d);
    a.TNI_DecM.SetValueFromUser(dm);
    a.TNI_DecS.SetValueFromUser(ds);
  }
  ScriptProgram p;
};

struct Declination {
  const char* name;
  double d, m, s;
  double arcsec;
  const char* fields;  // the three fields as they show it again
};

class EntryFields : public ObjectActions, public ::testing::WithParamInterface<Declination> {};

// A position typed in, made the origin, and brought back to the fields
// reads back the same: under one degree south the sign is on "-0".
TEST_P(EntryFields, OriginBackToTheFieldsKeepsTheDeclination) {
  const Declination& c = GetParam();
  TFRM_ObjectAction& a = Action();
  Type(21, 33, 27, c.d, c.m, c.s);
  EXPECT_DOUBLE_EQ(a.ObjectDec(), c.arcsec);
  EXPECT_DOUBLE_EQ(a.ObjectRa(), HmsToArcsec(21, 33, 27));
  a.SPDB_Devient_Origine.Click();
  Type(1, 2, 3, 4, 5, 6);
  a.SPDB_OrigineVersBase.Click();
  EXPECT_DOUBLE_EQ(a.ObjectDec(), c.arcsec);
  EXPECT_EQ(a.TNI_DecD.Text() + " " + a.TNI_DecM.Text() + " " + a.TNI_DecS.Text(), c.fields);
  // Leaving a field recomputes from all three, which read the same.
  a.TNI_DecDExit();
  EXPECT_DOUBLE_EQ(a.ObjectDec(), c.arcsec);
}

INSTANTIATE_TEST_SUITE_P(Declinations, EntryFields,
                         ::testing::Values(Declination{"M2", -0.0, 49, 23, -2963, "-0 49 23.00"},
                                           Declination{"JustNorth", 0, 0, 1, 1, "0 0 1.00"},
                                           Declination{"South", -45, 30, 0, -163800, "-45 30 0.00"},
                                           Declination{"Pole", -90, 0, 0, -324000, "-90 0 0.00"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObjectActions, OffsetsTakeTheShortWayAndTheEstimateFollowsTheSpeeds) {
  TFRM_ObjectAction& a = Action();
  TFRM_Pref& pref = p.program.Get<TFRM_Pref>();
  pref.CKB_Correct_Sid.SetChecked(false);
  pref.TNI_Vitesse_Est.SetValue(15);
  pref.TNI_Vitesse_Sud.SetValue(30);
  pref.ComputeSpeeds();
  Type(23, 50, 0, 10, 0, 0);
  a.SPDB_Devient_Origine.Click();
  EXPECT_FALSE(a.BTN_Goto.Enabled());
  Type(0, 10, 0, 9, 59, 0);
  a.SPDB_Devient_Destination.Click();
  // 20 minutes of right ascension east across 0h, 60" south.
  EXPECT_EQ(a.EDT_Distance_Ra.Text(), "18000");
  EXPECT_EQ(a.EDT_Distance_Dec.Text(), "-60");
  EXPECT_EQ(a.EDT_Tps_Estime.Text(), "1200");  // 18000" at 15"/s
  EXPECT_TRUE(a.BTN_Goto.Enabled());
  EXPECT_TRUE(a.BTN_Calibrer.Enabled());
  // Swapped: the other way, at the West speed.
  pref.TNI_Vitesse_Ouest.SetValue(30);
  pref.ComputeSpeeds();
  a.SPDB_Swap_Vert.Click();
  EXPECT_EQ(a.EDT_Distance_Ra.Text(), "-18000");
  EXPECT_EQ(a.EDT_Tps_Estime.Text(), "600");
  EXPECT_DOUBLE_EQ(a.OriginRa(), HmsToArcsec(0, 10, 0));
  // "Reinitialiser" forgets both.
  a.BTN_Effacer_Coord.Click();
  EXPECT_FALSE(IsSetCoordinate(a.OriginRa()));
  EXPECT_FALSE(IsSetCoordinate(a.DestinationDec()));
  EXPECT_EQ(a.EDT_Origine_Ra.Text(), "");
  EXPECT_FALSE(a.BTN_Goto.Enabled());
}

TEST_F(ObjectActions, CalibrationMeasuresTheSpeedsFromTheHandPadTotals) {
  TFRM_ObjectAction& a = Action();
  TFRM_Pref& pref = p.program.Get<TFRM_Pref>();
  pref.TNI_Vitesse_Nord.SetValue(7);
  Type(5, 0, 0, 20, 0, 0);
  a.SPDB_Devient_Origine.Click();
  Type(5, 1, 0, 20, 0, 0);  // 900" east
  a.SPDB_Devient_Destination.Click();
  a.BTN_Calibrer.Click();
  EXPECT_EQ(a.BTN_Calibrer.Caption(), "Valider");
  EXPECT_FALSE(a.BTN_Goto.Enabled());
  EXPECT_TRUE(a.BTN_Abort.Enabled());
  a.HandPadPress(kEast, 45000);
  a.HandPadPress(kEast, 15000);
  EXPECT_EQ(a.CalibrationTimeRa(), -60000);
  a.BTN_Calibrer.Click();
  EXPECT_EQ(a.BTN_Calibrer.Caption(), "Calibrer");
  EXPECT_DOUBLE_EQ(pref.TNI_Vitesse_Est.Value(), 15);
  EXPECT_DOUBLE_EQ(pref.TNI_Vitesse_Ouest.Value(), 15);
  EXPECT_DOUBLE_EQ(pref.TNI_Vitesse_Nord.Value(), 7);  // no Dec presses
  EXPECT_TRUE(a.BTN_Goto.Enabled());
  // Presses outside a calibration, and an aborted one, change nothing.
  a.HandPadPress(kWest, 1000);
  a.BTN_Calibrer.Click();
  a.HandPadPress(kWest, 30000);
  a.BTN_Abort.Click();
  EXPECT_FALSE(a.CalibratingSpeeds());
  EXPECT_DOUBLE_EQ(pref.TNI_Vitesse_Ouest.Value(), 15);
  EXPECT_TRUE(a.BTN_Goto.Enabled());
}

class ObjectActionsOnTheSky : public ObjectActions {
 protected:
  void SetUp() override {
    SimulatorSettings settings;
    settings.mount.periodicAmplitude = settings.mount.harmonicAmplitude = 0;
    p.program.Simulator(std::string(ORNIVA_SHARED_DATA_DIR) + "/catalogs/", settings);
    ASSERT_TRUE(StartSimulatedObservatory(p.program, [](const std::string&, bool) {}));
    p.loop.SetIoGraceMs(2);
  }
};

// "Ajouter dans script" writes the GOTO as lines the script runs: the
// simulated mount ends at the destination.
TEST_F(ObjectActionsOnTheSky, WaypointLinesRunTheGotoOnTheMount) {
  TFRM_ObjectAction& a = Action();
  Type(5, 7, 45.5, 20, 0, 0);
  a.SPDB_Devient_Origine.Click();
  Type(5, 15, 30.25, -0.0, 30, 12.5);
  a.SPDB_Devient_Destination.Click();
  a.BTN_Create_Waypoint.Click();
  EXPECT_EQ(
      p.program.Script().Memo_Script.Lines(),
      (std::vector<std::string>{"goto.origin(5h7m45.5s,20d0m0s)",
                                "goto.destination(5h15m30.25s,-0d30m12.5s)", "goto.execute"}));
  // In "Absolu" the origin is not written; the lines go after the text.
  a.RDB_Absolu.Click();
  p.program.Script().Memo_Script.SetLines({"goto.mode(absolute)"});
  a.BTN_Create_Waypoint.Click();
  ASSERT_EQ(p.program.Script().Memo_Script.LineCount(), 3);
  p.Interpreter().ClearLastError();
  p.program.Script().RunFromFirstLine(false);
  ASSERT_TRUE(p.loop.RunUntil([&] { return !p.Interpreter().ScriptRunning(); }, 300000));
  EXPECT_EQ(p.Interpreter().LastError(), "");
  const SimPointing at = p.program.Simulator().Mount().Pointing(p.loop.NowMs());
  EXPECT_LT(AngularDistance(at.ra, at.dec, HmsToArcsec(5, 15, 30.25), DmsToArcsec(-0.0, 30, 12.5)),
            1.0);
}

// "GOTO" in "Absolu" sends the mount there; "Abort" stops it on the way.
TEST_F(ObjectActionsOnTheSky, AbsoluteGotoArrivesAndAbortStops) {
  TFRM_ObjectAction& a = Action();
  Mount& mount = p.program.Telescope();
  a.RDB_Absolu.Click();
  Type(6, 45, 8.9, -16, 42, 58);  // Sirius
  a.SPDB_Devient_Destination.Click();
  a.BTN_Goto.Click();
  EXPECT_TRUE(a.BTN_Abort.Enabled());
  ASSERT_TRUE(p.loop.RunUntil([&] { return !a.GotoRunning(); }, 300000));
  SimPointing at = p.program.Simulator().Mount().Pointing(p.loop.NowMs());
  EXPECT_LT(AngularDistance(at.ra, at.dec, a.DestinationRa(), a.DestinationDec()), 1.0);
  Type(18, 36, 56.3, 38, 47, 1);  // Vega, far away
  a.SPDB_Devient_Destination.Click();
  a.BTN_Goto.Click();
  p.loop.RunFor(3000);
  a.BTN_Abort.Click();
  EXPECT_FALSE(a.GotoRunning());
  EXPECT_TRUE(a.BTN_Goto.Enabled());
  p.loop.RunFor(5000);
  at = p.program.Simulator().Mount().Pointing(p.loop.NowMs());
  EXPECT_GT(AngularDistance(at.ra, at.dec, a.DestinationRa(), a.DestinationDec()), 3600);
  EXPECT_FALSE(mount.GotoInProgress());
}

}  // namespace
}  // namespace orniva
