#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "acquisition/camera.h"
#include "acquisition/pipeline_hooks.h"
#include "acquisition/zone_state.h"
#include "ui/controls.h"

namespace orniva {

inline constexpr const char* kProgramCaption = "Orniva 2.0c";

// Pipeline state, global to the main window.
struct PipelineState {
  bool processing = false;   // clear: frames are only shown with their time text
  bool pageVisible = false;  // recomputed by each ProcessFrame
  bool zonesChanged = false;
  // Set by a window that changed what the zones depend on (the image tool's
  // mode): the next frame recomputes the zones even if they did not move.
  bool zonesChangeRequested = false;
  double previousCentreX = 0, previousCentreY = 0;
  double previousOffsetX = 0, previousOffsetY = 0;
  std::string frameTimeText;
  int64_t frameUtcMs = 0;  // when the image camera's last frame arrived (ms since 1970, UTC)
  int targetBuffer = 0;    // 1 creating a dark, 2 creating a flat, else 0
  bool permanentView = false;
  bool sequencerRunning = false;
  int32_t flashCount = 0;
  int32_t frameRateCounter = 0;  // callbacks of both cameras since the last camera start
  int64_t frameRateLast = 0, frameRatePrevious = 0;  // times of day, ms
  bool longExposureMode = false;  // "Poses longues" chosen: the image camera's timer grabs nothing
  bool fileMode = false;
};

// The main window: three pages, "Source 1" and "Source 2" with the live
// frames of the two cameras and "Resultat" with the processed zone. It owns
// the working images, the camera records, the cell buffers and the pipeline
// state, runs every frame through ProcessFrame and drives image mode with
// its two refresh timers.
class TFRM_Alv : public Window {
 public:
  explicit TFRM_Alv(Application& app);
  ~TFRM_Alv() override;

  PageControl PGC_Main{*this, "PGC_Main"};
  TabSheet TBS_Source1{PGC_Main, "TBS_Source1", "Source 1"};
  Picture Image1{TBS_Source1, "Image1", 640, 480};
  TabSheet TBS_Source2{PGC_Main, "TBS_Source2", "Source 2"};
  Picture Image2{TBS_Source2, "Image2", 640, 480};
  TabSheet TBS_Resultat{PGC_Main, "TBS_Resultat", "Resultat"};
  Picture Image3{TBS_Resultat, "Image3", 320, 240};

  MenuItem MNU_Fichier{*this, "MNU_Fichier", "Fichier"};
  MenuItem MNU_Quitter{MNU_Fichier, "MNU_Quitter", "&Fermer"};
  // The cameras' menus ("Camera 1", "Camera 2") are added here.
  MenuItem MNU_Video{*this, "MNU_Video", "&Video"};
  MenuItem MNU_Fonctions{*this, "MNU_Fonctions", "F&onctions"};
  // "Images": the image tool window on a page, or the information window.
  MenuItem MNU_Images{MNU_Fonctions, "MNU_Images", "Images"};
  MenuItem MNU_Images_Seuils{MNU_Images, "MNU_Images_Seuils", "Seuils"};
  MenuItem MNU_Images_Integration{MNU_Images, "MNU_Images_Integration", "Integration"};
  MenuItem MNU_Images_Darks{MNU_Images, "MNU_Images_Darks", "Darks"};
  MenuItem MNU_Images_Flats{MNU_Images, "MNU_Images_Flats", "Flats"};
  MenuItem MNU_Images_Information{MNU_Images, "MNU_Images_Information", "Informations/Histogramme"};
  MenuItem MNU_Images_Selection{MNU_Images, "MNU_Images_Selection", "Selection automatique"};
  MenuItem MNU_Images_Enregistrement{MNU_Images, "MNU_Images_Enregistrement", "Sequenceur"};
  MenuItem MNU_Images_Oreilles{MNU_Images, "MNU_Images_Oreilles", "Elimination des \"Oreilles\""};
  // "Affichage": the display tool window on a page, the mini source, the
  // full-screen view.
  MenuItem MNU_Affichage{MNU_Fonctions, "MNU_Affichage", "Affichage"};
  MenuItem MNU_Affichage_Reticule{MNU_Affichage, "MNU_Affichage_Reticule", "Reticule"};
  MenuItem MNU_Affichage_Rafraichissement{MNU_Affichage, "MNU_Affichage_Rafraichissement",
                                          "Rafraîchissement"};
  MenuItem MNU_Affichage_Zones{MNU_Affichage, "MNU_Affichage_Zones", "Zones"};
  MenuItem MNU_Affichage_Cameras{MNU_Affichage, "MNU_Affichage_Cameras", "Cameras"};
  MenuItem MNU_Mini_Source{MNU_Affichage, "MNU_Mini_Source", "Mini Source"};
  MenuItem MNU_Plein_Ecran{MNU_Affichage, "MNU_Plein_Ecran", "Plein Ecran"};
  // "Mesures": the measurement window on a page.
  MenuItem MNU_Mesures{MNU_Fonctions, "MNU_Mesures", "Mesures"};
  MenuItem MNU_Mesures_Echantillonage{MNU_Mesures, "MNU_Mesures_Echantillonage", "Echantillonnage"};
  MenuItem MNU_Mesures_Distances{MNU_Mesures, "MNU_Mesures_Distances", "Distances"};
  MenuItem MNU_Mesures_Declinaison{MNU_Mesures, "MNU_Mesures_Declinaison", "Declinaison"};
  MenuItem MNU_MAP{MNU_Fonctions, "MNU_MAP", "Mise au point"};
  MenuItem MNU_Suivi_Autoguidage{MNU_Fonctions, "MNU_Suivi_Autoguidage", "Suivi/Autoguidage"};
  MenuItem MNU_DetectMvt{MNU_Fonctions, "MNU_DetectMvt", "Detection de mouvements"};
  MenuItem MNU_Sky{MNU_Fonctions, "MNU_Sky", "&Carte"};
  MenuItem MNU_Planificateur{MNU_Fonctions, "MNU_Planificateur", "P&lanificateur"};
  MenuItem MNU_Scripts{MNU_Fonctions, "MNU_Scripts", "Scripts"};
  // The network link's menu: created hidden.
  MenuItem MNU_Reseau{MNU_Fonctions, "MNU_Reseau", "&Réseau"};
  MenuItem MNU_Reseau_Connecter{MNU_Reseau, "MNU_Reseau_Connecter", "&Connecter"};
  MenuItem MNU_Reseau_Deconnecter{MNU_Reseau, "MNU_Reseau_Deconnecter", "&Deconnecter"};
  // The scripts of the scripts directory that carry an "@menu" line.
  MenuItem MNU_PFonctions{*this, "MNU_PFonctions", "F&onctions personnalisées"};
  MenuItem MNU_Options{*this, "MNU_Options", "&Preferences"};
  // The guided operations: disabled until a source has started.
  MenuItem MNU_Operations{*this, "MNU_Operations", "&Operations"};
  MenuItem MNU_TailleOrientCapt{MNU_Operations, "MNU_TailleOrientCapt",
                                "&Orientation de la camera"};
  MenuItem MNU_MiseEnStation{MNU_Operations, "MNU_MiseEnStation", "Aide à la &mise en station"};
  MenuItem MNU_ErrPeriod{MNU_Operations, "MNU_ErrPeriod", "&Erreur Periodique"};
  MenuItem MNU_Decl_Etoile{MNU_Operations, "MNU_Decl_Etoile", "Declinaison d'une etoile"};
  MenuItem MNU_Collimation{MNU_Operations, "MNU_Collimation", "Collimation"};
  // The hand pad's menu: enabled while a mount interface or a focuser is
  // chosen.
  MenuItem MNU_Telescope{*this, "MNU_Telescope", "&Telescope"};
  MenuItem MNU_Aide_Menu{*this, "MNU_Aide_Menu", "&?"};
  MenuItem MNU_Aide{MNU_Aide_Menu, "MNU_Aide", "Aide"};
  MenuItem MNU_Ressources{MNU_Aide_Menu, "MNU_Ressources", "Ressources"};
  MenuItem MNU_A_Propos{MNU_Aide_Menu, "MNU_A_Propos", "A propos..."};
  // Tool bar 1, after the file and camera 1 buttons: each button does what
  // its menu item does and pops back up at once.
  Panel PNL_Outils_Sequenceur{*this, "PNL_Outils_Sequenceur"};
  SpeedButton SPDB_Sequenceur{PNL_Outils_Sequenceur, "SPDB_Sequenceur", "", 90, true};
  Panel PNL_Outils_Images{*this, "PNL_Outils_Images"};
  SpeedButton SPDB_Seuils{PNL_Outils_Images, "SPDB_Seuils", "", 90, true};
  SpeedButton SPDB_Integration{PNL_Outils_Images, "SPDB_Integration", "", 90, true};
  SpeedButton SPDB_Dark{PNL_Outils_Images, "SPDB_Dark", "", 90, true};
  SpeedButton SPDB_Flat{PNL_Outils_Images, "SPDB_Flat", "", 90, true};
  SpeedButton SPDB_Oreilles{PNL_Outils_Images, "SPDB_Oreilles", "", 90, true};
  SpeedButton SPDB_Histogramme{PNL_Outils_Images, "SPDB_Histogramme", "", 90, true};
  SpeedButton SPDB_Selection{PNL_Outils_Images, "SPDB_Selection", "", 90, true};
  Panel PNL_Outils_Affichage{*this, "PNL_Outils_Affichage"};
  SpeedButton SPDB_Reticule{PNL_Outils_Affichage, "SPDB_Reticule", "", 90, true};
  SpeedButton SPDB_Rafraichissement{PNL_Outils_Affichage, "SPDB_Rafraichissement", "", 90, true};
  SpeedButton SPDB_Zones{PNL_Outils_Affichage, "SPDB_Zones", "", 90, true};
  SpeedButton SPDB_Cameras{PNL_Outils_Affichage, "SPDB_Cameras", "", 90, true};
  // The display modes: full screen stays down while it is on.
  SpeedButton SPDB_Mini_Source{PNL_Outils_Affichage, "SPDB_Mini_Source", "Mini Source"};
  SpeedButton SPDB_Plein_Ecran{PNL_Outils_Affichage, "SPDB_Plein_Ecran", "Plein Ecran", 91, true};
  Panel PNL_Outils_Mesures{*this, "PNL_Outils_Mesures"};
  SpeedButton SPDB_Echantillonage{PNL_Outils_Mesures, "SPDB_Echantillonage", "", 90, true};
  SpeedButton SPDB_Distances{PNL_Outils_Mesures, "SPDB_Distances", "", 90, true};
  SpeedButton SPDB_Declinaison{PNL_Outils_Mesures, "SPDB_Declinaison", "", 90, true};
  Panel PNL_Outils_Fonctions{*this, "PNL_Outils_Fonctions"};
  SpeedButton SPDB_MAP{PNL_Outils_Fonctions, "SPDB_MAP", "", 90, true};
  SpeedButton SPDB_Suivi{PNL_Outils_Fonctions, "SPDB_Suivi", "", 90, true};
  SpeedButton SPDB_DetectMvt{PNL_Outils_Fonctions, "SPDB_DetectMvt", "", 90, true};
  SpeedButton SPDB_Carte{PNL_Outils_Fonctions, "SPDB_Carte", "", 90, true};
  SpeedButton SPDB_Planificateur{PNL_Outils_Fonctions, "SPDB_Planificateur", "", 90, true};
  SpeedButton SPDB_Scripts{PNL_Outils_Fonctions, "SPDB_Scripts", "", 90, true};
  // Tool bar 2 starts with night mode, then the camera 2 buttons.
  Panel PNL_Outils_Nuit{*this, "PNL_Outils_Nuit"};
  SpeedButton SPDB_Nite{PNL_Outils_Nuit, "SPDB_Nite", "Mode nuit", 92, true};
  // The script runner's tool bar: run, pause and stop mirror the script
  // window's menus; the twenty function buttons run the scripts of the
  // collection chosen in the list.
  Panel PNL_Outils_Scripts{*this, "PNL_Outils_Scripts"};
  SpeedButton SPDB_Executer_Script{PNL_Outils_Scripts, "SPDB_Executer_Script", "Executer Script"};
  SpeedButton SPDB_Pauser_Script{PNL_Outils_Scripts, "SPDB_Pauser_Script", "Pauser Script"};
  SpeedButton SPDB_Arreter_Script{PNL_Outils_Scripts, "SPDB_Arreter_Script", "Arrêter Script"};
  SpeedButton SPDB_F1{PNL_Outils_Scripts, "SPDB_F1", "1"};
  SpeedButton SPDB_F2{PNL_Outils_Scripts, "SPDB_F2", "2"};
  SpeedButton SPDB_F3{PNL_Outils_Scripts, "SPDB_F3", "3"};
  SpeedButton SPDB_F4{PNL_Outils_Scripts, "SPDB_F4", "4"};
  SpeedButton SPDB_F5{PNL_Outils_Scripts, "SPDB_F5", "5"};
  SpeedButton SPDB_F6{PNL_Outils_Scripts, "SPDB_F6", "6"};
  SpeedButton SPDB_F7{PNL_Outils_Scripts, "SPDB_F7", "7"};
  SpeedButton SPDB_F8{PNL_Outils_Scripts, "SPDB_F8", "8"};
  SpeedButton SPDB_F9{PNL_Outils_Scripts, "SPDB_F9", "9"};
  SpeedButton SPDB_F10{PNL_Outils_Scripts, "SPDB_F10", "10"};
  SpeedButton SPDB_F11{PNL_Outils_Scripts, "SPDB_F11", "11"};
  SpeedButton SPDB_F12{PNL_Outils_Scripts, "SPDB_F12", "12"};
  SpeedButton SPDB_F13{PNL_Outils_Scripts, "SPDB_F13", "13"};
  SpeedButton SPDB_F14{PNL_Outils_Scripts, "SPDB_F14", "14"};
  SpeedButton SPDB_F15{PNL_Outils_Scripts, "SPDB_F15", "15"};
  SpeedButton SPDB_F16{PNL_Outils_Scripts, "SPDB_F16", "16"};
  SpeedButton SPDB_F17{PNL_Outils_Scripts, "SPDB_F17", "17"};
  SpeedButton SPDB_F18{PNL_Outils_Scripts, "SPDB_F18", "18"};
  SpeedButton SPDB_F19{PNL_Outils_Scripts, "SPDB_F19", "19"};
  SpeedButton SPDB_F20{PNL_Outils_Scripts, "SPDB_F20", "20"};
  ComboBox CBX_ScriptCollection{PNL_Outils_Scripts, "CBX_ScriptCollection", {}, -1, true};
  std::array<SpeedButton*, 20> FunctionButtons() {
    return {&SPDB_F1,  &SPDB_F2,  &SPDB_F3,  &SPDB_F4,  &SPDB_F5,  &SPDB_F6,  &SPDB_F7,
            &SPDB_F8,  &SPDB_F9,  &SPDB_F10, &SPDB_F11, &SPDB_F12, &SPDB_F13, &SPDB_F14,
            &SPDB_F15, &SPDB_F16, &SPDB_F17, &SPDB_F18, &SPDB_F19, &SPDB_F20};
  }
  // The guided operations: run the armed one, stop it (the end of tool bar
  // 1), and its name (the end of tool bar 2).
  Panel PNL_Outils_Operations{*this, "PNL_Outils_Operations"};
  SpeedButton SPDB_Executer{PNL_Outils_Operations, "SPDB_Executer"};
  SpeedButton SPDB_Abort{PNL_Outils_Operations, "SPDB_Abort"};
  Panel PNL_Action{*this, "PNL_Action", "Aucun"};

  // The status bar: each camera's state and frame rate, the mount's position,
  // the integration's progress; refreshed every second.
  Panel PNL_Etat{*this, "PNL_Etat"};
  Label LBL_Etat_Cam1{PNL_Etat, "LBL_Etat_Cam1", "Camera 1 : arretee"};
  Label LBL_Etat_Cam2{PNL_Etat, "LBL_Etat_Cam2", "Camera 2 : arretee"};
  Label LBL_Etat_Telescope{PNL_Etat, "LBL_Etat_Telescope", "Telescope : non connecte"};
  Label LBL_Etat_Integration{PNL_Etat, "LBL_Etat_Integration", ""};
  Timer TMR_Etat{*this, "TMR_Etat", 1000, true};

  // Long exposures of a modified camera: the mode switch and the timers of
  // the exposures and of the self-guiding exposures; the long-exposure
  // window drives them.
  CheckBox CKB_Longuepose_Active{*this, "CKB_Longuepose_Active", "Longue pose active"};
  Timer TMR_Exposure{*this, "TMR_Exposure", 5000};
  Timer TMR_Exposure_Guide{*this, "TMR_Exposure_Guide", 500};

  Timer Timer_Cam1{*this, "Timer_Cam1", 200};
  Timer Timer_Cam2{*this, "Timer_Cam2", 200};

  // Message texts (replaced by the language file).
  std::string MSG_Cannot_Set_Format =
      "Impossible de determiner le format des images, veuillez en choisir un autre.";

  PipelineInputs Inputs;
  PipelineHooks Hooks;
  LifecycleHooks Lifecycle;
  // Posts a status line in the message window.
  std::function<void(bool clear, const std::string& text)> ShowMessageLine;

  // Start-up and shut-down, in the order of their steps.
  void FormCreate();
  void FormActivate();
  void FormClose();
  void FormDestroy();
  // The program directory and settings file fixed at the first activation.
  const std::string& ProgramDirectory() const { return programDirectory_; }
  const std::string& SettingsFile() const { return settingsFile_; }

  // Working images: created at the first activation, freed at destruction.
  bool ImagesCreated() const { return slots_[0][0] != nullptr; }
  void CreateWorkingImages();
  Image& Slot(int camera, int index) { return *slots_[camera - 1][index]; }
  Image& ZoneImage() { return *zoneImage_; }
  Image& RenderImage() { return *renderImage_; }
  Image& ReferenceImage() { return *referenceImage_; }
  Image& SaturationImage() { return *saturationImage_; }
  Image& ReticleOverlay() { return *reticleOverlay_; }
  Image& ZoneOverlay() { return *zoneOverlay_; }
  Image& MiniZoneOverlay() { return *miniZoneOverlay_; }

  CameraState& Camera(int camera) { return cameras_[camera - 1]; }
  bool Online(int camera) const { return online_[camera - 1]; }
  void SetOnline(int camera, bool online) { online_[camera - 1] = online; }
  Picture& SourcePage(int camera) { return camera == 1 ? Image1 : Image2; }
  TabSheet& SourceTab(int camera) { return camera == 1 ? TBS_Source1 : TBS_Source2; }

  // Camera roles: each held by exactly one camera, camera 1 by default.
  int ImageCamera() const { return imageCamera_; }
  int GuideCamera() const { return guideCamera_; }
  void SetImageCamera(int camera) { imageCamera_ = camera; }
  void SetGuideCamera(int camera) { guideCamera_ = camera; }

  ZoneState Zones;
  PipelineState State;
  double MiniSourceScale = 4.0;
  double ZoneAspect = 1.33333;

  // --- What the capture layer and the file sources call ---
  // Checks a video format against the frame limits; a refused one is named
  // in the message window.
  bool AcceptVideoFormat(int width, int height);
  // A camera (cameraStart) or a file source (fileStart) takes a format, or a
  // running camera a new one (neither): camera record, source page size, zone
  // aspect, zones; a camera start also clears the integration's target
  // buffer and restarts the frame-rate count.
  void SetCameraFormat(int camera, int width, int height, int bitDepth, bool cameraStart,
                       bool fileStart = false);
  // Places a decoded frame in frame slot 0, demosaiced when raw colour mode
  // is on and the frame came through the decompressor or from a file. A
  // frame beyond the frame limits is refused with the size message.
  bool StoreFrame(int camera, const Image& decoded, bool demosaicAllowed = true);
  // Counts the frames stored for a camera: a frame run through the pipeline
  // again keeps its number.
  uint64_t FrameSerial(int camera) const { return frameSerials_[camera == 2 ? 1 : 0]; }
  // A stream frame: the frame rate is measured, the frame stored, processed
  // and offered to the sequencer. Returns whether it was accepted.
  bool FrameArrived(int camera, const Image& decoded);
  // Frame-rate measurement of the frame and stream callbacks.
  void MeasureFrameRate(int camera, bool repaintNow);

  // The per-frame pipeline; returns whether the frame was accepted.
  bool ProcessFrame(bool updateResult, int camera);
  void Timer_Cam1Timer() { RefreshTimerTick(1); }
  void Timer_Cam2Timer() { RefreshTimerTick(2); }
  void SequencerHook(bool accepted);
  // A long exposure was kept: while the sequencer runs every N-th one is
  // saved, as accepted frames are outside long exposures.
  void LongExposureKept();

  // Result page size from the display-zone size, zone aspect and binning.
  void ResizeResultPage();

  // The display zone of the image camera's frame, stretched into target's
  // zone rectangle.
  void CopyDisplayZone(Image& target);

 private:
  void Step(std::string_view name, const std::function<void()>& hook);
  void Trace(std::string_view stage) {
    if (Hooks.Trace) Hooks.Trace(stage);
  }
  void RefreshTimerTick(int camera);
  void BuildToolBars();
  void CountForSequencer();
  void ShowSourcePage(int camera, bool imageCamera);
  bool Accept(bool& measured);
  void BuildResultPage(bool updateResult);
  bool NeedsIntegerPath();
  void FreeWorkingImages();

  std::array<CameraState, 2> cameras_{};
  std::array<uint64_t, 2> frameSerials_{};
  std::array<bool, 2> online_{};
  std::array<std::array<std::unique_ptr<Image>, 3>, 2> slots_;
  std::unique_ptr<Image> zoneImage_, renderImage_, referenceImage_, saturationImage_,
      reticleOverlay_, zoneOverlay_, miniZoneOverlay_;
  int imageCamera_ = 1;
  int guideCamera_ = 1;
  bool activated_ = false;
  bool destroyed_ = false;
  std::string programDirectory_;
  std::string settingsFile_;
};

}  // namespace orniva
