// The GOTO origin and destination and the object coordinates come back after
// a restart; an unset position stays unset and a real 99" stays 99".
#include <gtest/gtest.h>

#include "start_directory.h"
#include "telescope/tfrm_object_action.h"

namespace orniva {
namespace {

struct ObjectActionSettings : StartDirectoryFixture {};

TEST_F(ObjectActionSettings, PositionsSurviveARestartAndUnsetStaysUnset) {
  {
    auto program = Start();
    TFRM_ObjectAction& a = program->Get<TFRM_ObjectAction>();
    a.SetObjectCoordinates(99, 99);
    a.BTN_Devient_OrigineClick();
    a.TNI_RaH.SetValueFromUser(21);
    a.TNI_RaM.SetValueFromUser(33);
    a.TNI_DecD.SetValueFromUser(-0.0);
    a.TNI_DecM.SetValueFromUser(49);
    ASSERT_TRUE(program->Shutdown());
  }
  {
    auto program = Start();
    TFRM_ObjectAction& a = program->Get<TFRM_ObjectAction>();
    EXPECT_EQ(a.OriginRa(), 99);
    EXPECT_EQ(a.OriginDec(), 99);
    EXPECT_FALSE(IsSetCoordinate(a.DestinationRa()));
    EXPECT_FALSE(IsSetCoordinate(a.DestinationDec()));
    EXPECT_EQ(a.EDT_Destination_Ra.Text(), "");
    EXPECT_FALSE(a.BTN_Goto.Enabled());
    EXPECT_EQ(a.ObjectRa(), (21 * 3600 + 33 * 60) * 15.0);
    EXPECT_EQ(a.ObjectDec(), -2940);
    EXPECT_EQ(a.TNI_DecD.Text(), "-0");
    // Now a destination, and "Reinitialiser" before the close.
    a.BTN_Devient_DestinationClick();
    EXPECT_TRUE(a.BTN_Goto.Enabled());
    ASSERT_TRUE(program->Shutdown());
  }
  {
    auto program = Start();
    TFRM_ObjectAction& a = program->Get<TFRM_ObjectAction>();
    EXPECT_EQ(a.DestinationDec(), -2940);
    EXPECT_TRUE(a.BTN_Goto.Enabled());
    a.BTN_Effacer_CoordClick();
    ASSERT_TRUE(program->Shutdown());
  }
  auto program = Start();
  TFRM_ObjectAction& a = program->Get<TFRM_ObjectAction>();
  EXPECT_FALSE(IsSetCoordinate(a.OriginRa()));
  EXPECT_FALSE(IsSetCoordinate(a.DestinationRa()));
}

}  // namespace
}  // namespace orniva
