/*
 * Builds and drives the program's main window: the constructor lays out the pictures, menus and
 * tool bars, and the form events run start-up and shutdown as named steps. Each Step traces its
 * name through Lifecycle.Trace and then calls a hook that may be empty, so the order of steps
 * shows even where nothing is attached. Frames enter through FrameArrived: the frame rate is
 * measured, StoreFrame checks the size and copies or demosaics the frame into the camera's first
 * slot, ProcessFrame handles it and the sequencer hook learns whether it was accepted.
 * SetCameraFormat and ResizeResultPage keep the source and result pages sized to the current
 * format.
 */
#include "acquisition/tfrm_alv.h"

#include <filesystem>
#include <system_error>

#include "acquisition/demosaic.h"
#include "acquisition/frame_ops.h"
#include "core/paths.h"

namespace orniva {

TFRM_Alv::TFRM_Alv(Application& app) : Window(app, "TFRM_Alv", kProgramCaption) {
  SetBounds({0, 0, 800, 640});
  MNU_Quitter.SetShortCut("Ctrl+Q");
  MNU_Aide.SetShortCut("F1");
  MNU_Reseau.SetVisible(false);  // nothing shows the network menu
  // The three pictures start black before any frame or file fills them.
  Image1.Bitmap().Fill(kBlack);
  Image2.Bitmap().Fill(kBlack);
  Image3.Bitmap().Fill(kBlack);
  PGC_Main.SetActivePageIndex(0);
  BuildToolBars();
  SPDB_Executer_Script.SetHint("Executer Script");
  SPDB_Pauser_Script.SetHint("Pauser Script");
  SPDB_Arreter_Script.SetHint("Arrêter Script");
  // No script is loaded yet: the run buttons wait for one.
  for (SpeedButton* b : {&SPDB_Executer_Script, &SPDB_Pauser_Script, &SPDB_Arreter_Script}) {
    b->SetEnabled(false);
  }
  MNU_PFonctions.SetListMenu(true);
  MNU_PFonctions.SetEnabled(false);
  // Both camera timers call their tick handlers on this window, which owns the timers.
  Timer_Cam1.OnTimer = [this] { Timer_Cam1Timer(); };
  Timer_Cam2.OnTimer = [this] { Timer_Cam2Timer(); };
}

TFRM_Alv::~TFRM_Alv() = default;

// Sets the hints and click actions of the tool bar buttons and places each tool panel at a bar and
// position.
void TFRM_Alv::BuildToolBars() {
  // Buttons that bring a window up do what their menu item does, at the
  // time of the click (the item's action is set once the windows exist),
  // and pop back up so that they never stay down.
  struct Mirror {
    SpeedButton& button;
    MenuItem& item;
    const char* hint;
  };
  // Each entry ties a button to the menu item it stands for, with the hint it shows.
  const Mirror mirrors[] = {
      {SPDB_Sequenceur, MNU_Images_Enregistrement, "Séquenceur"},
      {SPDB_Seuils, MNU_Images_Seuils, "Seuils"},
      {SPDB_Integration, MNU_Images_Integration, "Integration"},
      {SPDB_Dark, MNU_Images_Darks, "Dark"},
      {SPDB_Flat, MNU_Images_Flats, "Flat"},
      {SPDB_Oreilles, MNU_Images_Oreilles, "Elimination des \"Oreilles\""},
      {SPDB_Histogramme, MNU_Images_Information, "Histogramme"},
      {SPDB_Selection, MNU_Images_Selection, "Selection d'images"},
      {SPDB_Reticule, MNU_Affichage_Reticule, "Réticule"},
      {SPDB_Rafraichissement, MNU_Affichage_Rafraichissement, "Taux de rafraîchissement"},
      {SPDB_Zones, MNU_Affichage_Zones, "Zones"},
      {SPDB_Cameras, MNU_Affichage_Cameras, "Role des cameras"},
      {SPDB_Echantillonage, MNU_Mesures_Echantillonage, "Echantillonage"},
      {SPDB_Distances, MNU_Mesures_Distances, "Distances"},
      {SPDB_Declinaison, MNU_Mesures_Declinaison, "Declinaison"},
      {SPDB_MAP, MNU_MAP, "Mise au point"},
      {SPDB_Suivi, MNU_Suivi_Autoguidage, "Suivi/autoguidage"},
      {SPDB_DetectMvt, MNU_DetectMvt, "Detection de mouvements"},
      {SPDB_Carte, MNU_Sky, "Carte du Ciel"},
      {SPDB_Planificateur, MNU_Planificateur, "Planificateur de poses"},
      {SPDB_Scripts, MNU_Scripts, "Scripts"},
  };
  for (const Mirror& m : mirrors) {
    m.button.SetHint(m.hint);
    // The lambda captures references to the button and the item, both members of this window, so
    // they stay valid while the button can be clicked; capturing m would point into the local
    // table, which ends with this method.
    SpeedButton& button = m.button;
    MenuItem& item = m.item;
    button.OnClick = [&button, &item] {
      item.Click();
      button.SetDown(false);
    };
  }
  SPDB_Mini_Source.SetHint("Mini Source");
  SPDB_Plein_Ecran.SetHint("Mode plein ecran");
  SPDB_Nite.SetHint("Mode nuit");
  SPDB_Executer.SetHint("Executer");
  SPDB_Abort.SetHint("Arrêter");
  SPDB_Executer.SetEnabled(false);
  SPDB_Abort.SetEnabled(false);
  // Tool bar 1: files, sequencer, camera 1, images, display, measures,
  // functions, operations. Tool bar 2: night mode, camera 2, scripts, the
  // operation's name. (The file and camera panels place themselves.)
  PNL_Outils_Sequenceur.SetToolBar(1, 1);
  PNL_Outils_Images.SetToolBar(1, 3);
  PNL_Outils_Affichage.SetToolBar(1, 4);
  PNL_Outils_Mesures.SetToolBar(1, 5);
  PNL_Outils_Fonctions.SetToolBar(1, 6);
  PNL_Outils_Operations.SetToolBar(1, 7);
  PNL_Outils_Nuit.SetToolBar(2, 0);
  PNL_Outils_Scripts.SetToolBar(2, 2);
  PNL_Action.SetToolBar(2, 3);
  PNL_Etat.SetStatusBar(true);
}

// The trace comes before the hook runs, so the last traced name marks the step entered last; an
// empty hook still leaves its trace.
void TFRM_Alv::Step(std::string_view name, const std::function<void()>& hook) {
  if (Lifecycle.Trace) Lifecycle.Trace(name);
  if (hook) hook();
}

// Puts the pipeline in its idle state at creation: operations menu off, long exposure and
// permanent view cleared, then compositor, selection ring, custom function list and guided
// operation reset through their hooks.
void TFRM_Alv::FormCreate() {
  // The pictures own their bitmaps and are never erased before a repaint.
  Step("opaque pictures", {});
  Step("install key hook", Lifecycle.InstallKeyHook);
  Step("reset pipeline state", [this] {
    MNU_Operations.SetEnabled(false);
    State.longExposureMode = false;
    State.permanentView = false;
  });
  Step("reset compositor", Lifecycle.ResetCompositor);
  Step("reset selection ring", Lifecycle.ResetSelectionRing);
  Step("create custom function list", Lifecycle.CreateCustomFunctionList);
  Step("reset guided operation", Lifecycle.ResetGuidedOperation);
}

void TFRM_Alv::FormActivate() {
  // Activation can happen many times; this block runs on the first one only, while the working
  // images below are retried on each activation until they exist.
  if (!activated_) {
    activated_ = true;
    Step("key preview", {});
    Step("reset selection qualities", Lifecycle.ResetSelectionQualities);
    std::error_code ec;
    // The error code makes a failing current_path return an empty path instead of throwing,
    // leaving the program directory empty.
    programDirectory_ = std::filesystem::current_path(ec).string();
    settingsFile_ = JoinPath(programDirectory_, "Orniva.ini");
    // LoadSettings receives the path just built; when its hook is empty only the step is traced.
    Step("load settings", [this] {
      if (Lifecycle.LoadSettings) Lifecycle.LoadSettings(settingsFile_);
    });
    Step("apply language", Lifecycle.ApplyLanguage);
    Step("open port driver", Lifecycle.OpenPortDriver);
    Step("load script collection", Lifecycle.LoadScriptCollection);
    Step("save system colours", Lifecycle.SaveSystemColours);
    Step("blacken source page 1", [this] {
      Image1.Bitmap().Fill(kBlack);
      Image1.Invalidate();
    });
    Step("create player file list", Lifecycle.CreatePlayerFileList);
    // The mini source scale is also set in CreateWorkingImages, so it is 4 whichever runs last.
    MiniSourceScale = 4.0;
  }
  if (!ImagesCreated()) Step("create working images", [this] { CreateWorkingImages(); });
}

void TFRM_Alv::FormClose() {
  Step("set chart closing", Lifecycle.SetChartClosing);
  Step("stop processing", [this] { State.processing = false; });
  // A streaming camera is stopped through its hook; otherwise that camera's timer is stopped
  // instead.
  Step("stop cameras", [this] {
    for (int c = 1; c <= 2; ++c) {
      if (Camera(c).streaming) {
        if (Lifecycle.StopStream) Lifecycle.StopStream(c);
      } else {
        (c == 1 ? Timer_Cam1 : Timer_Cam2).Stop();
      }
    }
  });
  Step("close avi", Lifecycle.CloseAvi);
  Step("reset guided operation", Lifecycle.ResetGuidedOperation);
  // Settings are saved after the cameras stop and the video closes, and before the port driver,
  // debug log and sky chart are released.
  Step("save settings", Lifecycle.SaveSettings);
  Step("release port driver", Lifecycle.ReleasePortDriver);
  Step("close debug log", Lifecycle.CloseDebugLog);
  Step("destroy sky chart", Lifecycle.DestroySkyChart);
}

void TFRM_Alv::FormDestroy() {
  // The flag makes a second call do nothing, so slots and images are freed once.
  if (destroyed_) return;
  destroyed_ = true;
  // The timers stop before anything is freed, so no camera tick runs into released slots or
  // images.
  Timer_Cam1.Stop();
  Timer_Cam2.Stop();
  Step("free loop ring", Lifecycle.FreeLoopRing);
  for (int c = 1; c <= 2; ++c) {
    const std::string n = std::to_string(c);
    Step("free decoding buffers " + n, [this, c] {
      if (Lifecycle.FreeDecodingBuffers) Lifecycle.FreeDecodingBuffers(c);
    });
    Step("free frame slots " + n, [this, c] {
      // Each slot's image is released; the slots_ arrays themselves remain, holding nothing.
      for (auto& slot : slots_[c - 1]) slot.reset();
    });
  }
  Step("free auxiliary images", [this] { FreeWorkingImages(); });
  Step("free player file list", Lifecycle.FreePlayerFileList);
  Step("restore night colours", Lifecycle.RestoreNightColours);
  Step("free script collection", Lifecycle.FreeScriptCollection);
}

void TFRM_Alv::CreateWorkingImages() {
  // make leaves an existing image alone, so a call after a partial creation only adds what is
  // missing; only white overlays get an explicit fill.
  const auto make = [](std::unique_ptr<Image>& img, int w, int h, Bgr fill) {
    if (img) return;  // never recreated
    img = std::make_unique<Image>(w, h);
    if (fill != kBlack) img->Fill(fill);
  };
  for (auto& camera : slots_) {
    // Every slot of each camera is made at the largest frame size.
    for (auto& slot : camera) make(slot, kMaxFrameWidth, kMaxFrameHeight, kBlack);
  }
  make(zoneImage_, kMaxFrameWidth, kMaxFrameHeight, kBlack);
  make(renderImage_, kMaxFrameWidth, kMaxFrameHeight, kBlack);
  make(referenceImage_, kMaxFrameWidth, kMaxFrameHeight, kBlack);
  make(saturationImage_, kMaxFrameWidth, kMaxFrameHeight, kBlack);
  // The reticle overlay alone has a fixed 800 x 600 size.
  make(reticleOverlay_, 800, 600, kWhite);
  make(zoneOverlay_, kMaxFrameWidth, kMaxFrameHeight, kWhite);
  make(miniZoneOverlay_, kMaxFrameWidth, kMaxFrameHeight, kWhite);
  MiniSourceScale = 4.0;
  // A 4:3 ratio until SetCameraFormat gives the image camera's own.
  ZoneAspect = 1.33333;
}

// The frame slots are not released here; FormDestroy frees them on its own.
void TFRM_Alv::FreeWorkingImages() {
  zoneImage_.reset();
  renderImage_.reset();
  referenceImage_.reset();
  zoneOverlay_.reset();
  miniZoneOverlay_.reset();
  saturationImage_.reset();
  reticleOverlay_.reset();
}

bool TFRM_Alv::AcceptVideoFormat(int width, int height) {
  std::string refusal;
  // A zero or negative size gets the format message; any other size is refused only when
  // FrameTooLargeMessage returns text, which is then shown with false as the first argument.
  if (width <= 0 || height <= 0) {
    refusal = MSG_Cannot_Set_Format;
  } else {
    refusal = FrameTooLargeMessage(width, height);
  }
  if (refusal.empty()) return true;
  if (ShowMessageLine) ShowMessageLine(false, refusal);
  return false;
}

void TFRM_Alv::SetCameraFormat(int camera, int width, int height, int bitDepth, bool cameraStart,
                               bool fileStart) {
  CameraState& c = Camera(camera);
  c.width = width;
  c.height = height;
  c.bitDepth = static_cast<int16_t>(bitDepth);
  Picture& page = SourcePage(camera);
  page.Bitmap().Resize(width, height);
  page.Invalidate();
  // Only the image camera sets the zone aspect, and only with a positive height: 640 x 480 gives
  // 1.3333.
  if (camera == imageCamera_ && height > 0) ZoneAspect = static_cast<double>(width) / height;
  // FitZones learns whether this change starts a camera or a file.
  if (Hooks.FitZones) Hooks.FitZones(camera, cameraStart || fileStart);
  // A camera start clears the target buffer's cells and resets the frame counter, so the fifth
  // frame after the start brings the next rate measurement.
  if (cameraStart) {
    if (Hooks.ClearCells) Hooks.ClearCells(State.targetBuffer);
    State.frameRateCounter = 0;
  }
}

bool TFRM_Alv::StoreFrame(int camera, const Image& decoded, bool demosaicAllowed) {
  if (!ImagesCreated()) return false;
  // The zones and cell buffers cannot hold more than the largest frame: a
  // larger image (a file) is refused as a larger video format is.
  if (!AcceptVideoFormat(decoded.Width(), decoded.Height())) return false;
  Image& slot = Slot(camera, 0);
  // Demosaicing needs both the caller's permission and raw mode on; without a pattern hook the GR
  // pattern is used.
  const bool raw = demosaicAllowed && Inputs.RawMode && Inputs.RawMode();
  if (raw) {
    DemosaicRaw(decoded, slot, Inputs.RawPattern ? Inputs.RawPattern() : kBayerGR);
  } else {
    slot.Assign(decoded);
  }
  // Counts stored frames per camera, index 1 for camera 2 and 0 for any other number; refused
  // frames do not count.
  ++frameSerials_[camera == 2 ? 1 : 0];
  return true;
}

bool TFRM_Alv::FrameArrived(int camera, const Image& decoded) {
  // The rate is measured before the size check, so refused frames still count towards it.
  MeasureFrameRate(camera, true);
  if (!StoreFrame(camera, decoded)) return false;
  const bool accepted = ProcessFrame(true, camera);
  // The sequencer hook runs for every stored frame and is told whether processing accepted it.
  SequencerHook(accepted);
  return accepted;
}

void TFRM_Alv::MeasureFrameRate(int camera, bool repaintNow) {
  ++State.frameRateCounter;
  // Runs only on every fifth frame; the time between two such frames gives the rate as 5000 /
  // elapsed ms, so five frames in 250 ms show 20.
  if (State.frameRateCounter % 5 != 0) return;
  State.frameRatePrevious = State.frameRateLast;
  State.frameRateLast = Loop().TimeOfDayMs();
  int64_t elapsed = State.frameRateLast - State.frameRatePrevious;
  if (elapsed < 0) elapsed += 24 * 3600 * 1000LL;  // the night went past midnight
  // Five frames within one millisecond would divide by zero and are skipped.
  if (elapsed <= 0) return;
  if (Hooks.ShowFrameRate) {
    Hooks.ShowFrameRate(camera, FormatGeneral(5000.0 / static_cast<double>(elapsed), 4),
                        repaintNow);
  }
}

void TFRM_Alv::ResizeResultPage() {
  const int cam = imageCamera_;
  // Without hooks the zone size is 320 and the binning 1.
  const double s = Inputs.DisplayZoneSize ? Inputs.DisplayZoneSize() : 320;
  const bool loop = Inputs.IntegrationActive && Inputs.IntegrationActive() &&
                    Inputs.IntegrationLoop && Inputs.IntegrationLoop();
  // A looped integration uses the fixed kLoopAspect; otherwise the image camera's ratio.
  const double aspect = loop ? kLoopAspect : ZoneAspect;
  const int binning = Inputs.Binning ? Inputs.Binning(cam) : 1;
  const PageSize size = ResultPageSize(s, aspect, Camera(cam).height, binning);
  Image3.Bitmap().Resize(size.width, size.height);
  Image3.Invalidate();
  // The render image, when it exists, follows the page size.
  if (renderImage_) renderImage_->Resize(size.width, size.height);
  const Image& page = Image3.Bitmap();
  if (Hooks.ShowSavedImageSize) {
    // The size shown is 3 bytes per page pixel plus 368: a 320 x 240 page shows 230,768.
    Hooks.ShowSavedImageSize(int64_t{page.Width()} * page.Height() * 3 + 368);
  }
  if (Hooks.RefreshMemoryStatus) Hooks.RefreshMemoryStatus();
}

}  // namespace orniva
