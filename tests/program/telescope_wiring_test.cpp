// The mount's settings reach the rest of the program: the interface choice
// of the preferences enables what needs a mount.
#include <gtest/gtest.h>

#include "core/virtual_event_loop.h"
#include "program/program.h"
#include "telescope/tfrm_longuepose.h"
#include "telescope/tfrm_object_action.h"
#include "telescope/tfrm_pref.h"
#include "telescope/tfrm_raquette.h"
#include "telescope/tfrm_tool_suivi.h"

namespace orniva {
namespace {

struct TelescopeProgram : ::testing::Test {
  VirtualEventLoop loop;
  HeadlessDialogs dialogs;
  Program program{loop, dialogs};
  TFRM_Pref& pref = program.Get<TFRM_Pref>();

  // "Autoguidage", the "&Telescope" menu, "Self-Guidage", "Connecter".
  std::vector<bool> Enabled() {
    return {program.Get<TFRM_Tool_Suivi>().RDB_Autoguidage.Enabled(),
            program.Main().MNU_Telescope.Enabled(),
            program.Get<TFRM_Longuepose>().CKB_Selfguide_Active.Enabled(),
            pref.BTN_Connecter.Enabled()};
  }
};

TEST_F(TelescopeProgram, ChoosingAnInterfaceEnablesWhatNeedsAMount) {
  const std::vector<bool> none{false, false, false, false}, all{true, true, true, true};
  EXPECT_EQ(program.Main().MNU_Telescope.Caption(), "&Telescope");
  EXPECT_EQ(program.Get<TFRM_Longuepose>().CKB_Selfguide_Active.Caption(), "Self-Guidage");
  EXPECT_EQ(Enabled(), none) << "at start, no interface";
  for (RadioButton* r :
       {&pref.RDB_LX200, &pref.RDB_ASCOM, &pref.RDB_Ruvena, &pref.RDB_Marvane, &pref.RDB_Telkor}) {
    pref.RDB_Aucun.Click();
    EXPECT_EQ(Enabled(), none) << r->Name();
    r->Click();
    EXPECT_EQ(Enabled(), all) << r->Name();
  }
  // With a focuser chosen the menu stays, the rest goes.
  pref.RDB_Focus_Marvane.Click();
  pref.RDB_Aucun.Click();
  EXPECT_EQ(Enabled(), (std::vector<bool>{false, true, false, false}));
  pref.RDB_Focus_Aucun.Click();
  pref.RDB_Telkor.Click();
  pref.RDB_Aucun.Click();
  EXPECT_EQ(Enabled(), none);
}

// What the hand pad can use with each interface: rates, "Position" and
// "Sync", the catalogue choices, the LX200 choices, "GOTO" and "Absolu".
struct PadCase {
  const char* name;
  RadioButton TFRM_Pref::*interface;
  std::vector<bool> enabled;
};

class HandPadEnabling : public TelescopeProgram, public ::testing::WithParamInterface<PadCase> {};

TEST_P(HandPadEnabling, FollowsTheInterfaceChoice) {
  TFRM_Raquette& pad = program.Get<TFRM_Raquette>();
  TFRM_ObjectAction& action = program.Get<TFRM_ObjectAction>();
  (pref.*GetParam().interface).Click();
  const std::vector<bool> enabled{
      pad.RDB_Slew.Enabled(),   pad.RDB_Guide.Enabled(),    pad.BTN_Position_Actuelle.Enabled(),
      pad.BTN_Sync.Enabled(),   pad.RDB_Messier.Enabled(),  pad.RDB_Etoile_SAO.Enabled(),
      pad.RDB_Etoile.Enabled(), pad.RDB_Planete.Enabled(),  pad.BTN_GOTO.Enabled(),
      pad.RDB_Absolu.Enabled(), action.RDB_Absolu.Enabled()};
  EXPECT_EQ(enabled, GetParam().enabled);
  if (&(pref.*GetParam().interface) == &pref.RDB_Ruvena) {
    EXPECT_TRUE(pad.RDB_Relatif.Checked());
    EXPECT_TRUE(action.RDB_Relatif.Checked());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, HandPadEnabling,
    ::testing::Values(
        PadCase{"Lx200",
                &TFRM_Pref::RDB_LX200,
                {true, true, true, true, true, true, true, true, true, true, true}},
        PadCase{"Ascom",
                &TFRM_Pref::RDB_ASCOM,
                {false, false, true, true, true, true, false, false, true, true, true}},
        PadCase{"Ruvena",
                &TFRM_Pref::RDB_Ruvena,
                {false, false, true, true, false, false, false, false, false, false, false}},
        PadCase{"Telkor",
                &TFRM_Pref::RDB_Telkor,
                {false, false, true, true, false, false, false, false, false, true, true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TelescopeProgram, HandPadFocusGroupFollowsTheFocuserChoice) {
  TFRM_Raquette& pad = program.Get<TFRM_Raquette>();
  EXPECT_FALSE(pad.BTN_Focus_In.Enabled());
  pref.RDB_Focus_LX200.Click();
  EXPECT_TRUE(pad.BTN_Focus_In.Enabled());
  EXPECT_TRUE(pad.GRB_Focus.Enabled());
  pref.RDB_Focus_Aucun.Click();
  EXPECT_FALSE(pad.BTN_Focus_Out.Enabled());
}

TEST_F(TelescopeProgram, HandPadInversionsMirrorThePreferences) {
  TFRM_Raquette& pad = program.Get<TFRM_Raquette>();
  pad.CKB_GOTO_InverseAD.SetChecked(true);
  EXPECT_TRUE(pref.CKB_GOTO_InverseAD.Checked());
  pref.CKB_InverseDEC_Carte.SetChecked(true);
  EXPECT_TRUE(pad.CKB_InverseDEC_Carte.Checked());
  pref.CKB_InverseDEC_Carte.SetChecked(false);
  EXPECT_FALSE(pad.CKB_InverseDEC_Carte.Checked());
}

}  // namespace
}  // namespace orniva
