/*
 * Wires the preference and tracking-window controls to one Mount, which drives the MountLink built
 * for the interface radio button that is checked. Button presses, arrows and the two axis timers
 * reach StartMotion and StopMotion. These apply the guide or GOTO inversions, then pass through
 * StartReal and StopReal, which call the link and keep the per-axis state in moving_, axisDir_,
 * lastDir_ and axisStart_. Relative moves set gotoInProgress_ and are polled by TMR_ScopePosition,
 * and without a link DeadReckon adds speed times elapsed time to ra and dec. connected_ gates the
 * controls through SetButtons, and ExCom failures during use go through LinkFailed to
 * DisconnectMount. The focuser takes LX200 commands on its own serial slot, or bits in a parallel
 * control register kept in controlShadow_.
 */
#include "telescope/mount.h"

#include <algorithm>
#include <cmath>

#include "core/event_loop.h"
#include "core/rounding.h"
#include "telescope/tfrm_pref.h"
#include "ui/application.h"
#include "ui/dialogs.h"

namespace orniva {

namespace {
// Indexes into the two-element per-axis arrays (lastDir_, axisDir_, remaining_, axisStart_,
// sameAsBefore_, relPending_, carry_).
constexpr int kRa = 0, kDec = 1;
// Maps a direction to its axis index, as decided by IsRaAxis.
int Axis(int direction) {
  return IsRaAxis(direction) ? kRa : kDec;
}
}  // namespace

// Holds references, not copies, so the forms, port slots and port I/O must outlive the Mount;
// every handler installed below captures this.
Mount::Mount(TFRM_Pref& pref, TFRM_Prg_Suivi& suivi, TFRM_ComTrafic& trafic, SerialPortSlots& ports,
             PortIo& port)
    : pref_(pref),
      suivi_(suivi),
      trafic_(trafic),
      ports_(ports),
      port_(port),
      lx200_(suivi.Loop(), ports, kMountSlot) {
  // The COM table starts as the serial layer's own: the system's usual
  // devices, until the settings file says otherwise.
  pref_.MEMO_Ports_Serie.SetLines(ports_.DeviceLines());
  // LX200 commands go out through SendMountString, so they get the CR/LF suffixes and traffic
  // logging like any other mount string.
  lx200_.Write = [this](const std::string& command) { SendMountString(kMountSlot, command); };
  lx200_.OnFailed = [this](const std::string& what) { LinkFailed(what); };
  for (RadioButton* r : {&pref_.RDB_Aucun, &pref_.RDB_LX200, &pref_.RDB_ASCOM, &pref_.RDB_Ruvena,
                         &pref_.RDB_Marvane, &pref_.RDB_Telkor})
    r->OnClick = [this] { InterfaceClick(); };
  pref_.BTN_Connecter.OnClick = [this] { ConnectClick(); };
  pref_.BTN_Deconnecter.OnClick = [this] { DisconnectMount(); };
  pref_.BTN_Stop.OnClick = [this] {
    StopAllMotion();
    suivi_.TMR_Suivi_AD.Stop();
    suivi_.TMR_Suivi_Dec.Stop();
  };
  // Pressing starts a continuous motion and releasing stops it.
  pref_.OnTestButton = [this](int d, bool down) { TestButton(d, down); };
  pref_.OnFocusButton = [this](int f, bool down) { down ? FocusStart(f) : FocusStop(f); };
  pref_.BTN_Focus_Connecter.OnClick = [this] { ConnectFocus(); };
  pref_.BTN_Focus_Deconnecter.OnClick = [this] { DisconnectFocus(); };
  for (RadioButton* r : {&pref_.RDB_Focus_Aucun, &pref_.RDB_Focus_LX200, &pref_.RDB_Focus_Marvane,
                         &pref_.RDB_Focus_Telkor}) {
    // Any handler already on the focus radio runs first; the focuser buttons are then refreshed,
    // since Connecter depends on RDB_Focus_LX200.
    r->OnClick = [this, previous = r->OnClick] {
      if (previous) previous();
      SetFocusButtons();
    };
  }
  // Checked before TestButton, so an arrow never opens a connection through StartMotion's
  // EnsureConnected.
  suivi_.OnArrow = [this](int d, bool down) {
    if (connected_) TestButton(d, down);
  };
  suivi_.TMR_Suivi_AD.OnTimer = [this] { TMR_Suivi_ADTimer(); };
  suivi_.TMR_Suivi_Dec.OnTimer = [this] { TMR_Suivi_DecTimer(); };
  suivi_.TMR_ScopePosition.OnTimer = [this] { TMR_ScopePositionTimer(); };
  pref_.CKB_Historique_Comm.OnClick = [this] {
    if (pref_.CKB_Historique_Comm.Checked())
      trafic_.ShowOnScreen();
    else
      trafic_.Hide();
  };
  // The box follows the window, however it is shown or hidden (its place
  // and visibility restored at start, closed by the operator).
  trafic_.OnShow = [this] { pref_.CKB_Historique_Comm.SetChecked(true); };
  trafic_.OnHide = [this] { pref_.CKB_Historique_Comm.SetChecked(false); };
  trafic_.OnClosed = [this] { pref_.CKB_Historique_Comm.SetChecked(false); };
  // Initial enabled states, taken from whichever radios are checked at construction.
  SetButtons();
  SetFocusButtons();
}

// The timers are stopped because their handlers capture this.
Mount::~Mount() {
  wire_.reset();
  suivi_.TMR_Suivi_AD.Stop();
  suivi_.TMR_Suivi_Dec.Stop();
  suivi_.TMR_ScopePosition.Stop();
}

// The first checked radio in this order wins, and None is returned when none is checked.
Mount::Interface Mount::Chosen() const {
  if (pref_.RDB_LX200.Checked()) return Interface::Lx200;
  if (pref_.RDB_ASCOM.Checked()) return Interface::Ascom;
  if (pref_.RDB_Ruvena.Checked()) return Interface::Ruvena;
  if (pref_.RDB_Marvane.Checked()) return Interface::Marvane;
  if (pref_.RDB_Telkor.Checked()) return Interface::Telkor;
  return Interface::None;
}

// settings_ is refreshed from the preferences on every call. The link is rebuilt only when the
// chosen interface differs from the one it was built for. SetButtons disables the radios while
// connected or connecting, so the choice can only change while idle.
MountLink* Mount::Link() {
  settings_ = pref_.LinkSettings();
  const Interface chosen = Chosen();
  if (chosen != wireKind_) {
    wire_ = MakeMountLink(chosen, *this);
    wireKind_ = chosen;
  }
  return wire_.get();
}

// The interface choice is locked while connected or connecting, and Connect needs an interface.
// The motion buttons follow connected_ alone.
void Mount::SetButtons() {
  bool none = Chosen() == Interface::None;
  const bool connecting = Connecting();
  for (RadioButton* r : {&pref_.RDB_Aucun, &pref_.RDB_LX200, &pref_.RDB_ASCOM, &pref_.RDB_Ruvena,
                         &pref_.RDB_Marvane, &pref_.RDB_Telkor})
    r->SetEnabled(!connected_ && !connecting);
  pref_.BTN_Connecter.SetEnabled(!connected_ && !none && !connecting);
  for (Button* c : {&pref_.BTN_Deconnecter, &pref_.BTN_N, &pref_.BTN_S, &pref_.BTN_E, &pref_.BTN_O,
                    &pref_.BTN_Stop})
    c->SetEnabled(connected_);
}

// Built at most once, and only when the hook supplies one; a later ASCOM choice reuses it.
void Mount::MakeDriver() {
  if (driver_ || !Hooks.MakeDriver) return;
  driver_ = Hooks.MakeDriver();
  if (!driver_) return;
  driver_->OnLost = [this](const std::string& why) {
    // A loss is ignored unless the mount is connected and ASCOM is still chosen, so a stale driver
    // cannot disconnect another interface.
    if (!connected_ || Chosen() != Interface::Ascom) return;
    if (Hooks.StatusLine) Hooks.StatusLine("Telescope : " + why + ", liaison coupee.");
    pref_.PNL_ASCOM_Etat.SetColor({0, 0, 255});
    DisconnectMount();
  };
}

void Mount::InterfaceClick() {
  Interface chosen = Chosen();
  // The driver exists before Connect is pressed.
  if (chosen == Interface::Ascom) MakeDriver();
  SetButtons();
  if (Hooks.InterfaceChosen) Hooks.InterfaceChosen(chosen != Interface::None);
}

void Mount::ConnectClick() {
  ConnectMount();
}

void Mount::TestButton(int direction, bool down) {
  if (down) {
    // Cleared so that the GOTO inversions apply; the release uses whatever mode is current then.
    guideMode = false;
    StartMotion(direction, false, true, kContinuous);
  } else {
    StopMotion(direction);
  }
}

// Connects on demand; returns false with interface None or when ConnectMount fails.
bool Mount::EnsureConnected() {
  if (Chosen() == Interface::None) return false;
  if (connected_) return true;
  return ConnectMount();
}

// ---- serial and port helpers ----

void Mount::SendMountString(int slot, std::string text) {
  // Suffixes are added before logging, so the traffic window shows exactly what is sent: "#:FQ#"
  // with both boxes checked goes out as "#:FQ#\r\n".
  if (pref_.CKB_CR.Checked()) text += '\r';
  if (pref_.CKB_LF.Checked()) text += '\n';
  // Any slot other than kFocusSlot is logged under the mount's port name.
  const ComboBox& item = slot == kFocusSlot ? pref_.CBX_AG_Focus_PortSerie : pref_.CBX_AG_PortSerie;
  if (pref_.CKB_Historique_Comm.Checked()) trafic_.AddTrafficLine(false, true, item.Text(), text);
  ports_.PutString(slot, text);
}

// Unlike strings, single bytes are always logged, whatever the history box says.
void Mount::SendMountByte(int slot, uint8_t byte) {
  ports_.PutByte(slot, byte);
  const ComboBox& item = slot == kFocusSlot ? pref_.CBX_AG_Focus_PortSerie : pref_.CBX_AG_PortSerie;
  trafic_.AddTrafficLine(false, true, item.Text(), std::string(1, static_cast<char>(byte)));
}

void Mount::WritePortByte(uint16_t address, uint8_t value) {
  // Without port access the write is dropped silently and nothing is logged.
  if (!port_.Ready()) return;
  port_.Out(address, value);
  std::string line = PortTrafficLine(address, value);
  // The log takes the first four characters of PortTrafficLine as the port column and the text
  // from the eighth character on as the data.
  trafic_.AddTrafficLine(true, false, line.substr(0, 4), line.substr(7));
}

uint8_t Mount::ReadPortByte(uint16_t address) {
  // No Ready check here; ReadDataLines makes it before calling.
  return port_.In(address);
}

// The data lines are shared with the long-exposure lines of a modified
// camera: a relay changes its own bit of what the register holds now.
void Mount::ReadDataLines() {
  // When the port is unreachable, the previous shadow is kept.
  if (port_.Ready()) dataShadow_ = ReadPortByte(LptAddress());
}

uint16_t Mount::LptAddress() const {
  // Read from settings_, so the address is the one from the last Link() call.
  return settings_.mountParallel;
}

void Mount::OpenLink(int slot, const SerialLineSettings& line) {
  // The operator's device table is handed to the serial layer first, so line.device resolves
  // against it when the port opens.
  ports_.SetDeviceLines(pref_.MEMO_Ports_Serie.Lines());
  ports_.OpenCom(slot, line.device);
  ports_.SetCom(slot, line.baud, line.parity, line.dataBits, line.stopBits);
  // The port is opened before it is configured; ports_ may throw ExCom, which the callers catch.
  ports_.SetTimeout(slot, 1000, 100);
  ports_.SetBuf(slot, 4096, 4096);
}

void Mount::DriverConnecting() {
  pref_.PNL_ASCOM_Etat.SetCaption("Connexion...");
  pref_.PNL_ASCOM_Etat.SetColor({0, 255, 255});
  // SetButtons re-reads Connecting(), which locks the interface choice and Connect while the
  // driver works.
  SetButtons();
}

void Mount::DriverConnected(bool connected, const std::string& why) {
  // connected_ is taken straight from the driver's outcome, not from ConnectMount's return value.
  connected_ = connected;
  pref_.PNL_ASCOM_Etat.SetCaption("");
  pref_.PNL_ASCOM_Etat.SetColor(connected ? Bgr{0, 255, 0} : Bgr{0, 0, 255});
  SetButtons();
  if (!connected)
    pref_.App().Dlg().MessageBox("Impossible de se connecter au télescope, erreur 206\n" +
                                     pref_.EDT_ASCOM_Telescope.Text() +
                                     (why.empty() ? "" : " : " + why),
                                 "Telescope", MessageKind::Error, MessageButtons::Ok);
}

// Most significant bit first: 0x0B shows as "00001011".
void Mount::ShowRelayBits(uint8_t value) {
  std::string bits;
  for (int b = 7; b >= 0; --b) bits += ((value >> b) & 1) ? '1' : '0';
  pref_.EDT_TestValue.SetText(bits);
}

// A link that failed while in use (mount unplugged, device gone): say so,
// drop the link and leave everything ready to connect again.
void Mount::LinkFailed(const std::string& what) {
  // The early return stops a second report when later operations fail on a link that is already
  // down.
  if (!connected_) return;  // already reported when the link went down
  std::string device = SerialItemDevice(pref_.CBX_AG_PortSerie.Text());
  // Keeping the reason here stops DisconnectMount from replacing it with its generic one.
  if (gotoInProgress_) gotoFailure_ = "Telescope : " + what + " (" + device + ")";
  if (Hooks.StatusLine)
    Hooks.StatusLine("Telescope : " + what + " (" + device + " : " + ports_.DevicePath(device) +
                     "). Liaison coupee, reconnectez le telescope.");
  DisconnectMount();
}

// ---- connection ----

bool Mount::ConnectMount() {
  MountLink* link = Link();
  if (!link) return false;
  if (connected_) return true;
  // Only a warning; the connection is still attempted.
  if (link->UsesPortLines() && !port_.Ready() && Hooks.StatusLine)
    Hooks.StatusLine(
        "Telescope : acces aux ports E/S indisponible, les commandes ne seront pas "
        "envoyees (voir les messages du demarrage).");
  try {
    connected_ = link->Connect();
  } catch (const ExCom& e) {
    // Only ExCom is handled: the mount slot is closed and the device path is shown. Other
    // exceptions propagate.
    ports_.CloseCom(kMountSlot);
    connected_ = false;
    std::string device = SerialItemDevice(pref_.CBX_AG_PortSerie.Text());
    pref_.App().Dlg().MessageBox(
        std::string(e.what()) + "\n" + device + " : " + ports_.DevicePath(device), "Telescope",
        MessageKind::Error, MessageButtons::Ok);
  }
  SetButtons();
  return connected_;
}

void Mount::DisconnectMount() {
  // A connection under way is abandoned too.
  if (connected_ || Connecting()) {
    // The link's own Disconnect runs only when there is something to end. The resets below always
    // run.
    if (MountLink* link = Link()) link->Disconnect();
  }
  lx200_.Clear();
  ports_.CloseCom(kMountSlot);
  connected_ = false;
  // lastDir_, axisDir_, ra and dec are kept, so backlash history and the position survive a
  // reconnect.
  for (bool& m : moving_) m = false;
  remaining_[0] = remaining_[1] = 0;
  suivi_.TMR_Suivi_AD.Stop();
  suivi_.TMR_Suivi_Dec.Stop();
  // A running GOTO is ended and GotoEnded fires, so waiters are released. Its failure reason
  // defaults to a generic one unless LinkFailed already set it.
  if (gotoInProgress_) {
    gotoInProgress_ = false;
    if (gotoFailure_.empty()) gotoFailure_ = "liaison avec le telescope coupee";
    suivi_.TMR_ScopePosition.Stop();
    if (Hooks.GotoEnded) Hooks.GotoEnded();
  }
  SetButtons();
}

// ---- motions ----

bool Mount::StartMotion(int direction, bool durationGiven, bool applyGuideSettings, double amount) {
  // Only directions 1 to 4 are accepted.
  if (direction < 1 || direction > 4 || Chosen() == Interface::None) return false;
  if (!EnsureConnected()) return false;
  // guideMode picks between the guide and GOTO inversion boxes, so the real direction may differ
  // from the one asked for.
  int real = guideMode ? InvertDirection(direction, pref_.CKB_GUIDE_InverseAD.Checked(),
                                         pref_.CKB_GUIDE_InverseDEC.Checked())
                       : InvertDirection(direction, pref_.CKB_GOTO_InverseAD.Checked(),
                                         pref_.CKB_GOTO_InverseDEC.Checked());
  return StartReal(real, durationGiven, applyGuideSettings, amount);
}

void Mount::ArmAxis(int direction, int64_t intervalMs) {
  Timer& t = IsRaAxis(direction) ? suivi_.TMR_Suivi_AD : suivi_.TMR_Suivi_Dec;
  // Timer intervals are int, so very long durations are clamped: 3000000000 ms becomes 2147483647.
  t.SetInterval(static_cast<int>(std::min<int64_t>(intervalMs, INT32_MAX)));
  t.Start();
}

bool Mount::StartReal(int direction, bool durationGiven, bool applyGuideSettings, double amount) {
  const int axis = Axis(direction);
  const bool continuous = amount == kContinuous;
  // The duration depends on the axis settings and on the axis's last stopped direction.
  int64_t d = MotionDurationMs(direction, durationGiven, applyGuideSettings, amount,
                               pref_.AxisSettings(direction), lastDir_[axis]);
  // Stopping the axis timer means a timed motion's timer cannot end this continuous one.
  if (continuous && !durationGiven)
    (axis == kRa ? suivi_.TMR_Suivi_AD : suivi_.TMR_Suivi_Dec).Stop();
  // The direction and duration are shown before the zero check, so a motion reduced to 0 still
  // shows its duration.
  if (!continuous) {
    (axis == kRa ? suivi_.EDT_Dir_AD : suivi_.EDT_Dir_Dec).SetText(DirectionWord(direction, Words));
    (axis == kRa ? suivi_.EDT_Duree_AD : suivi_.EDT_Duree_Dec).SetText(std::to_string(d));
    // A timed motion reduced to nothing moves nothing (a zero-length timer
    // would never end it).
    if (d <= 0) return false;
  }
  // When true, DeadReckon counts the motion from its start instead of waiting out the backlash
  // interval.
  sameAsBefore_[axis] = lastDir_[axis] == direction || axisDir_[axis] == direction;
  MountLink* link = Link();
  if (!link) return false;
  try {
    // A refusal returns false and leaves the motion state untouched.
    if (!link->Start(direction, d, continuous)) return false;
  } catch (const ExCom& e) {
    LinkFailed(e.what());
    return false;
  }
  // Recorded only after the link started the motion; axisStart_ is the time DeadReckon measures
  // the dead interval from.
  moving_[direction & 3] = true;
  axisDir_[axis] = direction;
  axisStart_[axis] = suivi_.Loop().NowMs();
  return true;
}

// Idle needs both axis timers stopped and every direction flag clear.
bool Mount::AxesIdle() const {
  return !suivi_.TMR_Suivi_AD.Running() && !suivi_.TMR_Suivi_Dec.Running() &&
         std::none_of(std::begin(moving_), std::end(moving_), [](bool m) { return m; });
}

void Mount::StopMotion(int direction) {
  // Uses the same range check and inversion as StartMotion, so a stop reaches the direction that
  // was started, provided guideMode and the inversion boxes have not changed in between. It never
  // opens a connection.
  if (direction < 1 || direction > 4 || Chosen() == Interface::None) return;
  int real = guideMode ? InvertDirection(direction, pref_.CKB_GUIDE_InverseAD.Checked(),
                                         pref_.CKB_GUIDE_InverseDEC.Checked())
                       : InvertDirection(direction, pref_.CKB_GOTO_InverseAD.Checked(),
                                         pref_.CKB_GOTO_InverseDEC.Checked());
  try {
    StopReal(real);
  } catch (const ExCom& e) {
    LinkFailed(e.what());
  }
}

// All four directions are stopped in turn. A failure in one goes through LinkFailed and the loop
// carries on.
void Mount::StopAllMotion() {
  for (int d = 1; d <= 4; ++d) StopMotion(d);
}

// The last direction of an axis is that of its last stopped motion: a stop
// of a direction that was not moving (the axis timer stops both directions
// of its axis) leaves it as it was, or backlash would be added to a motion
// that continues the previous one.
void Mount::StopReal(int direction) {
  MountLink* link = Link();
  if (!link) return;
  bool was[4];
  // A snapshot of moving_ is taken before the link's Stop, so the directions that it cleared can
  // be found afterwards.
  std::copy(std::begin(moving_), std::end(moving_), was);
  link->Stop(direction);
  for (int d = kEast; d <= kSouth; ++d)
    if (was[d & 3] && !moving_[d & 3]) lastDir_[Axis(d)] = d;
}

// When the link's AxisTimerEnded returns true, the link has handled the tick and the timer keeps
// running. Otherwise, or after a failure, the axis is ended here.
void Mount::AxisTimer(bool raAxis) {
  const int axis = raAxis ? kRa : kDec;
  Timer& t = raAxis ? suivi_.TMR_Suivi_AD : suivi_.TMR_Suivi_Dec;
  try {
    MountLink* link = Link();
    if (link && link->AxisTimerEnded(raAxis)) return;
  } catch (const ExCom& e) {
    LinkFailed(e.what());
  }
  t.Stop();
  // A relative move waiting on this axis is completed, which may start the deferred Dec motion.
  if (relPending_[axis]) EndRelativeAxis(raAxis);
  if (AxesIdle() && Hooks.MotionEnded) Hooks.MotionEnded();
}

// ---- relative moves and GOTO ----

// Right ascension grows eastwards, as it does on the sky and on the mount's
// own coordinates: a positive RA change moves East, a negative one West.
bool Mount::MoveRelative(double deltaRa, double deltaDec) {
  // Marks a GOTO in progress and clears the last failure.
  if (Chosen() == Interface::None || !EnsureConnected()) return false;
  guideMode = false;
  gotoInProgress_ = true;
  gotoFailure_.clear();
  relPending_[kRa] = relPending_[kDec] = false;
  pendingDec_ = 0;
  if (deltaRa != 0) {
    relPending_[kRa] = true;
    // The sign picks the direction and the magnitude is the amount: deltaRa -30 starts West for
    // 30.
    StartMotion(deltaRa > 0 ? kEast : kWest, false, true, std::fabs(deltaRa));
  }
  if (deltaDec != 0) {
    relPending_[kDec] = true;
    // With separate axes and an RA motion under way, Dec is deferred to EndRelativeAxis.
    if (pref_.CKB_Axes_Separes.Checked() && relPending_[kRa])
      pendingDec_ = deltaDec;
    else
      StartMotion(deltaDec < 0 ? kSouth : kNorth, false, true, std::fabs(deltaDec));
  }
  // Both deltas zero: nothing to do, so no GOTO is reported.
  if (!relPending_[kRa] && !relPending_[kDec]) {
    gotoInProgress_ = false;
    return false;
  }
  // A motion reduced to nothing ends at once.
  for (int axis : {kRa, kDec}) {
    Timer& t = axis == kRa ? suivi_.TMR_Suivi_AD : suivi_.TMR_Suivi_Dec;
    // StartMotion's result is not checked; a refused or empty motion shows up here as a stopped
    // timer and is ended at once. A Dec deferred behind RA is excluded.
    if (relPending_[axis] && !t.Running() && !(axis == kDec && pendingDec_ != 0))
      EndRelativeAxis(axis == kRa);
  }
  // EndRelativeAxis may already have finished the GOTO. Otherwise lastTick_ is reset so the first
  // dead-reckoning tick measures from now.
  if (gotoInProgress_) {
    lastTick_ = suivi_.Loop().NowMs();
    suivi_.TMR_ScopePosition.SetInterval(500);
    suivi_.TMR_ScopePosition.Start();
  }
  return true;
}

void Mount::EndRelativeAxis(bool raAxis) {
  relPending_[raAxis ? kRa : kDec] = false;
  // When RA ends with a deferred Dec, the Dec motion starts. If its timer runs, the GOTO waits for
  // it; if not, Dec counts as done too.
  if (raAxis && pendingDec_ != 0) {
    double dDec = pendingDec_;
    pendingDec_ = 0;
    StartMotion(dDec < 0 ? kSouth : kNorth, false, true, std::fabs(dDec));
    if (suivi_.TMR_Suivi_Dec.Running()) return;
    relPending_[kDec] = false;
  }
  // Both axes must be finished. An aborted or failed GOTO, with gotoInProgress_ already false,
  // ends without reporting arrival.
  if (relPending_[kRa] || relPending_[kDec] || !gotoInProgress_) return;
  // One last position update covers the time since the previous tick.
  DeadReckon();
  EndGoto();
}

// Arrival: polling stops, the hooks fire, and the message, sound and script follow their
// checkboxes. gotoFailure_ stays empty, since it was cleared at the start.
void Mount::EndGoto() {
  gotoInProgress_ = false;
  suivi_.TMR_ScopePosition.Stop();
  if (Hooks.PositionChanged) Hooks.PositionChanged();
  if (Hooks.GotoEnded) Hooks.GotoEnded();
  if (pref_.CKB_Fin_GOTO_Afficher_Message.Checked() && Hooks.StatusLine)
    Hooks.StatusLine("GOTO termine");
  if (pref_.CKB_Fin_Goto_Jouer_un_son.Checked() && Hooks.PlaySound)
    Hooks.PlaySound(pref_.EDT_Fin_GOTO_Son_a_jouer.Text());
  if (pref_.CKB_Fin_GOTO_ExecuteScript.Checked() && Hooks.RunScript)
    Hooks.RunScript(pref_.EDT_Fin_GOTO_Script.Text());
}

// Stores the reason for GotoFailure() before GotoEnded fires, so waiters can read it.
void Mount::FailGoto(const std::string& why) {
  gotoInProgress_ = false;
  gotoFailure_ = why;
  suivi_.TMR_ScopePosition.Stop();
  if (Hooks.StatusLine) Hooks.StatusLine("Telescope : " + why);
  if (Hooks.GotoEnded) Hooks.GotoEnded();
}

// Same 500 ms polling as MoveRelative, but lastTick_ is not reset.
void Mount::StartPolling() {
  suivi_.TMR_ScopePosition.SetInterval(500);
  suivi_.TMR_ScopePosition.Start();
}

// The interfaces without a GOTO of their own are driven by the object
// actions with relative moves.
bool Mount::GotoCoordinates(double targetRa, double targetDec) {
  if (!EnsureConnected()) return false;
  // Cleared before the link's Goto, so any failure seen afterwards belongs to this GOTO.
  gotoFailure_.clear();
  return Link()->Goto(targetRa, targetDec);
}

// The link's abort comes first; polling stops either way. GotoEnded fires only if a GOTO was
// running.
void Mount::AbortGoto() {
  try {
    if (MountLink* link = Link()) link->AbortGoto();
  } catch (const ExCom& e) {
    LinkFailed(e.what());
  }
  suivi_.TMR_ScopePosition.Stop();
  bool was = gotoInProgress_;
  gotoInProgress_ = false;
  if (was && Hooks.GotoEnded) Hooks.GotoEnded();
}

void Mount::SyncCoordinates(double syncRa, double syncDec) {
  MountLink* link = Link();
  // Sync support is checked before connecting, so an unsupported sync opens no connection.
  if (!link || !link->CanSync() || !EnsureConnected()) return;
  link->Sync(syncRa, syncDec);
}

// The mount's own library of objects is an LX200 affair.
void Mount::SyncLibraryObject(const std::string& object,
                              std::function<void(const std::string&)> done) {
  // Sent straight on lx200_, bypassing the link. Only the ":CM#" reply, read up to '#', reaches
  // done; the bool is ignored.
  if (Chosen() != Interface::Lx200 || !EnsureConnected()) return;
  lx200_.Send("#:Q#");
  lx200_.Pause(100);
  lx200_.Send(":L" + object + "#");
  lx200_.Send(":CM#", Lx200Link::Reply::Hash,
              [done = std::move(done)](const std::string& reply, bool) {
                if (done) done(reply);
              });
}

// The link carries the slew and its follow-up; done is handed over to it.
bool Mount::GotoLibraryObject(const std::string& object,
                              std::function<void(const std::string&)> done) {
  if (Chosen() != Interface::Lx200 || !EnsureConnected()) return false;
  gotoFailure_.clear();
  return Link()->GotoLibrary(object, std::move(done));
}

void Mount::ReadPosition(std::function<void()> done) {
  MountLink* link = Link();
  // With no link or no connection, done is called at once, so the caller is not left waiting.
  if (!link || !EnsureConnected()) {
    if (done) done();
    return;
  }
  link->ReadPosition(std::move(done));
}

void Mount::SendLibraryCommand(const std::string& command) {
  // Queued on lx200_ behind any commands already pending.
  if (Chosen() != Interface::Lx200 || !EnsureConnected()) return;
  lx200_.Send(command);
}

void Mount::SetMountRate(int rate) {
  MountLink* link = Link();
  // Rates outside 0 to 3, or a link without rates, are ignored before any connection is attempted.
  if (rate < 0 || rate > 3 || !link || !link->HasRates() || !EnsureConnected()) return;
  link->SetRate(rate);
}

// ---- position ----

void Mount::TMR_ScopePositionTimer() {
  // Dead reckoning runs here only when Link() returns null; otherwise the link polls.
  if (MountLink* link = Link())
    link->Poll();
  else
    DeadReckon();
}

void Mount::DeadReckon() {
  const int64_t now = suivi_.Loop().NowMs();
  // Right after lastTick_ is reset to -1 (as it is at start), the first call counts zero elapsed
  // time.
  const int64_t elapsedMs = lastTick_ < 0 ? 0 : now - lastTick_;
  lastTick_ = now;
  const double elapsed = static_cast<double>(elapsedMs) / 1000.0;
  for (int axis : {kRa, kDec}) {
    int dir = axisDir_[axis];
    if (dir == 0 || !moving_[dir & 3]) continue;
    // For links that count down during a GOTO, the remaining time drops by the elapsed time and
    // floors at 0. The kContinuous marker is never counted down.
    if (gotoInProgress_ && wire_ && wire_->CountsDownDuringGoto() && remaining_[axis] > 0 &&
        remaining_[axis] != static_cast<int64_t>(kContinuous))
      remaining_[axis] = std::max<int64_t>(0, remaining_[axis] - elapsedMs);
    MotionSettings s = pref_.AxisSettings(dir);
    // Motion is counted only after the dead interval, or at once when sameAsBefore_ is set. With
    // backlash 800, inertiaMs 200 and inertiaPercent 0, the first 600 ms after the start are
    // skipped.
    double dead = s.backlash - (s.inertiaPercent ? 0 : s.inertiaMs);
    bool running = static_cast<double>(now - axisStart_[axis]) > dead || sameAsBefore_[axis];
    if (!running) continue;
    // East raises RA, North raises Dec (the sign MoveRelative moves by).
    double sign = (dir == kWest || dir == kSouth) ? -1 : 1;
    if (axis == kRa && pref_.CKB_InverseAD_Carte.Checked()) sign = -sign;
    if (axis == kDec && pref_.CKB_InverseDEC_Carte.Checked()) sign = -sign;
    // Whole arcseconds per tick, the rest carried to the next tick: rounding
    // each tick on its own gained 0.24" per tick at 7.52"/s (+6 %).
    const double exact = sign * pref_.EffectiveSpeed(dir) * elapsed + carry_[axis];
    // At 7.52"/s with 0.5 s ticks, the exact steps 3.76, 3.52 and 3.28 become 4, 4 and 3, carrying
    // -0.24, -0.48 and 0.28, so the total is 11 for 11.28.
    double step = static_cast<double>(Round(exact));
    carry_[axis] = exact - step;
    if (axis == kRa) {
      // RA wraps into 0 to 1296000: 1295998 + 5 gives 3, and 2 - 5 gives 1295997. Dec is neither
      // wrapped nor clamped.
      ra = std::fmod(ra + step, 1296000.0);
      if (ra < 0) ra += 1296000.0;
    } else {
      dec += step;
    }
  }
  // Fires on every tick, even when no axis moved.
  if (Hooks.PositionChanged) Hooks.PositionChanged();
}

// ---- focuser ----

// Sends a focuser command on the focuser's serial link, opening it first; a
// failure closes the link and is reported on the status line.
void Mount::SendFocusCommand(const std::string& command) {
  try {
    // The focuser's serial link is opened on first use, with the settings read fresh from the
    // preferences.
    if (!ports_.IsOpen(kFocusSlot)) OpenLink(kFocusSlot, pref_.LinkSettings().focusLine);
    SendMountString(kFocusSlot, command);
  } catch (const ExCom& e) {
    ports_.CloseCom(kFocusSlot);
    if (Hooks.StatusLine) Hooks.StatusLine("Focuser : " + std::string(e.what()));
  }
  SetFocusButtons();
}

// Also called after every send, so the buttons follow the port's actual open state.
void Mount::SetFocusButtons() {
  const bool open = ports_.IsOpen(kFocusSlot);
  pref_.BTN_Focus_Connecter.SetEnabled(pref_.RDB_Focus_LX200.Checked() && !open);
  pref_.BTN_Focus_Deconnecter.SetEnabled(open);
}

void Mount::ConnectFocus() {
  try {
    // A failure closes the slot again, so a half-opened port is not left behind.
    if (!ports_.IsOpen(kFocusSlot)) OpenLink(kFocusSlot, pref_.LinkSettings().focusLine);
  } catch (const ExCom& e) {
    ports_.CloseCom(kFocusSlot);
    if (Hooks.StatusLine) Hooks.StatusLine("Focuser : " + std::string(e.what()));
  }
  SetFocusButtons();
}

void Mount::DisconnectFocus() {
  ports_.CloseCom(kFocusSlot);
  SetFocusButtons();
}

// The relay-box focuser: control bit 0 drives inwards, bit 1 outwards; a
// line with active value 1 is engaged by clearing its bit.
void Mount::SetFocusLine(int focusDir, bool engaged) {
  // The address comes from the focus combo, not from settings_; the control register sits at base
  // + 2.
  uint16_t lpt = ParallelItemAddress(pref_.CBX_AG_Focus_PortParallele.Text());
  int active = static_cast<int>(
      (focusDir == 0 ? pref_.TNI_Focus_In_Activevalue : pref_.TNI_Focus_Out_Activevalue).Value());
  uint8_t bit = focusDir == 0 ? 1 : 2;
  // Only an active value of 1 changes the shadow; any other value rewrites it unchanged. From
  // 0x0B, engaging inwards clears bit 1 to give 0x0A, and releasing restores 0x0B.
  if (active == 1) {
    controlShadow_ = static_cast<uint8_t>(engaged ? controlShadow_ & ~bit : controlShadow_ | bit);
  }
  WritePortByte(lpt + 2, controlShadow_);
}

void Mount::StartPortLines() {
  // The shadow is reset even when no port is written.
  controlShadow_ = kControlAtStart;
  if (!pref_.RDB_Marvane.Checked() && !pref_.RDB_Focus_Marvane.Checked()) return;
  const uint16_t focus = ParallelItemAddress(pref_.CBX_AG_Focus_PortParallele.Text());
  const uint16_t mount = ParallelItemAddress(pref_.CBX_AG_PortParallele.Text());
  // The focus port is written whenever either the mount or the focuser uses Marvane. The mount
  // port is written separately only when it is a different port.
  WritePortByte(focus + 2, controlShadow_);
  if (pref_.RDB_Marvane.Checked() && mount != focus) WritePortByte(mount + 2, controlShadow_);
}

void Mount::FocusStart(int focusDir) {
  if (pref_.RDB_Focus_LX200.Checked()) {
    // Direction 0 sends "#:F-#" and any other sends "#:F+#". Focus choices other than LX200 and
    // Marvane do nothing.
    SendFocusCommand(focusDir == 0 ? "#:F-#" : "#:F+#");
  } else if (pref_.RDB_Focus_Marvane.Checked()) {
    SetFocusLine(focusDir, true);
  }
}

void Mount::FocusStop(int focusDir) {
  if (pref_.RDB_Focus_LX200.Checked()) {
    // One stop command serves both directions.
    SendFocusCommand("#:FQ#");
  } else if (pref_.RDB_Focus_Marvane.Checked()) {
    SetFocusLine(focusDir, false);
  }
}

}  // namespace orniva
