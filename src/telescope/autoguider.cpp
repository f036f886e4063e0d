/*
 * Carries out autoguiding for the tracking windows. Each star error given to ApplyGuideCorrection
 * is read against the preference controls and turned into one decision by DecideGuideCorrection.
 * That decision is shown, added to the history and graph, and sent to the mount as timed motions,
 * but only while the mount link is connected. ModeChosen opens or closes that link when the mode
 * changes. offsets_ holds the parsed offset file, which ShiftLockPoint walks in a cycle. A
 * separate-axes correction may leave a loop timer in pending_; it is cancelled before any newer
 * one, on leaving autoguiding and on destruction.
 */
#include "telescope/autoguider.h"

#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

#include "core/event_loop.h"
#include "core/number_format.h"
#include "telescope/guide_graph.h"
#include "ui/application.h"
#include "ui/dialogs.h"

namespace orniva {

namespace {
constexpr double kRadPerDeg = std::numbers::pi / 180;

// Formats an angle with two decimals and a trailing second sign, so 1.234 becomes 1.23".
std::string Arcsec(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f\"", v);
  return text;
}
}  // namespace

Autoguider::Autoguider(TFRM_Tool_Suivi& suivi, TFRM_Prg_Suivi& window, TFRM_Pref& pref,
                       Mount& mount)
    : suivi_(suivi), window_(window), pref_(pref), mount_(mount) {
  pref_.BTN_Fichier_Decalage.OnClick = [this] { OffsetFileClick(); };
  // Ticking the box reads the named file again and restarts the offset cycle; unticking leaves
  // offsets_ as they are.
  pref_.CKB_Fichier_decalage.OnClick = [this] {
    if (pref_.CKB_Fichier_decalage.Checked()) LoadOffsetFile(pref_.EDT_Fichier_Decalage.Text());
  };
  // The history is still empty here, so this only gives the picture its white ground and reference
  // lines.
  DrawGuideGraph(window_.PIC_Graphe.Bitmap(), history_, 0);
  // The graph is drawn while the window is shown, and when it is shown.
  window_.OnShow = [this] { DrawGraph(); };
}

void Autoguider::DrawGraph() {
  DrawGuideGraph(window_.PIC_Graphe.Bitmap(), history_, window_.Loop().NowMs());
  window_.PIC_Graphe.Invalidate();
}

Autoguider::~Autoguider() {
  if (pending_) window_.Loop().RemoveTimer(pending_);
}

GuideSettings Autoguider::ReadSettings() const {
  GuideSettings s;
  s.orientation = Links.Orientation ? Links.Orientation() : 0;
  s.scale = Links.Scale ? Links.Scale() : 1;
  s.deadBand = pref_.SPED_Neutre.Value();
  s.west = pref_.CKB_Correct_Ouest.Checked();
  s.east = pref_.CKB_Correct_Est.Checked();
  s.north = pref_.CKB_Correct_Nord.Checked();
  s.south = pref_.CKB_Correct_Sud.Checked();
  s.separateAxes = pref_.CKB_Axes_Separes.Checked();
  return s;
}

std::optional<double> Autoguider::MountDeclination() const {
  if (!mount_.Connected()) return std::nullopt;
  switch (mount_.Chosen()) {
    case MountInterface::Lx200:
      // An LX200 declination counts only once a Dec reply has come back; an ASCOM one is used as
      // it stands.
      if (mount_.LastDecReply().empty()) return std::nullopt;
      return mount_.dec;
    case MountInterface::Ascom:
      return mount_.dec;
    default:
      return std::nullopt;  // dead reckoning knows no sky position
  }
}

void Autoguider::ApplyGuideCorrection(int dx, int dy) {
  // Without the mount link no correction goes out (the link is not opened
  // again behind the operator's back).
  if (!mount_.Connected()) return;
  // The settings are read again for every correction, so a preference change applies from the next
  // frame.
  const GuideSettings s = ReadSettings();
  // axisTurn_ starts at 1 and is toggled before use, so with separate axes the first correction
  // acts on Dec, the next on RA, and so on.
  const GuideDecision d = DecideGuideCorrection(dx, dy, s, axisTurn_);
  Show(d);
  Record(dx, dy, s.scale);
  // The factor is taken now and captured by the delayed action, so a correction sent after the
  // pause still uses this frame's declination.
  const double raFactor = RaSpeedFactor();
  if (!d.stopAllFirst) {
    Act(d.ra, raFactor);
    Act(d.dec, 1);
    return;
  }
  mount_.guideMode = true;
  mount_.StopAllMotion();
  EventLoop& loop = window_.Loop();
  // A correction still waiting from the previous frame is dropped, so at most one delayed axis is
  // pending.
  if (pending_) loop.RemoveTimer(pending_);
  pending_ = 0;
  auto act = [this, d, raFactor] {
    pending_ = 0;
    Act(d.ra, raFactor);
    Act(d.dec, 1);
  };
  const int delay = pref_.SPED_Delai_Separes.Value();
  // The pause between the axes runs on the loop: frames keep coming.
  if (delay <= 0)
    act();
  else
    pending_ = loop.AddTimer(delay, false, act);
}

// RA speeds measured at another declination: the same angle on the sky
// takes cos(then) / cos(now) times as long.
double Autoguider::RaSpeedFactor() const {
  const std::optional<double> now = MountDeclination();
  // Either declination unknown leaves RA speeds as measured. Example: calibrated at Dec 0 (cos 1)
  // and now at 216000 arcsec (60 degrees, cos 0.5), RA corrections run twice as long. The 0.05
  // floor keeps the factor at most 20 times the calibration's cosine.
  if (!calibrationDec_ || !now) return 1;
  return std::cos(*calibrationDec_ / 3600 * kRadPerDeg) /
         std::max(0.05, std::cos(*now / 3600 * kRadPerDeg));
}

void Autoguider::Act(const AxisAction& a, double raFactor) {
  if (a.kind == AxisAction::kNone) return;
  mount_.guideMode = true;
  if (a.kind == AxisAction::kStop) {
    mount_.StopMotion(a.direction);
  } else {
    // Only RA directions get the declination factor; Dec angles go out unchanged.
    mount_.StartMotion(a.direction, false, true, a.arcsec * (IsRaAxis(a.direction) ? raFactor : 1));
  }
}

void Autoguider::Show(const GuideDecision& d) {
  window_.EDT_Sens_Erreur.SetText(FormatGeneral(std::round(d.theta * 10) / 10, 4));
  window_.TNI_TR_AD.SetValue(d.cx);
  window_.TNI_TR_Dec.SetValue(d.cy);
}

void Autoguider::Record(int dx, int dy, double scale) {
  // Along the mount's axes: RA positive when the star lies west of the lock
  // point, Dec positive when it lies north.
  const double orientation = (Links.Orientation ? Links.Orientation() : 0) * kRadPerDeg;
  // The pixel error is rotated by the camera orientation and scaled to arcseconds. Example:
  // orientation 0, scale 1.5, dx 2, dy -1 gives RA 3 and Dec 1.5.
  const double ra = (dx * std::cos(orientation) + dy * std::sin(orientation)) * scale;
  const double dec = (dx * std::sin(orientation) - dy * std::cos(orientation)) * scale;
  const int64_t now = window_.Loop().NowMs();
  history_.Add(now, ra, dec);
  window_.LBL_RMS_AD.SetCaption("RMS A.D. : " + Arcsec(history_.RmsRa()));
  window_.LBL_RMS_Dec.SetCaption("RMS Dec : " + Arcsec(history_.RmsDec()));
  // While the window is hidden the graph is not redrawn; OnShow brings it up to date.
  if (window_.Visible()) DrawGraph();
}

void Autoguider::ClearHistory() {
  history_.Clear();
  window_.LBL_RMS_AD.SetCaption("RMS A.D. : -");
  window_.LBL_RMS_Dec.SetCaption("RMS Dec : -");
  DrawGraph();
}

void Autoguider::ModeChosen(bool autoguiding) {
  // Leaving autoguiding cancels any delayed axis, closes the mount link and switches off guiding
  // on result.
  if (!autoguiding) {
    if (pending_) window_.Loop().RemoveTimer(pending_);
    pending_ = 0;
    mount_.DisconnectMount();
    suivi_.CKB_Guide_On_Result.SetChecked(false);
    suivi_.CKB_Guide_On_Result.SetEnabled(false);
    return;
  }
  if (Links.UnlinkZones) Links.UnlinkZones();
  // With no interface chosen, or a link that does not open, software tracking is checked again and
  // the status line says which case it was.
  if (mount_.Chosen() == MountInterface::None || !mount_.ConnectMount()) {
    if (Links.StatusLine)
      Links.StatusLine(mount_.Chosen() == MountInterface::None
                           ? "Autoguidage : aucune interface de telescope n'est choisie."
                           : "Autoguidage : la liaison avec le telescope n'a pas pu etre "
                             "ouverte ; retour au suivi logiciel.");
    suivi_.RDB_Suivi_logiciel.SetChecked(true);
    return;
  }
  // While guiding the link stays open.
  pref_.BTN_Deconnecter.SetEnabled(false);
  suivi_.CKB_Guide_On_Result.SetEnabled(true);
  ClearHistory();
}

bool Autoguider::LoadOffsetFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  // A file that cannot be opened gives no offsets, the same as one holding no pairs.
  offsets_ = in ? ParseOffsetFile(text.str()) : std::vector<IntPoint>{};
  // The cycle restarts at the first offset on every load, even a failed one.
  nextOffset_ = 0;
  if (!offsets_.empty()) return true;
  pref_.CKB_Fichier_decalage.SetChecked(false);
  pref_.CKB_Fichier_decalage.SetEnabled(false);
  if (Links.StatusLine)
    Links.StatusLine("Fichier de decalage " + path +
                     (in ? " : aucun decalage \"dx,dy\" lu" : " : lecture impossible"));
  return false;
}

void Autoguider::OffsetFileClick() {
  const std::optional<std::string> path =
      pref_.App().Dlg().OpenFile("Fichier de decalage", "text|*.txt", "");
  if (!path) return;
  pref_.EDT_Fichier_Decalage.SetText(*path);
  pref_.CKB_Fichier_decalage.SetEnabled(true);
  // The box is enabled first so that a failing load can disable it again; it is ticked only when
  // offsets were read.
  if (LoadOffsetFile(*path)) pref_.CKB_Fichier_decalage.SetChecked(true);
}

void Autoguider::ShiftLockPoint() {
  if (!suivi_.CKB_Suivi.Checked() || !pref_.CKB_Fichier_decalage.Checked() ||
      !suivi_.RDB_Autoguidage.Checked())
    return;
  // The file is read here when no offsets are loaded yet; a failed read stops the shift.
  if (offsets_.empty() && !LoadOffsetFile(pref_.EDT_Fichier_Decalage.Text())) return;
  const IntPoint centre = suivi_.ZoneCentre();
  const IntPoint size = Links.FrameSize ? Links.FrameSize() : IntPoint{640, 480};
  const int half = static_cast<int>(suivi_.TNI_Taille_ZDetect.Value()) / 2;
  // The offset is added to the zone's present centre, so shifts add up. Example: centre (320,
  // 240), offset (10, -5), half size 16, 640 x 480 frame gives (330, 235), kept within 17..623 and
  // 17..463.
  const IntPoint next = ShiftedLockPoint(centre, offsets_[nextOffset_], size.x, size.y, half);
  nextOffset_ = (nextOffset_ + 1) % offsets_.size();
  suivi_.MoveZoneTo(next);
}

}  // namespace orniva
