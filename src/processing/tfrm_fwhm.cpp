/*
 * Drives the focus aid for two measures. FwhmMeasured shows a FWHM that tracking has already
 * averaged, where lower is better. ContrastSample averages JPEG sizes itself in the selection
 * page's shared ring, where higher is better. Both end in Show, which turns the trend into the
 * lamps on both windows, pushes a bar and redraws the graph. Reset clears that shared ring, the
 * values and the graph. TFRM_FWHM builds the aid only in Connect, so Aid() needs Connect to have
 * run first.
 */
#include "processing/tfrm_fwhm.h"

#include <algorithm>
#include <cmath>

#include "acquisition/tfrm_tool_affichage.h"
#include "core/rounding.h"
#include "processing/image_selection.h"

namespace orniva {

FocusAid::FocusAid(TFRM_Tool_Affichage& page, Panel& red, Panel& orange, Panel& green,
                   NumEdit& large, Picture& graph)
    : page_(page), red_(red), orange_(orange), green_(green), large_(large), graphPicture_(graph) {}

double FocusAid::Value() const {
  return page_.TNI_FWHM.Value();
}

double FocusAid::Precision() const {
  // Without the preference hook, each factor defaults to 0.01, the factor for a setting of 990.
  return Hooks.PrecisionFactor ? Hooks.PrecisionFactor() : 0.01;
}

double FocusAid::Sensitivity() const {
  return Hooks.SensitivityFactor ? Hooks.SensitivityFactor() : 0.01;
}

void FocusAid::FwhmMeasured(double previous, double value, double best, double worst) {
  page_.TNI_FWHM.SetValue(value);
  page_.TNI_Meilleur_FWHM.SetValue(best);
  page_.TNI_Pire_FWHM.SetValue(worst);
  Show(previous, value, best, worst, false);
  if (page_.CKB_Son_MAP.Checked() && Hooks.PlayClip) {
    // The trend is computed with lower-is-better, the same way Show judged it, so the clip matches
    // the lamps.
    const Trend trend = TrendOf(previous, value, best, worst, Precision(), Sensitivity(), false);
    if (trend != Trend::None) Hooks.PlayClip(TrendClip(trend));
  }
}

void FocusAid::FwhmSampleFull(double value) {
  lastFullFwhm_ = value;
  if (Hooks.FwhmForFocuser) Hooks.FwhmForFocuser(value);
}

void FocusAid::ContrastSample(double size) {
  // Without a selection page there is no ring to average in, and the sample is dropped.
  if (!selection_) return;
  // The previous average is read back from the page field and truncated before the trend compares
  // it.
  const double previous = Trunc(page_.TNI_FWHM.Value());
  // The depth is held to 2..50, and it is 10 when there is no hook.
  const int n = std::clamp(Hooks.RingSize ? Hooks.RingSize() : 10, 2, 50);
  QualityRing& ring = selection_->Ring();
  ring.Add(n, size);
  const double value = ring.Mean(n);
  page_.TNI_FWHM.SetValue(value);
  double best = page_.TNI_Meilleur_FWHM.Value();
  double worst = page_.TNI_Pire_FWHM.Value();
  // Best and worst only move once the ring is full, so the partial mean of the first frames never
  // sets them.
  if (ring.Full()) {
    // The selection threshold's slider follows, never past its position.
    ScrollBar& slider = selection_->SCB_Selection;
    const int position = slider.Position();
    best = std::max(best, value);
    worst = std::min(worst, value);
    page_.TNI_Meilleur_FWHM.SetValue(best);
    page_.TNI_Pire_FWHM.SetValue(worst);
    // Example: worst 3100.4, best 5200.6 and the slider at 3500 give the range 3100..5201; with
    // the slider at 6000, the range becomes 3100..6000.
    slider.SetRange(std::min(static_cast<int>(Round(worst)), position),
                    std::max(static_cast<int>(Round(best)), position));
  }
  Show(previous, value, best, worst, true);
}

void FocusAid::Show(double previous, double value, double best, double worst, bool higherIsBetter) {
  large_.SetValue(value);
  const Trend trend =
      TrendOf(previous, value, best, worst, Precision(), Sensitivity(), higherIsBetter);
  Bgr bar = kLampGrey;
  switch (trend) {
    case Trend::Top:
      SetLamps(kLampGrey, kLampGrey, kLampGreen);
      bar = kLampGreen;
      break;
    case Trend::Better:
      SetLamps(kLampGrey, kLampOrange, kLampGrey);
      bar = kLampOrange;
      break;
    case Trend::Worse:
      SetLamps(kLampRed, kLampGrey, kLampGrey);
      bar = kLampRed;
      break;
    case Trend::None:
      break;
  }
  graph_.Push(value, bar);
  graph_.Draw(graphPicture_.Bitmap(), best, worst, higherIsBetter);
  graphPicture_.Invalidate();
}

void FocusAid::SetLamps(Bgr red, Bgr orange, Bgr green) {
  for (Panel* p : {&red_, &page_.PNL_Rouge}) p->SetColor(red);
  for (Panel* p : {&orange_, &page_.PNL_Orange}) p->SetColor(orange);
  for (Panel* p : {&green_, &page_.PNL_Vert}) p->SetColor(green);
}

void FocusAid::Reset(double best, double worst) {
  // Clearing the selection ring makes the contrast average start afresh from its next sample.
  if (selection_) selection_->ClearRing();
  page_.TNI_FWHM.SetValue(0);
  large_.SetValue(0);
  SetBestWorst(best, worst);
  graph_.Clear();
  // The emptied graph is drawn higher-is-better whichever measure is in use.
  graph_.Draw(graphPicture_.Bitmap(), best, worst, true);
  graphPicture_.Invalidate();
}

void FocusAid::SetBestWorst(double best, double worst) {
  page_.TNI_Meilleur_FWHM.SetValue(best);
  page_.TNI_Pire_FWHM.SetValue(worst);
}

TFRM_FWHM::TFRM_FWHM(Application& app) : Window(app, "TFRM_FWHM", "Mise au point") {
  SetBounds({700, 120, 300, 300});
  SetStayOnTop(true);
  TNI_GROS_FWHM.SetReadOnly(true);
  // All three lamps start grey and both pictures black until the first value arrives.
  for (Panel* p : {&PNL_Rouge, &PNL_Orange, &PNL_Vert}) p->SetColor(kLampGrey);
  IMG_HistFWHM.Bitmap().Fill(kBlack);
  IMG_FWHM.Bitmap().Fill(kBlack);
}

void TFRM_FWHM::Connect(TFRM_Tool_Affichage& page, ImageSelection& selection) {
  // Connect replaces any earlier aid with one wired to this window's lamps, large figure and bar
  // graph.
  aid_ = std::make_unique<FocusAid>(page, PNL_Rouge, PNL_Orange, PNL_Vert, TNI_GROS_FWHM,
                                    IMG_HistFWHM);
  aid_->SetSelection(selection);
  // Closing the window unchecks "Gros caract.".
  OnClose = [&page] { page.CKB_GROS_FWHM.SetChecked(false); };
}

}  // namespace orniva
