/*
 * Binds the tracking window's, autoguider's and guided operations' link functions to the controls
 * and state of the main, display, measurement, preference and message windows. Those objects reach
 * the UI only through these links. Menu items and hooks then start, advance and reset the guided
 * operations. The lambdas hold references, so the windows must outlive them.
 */
#include "program/guiding_wiring.h"

#include "core/rounding.h"

namespace orniva {

void ConnectGuiding(const GuidingWindows& w) {
  TFRM_Alv& alv = w.alv;
  TFRM_Tool_Affichage& display = w.display;
  TFRM_Pref& pref = w.pref;
  TFRM_Message& message = w.message;
  Autoguider& guider = w.guider;
  GuidedOperations& operations = w.operations;

  TrackingLinks& t = w.suivi.Links;
  // Tracking corrections, mode choice and lock-point shifts all go to the autoguider.
  t.GuideCorrection = [&guider](int dx, int dy) { guider.ApplyGuideCorrection(dx, dy); };
  t.ModeChosen = [&guider](bool autoguiding) { guider.ModeChosen(autoguiding); };
  t.ShiftLockPoint = [&guider] { guider.ShiftLockPoint(); };
  t.OpenGuidingSettings = [&pref] {
    pref.ShowTelescopePage(pref.TBS_Autoguidage_GOTO);
    pref.ShowOnScreen();
  };

  // Read at call time from whichever camera is then the guide camera, so it follows role changes;
  // shared by the autoguider and the operations.
  auto frameSize = [&alv] {
    const CameraState& c = alv.Camera(alv.GuideCamera());
    return IntPoint{c.width, c.height};
  };
  AutoguiderLinks& g = guider.Links;
  g.Orientation = [&display] { return display.TNI_Orient.Value(); };
  g.Scale = [&mesures = w.mesures] { return mesures.TNI_Echantillonnage.Value(); };
  g.FrameSize = frameSize;
  g.UnlinkZones = [&display] { display.CKB_Zones_Liees.SetChecked(false); };
  g.StatusLine = [&message](const std::string& text) { message.ShowMessageLine(false, text); };

  GuidedOperationLinks& o = operations.Links;
  o.StartCamera = [&alv, &cameras = w.cameras] {
    // Clicks Start only when camera 1 is offline, then reports whether it is online right after
    // the click.
    if (!alv.Online(1)) cameras.Controls(1).MNU_Demarrer.Click();
    return alv.Online(1);
  };
  // The circles, cross and reticle checkboxes are all turned on.
  o.ShowReticle = [&display] {
    display.CKB_Cercles.SetChecked(true);
    display.CKB_Croix.SetChecked(true);
    display.CKB_Reticule.SetChecked(true);
  };
  o.FrameSize = frameSize;
  // The scroll bar first: its handler copies its whole degrees to the field.
  o.SetOrientation = [&display](double degrees) {
    // For 37.8 degrees the bar goes to 37 and its handler writes 37 into the field, then the field
    // is set to 37.8.
    display.SCB_Orient.SetPosition(static_cast<int>(Trunc(degrees)));
    display.TNI_Orient.SetValue(degrees);
  };
  o.ShowMessage = [&message](bool clear, const std::string& text) {
    message.ShowMessageLine(clear, text);
  };
  TFRM_Tool_Mesures& mesures = w.mesures;
  o.Scale = [&mesures] { return mesures.TNI_Echantillonnage.Value(); };
  o.FocalLength = [&mesures] { return mesures.EffectiveFocalLength(); };
  // Uses the image camera's frame, unlike frameSize, which uses the guide camera's.
  o.ImageFrameSize = [&alv] {
    const CameraState& c = alv.Camera(alv.ImageCamera());
    return IntPoint{c.width, c.height};
  };
  o.ShowStarDrift = [&mesures](double distance, double seconds) {
    mesures.ShowStarDrift(distance, seconds);
  };
  o.EnableOperationsMenu = [&alv](bool enabled) { alv.MNU_Operations.SetEnabled(enabled); };
  // The drawing goes straight onto the image camera's source page, which is then invalidated to
  // repaint.
  o.DrawOnImagePage = [&alv](const std::function<void(Image&)>& draw) {
    Picture& page = alv.SourcePage(alv.ImageCamera());
    draw(page.Bitmap());
    page.Invalidate();
  };
  o.ShowError = [&alv](const std::string& text) {
    alv.App().Dlg().MessageBox(text, "Erreur Periodique", MessageKind::Error, MessageButtons::Ok);
  };
  // Orientation, declination and collimation start from the menu; declination can also start from
  // the measurement window.
  alv.MNU_TailleOrientCapt.OnClick = [&operations] { operations.StartOrientation(); };
  alv.MNU_Decl_Etoile.OnClick = [&operations] { operations.StartDeclination(); };
  alv.MNU_Collimation.OnClick = [&operations] { operations.StartCollimation(); };
  mesures.Hooks.OnDefineDeclination = [&operations] { operations.StartDeclination(); };
  pref.Camera.ComputePixelSize = [&operations] { operations.StartPixelSize(); };
  // The pipeline advances the running operation, passing whether the star lies inside the zone.
  alv.Hooks.AdvanceGuidedOperation = [&operations](bool inside) {
    operations.AdvanceGuidedOperation(inside);
  };
  alv.Lifecycle.ResetGuidedOperation = [&operations] { operations.Reset(); };
}

}  // namespace orniva
