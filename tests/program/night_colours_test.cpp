// Night-colour schemes: files "Nite_" + name + ".ini" beside the settings
// file, chosen by name, applied by the "Mode nuit" button.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "acquisition/tfrm_alv.h"
#include "start_directory.h"
#include "telescope/tfrm_pref.h"
#include "ui/night_mode.h"

namespace orniva {
namespace {

namespace fs = std::filesystem;

constexpr int kWindowElement = 5;  // "PNL_Color_Window"

struct NightColours : StartDirectoryFixture {
  static std::string Read(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The window colour "Mode nuit" shows, the button released again after.
  static Bgr NightWindowColour(Program& program) {
    SpeedButton& nite = program.Main().SPDB_Nite;
    nite.Click();
    EXPECT_TRUE(SystemColours::Program().NightActive());
    const Bgr colour = SystemColours::Program().Current()[kWindowElement];
    nite.Click();
    return colour;
  }
};

TEST_F(NightColours, TheSchemeIsChosenByNameFromFilesOfAnyCaseAndKeptByName) {
  std::ofstream(dir / "nite_Rouge.ini") << "[NiteColor]\nPNL_Color_Window=255\n";
  std::ofstream(dir / "NITE_Bleu.INI") << "[NiteColor]\nPNL_Color_Window=0xFF0000\n";
  // The name wins over the place ("Bleu" comes first in the list).
  std::ofstream(dir / "Orniva.ini") << "[Prefs]\nCouleurs Nuit=Rouge\nCouleur_Nuit=0\n";
  auto program = Start();
  ComboBox& list = program->Get<TFRM_Pref>().NiteColors.CBX_Couleur_Nuit;
  EXPECT_EQ(list.Items(), (std::vector<std::string>{"Bleu", "Rouge"}));
  EXPECT_EQ(list.Text(), "Rouge");
  EXPECT_EQ(NightWindowColour(*program), Rgb(255, 0, 0));

  list.SelectFromUser(list.IndexOf("Bleu"));
  EXPECT_EQ(NightWindowColour(*program), Rgb(0, 0, 255));
  ASSERT_TRUE(program->Shutdown());
  EXPECT_NE(Ini().find("Couleurs Nuit=Bleu\n"), std::string::npos) << Ini();
  // The chosen scheme's file is written back in its own name, every key.
  const std::string blue = Read(dir / "NITE_Bleu.INI");
  EXPECT_NE(blue.find("PNL_Color_Window=16711680\n"), std::string::npos) << blue;
  EXPECT_NE(blue.find("PNL_Color_Gray_text=8421504\n"), std::string::npos) << blue;
  EXPECT_FALSE(fs::exists(dir / "Nite_Bleu.ini"));

  // A new scheme before it in the list does not change the choice.
  std::ofstream(dir / "Nite_Ambre.ini") << "[NiteColor]\nPNL_Color_Window=33023\n";
  program.reset();
  program = Start();
  EXPECT_EQ(program->Get<TFRM_Pref>().NiteColors.CBX_Couleur_Nuit.Text(), "Bleu");
  EXPECT_EQ(NightWindowColour(*program), Rgb(0, 0, 255));
}

TEST_F(NightColours, AFileGivingOnlyThePlaceAndOneWithoutSchemeFiles) {
  std::ofstream(dir / "Nite_A.ini") << "[NiteColor]\nPNL_Color_Window=1\n";
  std::ofstream(dir / "Nite_B.ini") << "[NiteColor]\nPNL_Color_Window=2\n";
  std::ofstream(dir / "Orniva.ini") << "[Prefs]\nCouleur_Nuit=1\n";
  auto program = Start();
  EXPECT_EQ(program->Get<TFRM_Pref>().NiteColors.CBX_Couleur_Nuit.Text(), "B");
  EXPECT_EQ(NightWindowColour(*program), Rgb(2, 0, 0));
  program.reset();

  // Without scheme files the default reds, and no file is made.
  fs::remove(dir / "Nite_A.ini");
  fs::remove(dir / "Nite_B.ini");
  fs::remove(dir / "Orniva.ini");
  program = Start();
  EXPECT_EQ(program->Get<TFRM_Pref>().NiteColors.CBX_Couleur_Nuit.Text(), "Default");
  EXPECT_EQ(NightWindowColour(*program), Rgb(128, 0, 0));
  ASSERT_TRUE(program->Shutdown());
  EXPECT_NE(Ini().find("Couleurs Nuit=Default\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "Nite_Default.ini"));
}

TEST_F(NightColours, SchemesAreAddedSavedAndErasedWithThePageButtons) {
  std::ofstream(dir / "Nite_Rouge.ini") << "[NiteColor]\nPNL_Color_Window=200\n";
  auto program = Start();
  PrefNightColoursPage& page = program->Get<TFRM_Pref>().NiteColors;
  page.CBX_Couleur_Nuit.SetText("Sombre");
  page.BTN_Nouveau_Couleur_Nuit.Click();
  EXPECT_EQ(page.CBX_Couleur_Nuit.Items(), (std::vector<std::string>{"Rouge", "Sombre"}));
  EXPECT_NE(Read(dir / "Nite_Sombre.ini").find("[NiteColor]\nPNL_Color_Scrollbar="),
            std::string::npos);
  EXPECT_NE(Read(dir / "Nite_Sombre.ini").find("PNL_Color_Window=200\n"), std::string::npos);

  // A name that would break the file is refused with a message.
  lines.clear();
  page.CBX_Couleur_Nuit.SetText("a]b");
  page.BTN_Enregistrer_Couleur_Nuit.Click();
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_EQ(page.CBX_Couleur_Nuit.Items().size(), 2u);

  page.CBX_Couleur_Nuit.SelectFromUser(page.CBX_Couleur_Nuit.IndexOf("Sombre"));
  page.BTN_Sup_Couleur_Nuit.Click();
  EXPECT_FALSE(fs::exists(dir / "Nite_Sombre.ini"));
  EXPECT_EQ(page.CBX_Couleur_Nuit.Items(), (std::vector<std::string>{"Rouge"}));
  // The erased scheme is not written back at the close.
  ASSERT_TRUE(program->Shutdown());
  EXPECT_FALSE(fs::exists(dir / "Nite_Sombre.ini"));
}

}  // namespace
}  // namespace orniva
