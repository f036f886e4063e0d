/*
 * Runs the object action window. The operator types object coordinates into six fields, copies
 * them to an origin or a destination, and starts a GOTO: in Absolu the destination goes to the
 * mount's own GOTO, in Relatif the RA/Dec offset is truncated and handed to MoveRelative.
 * SetOrigin and SetDestination store and show a position; in Relatif, once all four coordinates
 * are set, they recompute the short-way offsets, the distances and the move-time estimate from the
 * preference speeds. gotoRunning_ and calibrating_ gate the GOTO button, and BTN_AbortClick and
 * MountGotoEnded release it and report through Hooks.GotoFinished. Until Connect supplies a mount
 * and the preferences, GOTO reports no interface, and calibration and speed changes leave the
 * speeds untouched.
 */
#include "telescope/tfrm_object_action.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/number_format.h"
#include "sky/sky_angles.h"
#include "telescope/mount.h"
#include "telescope/tfrm_pref.h"

namespace orniva {

namespace {

// A full turn in arcseconds (360 × 3600) and half of it; RA is held as an angle in arcseconds, so
// these bound the wrap of an RA difference.
constexpr double kTurn = 1296000;
constexpr double kHalfTurn = 648000;

// Milliseconds as seconds with up to three decimals, trailing zeros and a bare point trimmed: 2500
// gives "2.500", then "2.5".
std::string SecondsText(int64_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", ms / 1000.0);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

// A difference beyond half a turn is taken the other way round. Example: origin 1 200 000,
// destination 100 000 gives d = -1 100 000; that exceeds 648 000 and is negative, so d = 1 296 000
// - 1 100 000 = 196 000, eastward across 0h. Dec is a plain difference.
RelativeOffsets ShortestOffsets(double originRa, double originDec, double destinationRa,
                                double destinationDec) {
  double d = destinationRa - originRa;
  if (std::fabs(d) > kHalfTurn) d = d > 0 ? -(kTurn - d) : kTurn + d;
  return {d, destinationDec - originDec};
}

// GOTO and Abort start disabled until a destination is given. Calibrer stays disabled until origin
// and destination are both set in Relatif.
TFRM_ObjectAction::TFRM_ObjectAction(Application& app) : Window(app, "TFRM_ObjectAction", "Objet") {
  for (Edit* e : {&EDT_Origine_Ra, &EDT_Origine_Dec, &EDT_Destination_Ra, &EDT_Destination_Dec,
                  &EDT_Distance_Ra, &EDT_Distance_Dec, &EDT_Distance_Abs, &EDT_Tps_Estime})
    e->SetReadOnly(true);
  BTN_Goto.SetEnabled(false);
  BTN_Abort.SetEnabled(false);
  SPDB_Devient_Origine.OnClick = [this] { BTN_Devient_OrigineClick(); };
  SPDB_Devient_Destination.OnClick = [this] { BTN_Devient_DestinationClick(); };
  RDB_Absolu.OnClick = [this] { RDB_AbsoluClick(); };
  RDB_Relatif.OnClick = [this] { RDB_RelatifClick(); };
  BTN_Goto.OnClick = [this] { BTN_GotoClick(); };
  BTN_Abort.OnClick = [this] { BTN_AbortClick(); };
  BTN_Calibrer.SetEnabled(false);
  BTN_Calibrer.OnClick = [this] { BTN_CalibrerClick(); };
  // filling_ makes these handlers ignore changes made while ShowObjectCoordinates writes the
  // fields.
  for (NumEdit* e : {&TNI_RaH, &TNI_RaM, &TNI_RaS}) e->OnChange = [this] { TNI_RaHExit(); };
  for (NumEdit* e : {&TNI_DecD, &TNI_DecM, &TNI_DecS}) e->OnChange = [this] { TNI_DecDExit(); };
  SPDB_OrigineVersBase.OnClick = [this] { BTN_OrigineVersBaseClick(); };
  SPDB_DestinationVersBase.OnClick = [this] { BTN_DestinationVersBaseClick(); };
  SPDB_Origine_vers_Destination.OnClick = [this] { SPDB_Origine_vers_DestinationClick(); };
  SPDB_Destination_vers_Origine.OnClick = [this] { SPDB_Destination_vers_OrigineClick(); };
  SPDB_Swap_Vert.OnClick = [this] { SPDB_Swap_VertClick(); };
  BTN_Centrer_Carte.OnClick = [this] { BTN_Centrer_CarteClick(); };
  BTN_Store.OnClick = [this] { BTN_MemoriserClick(); };
  BTN_Effacer_Coord.OnClick = [this] { BTN_Effacer_CoordClick(); };
  BTN_Create_Waypoint.OnClick = [this] { BTN_Create_WaypointClick(); };
  BTN_Creer_Mosaique.OnClick = [this] {
    // Each hook is optional; when it is empty, its button does nothing.
    if (Hooks.ShowPlanner) Hooks.ShowPlanner();
  };
  BTN_Ok.OnClick = [this] { Hide(); };
  CBX_Vitesse_Moteur.OnChange = [this] { CBX_Vitesse_MoteurChange(); };
  // The speed list is copied from the preferences on every show, so it matches their current
  // profile.
  OnShow = [this] { FormActivate(); };
}

void TFRM_ObjectAction::Connect(Mount& mount, TFRM_Pref& pref) {
  mount_ = &mount;
  pref_ = &pref;
}

void TFRM_ObjectAction::SetObjectCoordinates(double ra, double dec) {
  objectRa_ = ra;
  objectDec_ = dec;
}

void TFRM_ObjectAction::ShowObjectCoordinates() {
  // Raised so the change handlers do not rebuild the object coordinates from half-written fields,
  // such as new hours with the old minutes.
  filling_ = true;
  const Sexagesimal h = SplitHms(objectRa_);
  TNI_RaH.SetValue(static_cast<double>(h.Whole));
  TNI_RaM.SetValue(static_cast<double>(h.Minutes));
  TNI_RaS.SetValue(h.Seconds);
  // The sign goes on the degrees, -0 under one degree, so that the fields
  // read back as the same declination.
  const Sexagesimal d = SplitDms(objectDec_);
  const double degrees = static_cast<double>(std::llabs(d.Whole));
  TNI_DecD.SetValue(objectDec_ < 0 ? -degrees : degrees);
  TNI_DecM.SetValue(static_cast<double>(std::llabs(d.Minutes)));
  TNI_DecS.SetValue(std::fabs(d.Seconds));
  filling_ = false;
}

void TFRM_ObjectAction::TNI_RaHExit() {
  if (!filling_) objectRa_ = HmsToArcsec(TNI_RaH.Value(), TNI_RaM.Value(), TNI_RaS.Value());
}

void TFRM_ObjectAction::TNI_DecDExit() {
  if (!filling_) objectDec_ = DmsToArcsec(TNI_DecD.Value(), TNI_DecM.Value(), TNI_DecS.Value());
}

void TFRM_ObjectAction::BTN_OrigineVersBaseClick() {
  // An unset (NaN) origin is ignored, so the object fields are never filled with NaN.
  if (!IsSetCoordinate(originRa_) || !IsSetCoordinate(originDec_)) return;
  SetObjectCoordinates(originRa_, originDec_);
  ShowObjectCoordinates();
}

void TFRM_ObjectAction::BTN_DestinationVersBaseClick() {
  if (!IsSetCoordinate(destinationRa_) || !IsSetCoordinate(destinationDec_)) return;
  SetObjectCoordinates(destinationRa_, destinationDec_);
  ShowObjectCoordinates();
}

void TFRM_ObjectAction::SPDB_Origine_vers_DestinationClick() {
  // SetDestination ignores an unset origin, so copying an empty origin changes nothing.
  SetDestination(originRa_, originDec_);
}

void TFRM_ObjectAction::SPDB_Destination_vers_OrigineClick() {
  SetOrigin(destinationRa_, destinationDec_);
}

void TFRM_ObjectAction::SPDB_Swap_VertClick() {
  // The origin is saved first because SetOrigin overwrites it. If the destination is unset,
  // SetOrigin returns early and the origin goes to the destination. If only the origin is unset,
  // the destination is copied onto it and both end up equal.
  const double ra = originRa_, dec = originDec_;
  SetOrigin(destinationRa_, destinationDec_);
  SetDestination(ra, dec);
}

void TFRM_ObjectAction::BTN_Centrer_CarteClick() {
  if (Hooks.CentreChart) Hooks.CentreChart(objectRa_, objectDec_);
}

void TFRM_ObjectAction::BTN_MemoriserClick() {
  // Kept only for the MemorisedRa and MemorisedDec accessors; no field shows these values.
  memorisedRa_ = objectRa_;
  memorisedDec_ = objectDec_;
}

void TFRM_ObjectAction::BTN_Effacer_CoordClick() {
  for (Edit* e : {&EDT_Origine_Ra, &EDT_Origine_Dec, &EDT_Destination_Ra, &EDT_Destination_Dec})
    e->SetText("");
  // Resetting to NaN rather than 0 keeps IsSetCoordinate false, so GOTO, waypoints and copies
  // ignore them until set again. The offsets go to zero so the accessors stop reporting the old
  // move.
  originRa_ = originDec_ = destinationRa_ = destinationDec_ = kUnsetCoordinate;
  deltaRa_ = deltaDec_ = 0;
  BTN_Goto.SetEnabled(false);
  BTN_Calibrer.SetEnabled(false);
}

namespace {

// A number of a waypoint line: whole parts as they are, seconds with at
// most two decimals, so that the line goes where the window says.
std::string WaypointNumber(double v) {
  char text[32];
  // Example: 12.5 becomes "12.50", then "12.5"; 7 becomes "7.00", then "7".
  std::snprintf(text, sizeof text, "%.2f", v);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

// RA as hours, minutes and seconds, then declination as degrees, minutes and seconds. The minus is
// taken from dec itself, so a declination between 0 and -1° keeps its sign, e.g. -1800" gives
// "-0d30m0s".
std::string WaypointPosition(double ra, double dec) {
  const Sexagesimal h = SplitHms(ra);
  const Sexagesimal d = SplitDms(dec);
  return WaypointNumber(static_cast<double>(h.Whole)) + "h" +
         WaypointNumber(static_cast<double>(h.Minutes)) + "m" + WaypointNumber(h.Seconds) + "s," +
         (dec < 0 ? "-" : "") + WaypointNumber(static_cast<double>(std::llabs(d.Whole))) + "d" +
         WaypointNumber(static_cast<double>(std::llabs(d.Minutes))) + "m" +
         WaypointNumber(std::fabs(d.Seconds)) + "s";
}

}  // namespace

void TFRM_ObjectAction::BTN_Create_WaypointClick() {
  std::vector<std::string> lines;
  // The origin line is written only in Relatif, where the move starts from it. The execute line is
  // always added, even when no position line precedes it.
  if (RDB_Relatif.Checked() && IsSetCoordinate(originRa_) && IsSetCoordinate(originDec_))
    lines.push_back("goto.origin(" + WaypointPosition(originRa_, originDec_) + ")");
  if (IsSetCoordinate(destinationRa_) && IsSetCoordinate(destinationDec_))
    lines.push_back("goto.destination(" + WaypointPosition(destinationRa_, destinationDec_) + ")");
  lines.push_back("goto.execute");
  if (Hooks.AddScriptLines) Hooks.AddScriptLines(lines);
}

void TFRM_ObjectAction::FormActivate() {
  // Before Connect there is no list to copy.
  if (!pref_) return;
  CBX_Vitesse_Moteur.SetItems(pref_->CBX_Vitesse_Moteur.Items());
  CBX_Vitesse_Moteur.SetText(pref_->CBX_Vitesse_Moteur.Text());
}

// The preferences take the profile as the operator's choice (it is loaded),
// and the estimate follows the new speeds.
void TFRM_ObjectAction::CBX_Vitesse_MoteurChange() {
  if (!pref_) return;
  ComboBox& list = pref_->CBX_Vitesse_Moteur;
  // A text not found (-1) leaves the preference selection as it was, but the speeds and the
  // estimate are still recomputed.
  const int index = list.IndexOf(CBX_Vitesse_Moteur.Text());
  if (index >= 0) list.SelectFromUser(index);
  pref_->ComputeSpeeds();
  EstimateMoveTimes();
}

void TFRM_ObjectAction::HandPadPress(int direction, int64_t durationMs) {
  // Presses outside a calibration are ignored. Example: West 4000 ms then East 1000 ms leave
  // calibrationTimeRa_ at 3000; the sign is dropped later by fabs.
  if (!calibrating_) return;
  if (direction == kWest) calibrationTimeRa_ += durationMs;
  if (direction == kEast) calibrationTimeRa_ -= durationMs;
  if (direction == kNorth) calibrationTimeDec_ += durationMs;
  if (direction == kSouth) calibrationTimeDec_ -= durationMs;
}

void TFRM_ObjectAction::SetModeButtons(bool enabled) {
  BTN_Goto.SetEnabled(enabled);
  RDB_Absolu.SetEnabled(enabled);
  RDB_Relatif.SetEnabled(enabled);
}

// First click: the hand-pad presses are counted; second click ("Valider"):
// the speeds are those that cover the origin-destination offset in the
// counted times. An axis without presses keeps its speeds.
void TFRM_ObjectAction::BTN_CalibrerClick() {
  // The first click starts counting. It disables GOTO and the mode radios so the offsets cannot
  // change, and enables Abort to cancel.
  if (!calibrating_) {
    calibrating_ = true;
    BTN_Calibrer.SetCaption("Valider");
    BTN_Abort.SetEnabled(true);
    SetModeButtons(false);
    calibrationTimeRa_ = calibrationTimeDec_ = 0;
    return;
  }
  calibrating_ = false;
  BTN_Calibrer.SetCaption("Calibrer");
  BTN_Abort.SetEnabled(false);
  SetModeButtons(true);
  if (!pref_) return;
  if (calibrationTimeDec_ != 0) {
    // Speed in arcseconds per second is the offset over the counted milliseconds, times 1000.
    // Example: deltaDec_ = 600" and 4000 ms give 0.15 × 1000 = 150"/s, set for North and South
    // alike.
    const double v = std::fabs(deltaDec_ / static_cast<double>(calibrationTimeDec_)) * 1000;
    pref_->TNI_Vitesse_Nord.SetValue(v);
    pref_->TNI_Vitesse_Sud.SetValue(v);
  }
  if (calibrationTimeRa_ != 0) {
    const double v = std::fabs(deltaRa_ / static_cast<double>(calibrationTimeRa_)) * 1000;
    pref_->TNI_Vitesse_Est.SetValue(v);
    pref_->TNI_Vitesse_Ouest.SetValue(v);
  }
  // The speeds are saved only when an axis was calibrated; ComputeSpeeds and the estimate run
  // either way.
  if (calibrationTimeRa_ != 0 || calibrationTimeDec_ != 0) pref_->BTN_Enregistrer_Vitesse.Click();
  pref_->ComputeSpeeds();
  EstimateMoveTimes();
}

void TFRM_ObjectAction::ApplySavedPositions(double originRa, double originDec, double destinationRa,
                                            double destinationDec, double currentRa,
                                            double currentDec) {
  // Unset saved positions are skipped, so the current origin or destination is kept.
  if (IsSetCoordinate(originRa) && IsSetCoordinate(originDec)) SetOrigin(originRa, originDec);
  if (IsSetCoordinate(destinationRa) && IsSetCoordinate(destinationDec))
    SetDestination(destinationRa, destinationDec);
  SetObjectCoordinates(currentRa, currentDec);
  ShowObjectCoordinates();
  // GOTO is enabled only with a destination that differs from the origin on some axis; an unset
  // origin counts as different.
  BTN_Goto.SetEnabled(IsSetCoordinate(destinationRa_) &&
                      (originRa_ != destinationRa_ || originDec_ != destinationDec_ ||
                       !IsSetCoordinate(originRa_)));
}

bool TFRM_ObjectAction::AllSet() const {
  return IsSetCoordinate(originRa_) && IsSetCoordinate(originDec_) &&
         IsSetCoordinate(destinationRa_) && IsSetCoordinate(destinationDec_);
}

void TFRM_ObjectAction::ComputeRelativeOffsets() {
  // Without an origin the offsets keep their last values. Every caller in this file reaches here
  // through ShowDistances after AllSet, so the destination is set too.
  if (!IsSetCoordinate(originRa_) || !IsSetCoordinate(originDec_)) return;
  const RelativeOffsets o = ShortestOffsets(originRa_, originDec_, destinationRa_, destinationDec_);
  deltaRa_ = o.ra;
  deltaDec_ = o.dec;
}

// Positive RA offsets move East, positive Dec offsets North.
void TFRM_ObjectAction::EstimateMoveTimes() {
  // The sign of the offset picks the speed, with zero counting as positive. Speeds below 0.1"/s,
  // including 0 when there are no preferences, are raised to 0.1 to avoid dividing by zero.
  // Example: deltaRa_ = -300 at a West speed of 60"/s gives 5000 ms.
  auto time = [this](double delta, int positive, int negative) -> int64_t {
    const double v = pref_ ? pref_->EffectiveSpeed(delta >= 0 ? positive : negative) : 0;
    return std::max<int64_t>(0, static_cast<int64_t>(std::fabs(delta) / std::max(0.1, v) * 1000));
  };
  estimatedRaMs_ = time(deltaRa_, kEast, kWest);
  estimatedDecMs_ = time(deltaDec_, kNorth, kSouth);
  // The shown estimate is the longer of the two axis times.
  EDT_Tps_Estime.SetText(SecondsText(std::max(estimatedRaMs_, estimatedDecMs_)));
}

void TFRM_ObjectAction::ShowDistances() {
  ComputeRelativeOffsets();
  EDT_Distance_Abs.SetText(
      FormatGeneral(AngularDistance(originRa_, originDec_, destinationRa_, destinationDec_), 15));
  EDT_Distance_Ra.SetText(FormatGeneral(deltaRa_, 15));
  EDT_Distance_Dec.SetText(FormatGeneral(deltaDec_, 15));
  EstimateMoveTimes();
}

void TFRM_ObjectAction::BTN_Devient_OrigineClick() {
  SetOrigin(objectRa_, objectDec_);
}

void TFRM_ObjectAction::BTN_Devient_DestinationClick() {
  SetDestination(objectRa_, objectDec_);
}

void TFRM_ObjectAction::SetOrigin(double ra, double dec) {
  if (!IsSetCoordinate(ra) || !IsSetCoordinate(dec)) return;
  originRa_ = ra;
  originDec_ = dec;
  EDT_Origine_Ra.SetText(FormatRa(originRa_));
  EDT_Origine_Dec.SetText(FormatDec(originDec_));
  // In Relatif, the distances and Calibrer need both points. GOTO is not enabled while a GOTO runs
  // or a calibration is under way.
  if (RDB_Relatif.Checked() && AllSet()) {
    ShowDistances();
    if (!gotoRunning_ && !calibrating_) BTN_Goto.SetEnabled(true);
    BTN_Calibrer.SetEnabled(true);
  }
}

void TFRM_ObjectAction::SetDestination(double ra, double dec) {
  if (!IsSetCoordinate(ra) || !IsSetCoordinate(dec)) return;
  destinationRa_ = ra;
  destinationDec_ = dec;
  EDT_Destination_Ra.SetText(FormatRa(destinationRa_));
  EDT_Destination_Dec.SetText(FormatDec(destinationDec_));
  // In Absolu the destination alone is enough for GOTO.
  if (!RDB_Relatif.Checked()) {
    if (!gotoRunning_ && !calibrating_) BTN_Goto.SetEnabled(true);
  } else if (AllSet()) {
    ShowDistances();
    if (!gotoRunning_ && !calibrating_) BTN_Goto.SetEnabled(true);
    BTN_Calibrer.SetEnabled(true);
  }
}

std::vector<Control*> TFRM_ObjectAction::OriginControls() {
  return {&SPDB_Devient_Origine, &SPDB_OrigineVersBase, &GRB_Origine,    &LBL_Origine_RA,
          &LBL_Origine_Dec,      &EDT_Origine_Ra,       &EDT_Origine_Dec};
}

std::vector<Control*> TFRM_ObjectAction::RelativeControls() {
  return {&LBL_Distance_secs,  &LBL_AD_Secs,          &EDT_Distance_Ra,  &LBL_Dec_Secs,
          &EDT_Distance_Dec,   &LBL_Distabsolue_Secs, &EDT_Distance_Abs, &LBL_Vitesse_Choisie,
          &CBX_Vitesse_Moteur, &LBL_Tps_Estime,       &EDT_Tps_Estime,   &LBL_Secs};
}

void TFRM_ObjectAction::RDB_RelatifClick() {
  for (Control* c : OriginControls()) c->SetEnabled(true);
  for (Control* c : RelativeControls()) c->SetVisible(true);
  // Only the RA of each point is tested here; SetOrigin and SetDestination set RA and Dec
  // together.
  if (!gotoRunning_ && IsSetCoordinate(destinationRa_) && IsSetCoordinate(originRa_)) {
    BTN_Abort.SetEnabled(false);
    BTN_Goto.SetEnabled(true);
  }
}

void TFRM_ObjectAction::RDB_AbsoluClick() {
  for (Control* c : OriginControls()) c->SetEnabled(false);
  for (Control* c : RelativeControls()) c->SetVisible(false);
  if (!gotoRunning_ && IsSetCoordinate(destinationRa_)) {
    BTN_Abort.SetEnabled(false);
    BTN_Goto.SetEnabled(true);
  }
}

// Locking the mode radios keeps the mode fixed for the whole move; BTN_AbortClick reads the mode
// to decide whether to stop all motion.
void TFRM_ObjectAction::SetGotoButtons(bool running) {
  gotoRunning_ = running;
  BTN_Abort.SetEnabled(running);
  BTN_Goto.SetEnabled(!running);
  RDB_Absolu.SetEnabled(!running);
  RDB_Relatif.SetEnabled(!running);
}

void TFRM_ObjectAction::GotoNotStarted(const std::string& why) {
  SetGotoButtons(false);
  if (Hooks.GotoFinished) Hooks.GotoFinished(why);
}

// A GOTO that cannot start says why at once, so that nobody waits for an
// arrival that will never come.
void TFRM_ObjectAction::BTN_GotoClick() {
  // A second click while running does nothing. The buttons are locked first, and every failure
  // path below releases them through GotoNotStarted.
  if (gotoRunning_) return;
  SetGotoButtons(true);
  if (!mount_ || mount_->Chosen() == MountInterface::None) return GotoNotStarted(MSG_No_Interface);
  // A refusal blames the connection when the mount is not connected, otherwise it gives the reason
  // passed in.
  auto refused = [this](const std::string& whenConnected) {
    GotoNotStarted(mount_->Connected() ? whenConnected : MSG_Not_Connected);
  };
  if (RDB_Relatif.Checked()) {
    if (AllSet()) ShowDistances();
    // Offsets are truncated toward zero to whole arcseconds, so 0.7 and -0.4 both become 0 and
    // count as no offset.
    const double a = std::trunc(deltaRa_);
    const double b = std::trunc(deltaDec_);
    if (a == 0 && b == 0) return GotoNotStarted(MSG_No_Offset);
    // The move is relative, so the object and the mount's position are first set to the origin the
    // offsets were measured from.
    if (IsSetCoordinate(originRa_) && IsSetCoordinate(originDec_)) {
      objectRa_ = originRa_;
      objectDec_ = originDec_;
      mount_->ra = originRa_;
      mount_->dec = originDec_;
    }
    if (!mount_->MoveRelative(a, b)) return refused(MSG_No_Offset);
  } else {
    if (!IsSetCoordinate(destinationRa_) || !IsSetCoordinate(destinationDec_))
      return GotoNotStarted(MSG_No_Destination);
    if (!mount_->GotoCoordinates(destinationRa_, destinationDec_)) return refused(MSG_No_Goto);
  }
  // A move that ended within its own start (nothing to time) has already
  // been reported through MountGotoEnded.
}

void TFRM_ObjectAction::BTN_AbortClick() {
  // Abort during a calibration only ends it; no mount command is sent.
  if (calibrating_) {
    // The calibration ends; the speeds stay as they were.
    calibrating_ = false;
    BTN_Calibrer.SetCaption("Calibrer");
    BTN_Abort.SetEnabled(false);
    SetModeButtons(true);
    return;
  }
  if (!mount_) return;
  // aborting_ makes MountGotoEnded ignore any end notice raised by these calls, so the end is
  // reported once, below, with an empty failure.
  aborting_ = true;
  mount_->AbortGoto();
  // Relatif moves are timed motions, so they are stopped as well as the GOTO.
  if (RDB_Relatif.Checked()) mount_->StopAllMotion();
  aborting_ = false;
  if (gotoRunning_) {
    SetGotoButtons(false);
    if (Hooks.GotoFinished) Hooks.GotoFinished("");
  }
}

void TFRM_ObjectAction::MountGotoEnded() {
  // Notices are ignored when no GOTO of this window runs or an abort is in progress. On success
  // the object takes the mount's reported position; on failure it stays where it was.
  if (!gotoRunning_ || aborting_) return;
  SetGotoButtons(false);
  if (mount_ && mount_->GotoFailure().empty()) {
    objectRa_ = mount_->ra;
    objectDec_ = mount_->dec;
  }
  if (Hooks.GotoFinished) Hooks.GotoFinished(mount_ ? mount_->GotoFailure() : std::string());
}

}  // namespace orniva
