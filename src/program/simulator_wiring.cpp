/*
 * Links the simulated observatory to the program's windows. It streams the simulator's camera
 * frames into the main window and points the serial-port preferences and the mount at the
 * simulated link. It also gathers relay wiring from the preferences.
 */
#include "program/simulator_wiring.h"

#include <string>
#include <vector>

#include "telescope/mount_kernels.h"

namespace orniva {

// Returns false for formats the main window refuses. Otherwise it sets the camera to 24 bits at
// the simulator's size and marks it online and processing before starting, so frames arrive into a
// prepared window.
bool StreamSimulatorToCamera(SimulatedObservatory& observatory, TFRM_Alv& main, int camera) {
  const SimFormat& format = observatory.Camera().Format();
  if (!main.AcceptVideoFormat(format.width, format.height)) return false;
  main.SetCameraFormat(camera, format.width, format.height, 24, true);
  main.SetOnline(camera, true);
  main.State.processing = true;
  return observatory.StartCamera(
      [&main, camera](const Image& frame) { main.FrameArrived(camera, frame); });
}

bool ConnectSimulatedMount(SimulatedObservatory& observatory, TFRM_Pref& pref, Mount& mount,
                           SimMountLink link) {
  const std::string port = observatory.MountPort();
  Lx200PtyMount* simulated = observatory.MountLink();
  if (port.empty() || !simulated) return false;
  // The Ruvena link uses pulse bytes; every other link uses LX200 commands.
  simulated->SetProtocol(link == SimMountLink::Ruvena ? Lx200PtyMount::Protocol::PulseBytes
                                                      : Lx200PtyMount::Protocol::Lx200);
  std::vector<std::string> lines;
  // Replaces any COM1= line with the simulated port and keeps the others. For example, COM1=x and
  // COM2=y become COM2=y then COM1=<port>.
  for (const std::string& line : pref.MEMO_Ports_Serie.Lines())
    if (line.rfind("COM1=", 0) != 0) lines.push_back(line);
  lines.push_back("COM1=" + port);
  pref.MEMO_Ports_Serie.SetLines(lines);
  pref.CBX_AG_PortSerie.SetItemIndex(0);
  (link == SimMountLink::Ruvena ? pref.RDB_Ruvena : pref.RDB_LX200).Click();
  // Connect is clicked only when the mount is not already connected; the result is the mount's
  // state afterwards.
  if (!mount.Connected()) pref.BTN_Connecter.Click();
  return mount.Connected();
}

RelayWiring RelayWiringFromPreferences(const TFRM_Pref& pref) {
  RelayWiring w;
  w.parallel = ParallelItemAddress(pref.CBX_AG_PortParallele.Text());
  w.focusParallel = ParallelItemAddress(pref.CBX_AG_Focus_PortParallele.Text());
  // Each direction d from kEast to kSouth is stored at index d - 1.
  for (int d = kEast; d <= kSouth; ++d) {
    w.pins[d - 1] = pref.Pin(d);
    w.activeValues[d - 1] = pref.ActiveValue(d);
  }
  w.uart = SerialItemAddress(pref.CBX_AG_PortSerie.Text());
  return w;
}

}  // namespace orniva
