// Script commands through the real interpreter and the whole program.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "acquisition/tfrm_small.h"
#include "acquisition/tfrm_tool_affichage.h"
#include "automation/command_table.h"
#include "automation/script_coordinates.h"
#include "automation/tfrm_planificateur.h"
#include "processing/tfrm_detect_mvt.h"
#include "processing/tfrm_info.h"
#include "processing/tfrm_tool_images.h"
#include "processing/tfrm_tool_mesures.h"
#include "sky/shell_windows.h"
#include "telescope/tfrm_tool_suivi.h"
#include "tests/automation/script_program.h"

namespace orniva {
namespace {

// Right ascension is converted to arcseconds (hours·15): 12h30m45.5s gives 675682.5. Declination
// d/m/s gives arcseconds directly: 45d gives 162000. "#" takes the number as written. Blanks
// between parts are allowed. Only "-" is accepted as a sign, and it applies to the whole value
// even when the degrees are 0: -00d30m15s gives -1815. Every part and the trailing "s" are
// required, and "d" is refused for right ascension.
TEST(ScriptCoordinates, ParsedAsWrittenOrRefused) {
  struct Case {
    const char* text;
    bool ra;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"12h30m45.5s", true, 675682.5},
      {"#675682.5", true, 675682.5},
      {" 12 h 30 m 45.5 s ", true, 675682.5},
      {"0h0m0s", true, 0},
      {"45d00m00s", false, 162000},
      {"#162000", false, 162000},
      {"-05d20m10s", false, -(5 * 3600 + 20 * 60 + 10)},
      {"-00d30m15s", false, -1815},
      {"-0d0m0.5s", false, -0.5},
      {"+45d00m00s", false, std::nullopt},
      {"12h30m", true, std::nullopt},
      {"12h30m45", true, std::nullopt},
      {"12h30m4.5.5s", true, std::nullopt},
      {"12:30:45", true, std::nullopt},
      {"45d00m00s", true, std::nullopt},
      {"#", false, std::nullopt},
      {"#12a", false, std::nullopt},
      {"hms", true, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto v = c.ra ? ParseScriptRa(c.text) : ParseScriptDec(c.text);
    EXPECT_EQ(v, c.value) << c.text;
  }
  // The leading blank is trimmed from the message, and false selects the declination form
  // "XXdXXmXX.XXs".
  EXPECT_EQ(BadFormatMessage(" +45d00m00s", false),
            "+45d00m00s: Bad format, should be : XXdXXmXX.XXs");
}

// Each word of the table is registered with the interpreter, or waits for
// the window that will own it. A pending word that gets registered must
// leave this list.
TEST(ScriptCommandTable, EveryWordRegisteredOrPendingOnItsOwner) {
  // Owner -> the window that will register its words (empty: all are).
  const std::map<std::string, std::string> pendingOwners = {};
  ScriptProgram p;
  std::vector<std::string> registered, pending;
  for (const CommandWord& c : CommandTable()) {
    // A word must be registered exactly when its owner is not pending; with the map empty, every
    // word in the table must be registered.
    const bool isPending = pendingOwners.count(std::string(c.owner)) > 0;
    const bool has = p.Interpreter().HasCommand(c.word);
    EXPECT_NE(has, isPending) << c.word << " (" << c.owner << ")";
  }
  std::vector<std::string_view> words;
  for (const CommandWord& c : CommandTable()) words.push_back(c.word);
  // Once sorted, equal words would sit side by side, so adjacent_find finding nothing means no
  // word appears twice.
  std::sort(words.begin(), words.end());
  EXPECT_EQ(std::adjacent_find(words.begin(), words.end()), words.end());
}

// Lines through the interpreter and the program: the error the run ends
// with (empty when it ran to its end) and the message boxes it showed.
struct LineCase {
  // Names the generated test case.
  const char* name;
  const char* script;
  // The interpreter's LastError at the end of the run, "" when the script ran to its end.
  const char* error;
  // The message boxes expected during the run, the line's own error box left out.
  std::vector<std::string> boxes;
};
// Lets gtest print only the case name instead of the whole struct.
void PrintTo(const LineCase& c, std::ostream* os) {
  *os << c.name;
}
class ScriptLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(ScriptLines, EndAsTheyShould) {
  const LineCase& c = GetParam();
  ScriptProgram p;
  // Run reports whether the script could be run at all; the error of a line shows only in
  // LastError.
  ASSERT_TRUE(p.Run(c.script));
  EXPECT_EQ(p.Interpreter().LastError(), c.error);
  std::vector<std::string> boxes = p.Boxes();
  // The error box of a line is the error itself.
  if (!boxes.empty() && boxes.back() == c.error && boxes.back().starts_with("Line "))
    boxes.pop_back();
  EXPECT_EQ(boxes, c.boxes);
}

// Errors start "Line N : " plus the offending text as it was read: the blank in ", frame" is kept,
// while "Rapide" is reported as "rapide". "Camera 1 offline..." has no line prefix, so it stays
// among the boxes, and the message.show after it never runs. Several cases end with no error and a
// "suite" box, to show that a line that does nothing or shows a warning lets the script go on.
const LineCase kLineCases[] = {
    {"CameraThree", "camera(3,start)\n", "Line 1 : Cam = 3, (0 < Cam < 3)", {}},
    {"CameraNotANumber", "camera(x,start)\n", "Line 1 : 'x' is not a valid integer value", {}},
    {"CameraUnknownWord", "camera(1,go)\n", "Line 1 : go", {}},
    {"ModeOfCameraNotStarted",
     "camera.mode(1,frame)\nmessage.show(\"jamais\")\n",
     "Camera 1 offline...",
     {"Camera 1 offline..."}},
    {"ModeWordWithBlank", "camera(1,start)\ncamera.mode(1, frame)\n", "Line 2 :  frame", {}},
    {"FrameRateOfTheList", "camera.framerate(2,custom)\ncamera.framerate(1,15)\n", "", {}},
    {"FrameRateNotInTheList", "camera.framerate(1,7)\n", "Line 1 : 7", {}},
    {"OriginWithPlusSign",
     "goto.origin(12h30m45.5s,+45d00m00s)\n",
     "Line 1 : +45d00m00s: Bad format, should be : XXdXXmXX.XXs",
     {}},
    {"OriginWithoutSeconds",
     "goto.origin(12h30m,10d0m0s)\n",
     "Line 1 : 12h30m: Bad format, should be : XXhXXmXX.XXs",
     {}},
    {"GotoModeUnknown", "goto.mode(fast)\n", "Line 1 : fast: unknown mode", {}},
    {"GotoWithoutInterface",
     "goto.mode(absolute)\ngoto.destination(20h41m25.9s,45d16m49s)\ngoto.execute\n",
     "Line 3 : GOTO : aucune interface de telescope n'est choisie",
     {}},
    {"RelativeGotoWithoutOffset",
     "goto.origin(#1000,#2000)\ngoto.destination(#1000,#2000)\ngoto.execute\n",
     "Line 3 : GOTO : aucune interface de telescope n'est choisie",
     {}},
    {"MoveWithoutInterface",
     "goto.move(wait,e,600)\n",
     "Line 1 : goto.move : aucune interface de telescope n'est choisie",
     {}},
    {"MoveUnknownDirection", "goto.move(wait,x,600)\n", "Line 1 : x", {}},
    {"WaitOnUndeclaredName", "wait(abc)\n", "Line 1 : abc : not declared", {}},
    {"BeepIsCaseSensitive", "beep(Beep)\n", "Line 1 : Unknown parameter : Beep", {}},
    {"SaveWithoutImageName", "image.save\nmessage.show(\"suite\")\n", "", {"suite"}},
    {"ImageNameEmpty", "image.name()\n", "Line 1 : ", {}},
    {"IntegrationWaitWithoutCamera",
     "integration(on)\nintegration(startwait)\n",
     "Line 2 : Integration non demarree : la camera 1 n'est pas demarree",
     {}},
    {"TrackWordsUnknownDoNothing",
     "track(maybe)\ntrack.mode(spiral)\ntrack.inverse(yes)\nmessage.show(\"suite\")\n",
     "",
     {"suite"}},
    {"DisplaySizeLocked",
     "integration(on)\nintegration.type(dark)\ndisplay.zone.size(100)\nmessage.show(\"suite\")\n",
     "",
     {"Cannot change display size...", "suite"}},
    {"WindowUnknownVerb", "window.track(open)\n", "Line 1 : open", {}},
    {"WindowUnknownPage", "window.images(show,stars)\n", "Line 1 : stars", {}},
    {"MeasureUnknownPage", "window.measure(show,depth)\n", "Line 1 : show,depth", {}},
    {"HardSpeedGoesOn", "telescope.hardspeed\nmessage.show(\"suite\")\n", "", {"suite"}},
    {"SoftSpeedUnknown", "telescope.softspeed(Rapide)\n", "Line 1 : rapide", {}},
    {"PlayerUnknownDirection", "player.play(start,sideways)\n", "Line 1 : start,sideways", {}},
};
// Each case is named after its name field.
INSTANTIATE_TEST_SUITE_P(Cases, ScriptLines, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A command's effect on the program's controls.
TEST(ScriptCommands, ActOnTheControlsTheyName) {
  ScriptProgram p;
  auto& suivi = p.program.Get<TFRM_Tool_Suivi>();
  auto& display = p.program.Get<TFRM_Tool_Affichage>();
  auto& tools = p.program.Get<TFRM_Tool_Images>();
  auto& alv = p.program.Main();
  // Every command of this script acts on the program's own controls, which are checked one by one
  // below.
  ASSERT_TRUE(
      p.Run("track.mode(correlation)\ntrack.mode.precision(25)\ntrack.inverse(on)\n"
            "track.zone.size(60)\nzone.link(on)\nreticle(on)\nreticle.show.circle(1,off)\n"
            "integration.type(loop)\nintegration.count(\"dix\")\nintegration.fulltimeview(on)\n"
            "camera.refreshtime(2,500)\nimage.tabsource(source2)\n"));
  EXPECT_EQ(p.Interpreter().LastError(), "");
  EXPECT_TRUE(suivi.RDB_Correlation.Checked());
  // Not every argument lands as written: precision 25 reads back 10 and count "dix" reads back 1,
  // yet the run ends with no error.
  EXPECT_EQ(suivi.SPED_Correl_Precision.Value(), 10);
  EXPECT_TRUE(suivi.CKB_Inversion_Video.Checked());
  EXPECT_EQ(suivi.SCB_Taille_ZDetect.Position(), 60);
  EXPECT_TRUE(display.CKB_Zones_Liees.Checked());
  EXPECT_TRUE(display.CKB_Reticule.Checked());
  EXPECT_FALSE(display.CKB_Cercles.Checked());
  EXPECT_TRUE(tools.RDB_Boucle.Checked());
  EXPECT_EQ(tools.SPED_Nb_Bitmap.Value(), 1);
  EXPECT_TRUE(tools.CKB_Visu_Permanente.Checked());
  // Scroll(2) is camera 2's refresh bar, set by camera.refreshtime(2,500).
  EXPECT_EQ(display.Rafraichissement.Scroll(2).Position(), 500);
  EXPECT_EQ(alv.PGC_Main.ActivePage(), &alv.TBS_Source2);
}

// shellexec runs a program file with its parameters as arguments, in the
// folder given, without a shell: ";", "$" and quotes reach it as text.
TEST(ScriptCommands, ShellexecRunsAProgramWithoutAShell) {
  namespace fs = std::filesystem;
  // The process id in the folder name keeps runs of the test at the same time apart.
  const fs::path dir = fs::temp_directory_path() / ("orniva_shellexec_" + std::to_string(getpid()));
  fs::create_directories(dir / "work");
  const fs::path program = dir / "record.sh";
  // The script writes its working folder, then each argument in brackets, so the output shows
  // exactly how the parameters were split.
  std::ofstream(program) << "#!/bin/sh\npwd > args.txt\nfor a in \"$@\"; do echo \"[$a]\" >> "
                            "args.txt; done\n";
  // owner_all includes the execute bit, which running the file needs.
  fs::permissions(program, fs::perms::owner_all);
  ScriptProgram p;
  // Split on blanks only, "a;b $HOME 'c d'" gives [a;b], [$HOME], ['c] and [d']: no separator is
  // honoured, no variable is expanded and quotes do not group words.
  ASSERT_TRUE(p.Run("shellexec(\"" + program.string() + "\",\"a;b $HOME 'c d'\",\"" +
                    (dir / "work").string() + "\")\n"));
  EXPECT_EQ(p.Interpreter().LastError(), "");
  const fs::path out = dir / "work" / "args.txt";
  // The output is polled for up to 200 × 10 ms, because the program can still be running when Run
  // returns; the extra 50 ms lets it finish writing.
  for (int i = 0; i < 200 && !fs::exists(out); ++i) usleep(10000);
  usleep(50000);
  std::ifstream in(out);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, (dir / "work").string() + "\n[a;b]\n[$HOME]\n['c]\n[d']\n");
  ASSERT_TRUE(
      p.Run("shellexec(\"" + program.string() + "\",\"\",\"" + (dir / "none").string() + "\")\n"));
  EXPECT_NE(p.Interpreter().LastError().find("none"), std::string::npos);
  fs::remove_all(dir);
}

// window.X(show, ...) shows the window (on its page), window.X(hide, ...)
// closes it.
struct WindowCase {
  const char* name;
  const char* command;
  // A page word comes after "show"/"hide" as ",page".
  const char* page;  // the second word, or empty
  // Finds the window the command should show.
  std::function<Window&(Program&)> window;
  // Checks the page that must be active; empty for windows without pages.
  std::function<bool(Program&)> onPage;
};
void PrintTo(const WindowCase& c, std::ostream* os) {
  *os << c.name;
}
// Each WindowCase gets its own ScriptProgram, so no window state carries over between cases.
class WindowCommands : public ::testing::TestWithParam<WindowCase> {};

TEST_P(WindowCommands, ShowAndHide) {
  const WindowCase& c = GetParam();
  ScriptProgram p;
  Window& w = c.window(p.program);
  // A page is written with a leading comma, e.g. "window.display(show,cameras)"; with no page,
  // only "(show)" is written.
  const std::string page = *c.page ? std::string(",") + c.page : "";
  ASSERT_TRUE(p.Run(std::string(c.command) + "(show" + page + ")\n"));
  EXPECT_EQ(p.Interpreter().LastError(), "");
  EXPECT_TRUE(w.Visible());
  // Checked only when the case has a page.
  if (c.onPage) EXPECT_TRUE(c.onPage(p.program));
  ASSERT_TRUE(p.Run(std::string(c.command) + "(hide" + page + ")\n"));
  EXPECT_FALSE(w.Visible());
}

// Wraps Program::Get<W>, so a case can name its window by type before any program exists.
template <typename W>
std::function<Window&(Program&)> Of() {
  return [](Program& p) -> Window& { return p.Get<W>(); };
}
// Takes a pointer to one TabSheet member and checks that the display tool's page control shows
// that very page.
std::function<bool(Program&)> DisplayPage(TabSheet TFRM_Tool_Affichage::*page) {
  return [page](Program& p) {
    auto& d = p.Get<TFRM_Tool_Affichage>();
    return d.PGC_Affichage.ActivePage() == &(d.*page);
  };
}
std::function<bool(Program&)> ImagesPage(TabSheet TFRM_Tool_Images::*page) {
  return [page](Program& p) {
    auto& t = p.Get<TFRM_Tool_Images>();
    return t.PGC_Images.ActivePage() == &(t.*page);
  };
}
std::function<bool(Program&)> MeasurePage(TabSheet TFRM_Tool_Mesures::*page) {
  return [page](Program& p) {
    auto& m = p.Get<TFRM_Tool_Mesures>();
    return m.PGC_Mesures.ActivePage() == &(m.*page);
  };
}

// The window opened is not always the one the command's name suggests: "window.focus" opens the
// display tool on its focus page, and "window.images(show,information)" opens the information
// window instead of the images tool.
const WindowCase kWindowCases[] = {
    {"DisplayCameras", "window.display", "cameras", Of<TFRM_Tool_Affichage>(),
     DisplayPage(&TFRM_Tool_Affichage::TBS_Cameras)},
    {"DisplayReticle", "window.display", "reticle", Of<TFRM_Tool_Affichage>(),
     DisplayPage(&TFRM_Tool_Affichage::TBS_Reticule)},
    {"DisplaySpeed", "window.display", "speed", Of<TFRM_Tool_Affichage>(),
     DisplayPage(&TFRM_Tool_Affichage::TBS_Rafraichissement)},
    {"DisplayZones", "window.display", "zones", Of<TFRM_Tool_Affichage>(),
     DisplayPage(&TFRM_Tool_Affichage::TBS_Zones)},
    {"Focus", "window.focus", "", Of<TFRM_Tool_Affichage>(),
     DisplayPage(&TFRM_Tool_Affichage::TBS_Mise_au_point)},
    {"MiniSource", "window.minisource", "", Of<TFRM_Small>(), {}},
    {"ImagesAutoselect", "window.images", "autoselect", Of<TFRM_Tool_Images>(),
     ImagesPage(&TFRM_Tool_Images::TBS_Select_Images)},
    {"ImagesDarks", "window.images", "darks", Of<TFRM_Tool_Images>(),
     ImagesPage(&TFRM_Tool_Images::TBS_Dark)},
    {"ImagesFlats", "window.images", "flats", Of<TFRM_Tool_Images>(),
     ImagesPage(&TFRM_Tool_Images::TBS_Flat)},
    {"ImagesInformation", "window.images", "information", Of<TFRM_Info>(), {}},
    {"ImagesIntegration", "window.images", "integration", Of<TFRM_Tool_Images>(),
     ImagesPage(&TFRM_Tool_Images::TBS_Integration)},
    {"ImagesLevels", "window.images", "levels", Of<TFRM_Tool_Images>(),
     ImagesPage(&TFRM_Tool_Images::TBS_Seuils)},
    {"ImagesSequencer", "window.images", "sequencer", Of<TFRM_Tool_Images>(),
     ImagesPage(&TFRM_Tool_Images::TBS_Enregistrement)},
    {"MeasureSampling", "window.measure", "sampling", Of<TFRM_Tool_Mesures>(),
     MeasurePage(&TFRM_Tool_Mesures::TBS_Echantillonnage)},
    {"MeasureDistances", "window.measure", "distances", Of<TFRM_Tool_Mesures>(),
     MeasurePage(&TFRM_Tool_Mesures::TBS_Distances)},
    {"MeasureDeclination", "window.measure", "declination", Of<TFRM_Tool_Mesures>(),
     MeasurePage(&TFRM_Tool_Mesures::TBS_Declinaison)},
    {"Mosaics", "window.mosaics", "", Of<TFRM_Planificateur>(), {}},
    {"MotionDetection", "window.mvtdetect", "", Of<TFRM_Detect_Mvt>(), {}},
    {"Scripts", "window.scripts", "", Of<TFRM_Script>(), {}},
    {"Sky", "window.sky", "", Of<TFRM_Sky>(), {}},
    {"Track", "window.track", "", Of<TFRM_Tool_Suivi>(), {}},
};
INSTANTIATE_TEST_SUITE_P(Cases, WindowCommands, ::testing::ValuesIn(kWindowCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orniva
