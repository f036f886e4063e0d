// The function buttons, their collections and the custom-function menu,
// driven through the main window and the properties window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "automation/tfrm_btn_pref.h"
#include "tests/program/start_directory.h"

namespace orniva {
namespace {

// Binary mode keeps the "\r\n" line ends exactly as the tests write them.
void Write(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Builds on StartDirectoryFixture, which supplies dir, dialogs, loop and Start. TearDown resets
// the program before the base tear-down, so the program is destroyed first.
struct Functions : StartDirectoryFixture {
  std::unique_ptr<Program> program;
  void TearDown() override {
    program.reset();
    StartDirectoryFixture::TearDown();
  }
  // Tests write their scripts, icons and collection files before calling this, because the lists
  // checked later are the ones built at start.
  void Begin() { program = Start(); }
  std::filesystem::path Scripts() { return dir / "Scripts"; }
  TFRM_Alv& Alv() { return program->Main(); }
  TFRM_BTNPref& Properties() { return program->Get<TFRM_BTNPref>(); }
  ScriptInterpreter& Interpreter() { return program->Script().Interpreter(); }
  // Takes a 1-based button number as shown to the user; FunctionButtons is 0-based.
  SpeedButton& Button(int n) { return *Alv().FunctionButtons()[n - 1]; }
  // Keeps only the dialogs of kind "message", in the order they were shown.
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const auto& a : dialogs.History())
      if (a.kind == "message") out.push_back(a.text);
    return out;
  }
  // Follows the user's path: a right click opens the properties, the three fields are filled in,
  // and OK applies them.
  void SetButton(int n, const std::string& script, const std::string& icon,
                 const std::string& hint) {
    Button(n).MouseUp(MouseButton::Right);
    Properties().EDT_Script.SetText(script);
    Properties().EDT_Icone.SetText(icon);
    Properties().EDT_Hint.SetText(hint);
    Properties().BTN_Ok.Click();
  }
};

TEST_F(Functions, PropertiesAreSavedAndTheButtonRunsItsScriptOnANewLevel) {
  std::filesystem::create_directories(dir / "Scripts");
  Write(Scripts() / "salut.txt", "beep(hand)\r\n");
  std::filesystem::create_directories(dir / "Icons");
  Write(dir / "Icons" / "star.bmp", "BM");
  Begin();
  // There are no Script_*.ini files yet, so the collection list starts empty.
  EXPECT_TRUE(Alv().CBX_ScriptCollection.Items().empty());

  // The right button opens the properties and never runs anything.
  Button(3).MouseUp(MouseButton::Right);
  EXPECT_TRUE(Properties().Visible());
  EXPECT_EQ(Properties().Caption(), "Propriétés du bouton 3");
  // EditedButton holds the number of the button being edited and goes back to 0 once OK is
  // clicked.
  EXPECT_EQ(program->Functions().EditedButton, 3);
  Properties().EDT_Script.SetText("salut.txt");
  Properties().EDT_Icone.SetText("star.bmp");
  Properties().EDT_Hint.SetText("Bonjour");
  Properties().BTN_Ok.Click();
  EXPECT_FALSE(Properties().Visible());
  EXPECT_EQ(program->Functions().EditedButton, 0);
  EXPECT_TRUE(program->RecordingSound().Played().empty());
  // Without a collection the first one is made for the buttons.
  IniFile saved((dir / "Script_Defaut.ini").string());
  ASSERT_EQ(saved.Load(), "");
  EXPECT_EQ(saved.ReadString("PFonctions", "BTN_Script_3", "?"), "salut.txt");
  EXPECT_EQ(saved.ReadString("PFonctions", "BTN_Icone_3", "?"), "star.bmp");
  EXPECT_EQ(saved.ReadString("PFonctions", "BTN_Hint_3", "?"), "Bonjour");
  // Button 4 was never edited, yet it is written as an empty value: the "?" default would show if
  // the key were missing.
  EXPECT_EQ(saved.ReadString("PFonctions", "BTN_Script_4", "?"), "");
  EXPECT_EQ(Alv().CBX_ScriptCollection.Text(), "Defaut");
  EXPECT_EQ(Button(3).Hint(), "Bonjour");
  // The glyph is the icon's full path under Icons. With a glyph, the caption is empty; the
  // missing-icon test instead expects the button number as the caption.
  EXPECT_EQ(Button(3).Glyph(), (dir / "Icons" / "star.bmp").string());
  EXPECT_EQ(Button(3).Caption(), "");

  // A button without a script does nothing; this one runs on level 2 and,
  // at its end, the runner stops with the level-1 script back.
  program->Script().Memo_Script.SetText("wait(10)");
  Button(4).MouseUp(MouseButton::Left);
  EXPECT_FALSE(Interpreter().ScriptRunning());
  Button(3).MouseUp(MouseButton::Left);
  EXPECT_EQ(Interpreter().ScriptLevel(), 2);
  // Pumps the fixture's event loop until the script stops, with 1000 as the limit.
  EXPECT_TRUE(loop.RunUntil([&] { return !Interpreter().ScriptRunning(); }, 1000));
  EXPECT_EQ(program->RecordingSound().Played(), std::vector<std::string>{"beep hand"});
  EXPECT_EQ(Interpreter().ScriptLevel(), 1);
  EXPECT_EQ(program->Script().Memo_Script.Lines(), std::vector<std::string>{"wait(10)"});
}

TEST_F(Functions, MissingScriptOrIconIsToldAndNothingRuns) {
  Begin();
  SetButton(1, "absent.txt", "absent.bmp", "");
  EXPECT_EQ(Button(1).Caption(), "1");
  EXPECT_EQ(Button(1).Glyph(), "");
  Button(1).MouseUp(MouseButton::Left);
  ASSERT_FALSE(Messages().empty());
  // The message is the script's full path under Scripts followed by " : Script introuvable".
  EXPECT_EQ(Messages().back(), (Scripts() / "absent.txt").string() + " : Script introuvable");
  EXPECT_FALSE(Interpreter().ScriptRunning());
}

TEST_F(Functions, NamesThatLeaveTheirFolderAreRefused) {
  Begin();
  // Covers a parent escape, a subfolder and "..". Each must keep the window open, show exactly one
  // message naming it, and leave button 2 (Props[1]) empty. Cancel closes the window before the
  // next try.
  for (const char* name : {"../evil.txt", "sub/x.txt", ".."}) {
    dialogs.ClearHistory();
    SetButton(2, name, "", "");
    EXPECT_TRUE(Properties().Visible()) << name;
    ASSERT_EQ(Messages().size(), 1u) << name;
    EXPECT_NE(Messages()[0].find(name), std::string::npos) << Messages()[0];
    EXPECT_EQ(program->Functions().Props[1].Script, "") << name;
    Properties().BTN_Annuler.Click();
  }
  // No refused edit may create the default collection file.
  EXPECT_FALSE(std::filesystem::exists(dir / "Script_Defaut.ini"));
  // Counts the entries in dir, so the refused collection names can be shown to create no file.
  const auto files = [&] { return std::distance(std::filesystem::directory_iterator(dir), {}); };
  const auto before = files();
  for (const char* name : {"../Nuit", "a/b", ""}) {
    dialogs.ClearHistory();
    Alv().CBX_ScriptCollection.SetText(name);
    Alv().CBX_ScriptCollection.PressEnter();
    ASSERT_EQ(Messages().size(), 1u) << name;
    // The message quotes the refused name, the empty name included.
    EXPECT_NE(Messages()[0].find("\"" + std::string(name) + "\""), std::string::npos);
  }
  EXPECT_EQ(files(), before);
}

TEST_F(Functions, EnterMakesANewCollectionAndChoosingOneLoadsIt) {
  // Collection files are found whatever the case of their names.
  Write(dir / "script_Soir.INI", "[PFonctions]\nBTN_Script_1=soir.txt\nBTN_Hint_1=Le soir\n");
  Write(dir / "Script_Aube.ini", "[PFonctions]\nBTN_Script_1=aube.txt\n");
  Begin();
  // Sorted by name; the first one is loaded at start.
  EXPECT_EQ(Alv().CBX_ScriptCollection.Items(), (std::vector<std::string>{"Aube", "Soir"}));
  EXPECT_EQ(program->Functions().Props[0].Script, "aube.txt");
  Alv().CBX_ScriptCollection.SelectFromUser(1);
  EXPECT_EQ(program->Functions().Props[0].Script, "soir.txt");
  EXPECT_EQ(Button(1).Hint(), "Le soir");

  // A new name and Enter: the current buttons go into a new collection.
  Alv().CBX_ScriptCollection.SetText("Nuit");
  Alv().CBX_ScriptCollection.PressEnter();
  IniFile made((dir / "Script_Nuit.ini").string());
  ASSERT_EQ(made.Load(), "");
  EXPECT_EQ(made.ReadString("PFonctions", "BTN_Script_1", ""), "soir.txt");
  EXPECT_EQ(made.ReadString("PFonctions", "BTN_Hint_1", ""), "Le soir");
  EXPECT_EQ(Alv().CBX_ScriptCollection.Items(), (std::vector<std::string>{"Aube", "Nuit", "Soir"}));
  // Its buttons change apart from the others'.
  SetButton(1, "nuit.txt", "", "");
  Alv().CBX_ScriptCollection.SelectFromUser(0);
  EXPECT_EQ(program->Functions().Props[0].Script, "aube.txt");
  Alv().CBX_ScriptCollection.SelectFromUser(1);
  EXPECT_EQ(program->Functions().Props[0].Script, "nuit.txt");
  // Enter on an existing collection changes nothing.
  Alv().CBX_ScriptCollection.SetText("Soir");
  Alv().CBX_ScriptCollection.PressEnter();
  IniFile soir((dir / "script_Soir.INI").string());
  ASSERT_EQ(soir.Load(), "");
  EXPECT_EQ(soir.ReadString("PFonctions", "BTN_Script_1", ""), "soir.txt");
  EXPECT_FALSE(std::filesystem::exists(dir / "Script_Soir.ini"));
}

TEST_F(Functions, MenuListsTheAtMenuScriptsInColumnsOf33) {
  std::filesystem::create_directories(dir / "Scripts");
  // Writes 34 scripts whose @MENU line follows a comment line. The other three files have an empty
  // title, no marker, or another extension, and none of them may appear.
  for (int i = 1; i <= 34; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "f%02d.txt", i);
    Write(Scripts() / name,
          "// fonction\r\n@MENU(Fonction " + std::to_string(i) + ")\r\nbeep(ok)\r\n");
  }
  Write(Scripts() / "vide.txt", "@menu()\r\nbeep(ok)\r\n");
  Write(Scripts() / "sans.txt", "beep(ok)\r\n");
  Write(Scripts() / "autre.script", "@menu(Autre)\r\n");
  Begin();
  const MenuItem& menu = Alv().MNU_PFonctions;
  ASSERT_EQ(menu.Items().size(), 34u);
  EXPECT_TRUE(menu.Enabled());
  EXPECT_EQ(menu.Items()[0]->Caption(), "Fonction 1");
  EXPECT_EQ(menu.Items()[33]->Caption(), "Fonction 34");
  // Only the item at index 33 breaks the column, so the 34th item opens a second column after 33.
  for (int i = 0; i < 34; ++i) EXPECT_EQ(menu.Items()[i]->BreakColumn(), i == 33) << i;
  // Each FunctionList entry is the menu caption and the script's full path joined by "|".
  EXPECT_EQ(program->Functions().FunctionList()[1],
            "Fonction 2|" + (Scripts() / "f02.txt").string());

  // A menu item runs its script on level 2 like a button does; beep(ok) is recorded as "beep
  // default".
  menu.Items()[1]->Click();
  EXPECT_EQ(Interpreter().ScriptLevel(), 2);
  EXPECT_TRUE(loop.RunUntil([&] { return !Interpreter().ScriptRunning(); }, 1000));
  EXPECT_EQ(program->RecordingSound().Played(), std::vector<std::string>{"beep default"});

  // The menu follows the directory when the script window closes.
  std::filesystem::remove(Scripts() / "f01.txt");
  program->Script().Show();
  program->Script().MNU_Fermer.Click();
  EXPECT_FALSE(program->Script().Visible());
  ASSERT_EQ(menu.Items().size(), 33u);
  EXPECT_EQ(menu.Items()[0]->Caption(), "Fonction 2");
  EXPECT_EQ(Alv().Find("MNU_PFonction_34"), nullptr);
}

}  // namespace
}  // namespace orniva
