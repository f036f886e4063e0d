#pragma once

// The whole program on the simulated observatory, set up as an operator
// sets up a guided night: camera 1 on the "Simulateur" driver, the mount
// linked, the star clicked, the speeds calibrated with "Apprendre" and
// "Executer", then "Autoguidage". The true star position comes from the
// simulator (without the seeing of each frame).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "acquisition/tfrm_tool_affichage.h"
#include "core/virtual_event_loop.h"
#include "program/program.h"
#include "program/simulated_run.h"
#include "program/simulator_wiring.h"
#include "sim/simulated_observatory.h"
#include "sim_rig.h"
#include "star_clicks.h"
#include "telescope/tfrm_tool_suivi.h"

namespace orniva {

enum class GuideLink { Lx200, Relays };

// A camera at 0.58"/px (320 x 240 behind 4 m of focal length, or 160 x 120
// behind 8 m for long runs), Vega in the middle, the mount's periodic error
// of 10" and a 3" harmonic, 1" of seeing jitter.
inline SimulatorSettings GuidingSky(double cameraAngle = 0, bool small = false) {
  SimulatorSettings s;
  s.format = small ? SimFormat{160, 120} : SimFormat{320, 240};
  s.optics.focal = small ? 8000 : 4000;
  s.optics.cameraAngle = cameraAngle;
  s.sky.hotPixels = 0;
  s.sky.deepSky = false;
  return s;
}

class GuidingRig {
 public:
  explicit GuidingRig(const SimulatorSettings& settings) {
    program.Activate();
    observatory = &program.Simulator(std::string(ORNIVA_SHARED_DATA_DIR) + "/catalogs/", settings);
    vega = FindStar("Alp Lyr");
    // The program's optics as the simulator's, and a mount without inertia.
    pref.Optique.TNI_Focale.SetValue(settings.optics.focal);
    pref.TNI_Tps_Inertie_AD.SetValue(0);
    pref.TNI_Tps_Inertie_Dec.SetValue(0);
  }
  ~GuidingRig() { program.Shutdown(); }

  bool Start(GuideLink link) {
    if (!vega) return false;
    if (link == GuideLink::Lx200) {
      if (!ConnectSimulatedMount(*observatory, pref, program.Telescope())) return false;
    } else {
      program.UseSimulatedPorts();
      pref.RDB_Marvane.Click();
      pref.BTN_Connecter.Click();
      if (!program.Telescope().Connected()) return false;
    }
    if (!StartSimulatedCamera(program, dialogs, 1, true)) return false;
    loop.RunFor(1000);
    return true;
  }

  // Where the simulator puts the star (Vega unless told) in the frame now,
  // without seeing.
  bool StarAt(double& x, double& y, const StarRecord* star = nullptr) {
    return SimulatedStarAt(*observatory, loop.NowMs(), star ? *star : *vega, x, y);
  }
  double Scale() { return program.Measures().TNI_Echantillonnage.Value(); }

  // The operator clicks the star on camera 1's page.
  void ClickStar(const StarRecord* star = nullptr) {
    ClickSimulatedStar(alv, *observatory, loop.NowMs(), star ? *star : *vega);
  }

  // "Apprendre", the star clicked, "Executer", until the end message.
  bool Calibrate() {
    pref.BTN_Apprendre.Click();
    ClickStar();
    alv.SPDB_Executer.Click();
    return loop.RunUntil(
        [&] { return program.Operations().State() != GuidedOperations::kCalibrationRunning; },
        300000);
  }

  // The message window's lines.
  std::vector<std::string> Messages() { return program.Message().MEMO_Message.Lines(); }

  VirtualEventLoop loop;
  HeadlessDialogs dialogs;
  Program program{loop, dialogs};
  TFRM_Alv& alv = program.Main();
  TFRM_Pref& pref = program.Get<TFRM_Pref>();
  TFRM_Tool_Suivi& suivi = program.Get<TFRM_Tool_Suivi>();
  TFRM_Tool_Affichage& display = program.Get<TFRM_Tool_Affichage>();
  SimulatedObservatory* observatory = nullptr;
  const StarRecord* vega = nullptr;
};

}  // namespace orniva
