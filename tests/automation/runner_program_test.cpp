// The script window's menus, the command assistant, the input commands and
// the message window, driven through the program's controls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "automation/assistant_templates.h"
#include "automation/tfrm_input.h"
#include "automation/tfrm_scr_cmd.h"
#include "telescope/tfrm_object_action.h"
#include "tests/program/start_directory.h"

namespace orniva {
namespace {

// Reads the whole file in binary mode, so the "\r\n" line ends that the saves write reach the
// comparisons unchanged.
std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Starts one Program per test and drops it before the base fixture's own teardown, the reverse of
// the order SetUp built them in.
struct Runner : StartDirectoryFixture {
  std::unique_ptr<Program> program;
  void SetUp() override {
    StartDirectoryFixture::SetUp();
    program = Start();
  }
  void TearDown() override {
    program.reset();
    StartDirectoryFixture::TearDown();
  }
  // These accessors go through program each time, so they are only valid between SetUp and
  // TearDown.
  TFRM_Script& Script() { return program->Script(); }
  ScriptInterpreter& Interpreter() { return Script().Interpreter(); }
  std::filesystem::path Scripts() { return dir / "Scripts"; }
  // Runs the editor text from its first line to its end.
  void Run(const std::string& text) {
    // Loads the text into the editor and clicks "Du Debut", so the interpreter runs the whole
    // text; the ASSERT inside this void helper ends only the helper, and the caller goes on after
    // a 60000 timeout.
    Script().Memo_Script.SetText(text);
    Script().MNU_Du_Debut.Click();
    ASSERT_TRUE(loop.RunUntil([&] { return !Interpreter().ScriptRunning(); }, 60000));
  }
  // Keeps only the dialog history entries of kind "message", in the order they were shown, so
  // back() is the latest message box.
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const auto& a : dialogs.History())
      if (a.kind == "message") out.push_back(a.text);
    return out;
  }
};

TEST_F(Runner, SaveAsWritesTheEditorTextAndAsksBeforeReplacing) {
  TFRM_Script& s = Script();
  // The editor text uses "\n"; the file written below has "\r\n" after every line, the last one
  // included.
  s.Memo_Script.SetText("@menu(Mise en route)\nbeep(ok)");
  // "&Enregistrer" waits for a file; "Enregistrer &sous..." adds ".txt".
  EXPECT_FALSE(s.MNU_Enregistrer.Enabled());
  // Answers the coming file-name prompt; "depart" has no extension, so the save writes
  // "depart.txt".
  dialogs.QueueText((Scripts() / "depart").string());
  s.MNU_Enregistrer_Sous.Click();
  const std::filesystem::path file = Scripts() / "depart.txt";
  EXPECT_EQ(Read(file), "@menu(Mise en route)\r\nbeep(ok)\r\n");
  EXPECT_EQ(s.Caption(), "Scripts : " + file.string());
  EXPECT_TRUE(s.MNU_Enregistrer.Enabled());
  // The save rebuilt the custom-function menu.
  ASSERT_EQ(program->Main().MNU_PFonctions.Items().size(), 1u);
  EXPECT_EQ(program->Main().MNU_PFonctions.Items()[0]->Caption(), "Mise en route");

  s.Memo_Script.SetText("@menu(Depart)\nbeep(ok)");
  s.MNU_Enregistrer.Click();
  EXPECT_EQ(Read(file), "@menu(Depart)\r\nbeep(ok)\r\n");
  EXPECT_EQ(program->Main().MNU_PFonctions.Items()[0]->Caption(), "Depart");

  // Replacing an existing file: "No" keeps it, "Yes" replaces it.
  s.Memo_Script.SetText("beep(hand)");
  // The queued name is the existing file and the queued "No" answers the replace question, so the
  // file keeps its earlier content.
  dialogs.QueueText(file.string());
  dialogs.QueueMessageResult(MessageResult::No);
  s.MNU_Enregistrer_Sous.Click();
  EXPECT_EQ(Messages().back(), "Voulez vous remplacer le fichier " + file.string() + " ?");
  EXPECT_EQ(Read(file), "@menu(Depart)\r\nbeep(ok)\r\n");
  dialogs.QueueText(file.string());
  dialogs.QueueMessageResult(MessageResult::Yes);
  s.MNU_Enregistrer_Sous.Click();
  EXPECT_EQ(Read(file), "beep(hand)\r\n");
  // The saved text has no "@menu" line, so the rebuilt custom-function menu has no items.
  EXPECT_TRUE(program->Main().MNU_PFonctions.Items().empty());
  // Nothing is left beside it from the writes.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Scripts()), {}), 1);
}

TEST_F(Runner, SaveIntoAMissingFolderNamesTheFileAndKeepsTheText) {
  TFRM_Script& s = Script();
  s.Memo_Script.SetText("beep(ok)");
  // The "absent" folder is never created, so the save must fail; the error message has to contain
  // the full path.
  const std::string file = (dir / "absent" / "x.txt").string();
  dialogs.QueueText(file);
  s.MNU_Enregistrer_Sous.Click();
  ASSERT_FALSE(Messages().empty());
  EXPECT_NE(Messages().back().find(file), std::string::npos) << Messages().back();
  EXPECT_EQ(s.Memo_Script.Text(), "beep(ok)");
  // No file was kept, so plain "&Enregistrer" stays disabled, as before any save.
  EXPECT_FALSE(s.MNU_Enregistrer.Enabled());
}

TEST_F(Runner, OpenLoadsTheFileAndNewStartsAgain) {
  // The file is written with "\r\n" ends; the editor must split it into two lines with no "\r"
  // left in them.
  std::ofstream(Scripts() / "a.script", std::ios::binary) << "beep(hand)\r\nbeep(question)\r\n";
  TFRM_Script& s = Script();
  TFRM_Alv& alv = program->Main();
  // The main window's run button stays disabled until a script file is loaded.
  EXPECT_FALSE(alv.SPDB_Executer_Script.Enabled());
  // A name typed without its extension gets ".script".
  dialogs.QueueText((Scripts() / "a").string());
  s.MNU_Ouvrir.Click();
  EXPECT_EQ(s.Memo_Script.Lines(), (std::vector<std::string>{"beep(hand)", "beep(question)"}));
  EXPECT_EQ(s.Caption(), "Scripts : " + (Scripts() / "a.script").string());
  EXPECT_TRUE(s.MNU_Enregistrer.Enabled());
  EXPECT_TRUE(alv.SPDB_Executer_Script.Enabled());
  // The main window's button runs it.
  alv.SPDB_Executer_Script.Click();
  EXPECT_FALSE(alv.SPDB_Executer_Script.Enabled());
  EXPECT_TRUE(alv.SPDB_Arreter_Script.Enabled());
  EXPECT_TRUE(loop.RunUntil([&] { return !Interpreter().ScriptRunning(); }, 1000));
  // The sound recorder keeps each beep as "beep " plus its argument, in the order played.
  EXPECT_EQ(program->RecordingSound().Played(),
            (std::vector<std::string>{"beep hand", "beep question"}));
  EXPECT_TRUE(alv.SPDB_Executer_Script.Enabled());
  EXPECT_FALSE(alv.SPDB_Arreter_Script.Enabled());

  // "Nouveau" also empties the interpreter's current lines, not only the editor.
  s.MNU_Nouveau.Click();
  EXPECT_TRUE(s.Memo_Script.Lines().empty());
  EXPECT_EQ(s.Caption(), "Scripts : Nouveau script");
  EXPECT_FALSE(s.MNU_Enregistrer.Enabled());
  EXPECT_TRUE(Interpreter().Current().Lines.empty());
}

TEST_F(Runner, ToolBarPausesAndResumesLikeTheMenus) {
  TFRM_Alv& alv = program->Main();
  // The beep can only play after the one-second wait; pausing at 200 ms and waiting 3000 ms with
  // nothing played shows that nothing moves on while paused.
  Script().Memo_Script.SetText("wait(1000)\nbeep(ok)");
  alv.SPDB_Executer_Script.Click();
  loop.RunFor(200);
  EXPECT_TRUE(alv.SPDB_Pauser_Script.Enabled());
  alv.SPDB_Pauser_Script.Click();
  EXPECT_TRUE(Interpreter().ScriptPaused());
  // While paused, the run button is enabled again, because it is what resumes, and pause is
  // disabled.
  EXPECT_TRUE(alv.SPDB_Executer_Script.Enabled());
  EXPECT_FALSE(alv.SPDB_Pauser_Script.Enabled());
  loop.RunFor(3000);
  EXPECT_TRUE(program->RecordingSound().Played().empty());
  alv.SPDB_Executer_Script.Click();
  EXPECT_TRUE(loop.RunUntil([&] { return !Interpreter().ScriptRunning(); }, 5000));
  // beep(ok) is recorded as "beep default".
  EXPECT_EQ(program->RecordingSound().Played(), std::vector<std::string>{"beep default"});
}

TEST_F(Runner, FindAndF3WalkThroughTheMatchesWithoutCase) {
  TFRM_Script& s = Script();
  // Line starts with two-character line ends: "Beep(ok)" is 8 characters, plus 2 gives 10, where
  // "wait(10)" starts; 10 + 8 + 2 = 20 is where "beep(hand)" starts.
  s.Memo_Script.SetText("Beep(ok)\nwait(10)\nbeep(hand)");
  // "BEEP" matches "Beep" at offset 0, since the search ignores case.
  dialogs.QueueText("BEEP");
  s.MNU_Rechercher.Click();
  EXPECT_EQ(s.SelStart(), 0);
  EXPECT_EQ(s.SelLength(), 4);
  EXPECT_TRUE(s.Visible());
  // Offsets count two characters per line end.
  s.MNU_Occurrence_Suivante.Click();
  EXPECT_EQ(s.SelStart(), 20);
  s.MNU_Occurrence_Suivante.Click();
  // No match after offset 20, so F3 shows "<text>: non trouvé" instead of wrapping to the top.
  EXPECT_EQ(Messages().back(), "BEEP: non trouvé");
  // A click in the editor restarts the search there.
  s.SetCaret(5);
  s.EditorMouseUp();
  s.MNU_Occurrence_Suivante.Click();
  EXPECT_EQ(s.SelStart(), 20);
}

// The assistant's "Inserer": the template's words, the fields' texts, and
// the new line before or after the caret's line.
struct InsertCase {
  // Names the generated test case.
  const char* name;
  // The template text as listed in the assistant's command box.
  const char* command;
  // Caret offset in "wait(10)\nbeep(ok)", counted with two-character line ends.
  int caret;
  std::vector<std::string> words;  // chosen word per list field (empty: keep)
  // The editor lines expected after the insert.
  std::vector<std::string> expected;
};

// Runs the Runner fixture once for each InsertCase.
class AssistantInsert : public Runner, public ::testing::WithParamInterface<InsertCase> {};

TEST_P(AssistantInsert, WritesTheCommandAtTheLineBoundary) {
  const InsertCase& c = GetParam();
  TFRM_ScrCmd& a = program->Get<TFRM_ScrCmd>();
  Script().Memo_Script.SetText("wait(10)\nbeep(ok)");
  Script().MNU_Assistant.Click();
  EXPECT_TRUE(a.Visible());
  // The caret is placed before the command is chosen; Inserer uses it to decide whether the line
  // goes before or after.
  Script().SetCaret(c.caret);
  a.CBX_Command.SelectFromUser(a.CBX_Command.IndexOf(c.command));
  // The three list fields in order; words[i] picks in lists[i], and an empty word leaves that
  // field's default.
  ComboBox* lists[] = {&a.CBX_Param1, &a.CBX_Param2, &a.CBX_Param3};
  for (size_t i = 0; i < c.words.size(); ++i) {
    if (!c.words[i].empty()) lists[i]->SelectFromUser(lists[i]->IndexOf(c.words[i]));
  }
  a.BTN_Inserer.Click();
  EXPECT_EQ(Script().Memo_Script.Lines(), c.expected);
  // The insert also updates the interpreter's current lines, so the editor and the interpreter
  // agree without a save.
  EXPECT_EQ(Interpreter().Current().Lines, c.expected);
  // Annuler only hides the assistant; the inserted line stays.
  a.BTN_Annuler.Click();  // closes the assistant, the script stays
  EXPECT_FALSE(a.Visible());
  EXPECT_EQ(Script().Memo_Script.Lines(), c.expected);
}

// Caret 0 puts the line before the first line; caret 10, the start of "beep(ok)", puts it before
// that line; caret 3, inside "wait(10)", puts it after it; 99 and 18, the end of the text, both
// append it. An empty "()" is dropped and "<num>" placeholders are written as they are.
INSTANTIATE_TEST_SUITE_P(
    Cases, AssistantInsert,
    ::testing::Values(
        InsertCase{"AtTheStartGoesBefore",
                   "camera(1/2,start/stop)",
                   0,
                   {"2", "stop"},
                   {"camera(2,stop)", "wait(10)", "beep(ok)"}},
        InsertCase{"StartOfSecondLine", "goto.stop", 10, {}, {"wait(10)", "goto.stop", "beep(ok)"}},
        InsertCase{"InsideALineGoesAfter",
                   "image.sequence.untilstopped()",
                   3,
                   {},
                   {"wait(10)", "image.sequence.untilstopped", "beep(ok)"}},
        InsertCase{"PastTheEnd", "%date", 99, {}, {"wait(10)", "beep(ok)", "%date"}},
        InsertCase{"PlaceholdersStayToBeFilled",
                   "display.zone.position(<num>,<num>)",
                   18,
                   {},
                   {"wait(10)", "beep(ok)", "display.zone.position(<num>,<num>)"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Runner, AssistantFieldsFollowTheTemplate) {
  // The template list must be sorted, and no template may have more than three arguments, since
  // the assistant has three parameter fields.
  const std::vector<std::string>& list = AssistantTemplates();
  EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
  for (const std::string& t : list) EXPECT_LE(ParseTemplate(t).arguments.size(), 3u) << t;

  TFRM_ScrCmd& a = program->Get<TFRM_ScrCmd>();
  // In "goto.move(wait/nowait,e/w/n/s,<num>)" the slash lists become combo-box items, and the
  // "<num>" argument gets an edit field with no "Charger" button.
  a.CBX_Command.SelectFromUser(a.CBX_Command.IndexOf("goto.move(wait/nowait,e/w/n/s,<num>)"));
  EXPECT_TRUE(a.CBX_Param1.Visible());
  EXPECT_EQ(a.CBX_Param2.Items(), (std::vector<std::string>{"e", "w", "n", "s"}));
  EXPECT_FALSE(a.CBX_Param3.Visible());
  EXPECT_TRUE(a.EDT_Param3.Visible());
  EXPECT_FALSE(a.BTN_Charger3.Visible());

  // "Charger" writes the coordinates the object actions' "Memoriser
  // Coords." kept, the way goto.origin takes a plain number of arcseconds:
  // after "#". Nothing kept yet leaves the field as it is.
  a.CBX_Command.SelectFromUser(a.CBX_Command.IndexOf("goto.origin(<ADSec>,<DECSec>)"));
  ASSERT_TRUE(a.BTN_Charger1.Visible());
  // Nothing is memorised yet, so "Charger" leaves the field's text "<ADSec>".
  a.BTN_Charger1.Click();
  EXPECT_EQ(a.EDT_Param1.Text(), "<ADSec>");
  TFRM_ObjectAction& action = program->Get<TFRM_ObjectAction>();
  // 675682.5 arcseconds is 12h30m45.5s: (12·3600 + 30·60 + 45.5)·15. −162000 is −45·3600, that is
  // −45°.
  action.SetObjectCoordinates(675682.5, -162000.0);
  action.BTN_Store.Click();
  // Only what "Memoriser Coords." stored is loaded; changing the object afterwards changes
  // nothing.
  action.SetObjectCoordinates(1000, 1000);  // memorised means kept
  a.BTN_Charger1.Click();
  a.BTN_Charger2.Click();
  EXPECT_EQ(a.EDT_Param1.Text(), "#675682.5");
  // A whole number is written without a decimal part: "#-162000", not "#-162000.0".
  EXPECT_EQ(a.EDT_Param2.Text(), "#-162000");
  // A prefix is the chosen file without its extension.
  a.CBX_Command.SelectFromUser(a.CBX_Command.IndexOf("image.sequence.prefix(<prefixname>)"));
  // The file name from the queued dialog text loses only its ".bmp"; the folder stays in the
  // prefix.
  dialogs.QueueText("/tmp/m45/lum.bmp");
  a.BTN_Charger1.Click();
  EXPECT_EQ(a.EDT_Param1.Text(), "/tmp/m45/lum");
}

// The input commands, through the input box answered as the operator would.
struct InputCase {
  const char* name;
  const char* script;
  // One queued answer per input box, in order; std::nullopt answers as a cancel.
  std::vector<std::optional<std::string>> answers;
  const char* shown;  // the message.show text at the end, "" for none
  // The interpreter's LastError at the end of the run, "" when the run ended without error.
  const char* error;
};

// Runs the Runner fixture once for each InputCase.
class InputCommands : public Runner, public ::testing::WithParamInterface<InputCase> {};

TEST_P(InputCommands, StoreTheAnswerOrStopWithTheError) {
  const InputCase& c = GetParam();
  // Every answer is queued before the run starts, because Run only returns once the script has
  // stopped.
  for (const auto& a : c.answers) dialogs.QueueText(a);
  Run(c.script);
  EXPECT_EQ(Interpreter().LastError(), c.error);
  const std::vector<std::string> shown = Messages();
  // An empty shown text means the messages are not checked.
  if (*c.shown) {
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), c.shown);
  }
}

// "4x" is not a whole number, so it counts as not answered, the same as a cancel. Blanks around "
// s " are accepted. "2" out of 1/2 is stored into an integer, but "oui" is not. Eleven choices go
// over the limit of 10, and the error names the whole list.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputCommands,
    ::testing::Values(
        InputCase{"Integer",
                  "var(n,integer)\ninputinteger(\"Combien ?\",n)\nmessage.show(n)",
                  {"42"},
                  "42",
                  ""},
        InputCase{"NotAWholeNumberIsNotAnswered",
                  "var(n,integer)\ninputinteger(\"Combien ?\",n)",
                  {"4x"},
                  "",
                  "Line 2 : n : Not answered"},
        InputCase{"String",
                  "var(s,string)\ninputstring(\"Nom ?\", s )\nmessage.show(s)",
                  {"M 45"},
                  "M 45",
                  ""},
        InputCase{"Cancelled",
                  "var(s,string)\ninputstring(\"Nom ?\",s)",
                  {std::nullopt},
                  "",
                  "Line 2 : s : Not answered"},
        InputCase{"NotDeclared", "inputstring(\"Nom ?\",s)", {}, "", "Line 1 : s : Not declared"},
        InputCase{"WrongKind",
                  "var(s,string)\ninputinteger(\"Combien ?\",s)",
                  {},
                  "",
                  "Line 2 : s : Incompatible type"},
        InputCase{"ChoiceIntoInteger",
                  "var(n,integer)\ninputchoice(\"Camera ?\",1/2,n)\nmessage.show(n)",
                  {"2"},
                  "2",
                  ""},
        InputCase{"ChoiceThatIsNoNumber",
                  "var(n,integer)\ninputchoice(\"?\",oui/non,n)",
                  {"oui"},
                  "",
                  "Line 2 : n : Incompatible type"},
        InputCase{"ElevenChoices",
                  "var(s,string)\ninputchoice(\"?\",a/b/c/d/e/f/g/h/i/j/k,s)",
                  {},
                  "",
                  "Line 2 : a/b/c/d/e/f/g/h/i/j/k : More than 10 choices"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Runner, ChoiceBoxPutsTheCurrentValueFirstAndLaysOutTwoRows) {
  std::vector<std::string> order;
  std::vector<ChoicePlace> places;
  // The callback runs when the choice box is shown modally. A choice box hides OK and the edit
  // field, and has one button per choice.
  dialogs.QueueModal([&](Window& w) {
    auto& box = static_cast<TFRM_Input&>(w);
    EXPECT_FALSE(box.BTN_Ok.Visible());
    EXPECT_FALSE(box.EDT_Valeur.Visible());
    for (Button* b : box.TabOrder()) order.push_back(b->Caption());
    // ChoiceButton(0) gives "Oui", the first choice as written, while the tab order starts with
    // "Non", the variable's current value.
    box.ChoiceButton(0).Click();
  });
  Run("var(s,string)\ns:=\"Non\"\ninputchoice(\"Pret ?\",Oui/Non,s)\nmessage.show(s)");
  EXPECT_EQ(Interpreter().LastError(), "");
  EXPECT_EQ(order, (std::vector<std::string>{"Non", "Oui"}));
  EXPECT_EQ(Messages().back(), "Oui");
  EXPECT_FALSE(program->Get<TFRM_Input>().Visible());

  // Seven buttons: five on the first row, two centred on the second.
  const std::vector<ChoicePlace> seven = ChoicePlaces(7, 420);
  ASSERT_EQ(seven.size(), 7u);
  EXPECT_EQ(seven[0].left, 84 / 2 - 37);
  EXPECT_EQ(seven[4].left, 4 * 84 + 42 - 37);
  EXPECT_EQ(seven[4].top, 52);
  EXPECT_EQ(seven[5].left, 210 / 2 - 37);
  EXPECT_EQ(seven[6].left, 210 + 105 - 37);
  EXPECT_EQ(seven[6].top, 77);
}

// "Poursuivre" stays while the script waits, whatever else posts lines.
TEST_F(Runner, PoursuivreStaysUntilPressed) {
  TFRM_Message& m = program->Message();
  Script().Memo_Script.SetText("messagebox.showwait(\"Pret ?\")\nbeep(ok)");
  Script().MNU_Du_Debut.Click();
  loop.RunFor(500);
  ASSERT_TRUE(m.BTN_Poursuivre.Visible());
  // Another line posted to the message window while the script waits must not take "Poursuivre"
  // away.
  program->Main().ShowMessageLine(false, "GOTO termine");
  // Escape does not close the window while the script waits on it.
  m.OnKeyDown(kKeyEscape, 0);
  EXPECT_TRUE(m.Visible());
  EXPECT_TRUE(m.BTN_Poursuivre.Visible());
  EXPECT_EQ(m.MEMO_Message.Lines().back(), "GOTO termine");
  // Poursuivre lets the script go on to beep(ok); after that, Escape closes the window.
  m.BTN_Poursuivre.Click();
  EXPECT_TRUE(loop.RunUntil([&] { return !Interpreter().ScriptRunning(); }, 1000));
  EXPECT_EQ(program->RecordingSound().Played(), std::vector<std::string>{"beep default"});
  m.OnKeyDown(kKeyEscape, 0);
  EXPECT_FALSE(m.Visible());

  // A script stopped while it waits leaves no button that does nothing.
  Script().Memo_Script.SetText("messagebox.showwait(\"Pret ?\")");
  Script().MNU_Du_Debut.Click();
  loop.RunFor(500);
  ASSERT_TRUE(m.BTN_Poursuivre.Visible());
  // Stopping the script while it waits hides Poursuivre, so no button is left over that has
  // nothing to resume.
  Script().MNU_Arreter.Click();
  EXPECT_FALSE(m.BTN_Poursuivre.Visible());
}

}  // namespace
}  // namespace orniva
