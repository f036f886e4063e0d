#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "processing/focus_kernels.h"
#include "processing/zone_jpeg_meter.h"
#include "ui/controls.h"

namespace orniva {

// What automatic selection reads from the preferences and asks of the rest
// of the program.
struct SelectionHooks {
  // JPEG quality of the measure: 101 - "Taux de compression JPEG".
  std::function<int()> JpegQuality;
  // "Moyenne sur " ... "mesures": the depth n of the measurement ring.
  std::function<int()> RingSize;
  // (1000 - "Precision Finale") / 1000 and (1000 - "Sensibilité a la
  // variation") / 1000.
  std::function<double()> PrecisionFactor;
  std::function<double()> SensitivityFactor;
  // Plays a built-in clip by its language key ("TOP", "OUI", "NON").
  std::function<void(const std::string& clip)> PlayClip;
  // The focus aid's "Active" box: selection and the focus aid exclude each
  // other.
  std::function<void(bool enabled)> FocusBoxEnabled;
  // A frame measured for the contrast focus aid (selection off): its size.
  std::function<void(double size)> ContrastSample;
};

// The statistics kept for the image information file of the sequencer:
// those of the last accepted frame.
struct KeptQualities {
  double current = 0, best = 0, worst = 9999999;
};

// The "Selection d'images" page of the image tool window: every frame of the
// imaging camera gets a quality, the JPEG size of its display zone, and only
// the frames whose own size reaches the threshold go on to the result page,
// the integration and the sequencer. The page shows the moving average over
// the n - 1 newest sizes, the best and worst averages seen once the ring has
// filled, the share of frames accepted since the last reset and a graph of
// the last 128 sizes against the threshold.
class ImageSelection {
 public:
  explicit ImageSelection(Parent page);

  CheckBox CKB_Selection;
  CheckBox CKB_Nonvide;  // hidden: the zone mean for tracking's statistics
  CheckBox CKB_Select_Son;
  Label LBL_Select_Actuelle;
  NumEdit TNI_Qualite_Actuelle;
  Label LBL_Select_Meilleure;
  NumEdit TNI_Meilleure_Qualite;
  Label LBL_Select_Pire;
  NumEdit TNI_Pire_Qualite;
  GroupBox GRB_Seuils_Selection;
  ScrollBar SCB_Selection;
  NumEdit TNI_Seuil_Selection;
  Button BTN_Reset_Selection;
  Panel PNL_Image_Selected;
  Label LBL_Select_Acceptees;
  Edit EDT_Select_Acceptees;
  Picture IMG_Qualite;

  SelectionHooks Hooks;

  // The shared measurement ring and the compressor.
  QualityRing& Ring() { return ring_; }
  ZoneJpegMeter& Meter() { return meter_; }

  // The pipeline's measure of the zone rectangle of the zone image for a
  // frame (the serial tells a new frame from one run through the pipeline
  // again, which is not measured twice). With selection on: whether the
  // frame passes; for the contrast focus aid: always.
  bool Measure(const Image& zoneImage, Rect zone, uint64_t frameSerial);
  // The trend sound and the graph of the frame just measured (nothing for a
  // frame measured before).
  void Feedback();
  // The verdict on the frame: the lamp, and what the info file keeps.
  void ShowVerdict(bool accepted);
  const KeptQualities& Kept() const { return kept_; }
  // The JPEG size of the last frame measured.
  double LastFrameSize() const { return frameSize_; }
  // Frames measured and accepted since the last reset.
  int64_t FramesMeasured() const { return measured_; }
  int64_t FramesAccepted() const { return acceptedCount_; }

  // A camera started: selection can be switched on.
  void CameraStarted();
  // The ring's depth changed, or the focus aid was switched on or reset:
  // the ring starts afresh.
  void ClearRing();

  // Handlers.
  void CKB_SelectionClick();
  void SCB_SelectionChange();
  void BTN_Reset_SelectionClick();

 private:
  int RingSize() const;
  bool Decide() const;
  // Widens the slider to take in a value, never past its position.
  void WidenRange(int min, int max);
  void ShowAcceptance();
  void DrawGraph();

  QualityRing ring_;
  ZoneJpegMeter meter_;
  KeptQualities kept_;
  double best_ = 0, worst_ = 9999999, previous_ = 0, average_ = 0;
  double frameSize_ = 0;
  uint64_t lastSerial_ = 0;
  bool haveSerial_ = false;
  bool fresh_ = false;  // the last Measure measured a new frame
  bool lastVerdict_ = true;
  int64_t measured_ = 0, acceptedCount_ = 0;
  struct Bar {
    double size = 0;
    bool accepted = false;
    bool set = false;
  };
  std::array<Bar, 128> bars_{};
};

}  // namespace orniva
