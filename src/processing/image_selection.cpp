/*
 * Runs the image selection page. Each new frame is measured and its value compared with the
 * threshold slider to keep or reject it. While selection is on, a ring of recent values gives a
 * running average, and its best and worst widen the slider's range. Measure must come first for
 * each frame. Feedback then plays a trend clip and refreshes the acceptance text and the graph,
 * but only after a fresh measurement, and ShowVerdict colours the panel. The frame serial lets a
 * rerun of the same frame reuse its measurement, and the reset button returns all statistics to
 * their starting marks.
 */
#include "processing/image_selection.h"

#include <algorithm>
#include <cmath>

#include "core/rounding.h"

namespace orniva {
namespace {

// kNoWorst is the starting mark of the worst, so the first average below it becomes the worst.
constexpr double kNoWorst = 9999999;
constexpr int kSliderTop = 9999999;
constexpr int kGraphHeight = 64;

}  // namespace

ImageSelection::ImageSelection(Parent page)
    : CKB_Selection(page, "CKB_Selection", "Activer"),
      CKB_Nonvide(page, "CKB_Nonvide", "Non-vide"),
      CKB_Select_Son(page, "CKB_Select_Son", "Son"),
      LBL_Select_Actuelle(page, "LBL_Select_Actuelle", "Actuelle :"),
      TNI_Qualite_Actuelle(page, "TNI_Qualite_Actuelle", 0, 0, 0, kNoWorst),
      LBL_Select_Meilleure(page, "LBL_Select_Meilleure", "Meilleure :"),
      TNI_Meilleure_Qualite(page, "TNI_Meilleure_Qualite", 0, 0, 0, kNoWorst),
      LBL_Select_Pire(page, "LBL_Select_Pire", "Pire :"),
      TNI_Pire_Qualite(page, "TNI_Pire_Qualite", kNoWorst, 0, 0, kNoWorst),
      GRB_Seuils_Selection(page, "GRB_Seuils_Selection", "Seuils"),
      SCB_Selection(GRB_Seuils_Selection, "SCB_Selection", 0, kSliderTop, 0),
      TNI_Seuil_Selection(GRB_Seuils_Selection, "TNI_Seuil_Selection", 0, 0, 0, kNoWorst),
      BTN_Reset_Selection(page, "BTN_Reset_Selection", "Reset"),
      PNL_Image_Selected(page, "PNL_Image_Selected"),
      LBL_Select_Acceptees(page, "LBL_Select_Acceptees", "Acceptées :"),
      EDT_Select_Acceptees(page, "EDT_Select_Acceptees"),
      IMG_Qualite(page, "IMG_Qualite", static_cast<int>(std::size(bars_)), kGraphHeight) {
  CKB_Selection.SetEnabled(false);
  CKB_Nonvide.SetVisible(false);
  CKB_Nonvide.SetHint("Ne garder que les images dont la zone de detection n'est pas vide");
  CKB_Select_Son.SetHint("Son selon l'évolution de la qualité");
  for (NumEdit* e : {&TNI_Qualite_Actuelle, &TNI_Meilleure_Qualite, &TNI_Pire_Qualite})
    e->SetReadOnly(true);
  SCB_Selection.SetSteps(100, 1000);
  EDT_Select_Acceptees.SetReadOnly(true);
  EDT_Select_Acceptees.SetHint("Part des images gardées ; on conseille d'en garder de 30 à 70 %");
  IMG_Qualite.SetHint("Qualité des dernières images (vert : gardée, rouge : rejetée) et seuil");
  CKB_Selection.OnClick = [this] { CKB_SelectionClick(); };
  SCB_Selection.OnChange = [this] { SCB_SelectionChange(); };
  BTN_Reset_Selection.OnClick = [this] { BTN_Reset_SelectionClick(); };
  ShowAcceptance();
  DrawGraph();
}

int ImageSelection::RingSize() const {
  // Without the hook the ring holds 10 values; any size given is kept within 2..50.
  return std::clamp(Hooks.RingSize ? Hooks.RingSize() : 10, 2, 50);
}

bool ImageSelection::Decide() const {
  // The verdict compares the frame's own value, not the average, with the threshold field.
  return frameSize_ >= TNI_Seuil_Selection.Value();
}

bool ImageSelection::Measure(const Image& zoneImage, Rect zone, uint64_t frameSerial) {
  const bool selection = CKB_Selection.Checked();
  if (haveSerial_ && frameSerial == lastSerial_) {
    // The same frame again (a handler re-ran the pipeline): the verdict is
    // taken again with the threshold of now; the statistics stay.
    fresh_ = false;
    return selection ? Decide() : true;
  }
  haveSerial_ = true;
  lastSerial_ = frameSerial;
  fresh_ = true;
  frameSize_ = static_cast<double>(
      meter_.Measure(zoneImage, zone, Hooks.JpegQuality ? Hooks.JpegQuality() : 31));
  // With selection off, every frame is kept and its value goes to the contrast aid instead of the
  // ring.
  if (!selection) {
    if (Hooks.ContrastSample) Hooks.ContrastSample(frameSize_);
    return true;
  }
  // previous_ takes the old average, truncated, before the new value enters, so TrendOf compares
  // two averages.
  previous_ = Trunc(average_);
  const int n = RingSize();
  ring_.Add(n, frameSize_);
  // The mean covers the n - 1 newest slots, so n = 10 gives nine values. Empty slots count as 0,
  // so the average climbs while the ring fills.
  average_ = ring_.Mean(n - 1);
  TNI_Qualite_Actuelle.SetValue(average_);
  // Best and worst wait for a full ring, so the low averages of a filling ring never set the
  // worst.
  if (ring_.Full()) {
    if (average_ > best_) {
      best_ = average_;
      TNI_Meilleure_Qualite.SetValue(best_);
      WidenRange(SCB_Selection.Min(), static_cast<int>(Round(best_)));
    }
    if (average_ < worst_) {
      worst_ = average_;
      TNI_Pire_Qualite.SetValue(worst_);
      WidenRange(static_cast<int>(Round(worst_)), SCB_Selection.Max());
    }
  }
  lastVerdict_ = Decide();
  ++measured_;
  if (lastVerdict_) ++acceptedCount_;
  std::rotate(bars_.begin(), bars_.begin() + 1, bars_.end());
  bars_.back() = {frameSize_, lastVerdict_, true};
  return lastVerdict_;
}

void ImageSelection::WidenRange(int min, int max) {
  // The range follows the best and worst averages but always keeps the
  // threshold the operator chose: it is never moved behind their back.
  const int position = SCB_Selection.Position();
  // For example, with the slider at 5000 and the best rounding to 4200, the range becomes
  // min..5000, so the slider keeps its place.
  SCB_Selection.SetRange(std::min(min, position), std::max(max, position));
}

void ImageSelection::Feedback() {
  // A rerun of the same frame leaves fresh_ false, so its clip and graph are not repeated.
  if (!fresh_ || !CKB_Selection.Checked()) return;
  if (CKB_Select_Son.Checked() && Hooks.PlayClip) {
    const Trend trend = TrendOf(previous_, average_, best_, worst_,
                                Hooks.PrecisionFactor ? Hooks.PrecisionFactor() : 0.01,
                                Hooks.SensitivityFactor ? Hooks.SensitivityFactor() : 0.01, true);
    if (trend != Trend::None) Hooks.PlayClip(TrendClip(trend));
  }
  ShowAcceptance();
  DrawGraph();
}

void ImageSelection::ShowVerdict(bool accepted) {
  PNL_Image_Selected.SetColor(accepted ? Rgb(0, 255, 0) : Rgb(255, 0, 0));
  // kept_ takes the averages only for a frame that is accepted while selection is on.
  if (accepted && CKB_Selection.Checked()) kept_ = {average_, best_, worst_};
}

void ImageSelection::ShowAcceptance() {
  if (measured_ == 0) {
    EDT_Select_Acceptees.SetText("-");
    return;
  }
  // Rounds to the nearest percent: 2 kept out of 3 gives (200 + 1) / 3 = 67.
  const int64_t percent = (acceptedCount_ * 100 + measured_ / 2) / measured_;
  EDT_Select_Acceptees.SetText(std::to_string(percent) + " % (" + std::to_string(acceptedCount_) +
                               "/" + std::to_string(measured_) + ")");
}

void ImageSelection::DrawGraph() {
  Image& g = IMG_Qualite.Bitmap();
  g.Fill(kBlack);
  const double threshold = TNI_Seuil_Selection.Value();
  double low = threshold, high = threshold;
  bool any = false;
  for (const Bar& b : bars_) {
    if (!b.set) continue;
    // The first set bar starts the range from the threshold, so the threshold line always falls
    // inside the graph.
    low = any ? std::min(low, b.size) : std::min(threshold, b.size);
    high = any ? std::max(high, b.size) : std::max(threshold, b.size);
    any = true;
  }
  if (any) {
    // The lowest size shown a tenth of the way up, so that it still shows.
    const double span = std::max(1.0, high - low);
    const auto rowOf = [&](double v) {
      // With kGraphHeight 64, the lowest value gives up = 0.1, row 63 - 6 = 57 and a 7-pixel bar,
      // while the highest gives row 0. Keeping span at 1 or more stops equal values from dividing
      // by zero.
      const double up = 0.1 + 0.9 * (v - low) / span;
      return std::clamp(kGraphHeight - 1 - static_cast<int>(up * (kGraphHeight - 1)), 0,
                        kGraphHeight - 1);
    };
    for (int x = 0; x < static_cast<int>(bars_.size()); ++x) {
      const Bar& b = bars_[x];
      if (!b.set) continue;
      const Bgr colour = b.accepted ? kLampGreen : kLampRed;
      for (int y = rowOf(b.size); y < kGraphHeight; ++y) g.SetPixel(x, y, colour);
    }
    const int line = rowOf(threshold);
    for (int x = 0; x < g.Width(); ++x) g.SetPixel(x, line, Rgb(255, 255, 0));
  }
  IMG_Qualite.Invalidate();
}

void ImageSelection::CameraStarted() {
  // The selection checkbox stays disabled from construction until the camera starts.
  CKB_Selection.SetEnabled(true);
}

void ImageSelection::ClearRing() {
  ring_.Clear();
}

void ImageSelection::CKB_SelectionClick() {
  if (CKB_Selection.Checked()) {
    CKB_Nonvide.SetChecked(false);
    if (Hooks.FocusBoxEnabled) Hooks.FocusBoxEnabled(false);
    // Turning selection on raises the slider's top back to kSliderTop and empties the ring, so
    // Full stays false and best and worst wait for a new fill.
    SCB_Selection.SetRange(SCB_Selection.Min(), kSliderTop);
    ring_.Clear();
  } else {
    if (Hooks.FocusBoxEnabled) Hooks.FocusBoxEnabled(true);
  }
}

void ImageSelection::SCB_SelectionChange() {
  TNI_Seuil_Selection.SetValue(SCB_Selection.Position());
  DrawGraph();
}

void ImageSelection::BTN_Reset_SelectionClick() {
  ring_.Clear();
  // With selection off, the slider's top is left as it was.
  SCB_Selection.SetRange(0, CKB_Selection.Checked() ? kSliderTop : SCB_Selection.Max());
  SCB_Selection.SetPosition(0);
  TNI_Seuil_Selection.SetValue(SCB_Selection.Position());
  // best 0 and worst kNoWorst are the starting marks, so the first full-ring average sets both.
  best_ = 0;
  worst_ = kNoWorst;
  average_ = previous_ = 0;
  TNI_Qualite_Actuelle.SetValue(0);
  TNI_Meilleure_Qualite.SetValue(0);
  TNI_Pire_Qualite.SetValue(kNoWorst);
  measured_ = acceptedCount_ = 0;
  bars_.fill({});
  ShowAcceptance();
  DrawGraph();
}

}  // namespace orniva
