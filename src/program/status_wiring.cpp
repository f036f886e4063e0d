/*
 * Refreshes the main window's status labels on each tick of TMR_Etat: one line per camera, one for
 * the telescope and one for integration progress. Every value is read afresh on each tick from the
 * captured windows. Those windows must therefore outlive the timer's handler.
 */
#include "program/status_wiring.h"

#include "sky/sky_angles.h"

namespace orniva {

namespace {

// A stopped camera reads "arretee". Otherwise the mode is flux, then pose longue, then image,
// followed by the size and any typed rate, e.g. "Camera 1 : flux, 640 x 480, 25 i/s".
std::string CameraText(TFRM_Alv& alv, CameraCommands& cameras, TFRM_Tool_Affichage& display,
                       int camera) {
  const std::string name = "Camera " + std::to_string(camera) + " : ";
  if (!alv.Online(camera)) return name + "arretee";
  const CameraControls& c = cameras.Controls(camera);
  const std::string mode = c.SPDB_Flux.Down()         ? "flux"
                           : c.SPDB_PoseLongue.Down() ? "pose longue"
                                                      : "image";
  RefreshControls& refresh = display.Rafraichissement;
  // Camera 1 uses the first rate field; any other camera number uses the second.
  const std::string& rate = (camera == 1 ? refresh.EDT_Cam1_FPS : refresh.EDT_Cam2_FPS).Text();
  std::string text = name + mode + ", " + std::to_string(alv.Camera(camera).width) + " x " +
                     std::to_string(alv.Camera(camera).height);
  if (!rate.empty()) text += ", " + rate + " i/s";
  return text;
}

// Removes leading spaces only; an all-space string becomes empty, since erasing from npos removes
// everything.
std::string Trimmed(std::string s) {
  s.erase(0, s.find_first_not_of(' '));
  return s;
}

}  // namespace

void ConnectStatusBar(TFRM_Alv& alv, CameraCommands& cameras, TFRM_Tool_Affichage& display,
                      TFRM_Tool_Images& tools, Mount& mount) {
  alv.TMR_Etat.OnTimer = [&alv, &cameras, &display, &tools, &mount] {
    alv.LBL_Etat_Cam1.SetCaption(CameraText(alv, cameras, display, 1));
    alv.LBL_Etat_Cam2.SetCaption(CameraText(alv, cameras, display, 2));
    // The position once the mount has given one (a GOTO polls it).
    std::string telescope = "Telescope : non connecte";
    // Before any RA reply and with no GOTO running, the label shows only "connecte"; after that it
    // shows the formatted position.
    if (mount.Connected())
      telescope = mount.LastRaReply().empty() && !mount.GotoInProgress()
                      ? "Telescope : connecte"
                      : "Telescope : AD " + Trimmed(FormatRa(mount.ra)) + "  Dec " +
                            Trimmed(FormatDec(mount.dec));
    alv.LBL_Etat_Telescope.SetCaption(telescope);
    // Progress is the target buffer's frame count over SPED_Nb_Bitmap; the label is empty while
    // integration is not running.
    alv.LBL_Etat_Integration.SetCaption(
        tools.IntegrationRunning()
            ? "Integration : " + std::to_string(tools.Images.state.count[tools.TargetBuffer()]) +
                  " / " + std::to_string(tools.SPED_Nb_Bitmap.Value())
            : "");
  };
}

}  // namespace orniva
