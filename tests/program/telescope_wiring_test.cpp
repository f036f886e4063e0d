// The mount's settings reach the rest of the program: the interface choice
// of the preferences enables what needs a mount.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/virtual_event_loop.h"
#include "program/program.h"
#include "telescope/tfrm_longuepose.h"
#include "telescope/tfrm_object_action.h"
#include "telescope/tfrm_pref.h"
#include "telescope/tfrm_raquette.h"
#include "telescope/tfrm_tool_suivi.h"

namespace orniva {
namespace {

// Members are built in declaration order, so `program` exists before `pref` binds to its
// preferences form; moving `pref` above `program` would bind to an unconstructed object.
struct TelescopeProgram : ::testing::Test {
  VirtualEventLoop loop;
  HeadlessDialogs dialogs;
  Program program{loop, dialogs};
  TFRM_Pref& pref = program.Get<TFRM_Pref>();

  // "Autoguidage", the "&Telescope" menu, "Self-Guidage", "Connecter".
  std::vector<bool> Enabled() {
    // The flags come in a fixed order that the tests compare against whole vectors, so a new
    // control must be added in the same place in every expected vector.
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
  // Each interface is checked starting from "Aucun", so a pass shows that this one click enables
  // all four controls. A control left on from the previous interface would not count.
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
  // After the focuser goes back to none, choosing and then dropping a mount turns all four off.
  // This shows the menu stayed on only because of the focuser.
  pref.RDB_Focus_Aucun.Click();
  pref.RDB_Telkor.Click();
  pref.RDB_Aucun.Click();
  EXPECT_EQ(Enabled(), none);
}

// What the hand pad can use with each interface: rates, "Position" and
// "Sync", the catalogue choices, the LX200 choices, "GOTO" and "Absolu".
struct PadCase {
  const char* name;
  // This is a pointer to a member of the preferences form, so each case names its button without a
  // form instance; the test applies it to the fixture's `pref`.
  RadioButton TFRM_Pref::*interface;
  // There are eleven flags, in the order of the vector that the test builds from the pad and the
  // object actions.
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
  // Cases are told apart by comparing addresses. With Ruvena, neither "Absolu" button is enabled,
  // and "Relatif" must then be the checked choice on both the pad and the object actions.
  if (&(pref.*GetParam().interface) == &pref.RDB_Ruvena) {
    EXPECT_TRUE(pad.RDB_Relatif.Checked());
    EXPECT_TRUE(action.RDB_Relatif.Checked());
  }
}

// The last argument names each instance after its case, so a failure reports, for example,
// ".../Ruvena" rather than an index.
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

// The focus group starts disabled and follows only the focuser choice: an LX200 focuser enables
// it, and "Aucun" disables it again.
TEST_F(TelescopeProgram, HandPadFocusGroupFollowsTheFocuserChoice) {
  TFRM_Raquette& pad = program.Get<TFRM_Raquette>();
  EXPECT_FALSE(pad.BTN_Focus_In.Enabled());
  pref.RDB_Focus_LX200.Click();
  EXPECT_TRUE(pad.BTN_Focus_In.Enabled());
  EXPECT_TRUE(pad.GRB_Focus.Enabled());
  pref.RDB_Focus_Aucun.Click();
  EXPECT_FALSE(pad.BTN_Focus_Out.Enabled());
}

// The LX200 focuser's link opens with "Connecter" and closes with
// "Deconnecter"; a move sends its command on the open link.
TEST_F(TelescopeProgram, FocuserLinkConnectsAndDisconnectsByHand) {
  // The slave side of a pseudo-terminal stands in for the focuser's serial device. `grantpt` and
  // `unlockpt` must run before its `ptsname` path can be opened.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ::grantpt(master);
  ::unlockpt(master);
  pref.MEMO_Ports_Serie.SetLines({std::string("COM1=") + ::ptsname(master)});
  // Index 0 selects "COM1", the only line written to the port list.
  pref.CBX_AG_Focus_PortSerie.SetItemIndex(0);
  EXPECT_FALSE(pref.BTN_Focus_Connecter.Enabled()) << "no focuser chosen";
  pref.RDB_Focus_LX200.Click();
  ASSERT_TRUE(pref.BTN_Focus_Connecter.Enabled());
  EXPECT_FALSE(pref.BTN_Focus_Deconnecter.Enabled());
  pref.BTN_Focus_Connecter.Click();
  EXPECT_FALSE(pref.BTN_Focus_Connecter.Enabled());
  EXPECT_TRUE(pref.BTN_Focus_Deconnecter.Enabled());
  pref.FocusButtonMouse(1, true);
  std::string received;
  char buf[64];
  pollfd p{master, POLLIN, 0};
  // Reads can arrive in pieces, so bytes are appended until the command appears. The loop also
  // stops when a 500 ms poll times out or a read returns nothing.
  while (received.find("#:F+#") == std::string::npos && ::poll(&p, 1, 500) > 0) {
    const ssize_t n = ::read(master, buf, sizeof buf);
    if (n <= 0) break;
    received.append(buf, static_cast<size_t>(n));
  }
  EXPECT_NE(received.find("#:F+#"), std::string::npos) << received;
  pref.BTN_Focus_Deconnecter.Click();
  EXPECT_TRUE(pref.BTN_Focus_Connecter.Enabled());
  EXPECT_FALSE(pref.BTN_Focus_Deconnecter.Enabled());
  ::close(master);

  // A device that is not there: the link stays closed and the status line
  // names the failure.
  std::vector<std::string> lines;
  // Each status line is collected, so the last one can be checked after the failed connect.
  program.Message().OnLine = [&lines](const std::string& s) { lines.push_back(s); };
  // The combo box still holds index 0, so "COM1" now names a device that does not exist. The
  // failed open leaves "Connecter" enabled.
  pref.MEMO_Ports_Serie.SetLines({"COM1=/dev/orniva-no-such-port"});
  pref.BTN_Focus_Connecter.Click();
  EXPECT_TRUE(pref.BTN_Focus_Connecter.Enabled());
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("Focuser"), std::string::npos) << lines.back();
}

// The inversion settings are shared both ways: a pad change shows on the preferences, and a
// preferences change, on or off, shows on the pad.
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
