/*
 * Registers the script language's control, message and input commands as handlers keyed by command
 * word. Each handler reads its arguments through Field and the interpreter's readers. It then
 * either returns after a failed read or a ScriptError, or acts on a window and resumes the script
 * with ContinueScript and a delay in milliseconds. messagebox.showwait sets the current frame's
 * WaitState to 2 and does not continue. The handlers capture the interpreter by reference and the
 * windows by raw pointer, so they rely on those objects living as long as the registered commands.
 */
#include "automation/script_commands.h"

#include <sys/stat.h>

#include <charconv>

#include "automation/script_text.h"
#include "automation/tfrm_input.h"
#include "automation/tfrm_message.h"
#include "automation/tfrm_script.h"

namespace orniva {

namespace {

bool IsFile(const std::string& path) {
  struct stat st {};
  // Only a regular file passes. A directory, or a path that stat cannot reach, is treated as not
  // found.
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The variable an input command stores into: declared, and of one of the
// accepted kinds; nothing when the error was reported.
TVariable* InputVariable(ScriptInterpreter& s, std::string_view name, bool integer, bool text) {
  TVariable* v = s.FindVariable(name);
  if (!v) {
    s.ScriptError(std::string(name) + " : Not declared");
    return nullptr;
  }
  // Kind 0 is the integer kind, read and written through IntValue, and Kind 1 the text kind
  // through StrValue. Any other Kind is refused as incompatible by every input command.
  if (!((v->Kind == 0 && integer) || (v->Kind == 1 && text))) {
    s.ScriptError(std::string(name) + " : Incompatible type");
    return nullptr;
  }
  return v;
}

}  // namespace

void RegisterControlCommands(TFRM_Script& script, TFRM_Message& message) {
  ScriptInterpreter& s = script.Interpreter();
  TFRM_Script* w = &script;
  TFRM_Message* m = &message;

  // The message window's continue action is routed to the script window.
  message.OnContinue = [w] { w->ContinueFromMessage(); };

  s.Register("wait", [&s](std::string_view args) {
    const std::optional<int32_t> ms = s.ReadIntArgument(Field(args, 1), 50);
    // On an unreadable argument the handler returns without continuing the script.
    if (!ms) return;
    s.Current().WaitState = 2;
    s.ContinueScript(*ms);
  });
  s.Register("message.show", [&s, w](std::string_view args) {
    const std::optional<std::string> text = s.ReadTextArgument(Field(args, 1));
    if (!text) return;
    w->App().Dlg().MessageBox(*text, "Orniva", MessageKind::Information, MessageButtons::Ok);
    s.ContinueScript(50);
  });
  s.Register("beep", [&s, w](std::string_view args) {
    static constexpr std::pair<std::string_view, BeepKind> kKinds[] = {
        {"beep", BeepKind::Simple},
        {"asterisk", BeepKind::Asterisk},
        {"exclamation", BeepKind::Exclamation},
        {"hand", BeepKind::Hand},
        {"question", BeepKind::Question},
        {"ok", BeepKind::Default}};
    const std::string_view word = Field(args, 1);
    // Words are matched exactly, in lower case, and "ok" selects the default sound. Any other word
    // is a script error.
    for (const auto& [name, kind] : kKinds) {
      if (word == name) {
        w->Sound().Beep(kind);
        return s.ContinueScript(50);
      }
    }
    s.ScriptError("Unknown parameter : " + std::string(word));
  });
  s.Register("playsound", [&s, w](std::string_view args) {
    const std::string_view field = Field(args, 1);
    size_t pos = 0;
    std::string file;
    // A failed operand read stops the command. Any other result that is not Ok means the field is
    // not a string operand, so its blank-trimmed text is taken as the path as written.
    const auto r = s.ReadStringOperand(field, pos, file);
    if (r == ScriptInterpreter::Operand::Failed) return;
    if (r != ScriptInterpreter::Operand::Ok) file = std::string(TrimBlanks(field));
    if (!IsFile(file)) return s.ScriptError("File not found : " + file);
    w->Sound().PlayFile(file);
    s.ContinueScript(50);
  });
  s.Register("messagebox.show", [&s, m](std::string_view args) {
    const std::optional<std::string> text = s.ReadTextArgument(Field(args, 1));
    if (!text) return;
    m->ShowMessageLine(false, *text);
    s.ContinueScript(50);
  });
  s.Register("messagebox.showwait", [&s, m](std::string_view args) {
    const std::optional<std::string> text = s.ReadTextArgument(Field(args, 1));
    if (!text) return;
    // There is no ContinueScript here: the script stays paused with WaitState 2 until something
    // resumes it.
    s.Current().WaitState = 2;
    m->ShowMessageWait(false, *text);
  });
  s.Register("messagebox.clear", [&s, m](std::string_view) {
    m->ShowMessageLine(true, "");
    s.ContinueScript(50);
  });
  s.Register("messagebox.hide", [&s, m](std::string_view) {
    m->HideUnlessWaiting();
    s.ContinueScript(50);
  });
}

void RegisterInputCommands(TFRM_Script& script, TFRM_Input& input) {
  ScriptInterpreter& s = script.Interpreter();
  TFRM_Input* box = &input;
  s.Register("inputinteger", [&s, box](std::string_view args) {
    const std::optional<std::string> prompt = s.ReadTextArgument(Field(args, 1));
    if (!prompt) return;
    // The name is looked up as written, without the blank trimming that inputstring and
    // inputchoice apply.
    const std::string_view name = Field(args, 2);  // as written
    TVariable* v = InputVariable(s, name, true, false);
    if (!v) return;
    const std::optional<int> value = box->InputInteger(*prompt, v->IntValue);
    // When the box gives no answer, the variable keeps its previous value and the script stops
    // with an error.
    if (!value) return s.ScriptError(std::string(name) + " : Not answered");
    v->IntValue = *value;
    s.ContinueScript(10);
  });
  s.Register("inputstring", [&s, box](std::string_view args) {
    const std::optional<std::string> prompt = s.ReadTextArgument(Field(args, 1));
    if (!prompt) return;
    const std::string_view name = TrimBlanks(Field(args, 2));
    TVariable* v = InputVariable(s, name, false, true);
    if (!v) return;
    const std::optional<std::string> text = box->InputString(*prompt, v->StrValue);
    if (!text) return s.ScriptError(std::string(name) + " : Not answered");
    v->StrValue = *text;
    s.ContinueScript(10);
  });
  s.Register("inputchoice", [&s, box](std::string_view args) {
    const std::optional<std::string> prompt = s.ReadTextArgument(Field(args, 1));
    if (!prompt) return;
    const std::string_view list = TrimBlanks(Field(args, 2));
    const std::string_view name = TrimBlanks(Field(args, 3));
    TVariable* v = InputVariable(s, name, true, true);
    if (!v) return;
    // The choices are the '/'-separated parts of the second argument, so "yes/no/maybe" gives
    // three.
    const int count = FieldCount(list, '/');
    // The box has room for ten buttons: more would hide some of the
    // choices, so the script is told instead.
    if (count > TFRM_Input::kMaxChoices) {
      return s.ScriptError(std::string(list) + " : More than 10 choices");
    }
    std::vector<std::string> choices;
    for (int i = 1; i <= count; ++i) choices.emplace_back(Field(list, i, '/'));
    // The current value is passed as text whichever kind the variable is.
    const std::string current = v->Kind == 0 ? std::to_string(v->IntValue) : v->StrValue;
    const std::optional<std::string> chosen = box->InputChoice(*prompt, choices, current);
    if (!chosen) return s.ScriptError(std::string(name) + " : Not answered");
    if (v->Kind == 1) {
      v->StrValue = *chosen;
    } else {
      int n = 0;
      const char* end = chosen->data() + chosen->size();
      // An integer variable takes the choice only if the whole text parses: "12" stores 12, while
      // "12a" or "x" is a type error. from_chars accepts no leading '+' or blanks.
      const auto [ptr, error] = std::from_chars(chosen->data(), end, n);
      if (error != std::errc() || ptr != end) {
        return s.ScriptError(std::string(name) + " : Incompatible type");
      }
      v->IntValue = n;
    }
    s.ContinueScript(10);
  });
}

}  // namespace orniva
