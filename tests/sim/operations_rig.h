#pragma once

// The whole program on the simulated observatory for the guided
// operations: camera 1 streaming the simulator, the program's optics as the
// simulator's, a star clicked as the operator clicks it. The loop's clock of
// the day starts where the test says (the hour angle of the star follows).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "acquisition/tfrm_tool_affichage.h"
#include "core/virtual_event_loop.h"
#include "program/program.h"
#include "program/simulated_run.h"
#include "sim/simulated_observatory.h"
#include "sim_rig.h"
#include "star_clicks.h"
#include "telescope/tfrm_err_period.h"
#include "telescope/tfrm_mise_en_station.h"
#include "telescope/tfrm_tool_suivi.h"

namespace orniva {

// The brightest star whose name holds name.
inline const StarRecord* BrightestStar(std::string_view name) {
  const StarRecord* best = nullptr;
  for (const StarRecord& s : SharedCatalogues().Stars())
    if (s.StarName.find(name) != std::string::npos && (!best || s.Magnitude < best->Magnitude))
      best = &s;
  return best;
}

// A camera of 0.58"/px (640 x 480 pixels of 5.6 µm behind 2 m), a quiet
// sky, a mount without periodic error, one frame every periodMs.
inline SimulatorSettings OperationsSky(const std::string& star, int periodMs = 200) {
  SimulatorSettings s;
  s.startStar = star;
  s.format = {640, 480};
  s.framePeriodMs = periodMs;
  s.sky.hotPixels = 0;
  s.sky.deepSky = false;
  s.sky.seeingJitter = 0.3;
  s.mount.periodicAmplitude = 0;
  s.mount.harmonicAmplitude = 0;
  return s;
}

// The UTC time, from around base, at which a star of right ascension ra
// stands at hourAngle (arcseconds) for the simulated mount.
inline int64_t WallAtHourAngle(const MountParameters& mount, double ra, double hourAngle,
                               int64_t base) {
  MountModel probe(mount, 0, 0, 0, base);
  const double lst = probe.HourAngle(0, 0);
  const double ahead = std::fmod(std::fmod(hourAngle + ra - lst, 1296000.0) + 1296000.0, 1296000.0);
  return base + static_cast<int64_t>(std::llround(ahead / (360.98564736629 * 3600 / 86400) * 1000));
}

class OperationsRig {
 public:
  explicit OperationsRig(const SimulatorSettings& settings,
                         int64_t wallStart = MsFromCivil(2026, 1, 1, 21, 0, 0))
      : loop(wallStart) {
    program.Activate();
    observatory = &program.Simulator(std::string(ORNIVA_SHARED_DATA_DIR) + "/catalogs/", settings);
    star = BrightestStar(settings.startStar);
    pref.Optique.TNI_Focale.SetValue(settings.optics.focal);
  }
  ~OperationsRig() { program.Shutdown(); }

  bool Start() {
    if (!star || !StartSimulatedCamera(program, dialogs, 1, true)) return false;
    loop.RunFor(1000);
    return true;
  }
  // Where the simulator puts the star in the frame now, without seeing.
  bool StarAt(double& x, double& y) {
    return SimulatedStarAt(*observatory, loop.NowMs(), *star, x, y);
  }
  void ClickStar() { ClickSimulatedStar(alv, *observatory, loop.NowMs(), *star); }
  // The operator switches the mount's drive on or off.
  void Drive(bool on) { observatory->Mount().SetTracking(on, loop.NowMs()); }
  // "Executer": true when the operation runs.
  bool Execute() {
    const int running = program.Operations().State() + 1;
    alv.SPDB_Executer.Click();
    return program.Operations().State() == running;
  }
  // Frames until the star reaches the border and the operation is armed
  // again; false when it still runs after ms.
  bool RunToBorder(int64_t ms) {
    const int running = program.Operations().State();
    return loop.RunUntil([&] { return program.Operations().State() != running; }, ms);
  }

  VirtualEventLoop loop;
  HeadlessDialogs dialogs;
  Program program{loop, dialogs};
  TFRM_Alv& alv = program.Main();
  TFRM_Pref& pref = program.Get<TFRM_Pref>();
  TFRM_Tool_Suivi& suivi = program.Get<TFRM_Tool_Suivi>();
  TFRM_Tool_Affichage& display = program.Get<TFRM_Tool_Affichage>();
  TFRM_MiseEnStation& alignment = program.Get<TFRM_MiseEnStation>();
  TFRM_ErrPeriod& periodic = program.Get<TFRM_ErrPeriod>();
  SimulatedObservatory* observatory = nullptr;
  const StarRecord* star = nullptr;
};

}  // namespace orniva
