// A language file that gives every text of the program: each key reaches a
// text, and each window title, caption, hint and message text is reached.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "acquisition/tfrm_tool_affichage.h"
#include "program/message_texts.h"
#include "start_directory.h"
#include "telescope/guided_operations.h"
#include "telescope/mount.h"
#include "telescope/tfrm_pref.h"
#include "ui/controls.h"

namespace orniva {
namespace {

std::string Describe(const std::set<std::string>& names) {
  std::ostringstream s;
  for (const auto& n : names) s << "\n  " << n;
  return s.str();
}

struct LanguageWalk : StartDirectoryFixture {};

// The windows still built as empty shells (their controls are to come):
// their keys have no target yet.
const std::set<std::string> kShellWindows = {"TFRM_DDEServer", "TFRM_Network"};

// The keys of a file of language_keys.txt's form, with the window each
// stands under ("[TFRM_Pref]" lines).
std::vector<std::pair<std::string, std::string>> KeysByWindow(const std::string& name) {
  std::ifstream in(std::string(ORNIVA_SOURCE_DIR) + "/tests/data/" + name);
  std::vector<std::pair<std::string, std::string>> keys;
  std::string window;
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    if (line[0] == '[')
      window = line.substr(1, line.size() - 2);
    else
      keys.emplace_back(window, line);
  }
  return keys;
}

// The keys a complete language file carries, by window, shared words and
// messages first.
std::vector<std::string> LanguageKeys() {
  std::vector<std::string> keys;
  for (const auto& [window, key] : KeysByWindow("language_keys.txt")) keys.push_back(key);
  return keys;
}

TEST_F(LanguageWalk, EveryKeyOfAFullLanguageFileReachesItsTextAndEveryTextIsReached) {
  // A language "Test" whose every text is its own key: the keys of a
  // complete language file, the message texts, and the captions and hints
  // of the controls by their names (the key a translator adds for a control
  // the usual files do not name).
  std::vector<std::string> keys = LanguageKeys();
  ASSERT_GT(keys.size(), 800u);
  {
    auto program = Start(false);
    for (Window* w : program->App().Windows()) {
      if (!w->Caption().empty()) keys.push_back(w->Name().substr(1) + ".Caption");
      for (Control* c : w->Controls()) {
        if (!c->Caption().empty()) keys.push_back(c->Name() + ".Caption");
        if (!c->Hint().empty()) keys.push_back(c->Name() + ".Hint");
      }
    }
    for (const MessageText& m : MessageTexts(*program)) keys.push_back(m.key);
  }
  std::set<std::string> written, all(keys.begin(), keys.end());
  {
    std::ofstream file(dir / "lang_Test.ini");  // any case of the prefix
    file << "[Test]\n";
    for (const std::string& key : keys)
      if (written.insert(LowerAscii(key)).second) file << key << "=" << key << "\n";
  }

  auto program = Start();
  ASSERT_EQ(program->Get<TFRM_Pref>().Langue.CBX_Langue.Text(), "Test");
  // Keys with no target: those of shell windows, and those of the controls
  // of built windows still to come (the list only shrinks: a key that finds
  // its control leaves it).
  std::set<std::string> shellKeys, withoutControl;
  for (const auto& [window, key] : KeysByWindow("language_keys.txt"))
    if (kShellWindows.count(window)) shellKeys.insert(LowerAscii(key));
  for (const auto& [window, key] : KeysByWindow("language_keys_without_control.txt"))
    withoutControl.insert(LowerAscii(key));
  std::set<std::string> noTarget;
  for (const std::string& key : program->Language().Unmatched())
    if (!shellKeys.count(LowerAscii(key)) && !withoutControl.erase(LowerAscii(key)))
      noTarget.insert(key);
  EXPECT_TRUE(noTarget.empty()) << "keys with no target:" << Describe(noTarget);
  EXPECT_TRUE(withoutControl.empty())
      << "keys that now reach a control (remove them from language_keys_without_control.txt):"
      << Describe(withoutControl);

  // Every text shows a key: one the program sets again after the language
  // was applied, or that no key reaches, shows its French text.
  std::set<std::string> unreached;
  for (Window* w : program->App().Windows()) {
    if (!w->Caption().empty() && !all.count(w->Caption()))
      unreached.insert(w->Name() + " title: " + w->Caption());
    for (Control* c : w->Controls()) {
      // A number (the function buttons) is no text to translate.
      if (c->Caption().find_first_not_of("0123456789") != std::string::npos &&
          !all.count(c->Caption()))
        unreached.insert(w->Name() + "." + c->Name() + " caption: " + c->Caption());
      if (!c->Hint().empty() && !all.count(c->Hint()))
        unreached.insert(w->Name() + "." + c->Name() + " hint: " + c->Hint());
    }
  }
  for (const MessageText& m : MessageTexts(*program))
    if (*m.text != m.key) unreached.insert(std::string(m.key) + ": " + *m.text);
  EXPECT_TRUE(unreached.empty()) << "texts no key reaches:" << Describe(unreached);
}

// Every message text declared in the program's sources is one the
// language file can replace.
TEST_F(LanguageWalk, EveryMessageTextOfTheSourcesIsInTheLanguageTable) {
  const std::filesystem::path src = std::string(ORNIVA_SOURCE_DIR) + "/src";
  auto program = Start(false);
  std::set<std::string> table;
  for (const MessageText& m : MessageTexts(*program)) table.insert(m.key);
  const std::regex declaration(R"(std::string\s+(MSG_\w+)\s*=)");
  std::set<std::string> missing;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
    if (entry.path().extension() != ".h") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    for (std::sregex_iterator it(s.begin(), s.end(), declaration), end; it != end; ++it)
      if (!table.count((*it)[1])) missing.insert((*it)[1].str() + " in " + entry.path().string());
  }
  EXPECT_TRUE(missing.empty()) << "message texts no language key reaches:" << Describe(missing);
}

}  // namespace
}  // namespace orniva

namespace orniva {
namespace {

// The shared direction words of the language file reach the reticle's
// labels, a timed motion's direction and the polar alignment's words.
TEST_F(LanguageWalk, SharedDirectionWordsReachTheirTexts) {
  {
    std::ofstream file(dir / "Lang_Test.ini");
    file << "[Test]\nNord=Septentrion\nSud=Midi\nEst=Levant\nOuest=Couchant\n"
            "Lebas=vers le sol\nLehaut=vers le ciel\n";
  }
  auto program = Start();
  const DirectionWords& shown = program->Get<TFRM_Tool_Affichage>().Display().Directions();
  EXPECT_EQ(shown.north, "Septentrion");
  EXPECT_EQ(shown.west, "Couchant");
  EXPECT_EQ(DirectionWord(kEast, program->Telescope().Words), "Levant");
  EXPECT_EQ(DirectionWord(kSouth, program->Telescope().Words), "Midi");
  const DirectionWords& turn = program->Operations().Words;
  // A star in the south drifting north: the axis turns east; a star in the
  // east drifting north: down.
  EXPECT_EQ(BigourdanWord(200, true, false, false, false, turn), "Levant");
  EXPECT_EQ(BigourdanWord(270, false, true, false, false, turn), "vers le sol");
  EXPECT_EQ(BigourdanWord(90, false, true, false, false, turn), "vers le ciel");
}

}  // namespace
}  // namespace orniva
