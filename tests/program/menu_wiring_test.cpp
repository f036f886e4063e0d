// The main window's menu items bring their tool window on screen, on the
// page they name.
#include <gtest/gtest.h>

#include <set>

#include "acquisition/bmp_file.h"
#include "acquisition/camera_commands.h"
#include "acquisition/tfrm_ressources.h"
#include "acquisition/tfrm_splash.h"
#include "acquisition/tfrm_tool_affichage.h"
#include "automation/tfrm_script.h"
#include "core/virtual_event_loop.h"
#include "processing/tfrm_info.h"
#include "processing/tfrm_tool_images.h"
#include "processing/tfrm_tool_mesures.h"
#include "program/help_wiring.h"
#include "program/program.h"
#include "start_directory.h"
#include "telescope/tfrm_pref.h"
#include "telescope/tfrm_raquette.h"
#include "telescope/tfrm_tool_suivi.h"

namespace orniva {
namespace {

struct MenuCase {
  const char* item;
  const char* window;
  const char* page;  // nullptr: the window has no pages
};

void PrintTo(const MenuCase& c, std::ostream* os) {
  *os << c.item;
}

class MainMenu : public ::testing::TestWithParam<MenuCase> {};

TEST_P(MainMenu, ShowsItsWindowOnItsPage) {
  VirtualEventLoop loop;
  HeadlessDialogs dialogs;
  Program program(loop, dialogs);
  program.Activate();
  // (The telescope menu waits for a mount interface.)
  program.Get<TFRM_Pref>().RDB_LX200.Click();
  const MenuCase& c = GetParam();
  MenuItem* item = program.Main().FindAs<MenuItem>(c.item);
  ASSERT_NE(item, nullptr);
  Window* window = program.App().FindWindow(c.window);
  ASSERT_NE(window, nullptr);
  ASSERT_FALSE(window->Visible());
  // Left far off a 1280-pixel screen, it comes back inside.
  Bounds b = window->GetBounds();
  b.left = 3000;
  window->SetBounds(b);
  item->Click();
  EXPECT_TRUE(window->Visible());
  EXPECT_LT(window->GetBounds().left, 3000);
  if (c.page) {
    const TabSheet* page = nullptr;
    for (Window* w : program.App().Windows()) {
      if (w == window) page = w->FindAs<TabSheet>(c.page);
    }
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsActive()) << c.page;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Items, MainMenu,
    ::testing::Values(
        MenuCase{"MNU_Images_Seuils", "TFRM_Tool_Images", "TBS_Seuils"},
        MenuCase{"MNU_Images_Integration", "TFRM_Tool_Images", "TBS_Integration"},
        MenuCase{"MNU_Images_Darks", "TFRM_Tool_Images", "TBS_Dark"},
        MenuCase{"MNU_Images_Flats", "TFRM_Tool_Images", "TBS_Flat"},
        MenuCase{"MNU_Images_Selection", "TFRM_Tool_Images", "TBS_Select_Images"},
        MenuCase{"MNU_Images_Enregistrement", "TFRM_Tool_Images", "TBS_Enregistrement"},
        MenuCase{"MNU_Images_Information", "TFRM_Info", nullptr},
        MenuCase{"MNU_Images_Oreilles", "TFRM_Tool_Images", "TBS_Merlan"},
        MenuCase{"MNU_Affichage_Reticule", "TFRM_Tool_Affichage", "TBS_Reticule"},
        MenuCase{"MNU_Affichage_Rafraichissement", "TFRM_Tool_Affichage", "TBS_Rafraichissement"},
        MenuCase{"MNU_Affichage_Zones", "TFRM_Tool_Affichage", "TBS_Zones"},
        MenuCase{"MNU_Affichage_Cameras", "TFRM_Tool_Affichage", "TBS_Cameras"},
        MenuCase{"MNU_MAP", "TFRM_Tool_Affichage", "TBS_Mise_au_point"},
        MenuCase{"MNU_Mesures_Echantillonage", "TFRM_Tool_Mesures", "TBS_Echantillonnage"},
        MenuCase{"MNU_Mesures_Distances", "TFRM_Tool_Mesures", "TBS_Distances"},
        MenuCase{"MNU_Mesures_Declinaison", "TFRM_Tool_Mesures", "TBS_Declinaison"},
        MenuCase{"MNU_Suivi_Autoguidage", "TFRM_Tool_Suivi", nullptr},
        MenuCase{"MNU_DetectMvt", "TFRM_Detect_Mvt", nullptr},
        MenuCase{"MNU_Sky", "TFRM_Sky", nullptr},
        MenuCase{"MNU_Planificateur", "TFRM_Planificateur", nullptr},
        MenuCase{"MNU_Scripts", "TFRM_Script", nullptr},
        MenuCase{"MNU_Options", "TFRM_Pref", nullptr},
        MenuCase{"MNU_Ressources", "TFRM_Ressources", nullptr},
        MenuCase{"MNU_Telescope", "TFRM_Raquette", nullptr},
        MenuCase{"MNU_MiseEnStation", "TFRM_MiseEnStation", nullptr},
        MenuCase{"MNU_ErrPeriod", "TFRM_ErrPeriod", nullptr}),
    [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.item); });

// What a click changed that a person would see: the windows on screen, the
// dialogs asked, the cameras' states, the menu checks and button states.
struct Seen {
  std::vector<std::string> windows;
  size_t dialogs = 0;
  std::vector<int> states;
  bool operator==(const Seen&) const = default;
};

Seen Look(Program& program, HeadlessDialogs& dialogs) {
  Seen seen;
  for (Window* w : program.App().Windows())
    if (w->Visible()) seen.windows.push_back(w->Name());
  seen.dialogs = dialogs.History().size();
  TFRM_Alv& alv = program.Main();
  for (int camera : {1, 2}) seen.states.push_back(alv.Online(camera));
  for (Control* c : alv.Controls()) {
    if (auto* m = dynamic_cast<MenuItem*>(c)) seen.states.push_back(m->Checked());
    if (auto* b = dynamic_cast<SpeedButton*>(c)) seen.states.push_back(b->Down());
  }
  return seen;
}

// Every menu item and tool-bar button of the main window does something a
// person sees (a window comes up, a dialog asks, a camera or a mode changes)
// before or after the cameras start; the ones whose window page or
// operation is not built yet are greyed, and listed.
TEST(MainWindowWalk, EveryItemAndButtonDoesSomethingOrIsGreyed) {
  VirtualEventLoop loop;
  HeadlessDialogs dialogs;
  Program program(loop, dialogs);
  program.Activate();
  TFRM_Alv& alv = program.Main();
  CameraCommands& cams = program.Cameras();
  bool camerasOn = false, imageMode = false;
  auto online = [&] {
    for (int camera : {1, 2}) {
      if (!camerasOn) continue;
      if (!alv.Online(camera)) {
        dialogs.QueueChoice(static_cast<int>(cams.Source(camera).ListDrivers().size()) - 2);
        cams.Controls(camera).MNU_Demarrer.Click();
      }
      if (imageMode) cams.Controls(camera).MNU_Image.Click();
    }
  };
  std::set<std::string> walked, acted, enabled;
  auto walk = [&](Control& c, const std::function<void()>& click) {
    if (c.Name() == "MNU_Quitter") return;  // closes the program: last
    walked.insert(c.Name());
    online();
    for (Window* w : program.App().Windows())
      if (w != &alv) w->Hide();
    if (!c.Enabled()) return;
    enabled.insert(c.Name());
    const Seen before = Look(program, dialogs);
    click();
    loop.RunFor(500);
    if (!(Look(program, dialogs) == before)) acted.insert(c.Name());
  };
  std::function<void(MenuItem&)> items = [&](MenuItem& item) {
    if (item.IsListMenu() || !item.Visible()) return;
    if (item.Items().empty()) return walk(item, [&item] { item.Click(); });
    for (MenuItem* child : item.Items()) items(*child);
  };
  auto everything = [&] {
    for (Control* c : alv.Children(nullptr))
      if (auto* item = dynamic_cast<MenuItem*>(c)) items(*item);
    const std::vector<Control*> controls = alv.Controls();
    for (Control* c : controls) {
      auto* button = dynamic_cast<SpeedButton*>(c);
      if (button && button->Visible())
        walk(*button, [button] { button->MouseUp(MouseButton::Left); });
    }
  };
  everything();
  // Then with both cameras streaming and a mount interface chosen, then
  // with the cameras in image mode.
  camerasOn = true;
  program.Get<TFRM_Pref>().RDB_LX200.Click();
  everything();
  imageMode = true;
  everything();

  std::vector<std::string> idle, greyed;
  for (const std::string& name : walked) {
    if (!enabled.count(name)) {
      greyed.push_back(name);
    } else if (!acted.count(name) && name.rfind("SPDB_F", 0) != 0) {
      idle.push_back(name);  // (a function button without a script does nothing)
    }
  }
  EXPECT_EQ(idle, std::vector<std::string>{});
  // Items waiting for a script, and camera 1's format while tracking runs
  // (the guided operations switch it on).
  EXPECT_EQ(greyed, (std::vector<std::string>{"SPDB_Arreter_Script", "SPDB_Cam_Format_1",
                                              "SPDB_Executer_Script", "SPDB_Pauser_Script"}));
  alv.MNU_Quitter.Click();
  EXPECT_FALSE(alv.Visible());
}

// The keypad's centre key (Num Lock off) released in any window shows the
// hand pad; other keys do not.
TEST_F(StartDirectoryFixture, KeypadCentreKeyAnywhereShowsTheHandPad) {
  auto program = Start(false);
  TFRM_Raquette& pad = program->Get<TFRM_Raquette>();
  TFRM_Pref& pref = program->Get<TFRM_Pref>();
  pref.ShowOnScreen();
  ASSERT_FALSE(pad.Visible());
  pref.KeyUp(13, 0);
  EXPECT_FALSE(pad.Visible());
  pref.KeyUp(12, 0);
  EXPECT_TRUE(pad.Visible());
  pad.Hide();
  program->Main().KeyUp(12, 0);
  EXPECT_TRUE(pad.Visible());
}

// The start-up window shows the logo of the start folder, centred and on
// top, for six seconds; without the file it shows nothing and says nothing.
TEST_F(StartDirectoryFixture, NoLogoFileShowsNoSplashAndNoMessage) {
  auto program = Start(false);
  EXPECT_FALSE(program->Splash().Visible());
  EXPECT_TRUE(dialogs.History().empty());
}

TEST_F(StartDirectoryFixture, SplashShowsTheLogoForSixSeconds) {
  Image logo(200, 100);
  logo.Fill(Rgb(10, 20, 200));
  const std::vector<uint8_t> bytes = EncodeBmp(logo);
  std::ofstream(dir / kLogoFile, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  auto program = Start(false);
  TFRM_Splash& splash = program->Splash();
  ASSERT_TRUE(splash.Visible());
  EXPECT_TRUE(splash.Borderless());
  EXPECT_TRUE(splash.StayOnTop());
  EXPECT_EQ(splash.Image1.Bitmap().Pixel(100, 50), Rgb(10, 20, 200));
  const Bounds b = splash.GetBounds();
  EXPECT_EQ(b.left, (program->App().ScreenWidth() - 200) / 2);
  EXPECT_EQ(b.top, (program->App().ScreenHeight() - 100) / 2);
  loop.RunFor(5900);
  EXPECT_TRUE(splash.Visible());
  loop.RunFor(200);
  EXPECT_FALSE(splash.Visible());
}

// "Aide" (F1) hands the page beside the program to the desktop, or says that
// it is not installed; "A propos..." names the catalogues' authors and
// licences.
TEST_F(StartDirectoryFixture, HelpPageAndAboutBox) {
  auto program = Start(false);
  std::vector<std::string> opened;
  program->SetDesktopOpener([&](const std::string& f, const std::string&, const std::string&) {
    opened.push_back(f);
    return std::string();
  });
  TFRM_Alv& alv = program->Main();
  EXPECT_EQ(alv.MNU_Aide.ShortCut(), "F1");
  EXPECT_EQ(alv.MNU_Quitter.ShortCut(), "Ctrl+Q");
  alv.MNU_Aide.Click();
  EXPECT_TRUE(opened.empty());
  ASSERT_FALSE(dialogs.History().empty());
  EXPECT_EQ(dialogs.History().back().text,
            "Aide non installee : " + (dir / kHelpPage).string() + " est introuvable.");
  std::filesystem::create_directories(dir / "Aide");
  std::ofstream(dir / kHelpPage) << "<html></html>";
  alv.MNU_Aide.Click();
  EXPECT_EQ(opened, std::vector<std::string>{(dir / kHelpPage).string()});
  alv.MNU_A_Propos.Click();
  const std::string about = dialogs.History().back().text;
  for (const char* credit : {"Orniva", "Bright Star Catalogue", "OpenNGC", "CC BY-SA 4.0",
                             "d3-celestial", "BSD-3-Clause"})
    EXPECT_NE(about.find(credit), std::string::npos) << credit;
}

}  // namespace
}  // namespace orniva
