/*
 * Connects automatic image selection and the FWHM focus aid to the main window's pipeline, the
 * preferences and tracking. The quality of each frame's zone goes to selection, and tracking's
 * FWHM reports go to the focus aid. Both share one set of preference getters and one clip player.
 * The display tool's focus page sets best and worst FWHM in tracking and in the aid together, so
 * the two keep the same values. The FWHM window is connected before its aid's hooks are set.
 */
#include "program/selection_wiring.h"

#include "telescope/tracking_fwhm.h"

namespace orniva {

void ConnectSelectionAndFocus(const SelectionWindows& w) {
  TFRM_Alv& alv = w.alv;
  ImageSelection& selection = w.tools.Selection;
  TFRM_Tool_Affichage& display = w.display;
  TFRM_FWHM& fwhm = w.fwhm;
  TFRM_Tool_Suivi& suivi = w.suivi;
  PrefFocusPage& focusPrefs = w.pref.MiseAuPoint;
  PrefSelectionPage& selectionPrefs = w.pref.Selection;
  fwhm.Connect(display, selection);
  FocusAid& aid = fwhm.Aid();

  // The pipeline.
  alv.Inputs.Selection = [&selection] { return selection.CKB_Selection.Checked(); };
  alv.Hooks.MeasureQuality = [&alv, &selection](const Image& zoneImage) {
    // The measure gets the zone image, the zone rectangle and the serial of the image camera's
    // current frame.
    return selection.Measure(zoneImage, alv.Zones.zone, alv.FrameSerial(alv.ImageCamera()));
  };
  alv.Hooks.QualityFeedback = [&selection] { selection.Feedback(); };
  alv.Lifecycle.ResetSelectionRing = [&selection] { selection.ClearRing(); };
  alv.Lifecycle.ResetSelectionQualities = [&selection] { selection.BTN_Reset_SelectionClick(); };

  // The preferences and the sounds.
  auto ringSize = [&focusPrefs] { return focusPrefs.SPED_Nb_Mesures.Value(); };
  auto precision = [&focusPrefs] { return focusPrefs.PrecisionFactor(); };
  auto sensitivity = [&focusPrefs] { return focusPrefs.SensitivityFactor(); };
  // The sound getter is copied and called at each play; without clipName the key itself is the
  // clip name.
  auto playClip = [sound = w.sound, name = w.clipName](const std::string& key) {
    sound().PlayClip(name ? name(key) : key);
  };
  SelectionHooks& sh = selection.Hooks;
  sh.JpegQuality = [&selectionPrefs] { return selectionPrefs.JpegQuality(); };
  sh.RingSize = ringSize;
  sh.PrecisionFactor = precision;
  sh.SensitivityFactor = sensitivity;
  sh.PlayClip = playClip;
  sh.FocusBoxEnabled = [&display](bool enabled) { display.CKB_MAP.SetEnabled(enabled); };
  sh.ContrastSample = [&aid](double size) { aid.ContrastSample(size); };
  FocusAidHooks& fh = aid.Hooks;
  fh.RingSize = ringSize;
  fh.PrecisionFactor = precision;
  fh.SensitivityFactor = sensitivity;
  fh.PlayClip = playClip;
  // A new depth starts both rings afresh (tracking keeps its index).
  focusPrefs.SPED_Nb_Mesures.OnChange = [&selection, &suivi] {
    // A new ring depth clears the selection ring and tracking's FWHM samples, so samples from the
    // old depth are not mixed in.
    selection.ClearRing();
    ClearFwhmSamples(suivi.Track.fwhmRing);
  };

  // Tracking measures the star's FWHM for the focus aid.
  suivi.Links.FwhmMeasured = [&aid](double previous, double value, double best, double worst) {
    aid.FwhmMeasured(previous, value, best, worst);
  };
  suivi.Links.FwhmSampleFull = [&aid](double value) { aid.FwhmSampleFull(value); };
  // The hidden "Non-vide" box asks tracking for the zone's mean.
  suivi.Links.ReadOutsideSettings = [previous = suivi.Links.ReadOutsideSettings,
                                     &selection](TrackingSettings& s) {
    // The earlier handler is kept and run first, then nonVide is set from the box, so wiring done
    // before this is not lost.
    if (previous) previous(s);
    s.nonVide = selection.CKB_Nonvide.Checked();
  };

  // The focus page.
  FocusPageLinks& links = display.FocusLinks;
  links.Reset = [&aid, &suivi](double best, double worst) {
    // A reset also clears tracking's ring and current FWHM, then gives the same best and worst to
    // tracking and the aid.
    ResetFwhmRing(suivi.Track.fwhmRing);
    suivi.Track.fwhm = 0;
    suivi.Track.bestFwhm = best;
    suivi.Track.worstFwhm = worst;
    aid.Reset(best, worst);
  };
  links.SetBestWorst = [&aid, &suivi](double best, double worst) {
    // Unlike a reset, the ring and current FWHM are kept.
    suivi.Track.bestFwhm = best;
    suivi.Track.worstFwhm = worst;
    aid.SetBestWorst(best, worst);
  };
  // Starting the FWHM measure checks tracking's box, since tracking supplies the FWHM values.
  links.FwhmStarted = [&suivi] { suivi.CKB_Suivi.SetChecked(true); };
  links.SelectionBoxEnabled = [&selection](bool enabled) {
    selection.CKB_Selection.SetEnabled(enabled);
  };
  links.ShowLargeWindow = [&fwhm](bool show) {
    if (!show) {
      fwhm.Hide();
      return;
    }
    // The caption and the three lamps are reset to grey before showing, so no earlier reading
    // appears.
    fwhm.LBL_GROS_FWHM.SetCaption("FWHM:");
    for (Panel* p : {&fwhm.PNL_Rouge, &fwhm.PNL_Orange, &fwhm.PNL_Vert}) p->SetColor(kLampGrey);
    fwhm.ShowOnScreen();
  };
}

}  // namespace orniva
