// The main window's status bar follows the cameras, the mount and the
// integration.
#include <gtest/gtest.h>

#include "program/simulated_run.h"
#include "sim/simulated_observatory.h"
#include "tests/automation/script_program.h"

namespace orniva {
namespace {

TEST(StatusBar, SaysWhatTheCamerasMountAndIntegrationDo) {
  ScriptProgram p;
  TFRM_Alv& alv = p.program.Main();
  // Virtual time runs 1.5 s before the simulator starts, so the status bar can refresh and show
  // the stopped camera and the unconnected mount.
  p.loop.RunFor(1500);
  EXPECT_EQ(alv.LBL_Etat_Cam1.Caption(), "Camera 1 : arretee");
  EXPECT_EQ(alv.LBL_Etat_Telescope.Caption(), "Telescope : non connecte");
  p.program.Simulator(std::string(ORNIVA_SHARED_DATA_DIR) + "/catalogs/");
  ASSERT_TRUE(StartSimulatedObservatory(p.program, [](const std::string&, bool) {}));
  p.loop.SetIoGraceMs(2);
  p.loop.RunFor(1500);
  EXPECT_EQ(alv.LBL_Etat_Telescope.Caption(), "Telescope : connecte");
  // The script slews the mount, streams camera 1 and starts a 50-frame integration, then waits 3 s
  // of virtual time so frames arrive.
  ASSERT_TRUE(
      p.Run("goto.mode(absolute)\ngoto.destination(18h36m56.3s,38d47m01s)\ngoto.execute\n"
            "camera(1,start)\ncamera.mode(1,stream)\nintegration.count(50)\n"
            "integration(on)\nintegration(start)\nwait(3000)\n"));
  p.loop.RunFor(1000);
  // Only the start of the caption is fixed; the rate after it varies, so only its " i/s" unit is
  // checked.
  EXPECT_EQ(alv.LBL_Etat_Cam1.Caption().rfind("Camera 1 : flux, 640 x 480, ", 0), 0u)
      << alv.LBL_Etat_Cam1.Caption();
  EXPECT_NE(alv.LBL_Etat_Cam1.Caption().find(" i/s"), std::string::npos);
  EXPECT_EQ(alv.LBL_Etat_Cam2.Caption(), "Camera 2 : arretee");
  // Vega, where the simulated mount starts.
  EXPECT_EQ(alv.LBL_Etat_Telescope.Caption().rfind("Telescope : AD 18h 36m", 0), 0u)
      << alv.LBL_Etat_Telescope.Caption();
  EXPECT_EQ(alv.LBL_Etat_Integration.Caption().rfind("Integration : ", 0), 0u);
  // " / 50" is the count set by integration.count(50); how many frames are done varies with
  // timing.
  EXPECT_NE(alv.LBL_Etat_Integration.Caption().find(" / 50"), std::string::npos);
  // The stream stops here, as in the fixtures' TearDown.
  p.program.Simulator().StopCamera();
}

}  // namespace
}  // namespace orniva
