// The program's settings file "Orniva.ini" in the start directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "acquisition/bmp_file.h"
#include "acquisition/file_commands.h"
#include "acquisition/image_file.h"
#include "acquisition/tfrm_tool_affichage.h"
#include "core/virtual_event_loop.h"
#include "processing/tfrm_tool_images.h"
#include "processing/tfrm_tool_mesures.h"
#include "program/program.h"
#include "settings/ini_file.h"
#include "start_directory.h"
#include "telescope/tfrm_err_period.h"
#include "telescope/tfrm_longuepose.h"
#include "telescope/tfrm_pref.h"
#include "telescope/tfrm_tool_suivi.h"

namespace orniva {
namespace {

namespace fs = std::filesystem;

struct StartDirectory : StartDirectoryFixture {
  std::string Catalogues() const { return std::string(ORNIVA_SHARED_DATA_DIR) + "/catalogs/"; }
};

TEST_F(StartDirectory, SettingsAreReadAtStartAndWrittenBackAtCloseKeepingTheRest) {
  std::ofstream(dir / "Orniva.ini") << "; mes reglages\n"
                                       "[Seuils]\nSeuil_Max=1234\n"
                                       "[Inconnue]\nCle=valeur\n"
                                       "[Simulateur]\nEtoile_Depart=Alp Boo\n";
  auto program = Start();
  auto& tool = program->Get<TFRM_Tool_Images>();
  EXPECT_EQ(tool.SCB_Maximum.Position(), 1234);
  EXPECT_EQ(program->Simulator(Catalogues()).Settings().startStar, "Alp Boo");
  tool.SCB_Maximum.SetPosition(3000);
  program->Shutdown();
  const std::string ini = Ini();
  EXPECT_EQ(ini.rfind("; mes reglages\n[Seuils]\nSeuil_Max=3000\n", 0), 0u) << ini;
  EXPECT_NE(ini.find("[Inconnue]\nCle=valeur\n[Simulateur]\nEtoile_Depart=Alp Boo\n"),
            std::string::npos);
  EXPECT_NE(ini.find("Erreur_Periodique_Periode=480000\n"), std::string::npos);
  EXPECT_TRUE(lines.empty());
  // The settings file and the working folders are all the start directory
  // gets.
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir)) left.insert(entry.path().filename());
  EXPECT_EQ(left, (std::set<std::string>{"Bitmaps", "Filters", "Icons", "Orniva.ini", "Scripts",
                                         "Sounds"}));

  // The next run starts where this one ended.
  program.reset();
  program = Start();
  EXPECT_EQ(program->Get<TFRM_Tool_Images>().SCB_Maximum.Position(), 3000);
}

TEST_F(StartDirectory, WithoutAFileTheDefaultsAreWrittenAtTheClose) {
  auto program = Start();
  EXPECT_EQ(program->Get<TFRM_Tool_Images>().SCB_Maximum.Position(), 2500);
  program->Shutdown();
  const std::string ini = Ini();
  EXPECT_NE(ini.find("[Seuils]\n"), std::string::npos);
  EXPECT_NE(ini.find("Seuil_Max=2500\n"), std::string::npos);
  EXPECT_NE(ini.find("[Simulateur]\nEtoile_Depart=Alp Lyr\n"), std::string::npos);

  // A first start takes "orniva.one" as its settings file, and leaves it.
  fs::remove(dir / "Orniva.ini");
  std::ofstream(dir / "orniva.one") << "[Seuils]\nSeuil_Max=777\n";
  program.reset();
  program = Start();
  EXPECT_EQ(program->Get<TFRM_Tool_Images>().SCB_Maximum.Position(), 777);
  program->Shutdown();
  EXPECT_NE(Ini().find("Seuil_Max=777\n"), std::string::npos);
  // It is never copied over an existing settings file.
  std::ofstream(dir / "orniva.one") << "[Seuils]\nSeuil_Max=111\n";
  program.reset();
  program = Start();
  EXPECT_EQ(program->Get<TFRM_Tool_Images>().SCB_Maximum.Position(), 777);
  program->Shutdown();
  fs::remove(dir / "orniva.one");

  // A program that does not use the settings file leaves no file behind.
  fs::remove(dir / "Orniva.ini");
  program.reset();
  program = Start(false);
  program->Shutdown();
  EXPECT_FALSE(fs::exists(dir / "Orniva.ini"));
}

TEST_F(StartDirectory, AnUnreadableFileIsReportedAndNotOverwritten) {
  fs::create_directory(dir / "Orniva.ini");
  std::ofstream(dir / "Orniva.ini" / "garde") << "x";
  auto program = Start();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Impossible de lire le fichier " + (dir / "Orniva.ini").string()),
            std::string::npos);
  EXPECT_EQ(program->Get<TFRM_Tool_Images>().SCB_Maximum.Position(), 2500);
  program->Shutdown();
  EXPECT_TRUE(fs::exists(dir / "Orniva.ini" / "garde"));
  EXPECT_EQ(lines.size(), 1u);
}

}  // namespace
}  // namespace orniva

namespace orniva {
namespace {

// The preference pages keep their state in the settings file, and what they
// hold reaches the windows that read it.
TEST_F(StartDirectory, PreferencePagesAreReadAndWrittenBack) {
  std::ofstream(dir / "Orniva.ini") << "[Prefs]\nCKB_Debug.Checked=1\n"
                                       "[Mire]\nRDB_Cercle=1\nRDB_Carre=0\n"
                                       "[Optique.Defaut]\nFocale=40000000\n"
                                       "[Autoguide]\nAG_RDB_Cadres=0\nAG_RDB_Correlation=1\n"
                                       "AG_Intervalle_Guidage=3\n"
                                       "[Camera.Defaut]\nCKB_RAW.Checked=1\n"
                                       "RDB_RAWMode_1.Checked=0\nRDB_RAWMode_3.Checked=1\n";
  {
    auto program = Start();
    TFRM_Pref& pref = program->Get<TFRM_Pref>();
    EXPECT_TRUE(pref.MiseAuPoint.CKB_Debug.Checked());
    EXPECT_TRUE(pref.Mire.RDB_Cercle.Checked());
    EXPECT_FALSE(pref.Mire.RDB_Carre.Checked());
    EXPECT_EQ(program->Main().Inputs.RawPattern(), 3);
    EXPECT_EQ(pref.Optique.TNI_Focale_Reelle.Value(), 4000);
    // Until a camera starts or the optics change, the saved sampling holds.
    EXPECT_DOUBLE_EQ(program->Measures().Sampling(), 0.63);
    // 4000 mm with the Barlow 2, 5.6 um pixels at 640: a quarter of the
    // sampling at 2000 mm.
    pref.Optique.CKB_Barlow.SetChecked(true);
    EXPECT_EQ(pref.Optique.TNI_Focale_Reelle.Value(), 8000);
    EXPECT_NEAR(program->Measures().TNI_Echantillonnage.Value(), 0.1444, 0.0001);
    EXPECT_TRUE(pref.Optique.TNI_Barlow.Enabled());
    pref.Mire.RDB_Point.Click();
    TFRM_Tool_Suivi& suivi = program->Get<TFRM_Tool_Suivi>();
    EXPECT_TRUE(suivi.RDB_Correlation.Checked());
    EXPECT_EQ(suivi.SPED_Intervalle_Guidage.Value(), 3);
    program->Get<TFRM_Tool_Affichage>().Rafraichissement.CBX_Cam2_IPS.SelectFromUser(2);
  }
  const std::string ini = Ini();
  for (const char* line :
       {"CKB_Debug.Checked=1", "RDB_Cercle=1", "RDB_Point=1", "RDB_Croix=0", "BarlowChecked=1",
        "Focale=40000000", "RDB_RAWMode_3.Checked=1", "AG_RDB_Correlation=1",
        "AG_Intervalle_Guidage=3", "IPS_Cam2=10", "LastEchantillonage=144"}) {
    EXPECT_NE(ini.find(line), std::string::npos) << line << "\n" << ini;
  }
}

TEST_F(StartDirectory, SequencerAndDiskSpaceKeysAreReadAndWrittenBack) {
  std::ofstream(dir / "Orniva.ini") << "[Prefs]\nNom_Image=/data/Jupiter\nNum_suffixe=12\n"
                                       "Type_Fichier=AVI\nLongueur_Fixe=1\nLongueur_Sequence=5\n"
                                       "[SpaceManagement]\nSPED_MinFreeDiskSpace.Value=300\n"
                                       "CKB_Arreter_Sauvegarde.Checked=1\n";
  {
    auto program = Start();
    ImageSequencer& seq = program->Get<TFRM_Tool_Images>().Sequenceur;
    EXPECT_EQ(seq.EDT_Nom_Image.Text(), "/data/Jupiter");
    EXPECT_EQ(seq.TNI_Num_Suffixe.Value(), 12);
    EXPECT_EQ(seq.CBX_TypeFichier.Text(), "AVI");
    EXPECT_FALSE(seq.BTN_Enregistrer_Image.Enabled());
    EXPECT_EQ(seq.BaseName(12), "/data/Jupiter00012");
    PrefDiskPage& disk = program->Get<TFRM_Pref>().EspaceDisque;
    EXPECT_EQ(disk.SPED_MinFreeDiskSpace.Value(), 300);
    EXPECT_TRUE(disk.CKB_Arreter_Sauvegarde.Checked());
    seq.TNI_Num_Suffixe.SetValue(13);
  }
  const std::string ini = Ini();
  for (const char* line :
       {"Nom_Image=/data/Jupiter", "Num_suffixe=13" /* the key keeps its spelling */,
        "Type_Fichier=AVI", "Longueur_Sequence=5", "SPED_MinFreeDiskSpace.Value=300",
        "CKB_Arreter_Sauvegarde.Checked=1"})
    EXPECT_NE(ini.find(line), std::string::npos) << line << "\n" << ini;
}

// With "Debug actif" the capture format goes to Debug.log at a camera start.
TEST_F(StartDirectory, DebugActifWritesTheCaptureFormat) {
  std::ofstream(dir / "Orniva.ini") << "[Prefs]\nCKB_Debug.Checked=1\n";
  auto program = Start();
  CameraCommands& cams = program->Cameras();
  const auto drivers = cams.Source(1).ListDrivers();
  ASSERT_GE(drivers.size(), 2u);
  dialogs.QueueChoice(static_cast<int>(drivers.size()) - 2);  // the test pattern
  cams.Cam1.MNU_Demarrer.Click();
  ASSERT_TRUE(program->Main().Online(1));
  auto log = [this] {
    std::ifstream in(dir / "Debug.log");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  };
  EXPECT_NE(log().find("biWidth         = 640"), std::string::npos) << log();
  // The tracking details are added to it, never in its place.
  TFRM_Tool_Suivi& suivi = program->Get<TFRM_Tool_Suivi>();
  suivi.RDB_Cadres.Click();
  suivi.CKB_Suivi.SetChecked(true);
  loop.RunFor(1000);
  EXPECT_NE(log().find("biHeight        = 480"), std::string::npos) << log();
  // Unchecked, a new format is no longer logged.
  program->Get<TFRM_Pref>().MiseAuPoint.CKB_Debug.SetChecked(false);
  suivi.CKB_Suivi.SetChecked(false);
  const std::string before = log();
  dialogs.QueueChoice(0);
  cams.Cam1.MNU_Format.Click();
  EXPECT_EQ(log(), before);
}

}  // namespace
}  // namespace orniva

namespace orniva {
namespace {

// Every caption and hint of every window, by window and control name.
std::map<std::string, std::string> AllTexts(Program& program) {
  std::map<std::string, std::string> texts;
  for (Window* w : program.App().Windows()) {
    texts[w->Name()] = w->Caption();
    for (Control* c : w->Controls()) {
      texts[w->Name() + "." + c->Name()] = c->Caption() + "|" + c->Hint();
    }
  }
  return texts;
}

TEST_F(StartDirectory, ALanguageFileReplacesOnlyTheTextsItGives) {
  std::map<std::string, std::string> french;
  {
    auto program = Start();
    french = AllTexts(*program);
    EXPECT_EQ(program->Main().MNU_Fichier.Caption(), "Fichier");
  }
  fs::remove(dir / "Orniva.ini");
  std::ofstream(dir / "lang_English.ini") << "[English]\nMNU_Fichier.Caption=File\n";
  auto program = Start();
  std::map<std::string, std::string> english = AllTexts(*program);
  EXPECT_EQ(english["TFRM_Alv.MNU_Fichier"], "File|");
  EXPECT_EQ(english["TFRM_Script.MNU_Fichier"], "File|");
  english["TFRM_Alv.MNU_Fichier"] = french["TFRM_Alv.MNU_Fichier"];
  english["TFRM_Script.MNU_Fichier"] = french["TFRM_Script.MNU_Fichier"];
  EXPECT_EQ(english, french);
  EXPECT_TRUE(program->Language().Unmatched().empty());
}

TEST_F(StartDirectory, ChoosingAnotherLanguageChangesEveryTextAtOnce) {
  std::ofstream(dir / "Lang_Deutsch.ini")
      << "[Deutsch]\nFRM_Tool_Images.Caption=Bilder\n"
         "TBS_Select_Images.Caption=Auswahl\nTBS_Select_Image.Caption=Bildauswahl\n"
         "MNU_Binning.Caption=Pixelbinning\nParite1=Ungerade\nMSG_Cannot_Start_Cam1=Kamera #\n"
         "CKB_Debug.Hint=Protokoll f\xC3\xBChren\n"  // UTF-8
         "CHRT_Erreur_Periodique.Title.Text=Periodischer Fehler\n"
         "CHRT_Erreur_Periodique.BottomAxis.Title.Caption=Zeit (s)\n";
  // Written by an older editor: Latin-1.
  std::ofstream(dir / "Lang_Francais.ini") << "[Francais]\nFRM_Tool_Images.Caption=R\xE9glages\n";
  std::ofstream(dir / "Orniva.ini") << "[Prefs]\nLangue=Deutsch\n[Autoguide]\nAG_Parite=1\n";
  auto program = Start();
  TFRM_Pref& pref = program->Get<TFRM_Pref>();
  TFRM_Tool_Images& tools = program->Get<TFRM_Tool_Images>();
  pref.CBX_AG_Parite.SetItemIndex(1);
  program->Get<TFRM_Pref>().Langue.CBX_Langue.SelectFromUser(0);  // the list is sorted
  ASSERT_EQ(pref.Langue.CBX_Langue.Items(), (std::vector<std::string>{"Deutsch", "Francais"}));
  EXPECT_EQ(tools.Caption(), "Bilder");
  // The table's key comes after the one naming the page, and wins.
  EXPECT_EQ(tools.TBS_Select_Images.Caption(), "Bildauswahl");
  EXPECT_EQ(program->Cameras().Cam2.MNU_Binning.Caption(), "Pixelbinning");
  EXPECT_EQ(pref.CBX_AG_Parite.Items()[1], "Ungerade");
  EXPECT_EQ(pref.CBX_AG_Parite.ItemIndex(), 1);
  EXPECT_EQ(pref.MiseAuPoint.CKB_Debug.Hint(), "Protokoll f\xC3\xBChren");
  EXPECT_EQ(program->Cameras().MSG_Cannot_Start_Cam1, "Kamera #");
  // The chart's titles, drawn on it.
  auto& chart = program->Get<TFRM_ErrPeriod>().CHRT_Erreur_Periodique;
  EXPECT_EQ(chart.Title(), "Periodischer Fehler");
  EXPECT_EQ(chart.BottomAxisTitle(), "Zeit (s)");
  EXPECT_EQ(chart.LeftAxisTitle(), "Ecart (Secondes d'arc)");
  const Image german = chart.Bitmap();
  // The other language gives back the French texts it does not name.
  pref.Langue.CBX_Langue.SelectFromUser(1);
  EXPECT_EQ(tools.Caption(), "R\xC3\xA9glages");
  EXPECT_EQ(tools.TBS_Select_Images.Caption(), "Selection d'images");
  EXPECT_EQ(pref.CBX_AG_Parite.Items()[1], "Impaire");
  EXPECT_EQ(pref.CBX_AG_Parite.ItemIndex(), 1);
  EXPECT_EQ(pref.MiseAuPoint.CKB_Debug.Hint(), "");
  EXPECT_EQ(program->Cameras().MSG_Cannot_Start_Cam1, "Impossible de demarrer la camera #");
  EXPECT_EQ(chart.Title(), "Evolution de l'erreur periodique");
  EXPECT_EQ(chart.BottomAxisTitle(), "Temps (Secondes)");
  // The title band and the bottom axis title's band are drawn again.
  const int w = german.Width(), h = german.Height();
  auto Differs = [&](int top, int bottom) {
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < w; ++x)
        if (german.Pixel(x, y) != chart.Bitmap().Pixel(x, y)) return true;
    return false;
  };
  EXPECT_TRUE(Differs(0, 16));
  EXPECT_TRUE(Differs(h - 16, h));
  program->Shutdown();
  EXPECT_NE(Ini().find("Langue=Francais"), std::string::npos) << Ini();
}

}  // namespace
}  // namespace orniva

namespace orniva {
namespace {

// Windows come back where they were and open as they were; one saved on a
// screen that is gone comes back on this one.
TEST_F(StartDirectory, WindowPlacementsAreRestoredOnThisScreen) {
  std::ofstream(dir / "Orniva.ini") << "[Windows]\nFRM_AlV_Width=1000\nFRM_AlV_Left=12\n"
                                       "FRM_Tool_Images_Top=100\nFRM_Tool_Images_Left=3000\n"
                                       "FRM_Tool_Images_visible=1\nFRM_Pref_visible=0\n"
                                       "FRM_Detect_Mvt_visible=1\n";
  {
    auto program = Start();
    const Bounds main = program->Main().GetBounds();
    EXPECT_EQ(main.width, 1000);
    EXPECT_EQ(main.left, 12);
    TFRM_Tool_Images& tools = program->Get<TFRM_Tool_Images>();
    EXPECT_TRUE(tools.Visible());
    EXPECT_EQ(tools.GetBounds().top, 100);
    EXPECT_LT(tools.GetBounds().left + tools.GetBounds().width, program->App().ScreenWidth());
    EXPECT_FALSE(program->Get<TFRM_Pref>().Visible());
    EXPECT_TRUE(program->App().FindWindow("TFRM_Detect_Mvt")->Visible());
    program->Get<TFRM_Pref>().ShowOnScreen();
    tools.Hide();
  }
  const std::string ini = Ini();
  for (const char* line : {"FRM_AlV_Width=1000", "FRM_Tool_Images_visible=0", "FRM_Pref_visible=1",
                           "FRM_Tool_Images_Top=100",
                           "FRM_Script_Width=", "FRM_Message_Top=", "FRM_Detect_Mvt_visible=1"}) {
    EXPECT_NE(ini.find(line), std::string::npos) << line << "\n" << ini;
  }
}

}  // namespace
}  // namespace orniva

namespace orniva {
namespace {

TEST_F(StartDirectory, OpticsProfilesAreChosenAddedSavedAndErased) {
  std::ofstream(dir / "Orniva.ini") << "[Prefs]\nOptique_Courante=Lunette\n"
                                       "[Optique.Lunette]\nFocale=10000000\n"
                                       "[Optique.C8]\nFocale=20000000\n";
  {
    auto program = Start();
    TFRM_Pref& pref = program->Get<TFRM_Pref>();
    PrefOpticsPage& o = pref.Optique;
    ASSERT_EQ(o.CBX_Optique.Items(), (std::vector<std::string>{"C8", "Lunette"}));
    EXPECT_EQ(o.CBX_Optique.Text(), "Lunette");
    EXPECT_EQ(o.TNI_Focale.Value(), 1000);
    // Chosen in the list: loaded, and the image scale follows (5.6 um at 640).
    o.CBX_Optique.SelectFromUser(0);
    EXPECT_EQ(o.TNI_Focale.Value(), 2000);
    EXPECT_NEAR(program->Measures().TNI_Echantillonnage.Value(), 0.5775, 0.0001);
    o.CBX_Optique.SelectFromUser(1);
    EXPECT_NEAR(program->Measures().TNI_Echantillonnage.Value(), 1.1551, 0.0001);
    // A new name typed, then "Ajouter": listed at once and saved.
    o.CBX_Optique.SetText("Newton");
    o.TNI_Focale.SetValue(1200);
    o.BTN_Nouveau_Optique.Click();
    EXPECT_EQ(o.CBX_Optique.Items(), (std::vector<std::string>{"C8", "Lunette", "Newton"}));
    EXPECT_NE(Ini().find("[Optique.Newton]\nFocale=12000000"), std::string::npos) << Ini();
    o.BTN_Nouveau_Optique.Click();  // the same name is not listed twice
    EXPECT_EQ(o.CBX_Optique.Items().size(), 3u);
    // A name that would break the file is refused.
    o.CBX_Optique.SetText("a]b");
    o.BTN_Enregistrer_Optique.Click();
    EXPECT_EQ(Ini().find("a]b"), std::string::npos);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("a]b"), std::string::npos);
    // "Suppr." of a listed name erases its section; of another, nothing.
    o.CBX_Optique.SetText("Lunette");
    o.BTN_Sup_Optique.Click();
    EXPECT_EQ(Ini().find("[Optique.Lunette]"), std::string::npos);
    EXPECT_EQ(o.CBX_Optique.Items(), (std::vector<std::string>{"C8", "Newton"}));
    o.CBX_Optique.SetText("Inconnu");
    o.BTN_Sup_Optique.Click();
    EXPECT_EQ(o.CBX_Optique.Items().size(), 2u);
    // The erased profile, current at the close, is not written back.
    o.CBX_Optique.SetText("Lunette");
  }
  EXPECT_EQ(Ini().find("[Optique.Lunette]"), std::string::npos) << Ini();
  EXPECT_NE(Ini().find("[Optique.C8]"), std::string::npos);
}

// Mount profiles carry the adjusters' radii and pitches and which way they
// turn; the current one comes back at the next start.
TEST_F(StartDirectory, MountProfilesCarryTheAdjustersAndComeBack) {
  std::ofstream(dir / "Orniva.ini") << "[Prefs]\nMonture_Courante=EQ6\n"
                                       "[Monture.EQ6]\nRayon_Az=120\nFil_Az=1500\nInverse_Alt=1\n"
                                       "[Monture.Dobson]\nRayon_Alt=60\n";
  {
    auto program = Start();
    TFRM_Pref& pref = program->Get<TFRM_Pref>();
    PrefMountPage& m = pref.Monture;
    ASSERT_EQ(m.CBX_Monture.Items(), (std::vector<std::string>{"Dobson", "EQ6"}));
    EXPECT_EQ(m.CBX_Monture.Text(), "EQ6");
    EXPECT_EQ(m.TNI_Rayon_Az.Value(), 120);
    EXPECT_EQ(m.TNI_Rayon_Alt.Value(), 15);  // missing from its section
    EXPECT_EQ(m.TNI_Fil_Az.Value(), 1.5);
    EXPECT_TRUE(pref.MiseEnStation.CKB_Inverse_Alt.Checked());
    m.CBX_Monture.SelectFromUser(0);
    EXPECT_EQ(m.TNI_Rayon_Alt.Value(), 60);
    EXPECT_FALSE(pref.MiseEnStation.CKB_Inverse_Alt.Checked());
    // "Ajouter" lists and saves a new one; "Suppr." erases a listed one.
    m.CBX_Monture.SetText("Alt-Az");
    m.TNI_Rayon_Az.SetValue(95);
    pref.MiseEnStation.CKB_Inverse_Az.SetChecked(true);
    m.BTN_Nouveau_Monture.Click();
    EXPECT_EQ(m.CBX_Monture.Items(), (std::vector<std::string>{"Alt-Az", "Dobson", "EQ6"}));
    EXPECT_NE(Ini().find("[Monture.Alt-Az]\nRayon_Az=95\n"), std::string::npos) << Ini();
    EXPECT_NE(Ini().find("Inverse_Az=1"), std::string::npos);
    m.CBX_Monture.SetText("Dobson");
    m.BTN_Sup_Monture.Click();
    EXPECT_EQ(Ini().find("[Monture.Dobson]"), std::string::npos);
    // "Enregistrer" saves the current values under the typed name.
    m.CBX_Monture.SelectFromUser(m.CBX_Monture.IndexOf("EQ6"));
    m.TNI_Fil_Alt.SetValue(0.75);
    m.BTN_Enregistrer_Monture.Click();
    EXPECT_NE(Ini().find("Fil_Alt=750"), std::string::npos) << Ini();
  }
  auto program = Start();
  PrefMountPage& m = program->Get<TFRM_Pref>().Monture;
  EXPECT_EQ(m.CBX_Monture.Text(), "EQ6");
  EXPECT_EQ(m.TNI_Fil_Alt.Value(), 0.75);
  program.reset();
  // A current name without its section selects nothing and keeps the page.
  std::ofstream(dir / "Orniva.ini") << "[Prefs]\nMonture_Courante=Perdue\n";
  program = Start();
  PrefMountPage& fresh = program->Get<TFRM_Pref>().Monture;
  EXPECT_EQ(fresh.CBX_Monture.ItemIndex(), -1);
  EXPECT_EQ(fresh.TNI_Rayon_Az.Value(), 80);
}

// A camera profile chosen in the list is loaded: its pixel size gives the
// image scale at once and its raw-colour pattern reaches the main window;
// the current one is kept by name for the next start.
TEST_F(StartDirectory, CameraProfilesSetTheImageScaleAndTheRawPattern) {
  std::ofstream(dir / "Orniva.ini") << "[Prefs]\nCamera_Courante=Grand\n"
                                       "[Camera.Grand]\nLarg_Pix=11200\nHaut_Pix=11200\n"
                                       "[Camera.Petit]\nLarg_Pix=2800\nHaut_Pix=2800\n"
                                       "CKB_RAW.Checked=1\nRDB_RAWMode_1.Checked=0\n"
                                       "RDB_RAWMode_3.Checked=1\n";
  {
    auto program = Start();
    PrefCameraPage& c = program->Get<TFRM_Pref>().Camera;
    ASSERT_EQ(c.CBX_Camera.Items(), (std::vector<std::string>{"Grand", "Petit"}));
    EXPECT_EQ(c.CBX_Camera.Text(), "Grand");
    EXPECT_EQ(c.TNI_Larg_Pix.Value(), 11.2);
    EXPECT_FALSE(c.CKB_Raw.Checked());
    // 2.8 um at 2000 mm.
    c.CBX_Camera.SelectFromUser(1);
    EXPECT_NEAR(program->Measures().TNI_Echantillonnage.Value(), 0.2888, 0.0001);
    EXPECT_TRUE(c.CKB_Raw.Checked());
    EXPECT_EQ(program->Main().Inputs.RawPattern(), 3);
    c.CBX_Camera.SelectFromUser(0);
    EXPECT_NEAR(program->Measures().TNI_Echantillonnage.Value(), 1.1551, 0.0001);
    c.CBX_Camera.SelectFromUser(1);
  }
  EXPECT_NE(Ini().find("Camera_Courante=Petit"), std::string::npos) << Ini();
  auto program = Start();
  EXPECT_EQ(program->Get<TFRM_Pref>().Camera.TNI_Larg_Pix.Value(), 2.8);
  EXPECT_EQ(program->Main().Inputs.RawPattern(), 3);
}

}  // namespace
}  // namespace orniva

namespace orniva {
namespace {

// The motor-speed sets, through the preferences' list and buttons: a set
// chosen is loaded with its effective speeds, "Ajouter" lists and saves the
// typed name, "Enregistrer" saves, "Suppr." erases the set and loads the
// one that took its place; the next start reads it all back.
TEST_F(StartDirectory, MotorSpeedSetsAreChosenAddedSavedAndErased) {
  // The lines of a section of the settings file.
  auto Section = [this](const std::string& name) {
    const std::string ini = Ini();
    const size_t start = ini.find("[" + name + "]\n");
    if (start == std::string::npos) return std::string();
    return ini.substr(start, ini.find("\n[", start) - start + 1);
  };
  std::ofstream(dir / "Orniva.ini") << "[Prefs]\nVitesse_Moteur_Courante=Lent\n"
                                       "[Vitesse_Moteur.Lent]\nAG_Vitesse_Est=2000\n"
                                       "AG_Jeu_AD=10\nCKB_Correct_SID=0\n"
                                       "[Vitesse_Moteur.Rapide]\nAG_Vitesse_Est=30000\n"
                                       "AG_Jeu_AD=90\nCKB_Correct_SID=0\n";
  {
    auto program = Start();
    TFRM_Pref& p = program->Get<TFRM_Pref>();
    ComboBox& sets = p.CBX_Vitesse_Moteur;
    ASSERT_EQ(sets.Items(), (std::vector<std::string>{"Lent", "Rapide"}));
    EXPECT_EQ(p.EffectiveSpeed(kEast), 2);
    // Chosen in the list: loaded.
    sets.SelectFromUser(1);
    EXPECT_EQ(p.EffectiveSpeed(kEast), 30);
    EXPECT_EQ(p.TNI_Jeu_AD.Value(), 90);
    // A new name typed, then "Ajouter": listed at once and saved.
    sets.SetText("Guidage");
    p.TNI_Vitesse_Est.SetValue(7.5);
    p.BTN_Nouveau_Vitesse.Click();
    EXPECT_EQ(sets.Items(), (std::vector<std::string>{"Guidage", "Lent", "Rapide"}));
    EXPECT_NE(Section("Vitesse_Moteur.Guidage").find("AG_Vitesse_Est=7500\n"), std::string::npos)
        << Ini();
    p.BTN_Nouveau_Vitesse.Click();  // not listed twice
    EXPECT_EQ(sets.Items().size(), 3u);
    // "Enregistrer" saves the fields under the name in the list.
    sets.SelectFromUser(1);
    EXPECT_EQ(p.EffectiveSpeed(kEast), 2);
    p.TNI_Jeu_AD.SetValue(25);
    p.BTN_Enregistrer_Vitesse.Click();
    EXPECT_NE(Section("Vitesse_Moteur.Lent").find("AG_Jeu_AD=25\n"), std::string::npos) << Ini();
    // Names that would break the file are refused with a message.
    for (const char* bad : {"", "a]b", "x=y", "deux\nlignes"}) {
      sets.SetText(bad);
      const size_t shown = lines.size();
      p.BTN_Enregistrer_Vitesse.Click();
      p.BTN_Nouveau_Vitesse.Click();
      EXPECT_EQ(lines.size(), shown + 2) << bad;
      EXPECT_EQ(sets.Items().size(), 3u) << bad;
    }
    EXPECT_EQ(Ini().find("a]b"), std::string::npos);
    EXPECT_EQ(Ini().find("x=y"), std::string::npos);
    // "Suppr." of the current set erases it; the set after it is loaded.
    sets.SelectFromUser(1);
    p.BTN_Sup_Vitesse.Click();
    EXPECT_EQ(Ini().find("[Vitesse_Moteur.Lent]"), std::string::npos);
    EXPECT_EQ(sets.Items(), (std::vector<std::string>{"Guidage", "Rapide"}));
    EXPECT_EQ(sets.Text(), "Rapide");
    EXPECT_EQ(p.EffectiveSpeed(kEast), 30);
    // The last one erased: no set is current, and none is written back.
    p.BTN_Sup_Vitesse.Click();
    EXPECT_EQ(sets.Items(), (std::vector<std::string>{"Guidage"}));
    EXPECT_EQ(sets.Text(), "");
  }
  EXPECT_EQ(Ini().find("[Vitesse_Moteur.Rapide]"), std::string::npos) << Ini();
  EXPECT_EQ(Ini().find("[Vitesse_Moteur.Lent]"), std::string::npos) << Ini();
  // The next start lists what is left and chooses it again from the list.
  auto program = Start();
  TFRM_Pref& p = program->Get<TFRM_Pref>();
  EXPECT_EQ(p.CBX_Vitesse_Moteur.Items(), (std::vector<std::string>{"Guidage"}));
  p.CBX_Vitesse_Moteur.SelectFromUser(0);
  EXPECT_EQ(p.EffectiveSpeed(kEast), 7.5);
  EXPECT_EQ(p.TNI_Jeu_AD.Value(), 90);
}

}  // namespace
}  // namespace orniva

namespace orniva {
namespace {

// Another reader of the INI kind, Python's configparser, reads every key of
// the file the program writes with the value the program reads back.
TEST_F(StartDirectory, WrittenSettingsReadTheSameInPythonsConfigparser) {
  std::ofstream(dir / "Orniva.ini") << "[Optique.C8]\nFocale=20000000\n";
  Start()->Shutdown();
  const std::string script = (dir / "dump.py").string();
  std::ofstream(script) << "import configparser, sys\n"
                           "c = configparser.ConfigParser(strict=False, interpolation=None)\n"
                           "c.optionxform = str\n"
                           "c.read(sys.argv[1], encoding='utf-8')\n"
                           "for s in c.sections():\n"
                           "    for k, v in c.items(s):\n"
                           "        print(s + '\\t' + k + '\\t' + v)\n";
  const std::string out = (dir / "dump.txt").string();
  const std::string command =
      "python3 " + script + " " + (dir / "Orniva.ini").string() + " > " + out;
  if (std::system("python3 -c 'import configparser' 2>/dev/null") != 0) {
    GTEST_SKIP() << "python3 is not installed";
  }
  ASSERT_EQ(std::system(command.c_str()), 0);
  IniFile ours((dir / "Orniva.ini").string());
  ASSERT_EQ(ours.Load(), "");
  std::ifstream in(out);
  std::string line;
  int compared = 0;
  while (std::getline(in, line)) {
    const size_t a = line.find('\t'), b = line.find('\t', a + 1);
    ASSERT_NE(b, std::string::npos) << line;
    const std::string section = line.substr(0, a), key = line.substr(a + 1, b - a - 1);
    EXPECT_EQ(ours.ReadString(section, key, "<missing>"), line.substr(b + 1))
        << section << "/" << key;
    ++compared;
  }
  EXPECT_GT(compared, 100);
}

// The "Image" open dialog starts where the last image was opened, from one
// run to the next; the first run starts in the start directory.
TEST_F(StartDirectory, TheImageFolderOfTheOpenDialogIsKept) {
  const fs::path night = dir / "nuit";
  fs::create_directory(night);
  ASSERT_TRUE(WriteFileBytes((night / "m42.bmp").string(), EncodeBmp(Image(8, 6))).Ok());
  {
    auto program = Start();
    EXPECT_EQ(fs::path(program->Files().LastDirectory()), dir);
    dialogs.QueueFiles({(night / "m42.bmp").string()});
    program->Files().SPDB_Ouvrir.Click();
  }
  EXPECT_NE(Ini().find("Dernier_Repertoire_ouvert=" + night.string() + "\n"), std::string::npos)
      << Ini();
  auto program = Start();
  EXPECT_EQ(program->Files().LastDirectory(), night.string());
}

// Section [Exposure]: the long-exposure preferences and the window's
// lengths; without a file the settings' defaults (150 ms between exposures,
// the amplifier 200 ms early).
TEST_F(StartDirectory, LongExposureSettingsHaveTheirDefaultsAndComeBack) {
  auto program = Start();
  PrefLongExposurePage& p = program->Get<TFRM_Pref>().Poselongue;
  TFRM_Longuepose& w = program->Get<TFRM_Longuepose>();
  EXPECT_EQ(p.SPED_Vesta_Interpose.Value(), 150);
  EXPECT_EQ(p.SPED_Avance.Value(), 200);
  EXPECT_EQ(p.TNI_Bit_Amp_Active.Value(), 4);
  EXPECT_EQ(w.SPED_Vesta_Pose.Value(), 5000);
  EXPECT_EQ(w.SPED_Vesta_Pose_Guidage.Value(), 500);
  program.reset();

  std::ofstream(dir / "Orniva.ini")
      << "[Exposure]\nVesta_Port=1\nVesta_InterPose=300\nTNI_Bit_Active_Odd=7\n"
         "TNI_Vesta_Activevalue_Odd=0\nSPED_Avance=400\nCBX_Ligne_Guidage=2\n"
         "CKB_LongueposePermanent=1\nVesta-Pose=12000\nVesta-Pose-Guidage=800\n";
  program = Start();
  PrefLongExposurePage& q = program->Get<TFRM_Pref>().Poselongue;
  TFRM_Longuepose& v = program->Get<TFRM_Longuepose>();
  EXPECT_EQ(q.CBX_Vesta_Port.Text(), "$278 (LPT2)");
  EXPECT_EQ(q.SPED_Vesta_Interpose.Value(), 300);
  EXPECT_EQ(q.TNI_Bit_Active_Odd.Value(), 7);
  EXPECT_EQ(q.TNI_Vesta_ActiveValue_Odd.Value(), 0);
  EXPECT_EQ(q.SPED_Avance.Value(), 400);
  EXPECT_EQ(q.CBX_Ligne_guidage.Text(), "Lignes paires");
  EXPECT_TRUE(q.CKB_LongueposePermanent.Checked());
  EXPECT_EQ(v.SPED_Vesta_Pose.Value(), 12000);
  EXPECT_EQ(v.SPED_Vesta_Pose_Guidage.Value(), 800);
  EXPECT_EQ(v.Lines().port, 0x278);
  v.SPED_Vesta_Pose.SetValue(30000);
  q.TNI_Bit_Active_Even.SetValue(9);
  program->Shutdown();
  const std::string ini = Ini();
  for (const char* line :
       {"Vesta-Pose=30000\n", "TNI_Bit_Active_Even=9\n", "TNI_Vesta_Activevalue_Odd=0\n",
        "Vesta_Port=1\n", "CBX_Ligne_Guidage=2\n", "Vesta-Pose-Guidage=800\n"})
    EXPECT_NE(ini.find(line), std::string::npos) << line << ini;
}

}  // namespace
}  // namespace orniva
