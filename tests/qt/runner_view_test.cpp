// The script runner's pieces as the desktop shows them: shortcuts, the
// custom-function menu rebuilt while the view lives, the function buttons'
// right button and the editor's caret.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QToolButton>
#include <filesystem>
#include <fstream>

#include "automation/tfrm_btn_pref.h"
#include "core/virtual_event_loop.h"
#include "offscreen_app.h"
#include "program/program.h"
#include "qt/window_view.h"

namespace orniva {
namespace {

QMenu* MenuOf(WindowView& view, const char* name) {
  for (QAction* a : view.menuBar()->actions()) {
    if (a->menu() && view.Model().Find(name) &&
        a->text() == QString::fromStdString(view.Model().Find(name)->Caption())) {
      return a->menu();
    }
  }
  return nullptr;
}

TEST(RunnerView, MenusShortcutsButtonsAndCaretFollowTheModel) {
  EnsureOffscreenApplication();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("orniva_runner_view_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  VirtualEventLoop loop;
  HeadlessDialogs dialogs;
  Program program(loop, dialogs);
  program.Script().Interpreter().SystemValues().Set("%scriptdir",
                                                    [&] { return dir.string() + "/"; });
  WindowView main(program.Main());
  WindowView script(program.Script());
  program.Activate();

  QAction* save = script.findChild<QAction*>("MNU_Enregistrer");
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->shortcut(), QKeySequence("Ctrl+S"));
  EXPECT_EQ(script.findChild<QAction*>("MNU_Du_Debut")->shortcut(), QKeySequence("F9"));

  // The custom-function menu is a menu even while empty, and follows each
  // rebuild; its actions run the item of the current build.
  QMenu* functions = MenuOf(main, "MNU_PFonctions");
  ASSERT_NE(functions, nullptr);
  EXPECT_TRUE(functions->actions().isEmpty());
  std::ofstream(dir / "a.txt") << "@menu(Alpha)\nbeep(hand)\n";
  program.Script().MNU_Fermer.Click();
  ASSERT_EQ(functions->actions().size(), 1);
  EXPECT_EQ(functions->actions()[0]->text(), "Alpha");
  std::ofstream(dir / "b.txt") << "@menu(Beta)\nbeep(question)\n";
  program.Script().MNU_Fermer.Click();
  ASSERT_EQ(functions->actions().size(), 2);
  functions->actions()[1]->trigger();
  EXPECT_TRUE(loop.RunUntil([&] { return !program.Script().Interpreter().ScriptRunning(); }, 1000));
  EXPECT_EQ(program.RecordingSound().Played(), std::vector<std::string>{"beep question"});

  // The right button of a function button opens its properties.
  auto* f2 = main.findChild<QToolButton*>("SPDB_F2");
  ASSERT_NE(f2, nullptr);
  EXPECT_EQ(f2->text(), "2");
  emit f2->customContextMenuRequested(QPoint(1, 1));
  EXPECT_TRUE(program.Get<TFRM_BTNPref>().Visible());

  // The editor's caret reaches the model with two characters per line end.
  program.Script().Memo_Script.SetText("wait(10)\nbeep(ok)");
  auto* editor = script.findChild<QPlainTextEdit*>("Memo_Script");
  ASSERT_NE(editor, nullptr);
  QTextCursor cursor = editor->textCursor();
  cursor.setPosition(10);
  editor->setTextCursor(cursor);
  EXPECT_EQ(program.Script().SelStart(), 11);
  program.Script().SetCaret(10);
  EXPECT_EQ(editor->textCursor().position(), 9);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace orniva
