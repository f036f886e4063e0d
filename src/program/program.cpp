/*
 * Builds and wires the whole program. The constructor shows the splash, creates every window from
 * a fixed table, then Connect links the windows to one another and to the capture, file,
 * telescope, script, profile and language layers before the main window's FormCreate runs. Windows
 * are found by their type through Get, while objects made here (cameras, mount, guider,
 * operations) are dereferenced by later wiring steps, so the order of those steps matters. Closing
 * goes through the main window: Shutdown asks it to close, its OnClose runs ShutdownSteps once,
 * and that quits the event loop; the destructor then frees everything in reverse dependency order.
 */
#include "program/program.h"

#include <filesystem>

#include "acquisition/test_pattern.h"
#include "acquisition/tfrm_fullscreen.h"
#include "acquisition/tfrm_play_control.h"
#include "acquisition/tfrm_ressources.h"
#include "acquisition/tfrm_small.h"
#include "acquisition/tfrm_tool_affichage.h"
#include "automation/script_commands.h"
#include "automation/tfrm_dde_server.h"
#include "automation/tfrm_network.h"
#include "automation/tfrm_planificateur.h"
#include "platform/control_socket.h"
#include "platform/desktop_open.h"
#include "platform/indi_telescope.h"
#include "platform/v4l2_source.h"
#include "processing/tfrm_detect_mvt.h"
#include "processing/tfrm_fwhm.h"
#include "processing/tfrm_img_ref.h"
#include "processing/tfrm_prg_action.h"
#include "processing/tfrm_prg_action_ls.h"
#include "processing/tfrm_tool_mesures.h"
#include "program/camera_wiring.h"
#include "program/compositor_wiring.h"
#include "program/display_wiring.h"
#include "program/guiding_wiring.h"
#include "program/hand_pad_wiring.h"
#include "program/help_wiring.h"
#include "program/long_exposure_wiring.h"
#include "program/measure_wiring.h"
#include "program/menu_wiring.h"
#include "program/message_texts.h"
#include "program/motion_wiring.h"
#include "program/network_wiring.h"
#include "program/pipeline_wiring.h"
#include "program/planner_wiring.h"
#include "program/player_wiring.h"
#include "program/profile_wiring.h"
#include "program/runner_wiring.h"
#include "program/script_command_wiring.h"
#include "program/script_wiring.h"
#include "program/selection_wiring.h"
#include "program/sequencer_wiring.h"
#include "program/simulator_wiring.h"
#include "program/sky_wiring.h"
#include "program/status_wiring.h"
#include "program/tracking_wiring.h"
#include "sim/sim_frame_source.h"
#include "sky/shell_windows.h"
#include "telescope/tfrm_err_period.h"
#include "telescope/tfrm_longuepose.h"
#include "telescope/tfrm_mise_en_station.h"
#include "telescope/tfrm_object_action.h"
#include "telescope/tfrm_raquette.h"
#include "telescope/tfrm_tool_suivi.h"

namespace orniva {
namespace {

// One factory per window class, so the table below can hold plain function pointers.
template <typename W>
std::unique_ptr<Window> Make(Application& app) {
  return std::make_unique<W>(app);
}

using WindowFactory = std::unique_ptr<Window> (*)(Application&);

// Every window of the program, created hidden at start-up in this order.
constexpr WindowFactory kWindows[] = {
    Make<TFRM_Alv>,          Make<TFRM_Small>,          Make<TFRM_Pref>,
    Make<TFRM_ObjectAction>, Make<TFRM_Raquette>,       Make<TFRM_MiseEnStation>,
    Make<TFRM_Tool_Mesures>, Make<TFRM_FullScreen>,     Make<TFRM_Tool_Suivi>,
    Make<TFRM_Tool_Images>,  Make<TFRM_Tool_Affichage>, Make<TFRM_ErrPeriod>,
    Make<TFRM_Ressources>,   Make<TFRM_FWHM>,           Make<TFRM_PlayControl>,
    Make<TFRM_Prg_Action>,   Make<TFRM_PRG_Action_LS>,  Make<TFRM_ImgRef>,
    Make<TFRM_Info>,         Make<TFRM_Prg_Suivi>,      Make<TFRM_Longuepose>,
    Make<TFRM_Sky>,          Make<TFRM_DDEServer>,      Make<TFRM_Network>,
    Make<TFRM_Recherche>,    Make<TFRM_Planificateur>,  Make<TFRM_ComTrafic>,
    Make<TFRM_Detect_Mvt>,   Make<TFRM_Script>,         Make<TFRM_ScrCmd>,
    Make<TFRM_Message>,      Make<TFRM_Input>,          Make<TFRM_Progress>,
    Make<TFRM_BTNPref>,
};

}  // namespace

// The splash comes before the windows, and FormCreate comes after Connect so the hooks it may use
// are already set.
Program::Program(EventLoop& loop, Dialogs& dialogs, std::function<void(const std::string&)> onStep)
    : OnStep(std::move(onStep)), app_(loop, dialogs), desktopOpen_(OpenWithDesktop) {
  // The logo of the start folder, or the one shipped beside the program.
  Step("splash");
  splash_ = std::make_unique<TFRM_Splash>(app_);
  // The error_code overloads never throw: if the link cannot be read, exe is empty and the second
  // logo path falls back to the bare file name.
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  splash_->ShowLogo({(std::filesystem::current_path(error) / kLogoFile).string(),
                     (exe.parent_path() / kLogoFile).string()});
  CreateWindows();
  Connect();
  main_->FormCreate();
  Step("register DDE service");
}

// Shutdown returns at once when the shut-down already ran; the objects that point into the windows
// and the mount are released before them.
Program::~Program() {
  Shutdown();
  operations_.reset();  // before the windows and the mount they work on
  guider_.reset();
  mount_.reset();
  main_->FormDestroy();
  functions_.reset();  // it drives controls of the windows
  // The commands' controls live on the main window: they go first.
  files_.reset();
  cameras_.reset();
  while (!windows_.empty()) windows_.pop_back();
  Step("windows freed");
}

// Get throws logic_error for a class missing from the table, so the table must list every window
// class asked for.
void Program::CreateWindows() {
  for (WindowFactory make : kWindows) {
    windows_.push_back(make(app_));
    Step("create " + windows_.back()->Name());
  }
  main_ = &Get<TFRM_Alv>();
  message_ = &Get<TFRM_Message>();
}

// ConnectCapture must come first because the later calls dereference cameras_ and files_;
// ConnectTelescope must precede ConnectDisplay and the lines after it that use mount_ and guider_.
void Program::Connect() {
  TFRM_Alv& alv = *main_;
  TFRM_Pref& pref = Get<TFRM_Pref>();
  TFRM_Tool_Affichage& display = Get<TFRM_Tool_Affichage>();
  TFRM_Tool_Images& tools = Get<TFRM_Tool_Images>();
  TFRM_Tool_Suivi& suivi = Get<TFRM_Tool_Suivi>();
  TFRM_Tool_Mesures& mesures = Get<TFRM_Tool_Mesures>();
  TFRM_Longuepose& longExposure = Get<TFRM_Longuepose>();
  TFRM_Info& info = Get<TFRM_Info>();
  TFRM_Ressources& resources = Get<TFRM_Ressources>();
  ConnectCapture();
  ConnectPipelineControls(
      {alv, info, longExposure, pref, Get<TFRM_Small>(), display, tools, Get<TFRM_Detect_Mvt>()});
  ConnectTracking({alv, suivi, display, pref, longExposure, *cameras_});
  ConnectCameras({alv, *cameras_, pref, display, tools, suivi, mesures, longExposure});
  ConnectMeasures(mesures, pref);
  ConnectMenus({alv, tools, info, display, mesures, suivi, Script(), pref, resources,
                Get<TFRM_Detect_Mvt>(), Get<TFRM_Sky>(), Get<TFRM_Planificateur>(),
                Get<TFRM_Raquette>(), Get<TFRM_MiseEnStation>(), Get<TFRM_ErrPeriod>()});
  alv.Lifecycle.Trace = [this](std::string_view step) { Step(std::string(step)); };
  alv.ShowMessageLine = [this](bool clear, const std::string& text) {
    message_->ShowMessageLine(clear, text);
  };
  auto& refresh = display.Rafraichissement;
  // Camera 1 sets the first timer; any other number sets the second.
  refresh.OnInterval = [&alv](int camera, int ms) {
    (camera == 1 ? alv.Timer_Cam1 : alv.Timer_Cam2).SetInterval(ms);
  };
  // For example, rate "12.5" with 3 dropped frames shows "12.5 (3 perdues)"; without cameras_
  // nothing counts as dropped.
  alv.Hooks.ShowFrameRate = [this, &refresh](int camera, const std::string& rate, bool) {
    // A stream that drops frames says how many beside its rate.
    const int64_t dropped = cameras_ ? cameras_->Dropped(camera) : 0;
    refresh.ShowFrameRate(camera,
                          dropped > 0 ? rate + " (" + std::to_string(dropped) + " perdues)" : rate);
  };
  alv.Hooks.RefreshMemoryStatus = [&resources] { resources.RefreshMemoryStatus(); };
  auto& script = Script();
  script.SetProgressWindow(&Progress());
  script.SetSoundPlayer(recordingSound_);
  RegisterControlCommands(script, *message_);
  functions_ = ConnectScriptRunner(
      {alv, script, Get<TFRM_ScrCmd>(), Get<TFRM_Input>(), Get<TFRM_BTNPref>(), *message_, pref});
  ConnectSystemVariables(script.Interpreter().SystemValues(), alv, pref);
  Get<TFRM_DDEServer>().SetInterpreter(script.Interpreter());
  ConnectNetworkWindow(Get<TFRM_Network>(), pref, alv, *message_, Get<TFRM_DDEServer>(),
                       app_.Loop());
  ConnectTelescope();
  display_ = ConnectDisplay({alv, display, Get<TFRM_Small>(), Get<TFRM_FullScreen>(), mesures,
                             suivi, pref, *mount_, *guider_});
  ConnectCompositor(
      {alv, tools, info, resources, display, suivi, Get<TFRM_PlayControl>(), *cameras_});
  ConnectCorrectionFiles(alv, *files_, tools);
  ConnectPlayer({alv, *files_, *cameras_, Get<TFRM_PlayControl>(), Script().Interpreter()});
  TFRM_ObjectAction& objectAction = Get<TFRM_ObjectAction>();
  // Needs mount_, which ConnectTelescope made above.
  objectAction.Connect(*mount_, pref);
  // The command assistant's "Charger" takes what "Memoriser Coords." kept.
  Get<TFRM_ScrCmd>().MemorisedCoordinates =
      [&objectAction]() -> std::optional<std::pair<double, double>> {
    const double ra = objectAction.MemorisedRa(), dec = objectAction.MemorisedDec();
    // Either coordinate left unset gives no value, so "Charger" has nothing to take.
    if (!IsSetCoordinate(ra) || !IsSetCoordinate(dec)) return std::nullopt;
    return std::pair{ra, dec};
  };
  mount_->Hooks.GotoEnded = [&objectAction] { objectAction.MountGotoEnded(); };
  ConnectPlanner(
      {Get<TFRM_Planificateur>(), objectAction, pref, script, mesures, display, Get<TFRM_Sky>()});
  ConnectSkyChart({alv, Get<TFRM_Sky>(), Get<TFRM_Recherche>(), pref, objectAction, *message_,
                   mesures, display, *mount_, Get<TFRM_Planificateur>()});
  ConnectHandPad({Get<TFRM_Raquette>(), alv, *mount_, pref, objectAction, suivi,
                  Get<TFRM_Prg_Suivi>(), display, *message_,
                  [this]() -> SoundPlayer& { return *sound_; }});
  RegisterScriptCommands({script, alv, *cameras_, *files_, display, tools, suivi, mesures, info,
                          Get<TFRM_Small>(), Get<TFRM_PlayControl>(), objectAction, pref, *mount_,
                          Get<TFRM_Detect_Mvt>(), Get<TFRM_Sky>(), Get<TFRM_Planificateur>(),
                          [this](const std::string& f, const std::string& a, const std::string& d) {
                            return desktopOpen_(f, a, d);
                          }});
  ConnectHelp(alv, [this](const std::string& f, const std::string& a, const std::string& d) {
    return desktopOpen_(f, a, d);
  });
  ConnectStatusBar(alv, *cameras_, display, tools, *mount_);
  ConnectSequencer({alv, *cameras_, tools, display, suivi, pref, *message_, script,
                    [this]() -> SoundPlayer& { return *sound_; }});
  ConnectSelectionAndFocus({alv, tools, display, Get<TFRM_FWHM>(), suivi, pref,
                            [this]() -> SoundPlayer& { return *sound_; },
                            [this](const std::string& key) { return language_.Text(key, key); }});
  // The autofocus counts the focus aid's averaged FWHM values.
  Get<TFRM_FWHM>().Aid().Hooks.FwhmForFocuser = [&pad = Get<TFRM_Raquette>()](double fwhm) {
    pad.AutofocusFwhm(fwhm);
  };
  ConnectMotionDetection({alv, Get<TFRM_Detect_Mvt>(), Get<TFRM_ImgRef>(), Get<TFRM_Prg_Action>(),
                          Get<TFRM_PRG_Action_LS>(), tools, suivi, longExposure, pref, *cameras_,
                          *message_, script, [this]() -> SoundPlayer& { return *sound_; }});
  // Read from the spin edit at each call, so a changed quality applies to the next save.
  files_->Hooks.JpegQuality = [&tools] { return tools.SPED_Qualite_Jpeg.Value(); };
  // A file source ends a running integration; a cancelled open dialog ends
  // the script that asked for it.
  files_->Hooks.StopIntegration = [&tools] {
    if (tools.IntegrationRunning()) tools.BTN_Arreter_AddClick();
  };
  files_->Hooks.OnOpenCancelled = [this] {
    ScriptInterpreter& script = Script().Interpreter();
    if (script.ScriptRunning()) script.StopScript();
  };
  // Profiles are kept only by runs that keep a settings file.
  ConnectProfiles(pref, mesures, *message_, [this] {
    // With settings loading off the path is empty, so every profile operation does nothing.
    return main_->Lifecycle.LoadSettings ? main_->SettingsFile() : std::string();
  });
  alv.Lifecycle.ApplyLanguage = [this] { ApplyLanguage(); };
  pref.Langue.CBX_Langue.OnChange = [this, &pref] {
    // Stored as a name, so ApplyLanguage finds the choice by name rather than by index.
    languageSetting_ = pref.Langue.CBX_Langue.Text();
    ApplyLanguage();
  };
  // Quitting goes through Shutdown, so a run already shut down ignores it.
  main_->MNU_Quitter.OnClick = [this] { Shutdown(); };
  // Closing the main window ends the program.
  main_->OnClose = [this] { ShutdownSteps(); };
}

// Builds the telescope objects in dependency order (serial ports, port I/O over their devices, the
// switch over the port I/O, the mount over the switch, the guider over the mount, the operations
// over both), which the destructor releases in reverse.
void Program::ConnectTelescope() {
  serial_ = std::make_unique<SerialPorts>(app_.Loop());
  portIo_ = std::make_unique<LinuxPortIo>(serial_->Devices());
  portIo_->OnProblem = [this](const std::string& text) { message_->ShowMessageLine(false, text); };
  portSwitch_ = std::make_unique<PortSwitch>(*portIo_);
  mount_ = std::make_unique<Mount>(Get<TFRM_Pref>(), Get<TFRM_Prg_Suivi>(), Get<TFRM_ComTrafic>(),
                                   *serial_, *portSwitch_);
  guider_ = std::make_unique<Autoguider>(Get<TFRM_Tool_Suivi>(), Get<TFRM_Prg_Suivi>(),
                                         Get<TFRM_Pref>(), *mount_);
  operations_ = std::make_unique<GuidedOperations>(
      OperationButtons{main_->SPDB_Executer, main_->SPDB_Abort, main_->PNL_Action,
                       Get<TFRM_Prg_Suivi>().TMR_Appr},
      Get<TFRM_Tool_Suivi>(), Get<TFRM_Pref>(), *mount_, *guider_, Get<TFRM_MiseEnStation>(),
      Get<TFRM_ErrPeriod>());
  ConnectGuiding({*main_, Get<TFRM_Tool_Suivi>(), Get<TFRM_Tool_Affichage>(), Measures(),
                  Get<TFRM_Pref>(), *message_, *cameras_, *guider_, *operations_});
  MountHooks& mountHooks = mount_->Hooks;
  mountHooks.StatusLine = [this](const std::string& text) {
    message_->ShowMessageLine(false, text);
  };
  // Goes to the player installed at the time of the call.
  mountHooks.PlaySound = [this](const std::string& path) { sound_->PlayFile(path); };
  mountHooks.RunScript = [this](const std::string& name) {
    TFRM_Script& script = Script();
    if (!script.RunScriptFile(name))
      message_->ShowMessageLine(false, name + " : " + script.MSG_Script_not_found);
  };
  EventLoop& loop = app_.Loop();
  // The driver is made only when the mount asks for one, on the program's event loop.
  mountHooks.MakeDriver = [&loop] { return MakeIndiTelescope(loop); };
  // The interface choice: "Autoguidage", the telescope menu (kept while a
  // focuser is chosen) and "Self-Guidage"; as chosen at start-up too.
  mountHooks.InterfaceChosen =
      [&autoguiding = Get<TFRM_Tool_Suivi>().RDB_Autoguidage, &telescopeMenu = main_->MNU_Telescope,
       &noFocuser = Get<TFRM_Pref>().RDB_Focus_Aucun,
       &selfGuiding = Get<TFRM_Longuepose>().CKB_Selfguide_Active](bool chosen) {
        // For example, no interface chosen but a focuser set disables autoguiding and self-guiding
        // yet keeps the telescope menu enabled.
        autoguiding.SetEnabled(chosen);
        telescopeMenu.SetEnabled(chosen || !noFocuser.Checked());
        selfGuiding.SetEnabled(chosen);
      };
  // Called once here so the controls already match the interface chosen at start-up.
  mountHooks.InterfaceChosen(mount_->Chosen() != MountInterface::None);
  // Port access for the relay boxes and the long-exposure lines: the
  // devices of the chosen addresses are tried at the first activation; a
  // refusal is reported in the message window.
  main_->Lifecycle.OpenPortDriver = [this] {
    TFRM_Pref& pref = Get<TFRM_Pref>();
    // The serial device lines come from the preferences before the port I/O, which was built over
    // those devices, starts.
    serial_->Devices().SetLines(pref.MEMO_Ports_Serie.Lines());
    portIo_->Start({ParallelItemAddress(pref.CBX_AG_PortParallele.Text()),
                    ParallelItemAddress(pref.CBX_AG_Focus_PortParallele.Text()), 0x3F8, 0x2F8});
    mount_->StartPortLines();
  };
  main_->Lifecycle.ReleasePortDriver = [this] {
    // The mount is disconnected before the ports it writes through are released.
    mount_->DisconnectMount();
    portIo_->Release();
  };
  ConnectLongExposure({*main_, Get<TFRM_Longuepose>(), Get<TFRM_Pref>(), *cameras_,
                       Get<TFRM_Tool_Images>(), Get<TFRM_Tool_Suivi>(), *guider_, *mount_, Script(),
                       *message_});
}

void Program::ConnectCapture() {
  // Each camera gets its own combined source of the same three kinds; the simulated camera reaches
  // the simulator through a lambda, so the simulator is only made when that source asks.
  auto sources = [this] {
    std::vector<std::unique_ptr<FrameSource>> list;
    list.push_back(std::make_unique<V4l2FrameSource>());
    list.push_back(std::make_unique<TestPatternSource>(true));
    list.push_back(std::make_unique<SimFrameSource>(app_.Loop(), [this] { return &Simulator(); }));
    return std::make_unique<CombinedFrameSource>(std::move(list));
  };
  camera1_ = sources();
  camera2_ = sources();
  // files_ is built over cameras_, so the destructor frees files_ first.
  cameras_ = std::make_unique<CameraCommands>(*main_, *camera1_, *camera2_);
  files_ = std::make_unique<FileCommands>(*main_, *cameras_);
}

SimulatedObservatory& Program::Simulator(const std::string& catalogueDirectory,
                                         const std::optional<SimulatorSettings>& settings) {
  // Only the first call uses its arguments; later calls return the simulator as it was made,
  // whatever they pass.
  if (!simulator_) {
    const std::string& dir =
        catalogueDirectory.empty() ? main_->ProgramDirectory() : catalogueDirectory;
    simulator_ = std::make_unique<SimulatedObservatory>(app_.Loop(), dir,
                                                        settings.value_or(simulatorSettings_));
  }
  return *simulator_;
}

void Program::UseSimulatedPorts() {
  SimPort& port = Simulator().Port();
  TFRM_Pref& pref = Get<TFRM_Pref>();
  // The wiring lambda reads the preferences each time the port calls it, not once here.
  port.Wiring = [&pref] { return RelayWiringFromPreferences(pref); };
  portSwitch_->SetTarget(port);
}

void Program::ApplyLanguage() {
  ComboBox& list = Get<TFRM_Pref>().Langue.CBX_Langue;
  // An empty program directory lists the language files of the current directory.
  const std::string dir = main_->ProgramDirectory().empty() ? "." : main_->ProgramDirectory();
  list.SetItems(LanguageTexts::Available(dir));
  // The settings name the language, or (older files) give its place.
  int index = list.IndexOf(languageSetting_);
  // For example, a setting "2" that names no listed language is read as index 2; an index out of
  // range falls back to the first entry, or to none when the list is empty.
  if (index < 0) {
    if (const std::optional<int> n = ParseProfileInteger(languageSetting_)) index = *n;
  }
  if (index < 0 || index >= static_cast<int>(list.Items().size()))
    index = list.Items().empty() ? -1 : 0;
  list.SetItemIndex(index);
  IniFile file;
  std::string language;
  if (index >= 0) {
    language = list.Items()[index];
    file = IniFile(LanguageTexts::FilePath(dir, language));
    const std::string error = file.Load();
    // A load error is reported, but the texts are still applied with whatever the file holds.
    if (!error.empty()) message_->ShowMessageLine(false, error);
  }
  language_.Apply(app_, file, language);
  if (functions_) ApplyRunnerTexts(*functions_, Script(), language_);
  // The message texts: the language's, or the French ones they were built
  // with.
  const std::vector<MessageText> messages = MessageTexts(*this);
  // The defaults are kept only on the first call, before any language overwrote the texts, so
  // switching to a language without a key restores the French text rather than the previous
  // language's.
  if (messageDefaults_.empty())
    for (const MessageText& m : messages) messageDefaults_.push_back(*m.text);
  // Index i pairs each text with its default, so MessageTexts must return the same texts in the
  // same order at every call.
  for (size_t i = 0; i < messages.size(); ++i)
    *messages[i].text = language_.Text(messages[i].key, messageDefaults_[i]);
  // The direction words: the reticle's labels, a timed motion's direction,
  // the polar alignment's way to turn.
  DirectionWords words;
  // Each word keeps its current value when the language has no text for its key.
  for (auto [key, word] : {std::pair{"Nord", &words.north},
                           {"Sud", &words.south},
                           {"Est", &words.east},
                           {"Ouest", &words.west},
                           {"Lebas", &words.down},
                           {"Lehaut", &words.up}})
    *word = language_.Text(key, *word);
  Get<TFRM_Tool_Affichage>().Display().SetDirectionTexts(words);
  // Guarded because mount_ and operations_ do not exist until ConnectTelescope has run.
  if (mount_) mount_->Words = words;
  if (operations_) operations_->Words = words;
}

void Program::Step(const std::string& what) {
  if (OnStep) OnStep(what);
}

void Program::Activate() {
  // Only the first activation counts; where the windows were is read only when settings are
  // loaded.
  if (activated_) return;
  activated_ = true;
  main_->FormActivate();
  main_->Show();
  if (main_->Lifecycle.LoadSettings) ReadPlacements();
  Step("main window shown: " + main_->Caption());
}

TFRM_DDEServer& Program::DDEServer() {
  return Get<TFRM_DDEServer>();
}

bool Program::ServeRemoteControl(std::string& error, const std::string& socketPath) {
  TFRM_DDEServer& dde = DDEServer();
  // An empty socketPath uses ControlSocketPath(); each received line is run as a DDE macro, and
  // Register's result and error are returned.
  dde.SetServer(std::make_unique<UnixControlServer>(
      app_.Loop(), socketPath.empty() ? ControlSocketPath() : socketPath,
      [&dde](std::string_view line) { return dde.DDELinkExecuteMacro(line); }));
  return dde.Register(error);
}

bool Program::Shutdown() {
  // After the shut-down has run, this returns true without closing again; otherwise the main
  // window's Close decides.
  if (shutDown_) return true;
  return main_->Close();
}

void Program::ShutdownSteps() {
  if (shutDown_) return;
  // Set first, so a re-entrant close during FormClose returns at once; the event loop then quits
  // with code 0.
  shutDown_ = true;
  main_->FormClose();
  app_.Loop().Quit(0);
}

}  // namespace orniva
