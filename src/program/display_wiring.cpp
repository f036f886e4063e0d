/*
 * Connects the display windows to the main window through MainDisplayHost. This adapter answers
 * the display controller's questions from the main window's state. It also forwards the
 * controller's requests to the measurement, tracking, mount, autoguider and focus links.
 * ConnectDisplay then points the main window's pipeline hooks, source-page clicks, page changes
 * and commands at the controller, and returns the host. Every lambda captures the windows and the
 * host by reference, so all of them must outlive the hooks.
 */
#include "program/display_wiring.h"

#include "acquisition/display_text.h"
#include "acquisition/frame_ops.h"
#include "acquisition/tfrm_alv.h"
#include "acquisition/tfrm_fullscreen.h"
#include "acquisition/tfrm_small.h"
#include "acquisition/tfrm_tool_affichage.h"
#include "processing/tfrm_tool_mesures.h"
#include "telescope/autoguider.h"
#include "telescope/tfrm_pref.h"
#include "telescope/tfrm_tool_suivi.h"
#include "ui/night_mode.h"

namespace orniva {
namespace {

// The main window as the display windows see it.
class MainDisplayHost : public DisplayHost {
 public:
  // The measurement and tracking windows are kept as pointers, and each method that uses them
  // tests them first.
  explicit MainDisplayHost(const DisplayWindows& w)
      : alv_(w.alv),
        tool_(w.tool),
        small_(w.small),
        mesures_(&w.mesures),
        suivi_(&w.suivi),
        mount_(w.mount),
        guider_(w.guider) {}

  TFRM_Tool_Mesures* Mesures() const { return mesures_; }

  NightModeSwitch& Nite() { return nite_; }

  ZoneState& Zones() override { return alv_.Zones; }
  double MiniScale() const override { return alv_.MiniSourceScale; }
  void SetMiniScale(double scale) override { alv_.MiniSourceScale = scale; }
  // The overlays exist only once the main window has created its images; before that each getter
  // returns null.
  Image* ZoneOverlay() override { return alv_.ImagesCreated() ? &alv_.ZoneOverlay() : nullptr; }
  Image* MiniZoneOverlay() override {
    return alv_.ImagesCreated() ? &alv_.MiniZoneOverlay() : nullptr;
  }
  Image* ReticleOverlay() override {
    return alv_.ImagesCreated() ? &alv_.ReticleOverlay() : nullptr;
  }
  // The controller's camera roles are pushed into the main window, which keeps its own copy.
  void RolesChanged(int imageCamera, int guideCamera) override {
    alv_.SetImageCamera(imageCamera);
    alv_.SetGuideCamera(guideCamera);
  }

  int FrameWidth(int camera) const override { return alv_.Camera(camera).width; }
  int FrameHeight(int camera) const override { return alv_.Camera(camera).height; }
  bool CameraRunning(int camera) const override {
    // Camera 1 uses Timer_Cam1 and any other number Timer_Cam2; a camera counts as running if its
    // timer is enabled or it streams.
    const Timer& timer = camera == 1 ? alv_.Timer_Cam1 : alv_.Timer_Cam2;
    return timer.Enabled() || alv_.Camera(camera).streaming;
  }
  bool SourcePageVisible(int camera) const override { return alv_.SourceTab(camera).IsActive(); }
  double ZoneAspect() const override {
    const auto& in = alv_.Inputs;
    // Each input may be unbound, and an unbound one counts as false; both must be set and true for
    // the loop aspect.
    const bool loop = in.IntegrationActive && in.IntegrationActive() && in.IntegrationLoop &&
                      in.IntegrationLoop();
    return loop ? kLoopAspect : alv_.ZoneAspect;
  }
  bool Binning2x2(int camera) const override {
    // False when the binning input is unbound.
    return alv_.Inputs.Binning && alv_.Inputs.Binning(camera) == 2;
  }

  void ProcessFrame(bool force, int camera) override { alv_.ProcessFrame(force, camera); }
  void SetProcessingSwitch() override { alv_.State.processing = true; }
  bool BuildingDarkOrFlat() const override {
    // Target buffers 1 and 2 are the ones this host treats as a dark or flat being built.
    return alv_.State.targetBuffer == 1 || alv_.State.targetBuffer == 2;
  }
  // The result page and, once images exist, the render image take the new size. The reported size
  // is width × height × 3 + 368, so 640 × 480 gives 921,968, computed in 64 bits.
  void ResizeResultPage(int width, int height) override {
    alv_.Image3.Bitmap().Resize(width, height);
    alv_.Image3.Invalidate();
    if (alv_.ImagesCreated()) alv_.RenderImage().Resize(width, height);
    const Image& page = alv_.Image3.Bitmap();
    if (alv_.Hooks.ShowSavedImageSize) {
      alv_.Hooks.ShowSavedImageSize(int64_t{page.Width()} * page.Height() * 3 + 368);
    }
  }
  void RefreshResources() override {
    if (alv_.Hooks.RefreshMemoryStatus) alv_.Hooks.RefreshMemoryStatus();
  }
  bool MiniSourceVisible() const override { return small_.Visible(); }
  // The measurement window: its sampling ("Echantillonnage") and the
  // measurement points of Alt-clicks.
  double Sampling() const override { return mesures_ ? mesures_->TNI_Echantillonnage.Value() : 0; }
  void NewMeasurementPoint(int x, int y) override {
    if (mesures_) mesures_->SetMeasurementPoint(x, y);
  }
  // The tracking window: its switch and method, the click that puts the
  // zone on a star, a new correlation reference, its copy of the zone size.
  bool TrackingOn() const override { return suivi_ && suivi_->CKB_Suivi.Checked(); }
  bool CorrelationSelected() const override { return suivi_ && suivi_->RDB_Correlation.Checked(); }
  void ZoneCentreClicked(int camera, int x, int y) override {
    // Only clicks on the guide camera's page reach the tracking window.
    if (suivi_ && camera == alv_.GuideCamera()) suivi_->GuideImageClick(x, y);
  }
  // Shift+Ctrl click: the mount moves what lies at the click onto the zone
  // centre, as a guiding correction of that error.
  bool MountConfigured() const override { return mount_.Chosen() != MountInterface::None; }
  void MoveMountBy(int dx, int dy) override {
    // Connects on demand; if the connection fails, no correction is sent.
    if (!mount_.Connected() && !mount_.ConnectMount()) return;
    guider_.ApplyGuideCorrection(dx, dy);
  }
  void NewCorrelationReference() override {
    if (suivi_) suivi_->TakeReference();
  }
  void DetectionSizeChanged(int size) override {
    if (suivi_) suivi_->TNI_Taille_ZDetect.SetValue(size);
  }
  // The focus aid's page reaches the focus aid and selection through the
  // links the focus wiring binds.
  void FocusAidReset(double best, double worst) override {
    // Each focus link is optional, and an unbound link makes the call do nothing.
    if (tool_.FocusLinks.Reset) tool_.FocusLinks.Reset(best, worst);
  }
  void FocusAidSetBestWorst(double best, double worst) override {
    if (tool_.FocusLinks.SetBestWorst) tool_.FocusLinks.SetBestWorst(best, worst);
  }
  void FocusAidFwhmStarted() override {
    if (tool_.FocusLinks.FwhmStarted) tool_.FocusLinks.FwhmStarted();
  }
  void SetSelectionBoxEnabled(bool enabled) override {
    if (tool_.FocusLinks.SelectionBoxEnabled) tool_.FocusLinks.SelectionBoxEnabled(enabled);
  }
  void ShowLargeFocusWindow(bool show) override {
    if (tool_.FocusLinks.ShowLargeWindow) tool_.FocusLinks.ShowLargeWindow(show);
  }
  // Unchecking also releases the speed button, while checking leaves it as showFull set it.
  void SetFullScreenChecked(bool checked) override {
    alv_.MNU_Plein_Ecran.SetChecked(checked);
    if (!checked) alv_.SPDB_Plein_Ecran.SetDown(false);
  }

 private:
  TFRM_Alv& alv_;
  TFRM_Tool_Affichage& tool_;
  TFRM_Small& small_;
  TFRM_Tool_Mesures* mesures_;
  TFRM_Tool_Suivi* suivi_;
  Mount& mount_;
  Autoguider& guider_;
  // Owned by the host and driven by the night-mode button and the colour restore hook.
  NightModeSwitch nite_;
};

}  // namespace

std::unique_ptr<DisplayHost> ConnectDisplay(const DisplayWindows& w) {
  TFRM_Alv& alv = w.alv;
  TFRM_Tool_Affichage& tool = w.tool;
  TFRM_Small& small = w.small;
  TFRM_FullScreen& full = w.full;
  // Created first so the lambdas below can capture h; moving the unique_ptr out keeps that address
  // valid.
  auto host = std::make_unique<MainDisplayHost>(w);
  MainDisplayHost& h = *host;
  DisplayController& display = tool.Display();
  // The tool window binds to the host, and the mini and full-screen windows to the tool's
  // controller, so all three share one controller.
  tool.Connect(h);
  small.Connect(display);
  full.Connect(display);
  // The main window starts with the roles the tool window holds.
  alv.SetImageCamera(tool.ImageCamera());
  alv.SetGuideCamera(tool.GuideCamera());

  // The pipeline's drawing.
  alv.Hooks.ComputeDisplayZone = [&display](int camera) { display.ComputeAndRedraw(camera); };
  // The measurement window learns the frame size on every fit, while the controller hears only
  // when a source starts.
  alv.Hooks.FitZones = [&alv, &display, &h](int camera, bool start) {
    const CameraState& c = alv.Camera(camera);
    // The sampling follows the frame width (measurement window).
    if (h.Mesures()) h.Mesures()->CameraStarted(camera, c.width, c.height);
    if (start) display.SourceStarted(camera);
  };
  PrefMirePage& mire = w.pref.Mire;
  alv.Hooks.DrawDetectionMarker = [&display, &mire, &suivi = w.suivi](int, Image& target,
                                                                      bool mini) {
    MarkerStyle style;
    // Shape 1 is the circle and centre mark 1 the point; the other radio buttons give 0.
    style.shape = mire.RDB_Cercle.Checked() ? 1 : 0;
    style.centreMark = mire.RDB_Point.Checked() ? 1 : 0;
    // While the collimation runs, the centre of the inner ring in green.
    const Point radial{suivi.Track.radialCentre.x, suivi.Track.radialCentre.y};
    // The radial centre is passed only while collimation runs, otherwise null.
    display.DrawDetectionMarker(target, mini, style, suivi.CollimationRunning ? &radial : nullptr);
  };
  // The detection zone's extreme intensities above its square, on the page.
  alv.Hooks.DrawIntensityLabels = [&alv, &mire](int camera, Image& target, bool mini) {
    const bool showMin = mire.CKB_Intensite_Min.Checked(),
               showMax = mire.CKB_Intensite_Max.Checked();
    // Nothing is drawn on the mini page, when both boxes are unchecked, or before the images
    // exist.
    if (mini || (!showMin && !showMax) || !alv.ImagesCreated()) return;
    const Point c = alv.Zones.Centre();
    // Half the detection zone size, or 20 when unbound: a centre (100, 80) and size 50 give the
    // zone {75, 55, 125, 105}.
    const int half =
        alv.Inputs.DetectionZoneSize ? static_cast<int>(alv.Inputs.DetectionZoneSize()) / 2 : 20;
    const Rect zone{c.x - half, c.y - half, c.x + half, c.y + half};
    // Intensities are read from slot 0 of the camera.
    const IntensityRange range = ZoneIntensity(alv.Slot(camera, 0), zone);
    Canvas canvas(target);
    DrawIntensityLabels(canvas, showMin, range.minimum, showMax, range.maximum, zone);
  };
  alv.Hooks.DrawFrameTime = [&alv](Image& target, const std::string& text) {
    // Identity check: on the result page the text anchors to the whole image, elsewhere to the
    // frame zone.
    const bool result = &target == &alv.Image3.Bitmap();
    const Rect anchor = result ? Rect{0, 0, target.Width(), target.Height()} : alv.Zones.frameZone;
    Canvas canvas(target);
    DrawTimeText(canvas, text, anchor);
  };
  alv.Hooks.FullScreenRefresh = [&alv, &full] {
    // Shown only while the menu item is checked and the full-screen window is visible.
    if (alv.MNU_Plein_Ecran.Checked() && full.Visible()) full.ShowResult(alv.Image3.Bitmap());
  };
  alv.Inputs.MiniSourceCamera = [&small] { return small.Source(); };

  if (TFRM_Tool_Mesures* mesures = h.Mesures()) {
    mesures->Hooks.FrameWidth = [&alv](int camera) { return int{alv.Camera(camera).width}; };
    mesures->Hooks.OnRedrawReticle = [&display] { display.RedrawReticle(); };
  }

  // Clicks and pages.
  alv.Image1.OnMouseUp = [&display](MouseButton b, unsigned shift, int x, int y) {
    display.SourceMouseUp(1, b, shift, x, y);
  };
  alv.Image2.OnMouseUp = [&display](MouseButton b, unsigned shift, int x, int y) {
    display.SourceMouseUp(2, b, shift, x, y);
  };
  alv.PGC_Main.OnChange = [&alv, &display] {
    const TabSheet* page = alv.PGC_Main.ActivePage();
    // Source 1 and Source 2 pages map to cameras 1 and 2, and any other page to 0.
    display.PageChanged(page == &alv.TBS_Source1 ? 1 : page == &alv.TBS_Source2 ? 2 : 0);
  };

  // Commands.
  auto showMini = [&small] { small.ShowOnScreen(); };
  alv.MNU_Mini_Source.OnClick = showMini;
  alv.SPDB_Mini_Source.OnClick = showMini;
  // The button is pressed before the window opens, for both the menu item and the button.
  auto showFull = [&alv, &full] {
    alv.SPDB_Plein_Ecran.SetDown(true);
    full.Open();
  };
  alv.MNU_Plein_Ecran.OnClick = showFull;
  alv.SPDB_Plein_Ecran.OnClick = showFull;
  // Pressed, the scheme chosen in the preferences colours the program.
  alv.SPDB_Nite.OnClick = [&alv, &h, &pref = w.pref] {
    // The scheme is read from the preferences at each press and applied before the switch follows
    // the button's state.
    h.Nite().SetScheme(pref.NiteColors.Scheme());
    h.Nite().SetDown(alv.SPDB_Nite.Down());
  };
  alv.Lifecycle.SaveSystemColours = [] { SystemColours::Program().Save(); };
  // The switch is released only when down, and the button is always released.
  alv.Lifecycle.RestoreNightColours = [&alv, &h] {
    if (h.Nite().Down()) h.Nite().SetDown(false);
    alv.SPDB_Nite.SetDown(false);
  };
  return host;
}

}  // namespace orniva
