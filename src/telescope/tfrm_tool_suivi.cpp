/*
 * Runs the guide camera's tracking pass and keeps the detection zone in step with the zone display
 * held elsewhere. Each entry that reads or moves the zone first calls ZoneIn to pull the display's
 * centre into Track. Those that may move it also note the centre beforehand and call ZoneOut
 * afterwards, which reports any change through ZoneMoved. ReadSettings builds a fresh
 * TrackingSettings on each call from this window's controls and the linked windows. Hooks forwards
 * the links so a pass's results reach other windows.
 */
#include "telescope/tfrm_tool_suivi.h"

#include "core/rounding.h"
#include "telescope/tracking_methods.h"

namespace orniva {

TFRM_Tool_Suivi::TFRM_Tool_Suivi(Application& app)
    : Window(app, "TFRM_Tool_Suivi", "Suivi/Autoguidage") {
  SetBounds({100, 100, 260, 420});
  // Somme Axes 2 starts hidden, and ReadSettings maps no method to it, so if it were checked the
  // pass would get TrackMethod::None.
  RDB_Somax2.SetVisible(false);
  CKB_Guide_On_Result.SetVisible(false);
  CKB_Guide_On_Result.SetEnabled(false);
  BTN_SetDerive.SetHint("Definir la direction et vitesse de la derive");
  CKB_Suivi.OnClick = [this] { CKB_SuiviClick(); };
  RDB_Derive.OnClick = [this] { RDB_DeriveClick(); };
  RDB_Correlation.OnClick = [this] { RDB_CorrelationClick(); };
  SCB_Taille_ZDetect.OnChange = [this] { SCB_Taille_ZDetectChange(); };
  TNI_Taille_ZDetect.OnChange = [this] { TNI_Taille_ZDetectChange(); };
  BTN_Config_Lost_Star.OnClick = [this] { BTN_Config_Lost_StarClick(); };
  RDB_Autoguidage.OnClick = [this] { RDB_AutoguidageClick(); };
  RDB_Suivi_logiciel.OnClick = [this] { RDB_Suivi_logicielClick(); };
  BTN_Decaler.OnClick = [this] { BTN_DecalerClick(); };
  BTN_Param_Autoguidage.OnClick = [this] { BTN_Param_AutoguidageClick(); };
}

int64_t TFRM_Tool_Suivi::Now() const {
  return Loop().TimeOfDayMs();
}

TrackingSettings TFRM_Tool_Suivi::ReadSettings() const {
  TrackingSettings s;
  s.collimation = CollimationRunning;
  // The first checked button in this order wins; with none of these checked the method is None.
  if (RDB_Colimacon.Checked()) {
    s.method = TrackMethod::BrightPixel;
  } else if (RDB_Somax.Checked()) {
    s.method = TrackMethod::AxisSum;
  } else if (RDB_Cadres.Checked()) {
    s.method = TrackMethod::Limits;
  } else if (RDB_Correlation.Checked()) {
    s.method = TrackMethod::Correlation;
  } else if (RDB_Derive.Checked()) {
    s.method = TrackMethod::Drift;
  } else {
    s.method = TrackMethod::None;
  }
  s.autoguiding = RDB_Autoguidage.Checked();
  s.tolerance = SPED_Sensibilite.Value();
  s.correlPrecision = SPED_Correl_Precision.Value();
  s.darkObjects = CKB_Inversion_Video.Checked();
  s.lostStarAlert = CKB_Lost_Star_Alert.Checked();
  s.detectMin = SPED_Seuil_Detect_Min.Value();
  s.guideInterval = SPED_Intervalle_Guidage.Value();
  // The numeric edit may hold a fraction: 40.9 gives a 40-pixel zone.
  s.zoneSize = static_cast<int>(Trunc(TNI_Taille_ZDetect.Value()));
  // The outside settings are applied last, so they can override any value read above.
  if (Links.ReadOutsideSettings) Links.ReadOutsideSettings(s);
  return s;
}

TrackingHooks TFRM_Tool_Suivi::Hooks() const {
  TrackingHooks h;
  h.guideCorrection = Links.GuideCorrection;
  h.exposureStep = Links.ExposureStep;
  h.drawBox = Links.DrawBox;
  h.refreshZone = Links.RefreshZone;
  h.fwhmMeasured = Links.FwhmMeasured;
  h.fwhmSampleFull = Links.FwhmSampleFull;
  h.starLost = Links.StarLost;
  h.log = Links.DebugLog ? Links.DebugLog() : nullptr;
  return h;
}

void TFRM_Tool_Suivi::ZoneIn() {
  if (Links.ZoneCentre) Track.zoneCentre = Links.ZoneCentre();
}

void TFRM_Tool_Suivi::ZoneOut(IntPoint before) {
  if (Track.zoneCentre != before && Links.ZoneMoved) {
    Links.ZoneMoved(Track.zoneCentre, Track.previousCentre);
  }
}

bool TFRM_Tool_Suivi::TrackGuideFrame(const Image& slot0, const Image& slot2, int zoneSize) {
  ZoneIn();
  const IntPoint before = Track.zoneCentre;
  TrackingSettings s = ReadSettings();
  // Only a positive size replaces the window's own: 64 overrides 40, while 0 keeps 40.
  if (zoneSize > 0) s.zoneSize = zoneSize;
  // s is a local copy, so a threshold that an "Auto" pass changes would be lost unless it is
  // compared with this value and reported afterwards.
  const int threshold = s.focusThreshold;
  GuideFrameContext context;
  if (Links.ReadFrameContext) Links.ReadFrameContext(context);
  // The checkbox always decides, whatever ReadFrameContext put in trackingOn.
  context.trackingOn = CKB_Suivi.Checked();
  const Image* result =
      CKB_Guide_On_Result.Checked() && Links.ResultPage ? Links.ResultPage() : nullptr;
  const bool inside =
      orniva::TrackGuideFrame(Track, s, context, slot0, slot2, result, Now(), Hooks());
  if (s.focusThreshold != threshold && Links.FocusThresholdChanged) {
    Links.FocusThresholdChanged(s.focusThreshold);
  }
  ZoneOut(before);
  return inside;
}

void TFRM_Tool_Suivi::TakeReference() {
  const Image* frame = Links.GuideFrame ? Links.GuideFrame() : nullptr;
  if (!frame) return;
  ZoneIn();
  TakeCorrelationReference(Track, ReadSettings(), *frame);
}

IntPoint TFRM_Tool_Suivi::ZoneCentre() {
  ZoneIn();
  return Track.zoneCentre;
}

void TFRM_Tool_Suivi::MoveZoneTo(IntPoint centre) {
  ZoneIn();
  const IntPoint before = Track.zoneCentre;
  Track.previousCentre = before;
  Track.zoneCentre = centre;
  // The drift is then measured from the new centre, not the old one; ZoneOut runs before the
  // display refresh so the display already holds the new centre.
  RestartDrift(Track.drift, Now(), centre);
  ZoneOut(before);
  if (Links.RefreshZone) Links.RefreshZone();
}

void TFRM_Tool_Suivi::GuideImageClick(int x, int y) {
  TrackingSettings s = ReadSettings();
  ZoneIn();
  const IntPoint before = Track.zoneCentre;
  Track.previousCentre = Track.zoneCentre;
  Track.zoneCentre = {x, y};
  // When the guide camera is also the image camera, the image camera's star follows the click.
  if (s.guideIsImageCamera) Track.imageCameraStar = Track.zoneCentre;
  RestartDrift(Track.drift, Now(), Track.zoneCentre);
  const Image* frame = Links.GuideFrame ? Links.GuideFrame() : nullptr;
  // With tracking off or no frame, the zone still moves and the move is reported, but no pass
  // runs.
  if (!CKB_Suivi.Checked() || !frame) return ZoneOut(before);
  // The reference is taken at the clicked point before the pass, so correlation compares against
  // the new position.
  if (RDB_Correlation.Checked()) TakeCorrelationReference(Track, s, *frame);
  const Image* result =
      CKB_Guide_On_Result.Checked() && Links.ResultPage ? Links.ResultPage() : nullptr;
  // Without a result page the pass reads the live frame for both images.
  TrackZone(Track, s, {frame, result ? result : frame}, {x, y, s.zoneSize, s.zoneSize, true, false},
            Now(), Hooks());
  ZoneOut(before);
}

void TFRM_Tool_Suivi::CKB_SuiviClick() {
  ZoneIn();
  RestartDrift(Track.drift, Now(), Track.zoneCentre);
  // Switching tracking either way marks the reference fresh and clears the loss report, so the
  // lost-star action can fire again.
  Track.reference.fresh = true;
  Track.lossReported = false;
  if (CKB_Suivi.Checked() && RDB_Correlation.Checked()) TakeReference();
  if (Links.TrackingSwitched) Links.TrackingSwitched(CKB_Suivi.Checked());
}

void TFRM_Tool_Suivi::RDB_DeriveClick() {
  ZoneIn();
  RestartDrift(Track.drift, Now(), Track.zoneCentre);
}

void TFRM_Tool_Suivi::RDB_CorrelationClick() {
  TakeReference();
  Track.reference.fresh = true;
}

void TFRM_Tool_Suivi::SCB_Taille_ZDetectChange() {
  // Setting the other control fires its OnChange; the flag makes that echo return at once instead
  // of bouncing back here.
  if (syncingSize_) return;
  syncingSize_ = true;
  TNI_Taille_ZDetect.SetValue(SCB_Taille_ZDetect.Position());
  syncingSize_ = false;
  if (Links.ZoneSizeChanged) Links.ZoneSizeChanged(SCB_Taille_ZDetect.Position());
  // A scroll-bar change with correlation tracking retakes the reference at the new size and reruns
  // the pipeline; a change typed into the numeric edit does neither.
  if (CKB_Suivi.Checked() && RDB_Correlation.Checked()) {
    TakeReference();
    if (Links.RerunPipeline) Links.RerunPipeline();
  }
}

void TFRM_Tool_Suivi::TNI_Taille_ZDetectChange() {
  if (syncingSize_) return;
  syncingSize_ = true;
  SCB_Taille_ZDetect.SetPosition(static_cast<int>(Trunc(TNI_Taille_ZDetect.Value())));
  syncingSize_ = false;
  if (Links.ZoneSizeChanged) {
    Links.ZoneSizeChanged(static_cast<int>(Trunc(TNI_Taille_ZDetect.Value())));
  }
}

void TFRM_Tool_Suivi::RDB_AutoguidageClick() {
  if (Links.ModeChosen) Links.ModeChosen(true);
}

void TFRM_Tool_Suivi::RDB_Suivi_logicielClick() {
  if (Links.ModeChosen) Links.ModeChosen(false);
}

void TFRM_Tool_Suivi::BTN_DecalerClick() {
  if (Links.ShiftLockPoint) Links.ShiftLockPoint();
}

void TFRM_Tool_Suivi::BTN_Param_AutoguidageClick() {
  if (Links.OpenGuidingSettings) Links.OpenGuidingSettings();
}

void TFRM_Tool_Suivi::BTN_Config_Lost_StarClick() {
  if (Links.ConfigureLostStar) Links.ConfigureLostStar();
}

}  // namespace orniva
