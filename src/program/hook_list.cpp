/*
 * Lists the program's hooks by name, each with whether it currently holds a handler, by walking
 * the windows reached through the Program. HookCount derives a hook struct's member count from its
 * size. The static_asserts pin those counts, so adding a hook to a struct stops the build until
 * its number here is changed. ListHooks adds one HookState per hook through the ORNIVA_HOOK macro
 * and returns them in a fixed order. The TCP link's events are included only when the network
 * window holds a link at the time of the call.
 */
#include "program/hook_list.h"

#include <functional>

#include "acquisition/tfrm_play_control.h"
#include "acquisition/tfrm_tool_affichage.h"
#include "automation/tfrm_network.h"
#include "automation/tfrm_planificateur.h"
#include "automation/tfrm_scr_cmd.h"
#include "processing/tfrm_detect_mvt.h"
#include "processing/tfrm_fwhm.h"
#include "processing/tfrm_img_ref.h"
#include "processing/tfrm_info.h"
#include "processing/tfrm_prg_action_ls.h"
#include "processing/tfrm_tool_images.h"
#include "program/program.h"
#include "sky/tfrm_sky.h"
#include "telescope/tfrm_com_trafic.h"
#include "telescope/tfrm_longuepose.h"
#include "telescope/tfrm_object_action.h"
#include "telescope/tfrm_prg_suivi.h"
#include "telescope/tfrm_raquette.h"
#include "telescope/tfrm_tool_suivi.h"

namespace orniva {
namespace {

// A hook struct holds only hooks: its size tells how many there are, so a
// field added without its line below stops the build.
template <typename T>
constexpr int HookCount() {
  // Worked example: if one std::function took 32 bytes, a struct of ten hooks would take 320 bytes
  // and give 10. The division only counts correctly while the struct holds nothing but
  // std::function members.
  return static_cast<int>(sizeof(T) / sizeof(std::function<void()>));
}
// HookCount divides by the size of std::function<void()> for every struct. This assert checks, for
// one pair of signatures, that a hook taking arguments and returning a value is the same size and
// so counts as one.
static_assert(sizeof(std::function<void()>) == sizeof(std::function<int(int, double)>));
// Each number equals the count of lines listed for that struct in ListHooks below. For example,
// the 25 IN lines give the 25 here, and the 24 PH lines give the 24 on the next line.
static_assert(HookCount<PipelineInputs>() == 25);
static_assert(HookCount<PipelineHooks>() == 24);
static_assert(HookCount<LifecycleHooks>() == 25);
static_assert(HookCount<CameraHooks>() == 12);
static_assert(HookCount<FileHooks>() == 9);
static_assert(HookCount<PlayerHooks>() == 2);
static_assert(HookCount<TrackingLinks>() == 22);
static_assert(HookCount<ToolImagesHooks>() == 15);
static_assert(HookCount<MeasureHooks>() == 7);
static_assert(HookCount<MountHooks>() == 10);
static_assert(HookCount<ObjectActionHooks>() == 4);
static_assert(HookCount<PlannerHooks>() == 1);
// The TCP link's events are pinned here as well, although they are listed only when a link exists.
static_assert(HookCount<TcpLink::Events>() == 8);
static_assert(HookCount<SequencerHooks>() == 20);
static_assert(HookCount<SelectionHooks>() == 7);
static_assert(HookCount<FocusAidHooks>() == 5);
static_assert(HookCount<FocusPageLinks>() == 5);
static_assert(HookCount<LongExposureHooks>() == 12);
static_assert(HookCount<MotionHooks>() == 7);
static_assert(HookCount<LostStarHooks>() == 5);
static_assert(HookCount<FishEyeHooks>() == 2);
static_assert(HookCount<SkyHooks>() == 5);
static_assert(HookCount<HandPadHooks>() == 5);
// The guided-operation links are counted here and listed under the GO prefix below.
static_assert(HookCount<GuidedOperationLinks>() == 12);

}  // namespace

// The field name is written once and used both for the label and for the member access, so the two
// cannot drift apart. For example, ORNIVA_HOOK(out, "MountHooks", mo, PlaySound) adds
// "MountHooks.PlaySound". The flag comes from converting the std::function to bool, which is true
// when it holds a target.
#define ORNIVA_HOOK(list, prefix, object, field) \
  list.push_back({std::string(prefix) + "." #field, static_cast<bool>((object).field)})

// The order of the returned list follows the order of the calls below. Labels are unique only as
// prefix plus field, since the same field name, such as PlaySound, appears under several prefixes.
std::vector<HookState> ListHooks(Program& p) {
  std::vector<HookState> out;
  TFRM_Alv& alv = p.Main();
  const PipelineInputs& in = alv.Inputs;
// Each group defines a short macro bound to its prefix and struct, and undefines it right after
// the group, so the short name is free for the next group and does not leak out of the function.
#define IN(field) ORNIVA_HOOK(out, "PipelineInputs", in, field)
  IN(SaturationView);
  IN(SaturationThreshold);
  IN(InfoVisible);
  IN(LongExposureActive);
  IN(SelfGuiding);
  IN(ModifiedCamera);
  IN(DateTime);
  IN(RawMode);
  IN(RawPattern);
  IN(MiniSource);
  IN(MiniSourceCamera);
  IN(DetectionZoneSize);
  IN(DisplayZoneSize);
  IN(Reticle);
  IN(FocusContrast);
  IN(Selection);
  IN(IntegrationActive);
  IN(IntegrationRunning);
  IN(IntegrationLoop);
  IN(DarkPower);
  IN(FlatActive);
  IN(ForceLevels);
  IN(SaveEvery);
  IN(Motion);
  IN(Binning);
#undef IN
  // The pipeline's hooks and inputs both live on the main window, under Hooks and Inputs.
  const PipelineHooks& ph = alv.Hooks;
#define PH(field) ORNIVA_HOOK(out, "PipelineHooks", ph, field)
  PH(Trace);
  PH(DrawFrameTime);
  PH(DrawIntensityLabels);
  PH(DrawDetectionMarker);
  PH(TrackGuideFrame);
  PH(ComputeDisplayZone);
  PH(MeasureQuality);
  PH(QualityFeedback);
  PH(DetectMotion);
  PH(SelectionVerdict);
  PH(ClearCells);
  PH(ComposeResult);
  PH(FishEye);
  PH(FullScreenRefresh);
  PH(RefreshInfo);
  PH(AdvanceGuidedOperation);
  PH(StepPlayer);
  PH(LongExposureCountdown);
  PH(GrabFrame);
  PH(SaveFlashImage);
  PH(ShowFrameRate);
  PH(FitZones);
  PH(ShowSavedImageSize);
  PH(RefreshMemoryStatus);
#undef PH
  // The start-up and shutdown hooks are a third struct on the main window.
  const LifecycleHooks& lh = alv.Lifecycle;
#define LH(field) ORNIVA_HOOK(out, "LifecycleHooks", lh, field)
  LH(Trace);
  LH(InstallKeyHook);
  LH(ResetCompositor);
  LH(ResetSelectionRing);
  LH(CreateCustomFunctionList);
  LH(ResetGuidedOperation);
  LH(ResetSelectionQualities);
  LH(LoadSettings);
  LH(ApplyLanguage);
  LH(OpenPortDriver);
  LH(LoadScriptCollection);
  LH(SaveSystemColours);
  LH(CreatePlayerFileList);
  LH(SetChartClosing);
  LH(StopStream);
  LH(CloseAvi);
  LH(SaveSettings);
  LH(ReleasePortDriver);
  LH(CloseDebugLog);
  LH(DestroySkyChart);
  LH(FreeLoopRing);
  LH(FreeDecodingBuffers);
  LH(FreePlayerFileList);
  LH(RestoreNightColours);
  LH(FreeScriptCollection);
#undef LH
  // The camera and file hooks are reached through the Program's accessors rather than through Get.
  const CameraHooks& ch = p.Cameras().Hooks;
#define CH(field) ORNIVA_HOOK(out, "CameraHooks", ch, field)
  CH(RefreshMs);
  CH(Debug);
  CH(StopExposure);
  CH(ShowLongExposureWindow);
  CH(StopPlayer);
  CH(CloseAvi);
  CH(ApplyZoneLimits);
  CH(CentreZones);
  CH(ReferenceNotLoaded);
  CH(EnableLevelControls);
  CH(CameraStarted);
  CH(CameraStopped);
#undef CH
  const FileHooks& fh = p.Files().Hooks;
#define FH(field) ORNIVA_HOOK(out, "FileHooks", fh, field)
  FH(OnOpenCancelled);
  FH(OnFileOpened);
  FH(ShowDarkFlatName);
  FH(StopIntegration);
  FH(SetIntegrationMode);
  FH(ComposeDarkOrFlat);
  FH(JpegQuality);
  FH(ShowPlayerFile);
  FH(StartPlayer);
#undef FH
  // The player, tracking and tools windows are fetched by type through Get.
  const PlayerHooks& plh = p.Get<TFRM_PlayControl>().Hooks;
#define PLH(field) ORNIVA_HOOK(out, "PlayerHooks", plh, field)
  PLH(LoadFrame);
  PLH(PlaybackEnded);
#undef PLH
  const TrackingLinks& tl = p.Get<TFRM_Tool_Suivi>().Links;
#define TL(field) ORNIVA_HOOK(out, "TrackingLinks", tl, field)
  TL(ZoneCentre);
  TL(ZoneMoved);
  TL(GuideFrame);
  TL(ResultPage);
  TL(ReadOutsideSettings);
  TL(FocusThresholdChanged);
  TL(ReadFrameContext);
  TL(TrackingSwitched);
  TL(ZoneSizeChanged);
  TL(RerunPipeline);
  TL(StarLost);
  TL(ConfigureLostStar);
  TL(DebugLog);
  TL(GuideCorrection);
  TL(ExposureStep);
  TL(DrawBox);
  TL(RefreshZone);
  TL(FwhmMeasured);
  TL(FwhmSampleFull);
  TL(ModeChosen);
  TL(ShiftLockPoint);
  TL(OpenGuidingSettings);
#undef TL
  // The tools window is kept in a local because its Sequenceur, Selection, Merlans and Images
  // members are listed further down.
  TFRM_Tool_Images& tools = p.Get<TFRM_Tool_Images>();
  const ToolImagesHooks& th = tools.Hooks;
#define TH(field) ORNIVA_HOOK(out, "ToolImagesHooks", th, field)
  TH(ResultRendered);
  TH(ResultBlack);
  TH(ResultToZone);
  TH(ZonesChanged);
  TH(FullScreenRefresh);
  TH(ZoneSizeControl);
  TH(WholeFrameZone);
  TH(BinningMenus);
  TH(TrackingBox);
  TH(PlayAdd);
  TH(OperationsMenu);
  TH(MemoryStatus);
  TH(IntegrationEnded);
  TH(OpenCorrectionFile);
  TH(Times);
#undef TH
  // The measure and guided-operation hooks are reached through the Program's own accessors.
  const MeasureHooks& mh = p.Measures().Hooks;
#define MH(field) ORNIVA_HOOK(out, "MeasureHooks", mh, field)
  MH(ReadOptics);
  MH(ReadCamera);
  MH(FrameWidth);
  MH(OnEffectiveFocal);
  MH(OnRedrawReticle);
  MH(OnRedrawChart);
  MH(OnDefineDeclination);
#undef MH
  const GuidedOperationLinks& go = p.Operations().Links;
#define GO(field) ORNIVA_HOOK(out, "GuidedOperationLinks", go, field)
  GO(StartCamera);
  GO(ShowReticle);
  GO(FrameSize);
  GO(SetOrientation);
  GO(ShowMessage);
  GO(Scale);
  GO(FocalLength);
  GO(ImageFrameSize);
  GO(ShowStarDrift);
  GO(EnableOperationsMenu);
  GO(ShowError);
  GO(DrawOnImagePage);
#undef GO
  // The mount's hooks come from the Program's Telescope accessor.
  const MountHooks& mo = p.Telescope().Hooks;
#define MO(field) ORNIVA_HOOK(out, "MountHooks", mo, field)
  MO(StatusLine);
  MO(PlaySound);
  MO(RunScript);
  MO(GotoEnded);
  MO(MotionEnded);
  MO(PositionChanged);
  MO(PositionText);
  MO(HandPadRate);
  MO(InterfaceChosen);
  MO(MakeDriver);
#undef MO
  // Hooks that are single members of their window.
  ORNIVA_HOOK(out, "TFRM_Alv", alv, ShowMessageLine);
  // These hooks are single members, so each is added directly under its own label, without a group
  // macro.
  ORNIVA_HOOK(out, "TFRM_Info", p.Get<TFRM_Info>(), OnSaturationChanged);
  TFRM_Pref& pref = p.Get<TFRM_Pref>();
  ORNIVA_HOOK(out, "TFRM_Pref", pref, OnTestButton);
  ORNIVA_HOOK(out, "TFRM_Pref", pref, OnFocusButton);
  // Hooks on preference pages are labelled by the page rather than by TFRM_Pref.
  ORNIVA_HOOK(out, "PrefOpticsPage", pref.Optique, OpticsChanged);
  ORNIVA_HOOK(out, "PrefCameraPage", pref.Camera, CameraChanged);
  ORNIVA_HOOK(out, "PrefCameraPage", pref.Camera, ComputePixelSize);
  ORNIVA_HOOK(out, "TFRM_Prg_Suivi", p.Get<TFRM_Prg_Suivi>(), OnArrow);
  ORNIVA_HOOK(out, "TFRM_ComTrafic", p.Get<TFRM_ComTrafic>(), OnClosed);
  ORNIVA_HOOK(out, "TFRM_Message", p.Message(), OnContinue);
  ORNIVA_HOOK(out, "TFRM_Script", p.Script(), OnRunMenus);
  ORNIVA_HOOK(out, "TFRM_Script", p.Script(), OnStopSequencer);
  ORNIVA_HOOK(out, "TFRM_Script", p.Script(), OnScriptsChanged);
  ORNIVA_HOOK(out, "TFRM_ScrCmd", p.Get<TFRM_ScrCmd>(), MemorisedCoordinates);
  // The refresh controls and the compositor images are members of windows, so each is labelled by
  // its own name.
  ORNIVA_HOOK(out, "RefreshControls", p.Get<TFRM_Tool_Affichage>().Rafraichissement, OnInterval);
  ORNIVA_HOOK(out, "CompositorImages", tools.Images, Sync);
  // Only four object-action fields are listed one by one, which matches the assert of 4.
  const ObjectActionHooks& oa = p.Get<TFRM_ObjectAction>().Hooks;
  ORNIVA_HOOK(out, "ObjectActionHooks", oa, GotoFinished);
  ORNIVA_HOOK(out, "ObjectActionHooks", oa, CentreChart);
  ORNIVA_HOOK(out, "ObjectActionHooks", oa, ShowPlanner);
  ORNIVA_HOOK(out, "ObjectActionHooks", oa, AddScriptLines);
  // The planner struct has a single hook, so it is added without a group macro.
  ORNIVA_HOOK(out, "PlannerHooks", p.Get<TFRM_Planificateur>().Hooks, Layout);
  TFRM_Network& network = p.Get<TFRM_Network>();
  ORNIVA_HOOK(out, "TFRM_Network", network, ShowMessageLine);
  ORNIVA_HOOK(out, "TFRM_Network", network, ExecuteLine);
  // When Link() returns null, these eight entries are missing, so the list is eight shorter.
  if (TcpLink* link = network.Link()) {
    const TcpLink::Events& ev = link->events;
#define EV(field) ORNIVA_HOOK(out, "TcpLink::Events", ev, field)
    EV(ServerListen);
    EV(ServerClientConnect);
    EV(ServerClientDisconnect);
    EV(ServerClientError);
    EV(ServerClientLine);
    EV(ClientConnect);
    EV(ClientDisconnect);
    EV(ClientError);
#undef EV
  }
  // The sky chart window's hooks.
  const SkyHooks& sky = p.Get<TFRM_Sky>().Hooks;
#define SK(field) ORNIVA_HOOK(out, "SkyHooks", sky, field)
  SK(CatalogueDirectory);
  SK(ObjectPicked);
  SK(Marks);
  SK(ShowMessageLine);
  SK(OpenPreferences);
#undef SK
  // The sequencer's hooks belong to the tools window's Sequenceur member, not to a window of their
  // own.
  const SequencerHooks& sq = tools.Sequenceur.Hooks;
#define SQ(field) ORNIVA_HOOK(out, "SequencerHooks", sq, field)
  SQ(Picture);
  SQ(JpegQuality);
  SQ(RefreshMs);
  SQ(LastExposureMs);
  SQ(ImageInfo);
  SQ(Message);
  SQ(PlaySound);
  SQ(MinFreeMb);
  SQ(StopOnLowSpace);
  SQ(LowSpaceSound);
  SQ(MaxAviKb);
  SQ(BitmapDirectory);
  SQ(FreeBytes);
  SQ(PerFrameSaving);
  SQ(Ended);
  SQ(LocalTimeMs);
  SQ(FrameTimeUtcMs);
  SQ(UtcOffsetMinutes);
  SQ(FitsContent);
  SQ(TelescopeName);
#undef SQ
  const LongExposureHooks& le = p.Get<TFRM_Longuepose>().Hooks;
#define LE(field) ORNIVA_HOOK(out, "LongExposureHooks", le, field)
  LE(GrabImageFrame);
  LE(GrabGuideFrame);
  LE(ImageSlot);
  LE(ProcessImageFrame);
  LE(FrameKept);
  LE(ShiftLockPoint);
  LE(PrepareProcessing);
  LE(SeriesEnded);
  LE(Message);
  LE(SaveWorkingFile);
  LE(ImageMode);
  LE(ExposureEnded);
#undef LE
  // The selection hooks belong to the tools window's Selection member.
  const SelectionHooks& se = tools.Selection.Hooks;
#define SE(field) ORNIVA_HOOK(out, "SelectionHooks", se, field)
  SE(JpegQuality);
  SE(RingSize);
  SE(PrecisionFactor);
  SE(SensitivityFactor);
  SE(PlayClip);
  SE(FocusBoxEnabled);
  SE(ContrastSample);
#undef SE
  // The focus-aid hooks are reached through the FWHM window's Aid().
  const FocusAidHooks& fa = p.Get<TFRM_FWHM>().Aid().Hooks;
#define FA(field) ORNIVA_HOOK(out, "FocusAidHooks", fa, field)
  FA(PlayClip);
  FA(RingSize);
  FA(PrecisionFactor);
  FA(SensitivityFactor);
  FA(FwhmForFocuser);
#undef FA
  // The focus page's links hang off the display window's FocusLinks.
  const FocusPageLinks& fp = p.Get<TFRM_Tool_Affichage>().FocusLinks;
#define FP(field) ORNIVA_HOOK(out, "FocusPageLinks", fp, field)
  FP(Reset);
  FP(SetBestWorst);
  FP(FwhmStarted);
  FP(SelectionBoxEnabled);
  FP(ShowLargeWindow);
#undef FP
  // The motion-detection window's hooks.
  const MotionHooks& mvt = p.Get<TFRM_Detect_Mvt>().Hooks;
#define MV(field) ORNIVA_HOOK(out, "MotionHooks", mvt, field)
  MV(LiveFrame);
  MV(SequencerRunning);
  MV(StartSequencer);
  MV(StopSequencer);
  MV(LongExposure);
  MV(PlaySound);
  MV(Message);
#undef MV
  // The lost-star window's hooks.
  const LostStarHooks& ls = p.Get<TFRM_PRG_Action_LS>().Hooks;
#define LS(field) ORNIVA_HOOK(out, "LostStarHooks", ls, field)
  LS(SoundsDirectory);
  LS(ScriptsDirectory);
  LS(PlaySound);
  LS(StopTracking);
  LS(RunScript);
#undef LS
  // The two fish-eye hooks sit on the tools window's Merlans member and are added directly.
  ORNIVA_HOOK(out, "FishEyeHooks", tools.Merlans.Hooks, Rerun);
  ORNIVA_HOOK(out, "FishEyeHooks", tools.Merlans.Hooks, Message);
  ORNIVA_HOOK(out, "TFRM_ImgRef", p.Get<TFRM_ImgRef>(), DefineReference);
  // The hand pad's five hooks are those that ConnectHandPad fills.
  const HandPadHooks& hp = p.Get<TFRM_Raquette>().Hooks;
#define HP(field) ORNIVA_HOOK(out, "HandPadHooks", hp, field)
  HP(ShowMessageLine);
  HP(PlaySound);
  HP(StartDirectory);
  HP(SetFocusAid);
  HP(SearchObject);
#undef HP
  // The caller receives the entries in the order they were added.
  return out;
}

#undef ORNIVA_HOOK

}  // namespace orniva
