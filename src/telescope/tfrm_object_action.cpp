#include "telescope/tfrm_object_action.h"

#include <algorithm>
#include <cmath>

#include "core/number_format.h"
#include "sky/sky_angles.h"
#include "telescope/mount.h"
#include "telescope/tfrm_pref.h"

namespace orniva {

namespace {

constexpr double kTurn = 1296000;
constexpr double kHalfTurn = 648000;

std::string SecondsText(int64_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", ms / 1000.0);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

RelativeOffsets ShortestOffsets(double originRa, double originDec, double destinationRa,
                                double destinationDec) {
  double d = destinationRa - originRa;
  if (std::fabs(d) > kHalfTurn) d = d > 0 ? -(kTurn - d) : kTurn + d;
  return {d, destinationDec - originDec};
}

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
}

void TFRM_ObjectAction::Connect(Mount& mount, TFRM_Pref& pref) {
  mount_ = &mount;
  pref_ = &pref;
}

void TFRM_ObjectAction::SetObjectCoordinates(double ra, double dec) {
  objectRa_ = ra;
  objectDec_ = dec;
}

bool TFRM_ObjectAction::AllSet() const {
  return IsSetCoordinate(originRa_) && IsSetCoordinate(originDec_) &&
         IsSetCoordinate(destinationRa_) && IsSetCoordinate(destinationDec_);
}

void TFRM_ObjectAction::ComputeRelativeOffsets() {
  if (!IsSetCoordinate(originRa_) || !IsSetCoordinate(originDec_)) return;
  const RelativeOffsets o = ShortestOffsets(originRa_, originDec_, destinationRa_, destinationDec_);
  deltaRa_ = o.ra;
  deltaDec_ = o.dec;
}

// Positive RA offsets move East, positive Dec offsets North.
void TFRM_ObjectAction::EstimateMoveTimes() {
  auto time = [this](double delta, int positive, int negative) -> int64_t {
    const double v = pref_ ? pref_->EffectiveSpeed(delta >= 0 ? positive : negative) : 0;
    return std::max<int64_t>(0, static_cast<int64_t>(std::fabs(delta) / std::max(0.1, v) * 1000));
  };
  estimatedRaMs_ = time(deltaRa_, kEast, kWest);
  estimatedDecMs_ = time(deltaDec_, kNorth, kSouth);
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
  originRa_ = objectRa_;
  originDec_ = objectDec_;
  EDT_Origine_Ra.SetText(FormatRa(originRa_));
  EDT_Origine_Dec.SetText(FormatDec(originDec_));
  if (RDB_Relatif.Checked() && AllSet()) {
    ShowDistances();
    if (!gotoRunning_) BTN_Goto.SetEnabled(true);
  }
}

void TFRM_ObjectAction::BTN_Devient_DestinationClick() {
  destinationRa_ = objectRa_;
  destinationDec_ = objectDec_;
  EDT_Destination_Ra.SetText(FormatRa(destinationRa_));
  EDT_Destination_Dec.SetText(FormatDec(destinationDec_));
  if (!RDB_Relatif.Checked()) {
    if (!gotoRunning_) BTN_Goto.SetEnabled(true);
  } else if (AllSet()) {
    ShowDistances();
    if (!gotoRunning_) BTN_Goto.SetEnabled(true);
  }
}

void TFRM_ObjectAction::RDB_RelatifClick() {
  for (Control* c : std::initializer_list<Control*>{&SPDB_Devient_Origine, &GRB_Origine})
    c->SetEnabled(true);
  for (Control* c : std::initializer_list<Control*>{
           &LBL_Distance_secs, &EDT_Distance_Ra, &EDT_Distance_Dec, &LBL_Distabsolue_Secs,
           &EDT_Distance_Abs, &LBL_Tps_Estime, &EDT_Tps_Estime, &LBL_Secs})
    c->SetVisible(true);
  if (!gotoRunning_ && IsSetCoordinate(destinationRa_) && IsSetCoordinate(originRa_)) {
    BTN_Abort.SetEnabled(false);
    BTN_Goto.SetEnabled(true);
  }
}

void TFRM_ObjectAction::RDB_AbsoluClick() {
  for (Control* c : std::initializer_list<Control*>{&SPDB_Devient_Origine, &GRB_Origine})
    c->SetEnabled(false);
  for (Control* c : std::initializer_list<Control*>{
           &LBL_Distance_secs, &EDT_Distance_Ra, &EDT_Distance_Dec, &LBL_Distabsolue_Secs,
           &EDT_Distance_Abs, &LBL_Tps_Estime, &EDT_Tps_Estime, &LBL_Secs})
    c->SetVisible(false);
  if (!gotoRunning_ && IsSetCoordinate(destinationRa_)) {
    BTN_Abort.SetEnabled(false);
    BTN_Goto.SetEnabled(true);
  }
}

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
  if (gotoRunning_) return;
  SetGotoButtons(true);
  if (!mount_ || mount_->Chosen() == MountInterface::None) return GotoNotStarted(MSG_No_Interface);
  auto refused = [this](const std::string& whenConnected) {
    GotoNotStarted(mount_->Connected() ? whenConnected : MSG_Not_Connected);
  };
  if (RDB_Relatif.Checked()) {
    if (AllSet()) ShowDistances();
    const double a = std::trunc(deltaRa_);
    const double b = std::trunc(deltaDec_);
    if (a == 0 && b == 0) return GotoNotStarted(MSG_No_Offset);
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
  if (!mount_) return;
  aborting_ = true;
  mount_->AbortGoto();
  if (RDB_Relatif.Checked()) mount_->StopAllMotion();
  aborting_ = false;
  if (gotoRunning_) {
    SetGotoButtons(false);
    if (Hooks.GotoFinished) Hooks.GotoFinished("");
  }
}

void TFRM_ObjectAction::MountGotoEnded() {
  if (!gotoRunning_ || aborting_) return;
  SetGotoButtons(false);
  if (mount_ && mount_->GotoFailure().empty()) {
    objectRa_ = mount_->ra;
    objectDec_ = mount_->dec;
  }
  if (Hooks.GotoFinished) Hooks.GotoFinished(mount_ ? mount_->GotoFailure() : std::string());
}

}  // namespace orniva
