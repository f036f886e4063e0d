/*
 * Starts a simulated session the way an operator would. Catalogue errors and the mount result are
 * reported, the ports are redirected to the simulation, and camera 1 is started through its menu
 * with the driver dialog answered in advance. PresetChoiceDialogs supplies such answers to a
 * desktop view, and HeadlessDialogs to a headless run. queueDriverChoice must enqueue the index
 * before the start menu is clicked, because that click leads to the driver dialog.
 */
#include "program/simulated_run.h"

#include "program/simulator_wiring.h"

#include "acquisition/bmp_file.h"
#include "acquisition/image_file.h"
#include "sim/sim_camera.h"
#include "telescope/tfrm_pref.h"

namespace orniva {

// A queued answer is used first, in FIFO order, and is not checked against items. With no queued
// answer, the first item starting with the preferred text is taken. With no preference or no
// match, the view's dialog is shown.
std::optional<int> PresetChoiceDialogs::Choose(const std::string& title,
                                               const std::vector<std::string>& items,
                                               int initialIndex) {
  if (choices_.empty()) {
    for (size_t i = 0; !preferred_.empty() && i < items.size(); ++i)
      if (items[i].starts_with(preferred_)) return static_cast<int>(i);
    return view_.Choose(title, items, initialIndex);
  }
  const int index = choices_.front();
  choices_.pop_front();
  return index;
}

bool StartSimulatedCamera(Program& program, const std::function<void(int)>& queueDriverChoice,
                          int camera, bool stream) {
  CameraCommands& cams = program.Cameras();
  const auto drivers = cams.Source(camera).ListDrivers();
  int index = -1;
  // If several drivers carry the simulator's name, the last one is taken.
  for (size_t i = 0; i < drivers.size(); ++i)
    if (drivers[i].name == kSimulatorDriverName) index = static_cast<int>(i);
  if (index < 0) return false;
  queueDriverChoice(index);
  cams.Controls(camera).MNU_Demarrer.Click();
  // Online is checked right after the click; if the camera is not online, the start fails and
  // streaming is not requested.
  if (!program.Main().Online(camera)) return false;
  if (stream) cams.Controls(camera).SPDB_Flux.Click();
  return true;
}

bool StartSimulatedCamera(Program& program, HeadlessDialogs& dialogs, int camera, bool stream) {
  return StartSimulatedCamera(
      program, [&dialogs](int index) { dialogs.QueueChoice(index); }, camera, stream);
}

bool StartSimulatedObservatory(
    Program& program, const std::function<void(const std::string& text, bool problem)>& report) {
  SimulatedObservatory& observatory = program.Simulator();
  // Every catalogue error is reported as a problem. The mount outcome is then flagged as a problem
  // only when the connection failed.
  for (const auto& e : observatory.CatalogueErrors()) report("[simulator] " + e.Text(), true);
  // The relay interfaces and the long-exposure lines reach the simulated
  // observatory too.
  program.UseSimulatedPorts();
  const bool mount =
      ConnectSimulatedMount(observatory, program.Get<TFRM_Pref>(), program.Telescope());
  report("simulated mount (LX200) on " + observatory.MountPort() +
             (mount ? ", connected" : ", not connected"),
         !mount);
  return mount;
}

bool StartSimulatedSession(
    Program& program, const std::function<void(int)>& queueDriverChoice,
    const std::function<void(const std::string& text, bool problem)>& report) {
  // The mount result is only reported here; the session still tries the camera whatever it is.
  StartSimulatedObservatory(program, report);
  // Camera 1 on its "Simulateur" driver, in stream mode, as from the menu.
  if (StartSimulatedCamera(program, queueDriverChoice, 1, true)) return true;
  report("simulated camera refused", true);
  return false;
}

std::string SaveResultPage(Program& program, const std::string& path) {
  const ImageFileResult r = WriteFileBytes(path, EncodeBmp(program.Main().Image3.Bitmap()));
  return r.Ok() ? "result page saved: " + path : ImageFileMessage(path, r);
}

}  // namespace orniva
