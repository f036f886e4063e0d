#pragma once

#include <functional>

#include "processing/focus_kernels.h"
#include "ui/controls.h"

namespace orniva {

class ImageSelection;
class TFRM_Tool_Affichage;

// Where the focus aid's values go beyond its windows.
struct FocusAidHooks {
  // Plays a built-in clip by its language key ("TOP", "OUI", "NON").
  std::function<void(const std::string& clip)> PlayClip;
  // The preferences: the ring depth n and the precision and sensitivity
  // factors ((1000 - setting) / 1000).
  std::function<int()> RingSize;
  std::function<double()> PrecisionFactor;
  std::function<double()> SensitivityFactor;
  // Every averaged FWHM once the ring has filled (the automatic focuser
  // counts them).
  std::function<void(double fwhm)> FwhmForFocuser;
};

// The focus aid: the averaged focus value (the FWHM of the tracked star, or
// the JPEG size of the display zone with "Detection de contraste"), its best
// and worst, the traffic-light lamps (green at the best, orange improving,
// red getting worse), the scrolling bar graph, the trend sounds and the
// "Mise au point" window in large figures. Its controls are those of the
// display tool window's "Mise au point" page and of the window below.
class FocusAid {
 public:
  FocusAid(TFRM_Tool_Affichage& page, Panel& red, Panel& orange, Panel& green, NumEdit& large,
           Picture& graph);
  void SetSelection(ImageSelection& selection) { selection_ = &selection; }

  FocusAidHooks Hooks;

  // A tracking pass measured the star: previous, current, best and worst
  // FWHM (lower is better).
  void FwhmMeasured(double previous, double value, double best, double worst);
  // The FWHM ring has filled and a new average is known.
  void FwhmSampleFull(double value);
  // The JPEG size of a frame for the contrast method (higher is better).
  void ContrastSample(double size);
  // "Active" switched on or "Reset": the value 0, best and worst set, the
  // graph emptied; and the method's best and worst alone.
  void Reset(double best, double worst);
  void SetBestWorst(double best, double worst);

  // The value shown, and the last average handed to the focuser.
  double Value() const;
  double LastFullFwhm() const { return lastFullFwhm_; }
  const FocusGraph& Graph() const { return graph_; }

 private:
  void Show(double previous, double value, double best, double worst, bool higherIsBetter);
  void SetLamps(Bgr red, Bgr orange, Bgr green);
  double Precision() const;
  double Sensitivity() const;

  TFRM_Tool_Affichage& page_;
  Panel& red_;
  Panel& orange_;
  Panel& green_;
  NumEdit& large_;
  Picture& graphPicture_;
  ImageSelection* selection_ = nullptr;
  FocusGraph graph_;
  double lastFullFwhm_ = 0;
};

// The "Mise au point" window: the focus value in large figures, the three
// lamps, the bar graph of the last 128 values and the luminance profile of
// the star's row drawn by the tracking pass.
class TFRM_FWHM : public Window {
 public:
  explicit TFRM_FWHM(Application& app);

  Label LBL_GROS_FWHM{*this, "LBL_GROS_FWHM", "FWHM :"};
  NumEdit TNI_GROS_FWHM{*this, "TNI_GROS_FWHM", 0, 2};
  Panel PNL_Rouge{*this, "PNL_Rouge"};
  Panel PNL_Orange{*this, "PNL_Orange"};
  Panel PNL_Vert{*this, "PNL_Vert"};
  Picture IMG_HistFWHM{*this, "IMG_HistFWHM", FocusGraph::kSize, FocusGraph::kSize};
  Picture IMG_FWHM{*this, "IMG_FWHM", 128, 128};

  // Connected to the display tool window once both exist.
  void Connect(TFRM_Tool_Affichage& page, ImageSelection& selection);
  FocusAid& Aid() { return *aid_; }

 private:
  std::unique_ptr<FocusAid> aid_;
};

}  // namespace orniva
