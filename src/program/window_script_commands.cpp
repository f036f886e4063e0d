/*
 * Registers the window.* script commands and shellexec. A shared factory turns a list of (word,
 * menu item) choices and a window into a command. "show" clicks the menu item whose word matches
 * field 2, as the main window's menu would, and "hide" closes the window. window.images wraps its
 * factory command to handle the information window separately. shellexec forwards three text
 * arguments to a caller-supplied opener.
 */
#include "automation/script_text.h"
#include "program/script_command_args.h"
#include "program/script_command_wiring.h"

namespace orniva {

namespace {

// An empty word matches any second field.
struct ShowChoice {
  std::string_view word;
  MenuItem* item;
};

}  // namespace

// "show" does what the main window's menu item does; "hide" closes the
// window whatever the second word, except the information window of
// window.images.
void RegisterWindowCommands(const ScriptCommandWindows& w) {
  ScriptInterpreter& s = w.script.Interpreter();
  TFRM_Alv& alv = w.alv;

  // When wholeArgsError is set, the error shows the whole argument text instead of field 2. Only
  // window.measure sets it.
  auto command = [&s](std::vector<ShowChoice> choices, Window& window, bool wholeArgsError) {
    return [&s, choices = std::move(choices), &window, wholeArgsError](std::string_view args) {
      const std::string_view verb = Field(args, 1);
      if (verb == "hide") {
        window.Close();
        return s.ContinueScript(50);
      }
      // Any verb other than "hide" or "show" is reported as an error.
      if (verb != "show") return s.ScriptError(std::string(verb));
      const std::string_view which = Field(args, 2);
      for (const ShowChoice& c : choices) {
        // The first matching choice in list order wins. Each single-entry command has an empty
        // word, so "window.focus show xyz" still clicks MNU_MAP.
        if (c.word.empty() || c.word == which) {
          c.item->Click();
          return s.ContinueScript(50);
        }
      }
      s.ScriptError(std::string(wholeArgsError ? args : which));
    };
  };
  s.Register("window.display", command({{"cameras", &alv.MNU_Affichage_Cameras},
                                        {"reticle", &alv.MNU_Affichage_Reticule},
                                        {"speed", &alv.MNU_Affichage_Rafraichissement},
                                        {"zones", &alv.MNU_Affichage_Zones}},
                                       w.display, false));
  s.Register("window.focus", command({{"", &alv.MNU_MAP}}, w.display, false));
  s.Register("window.minisource", command({{"", &alv.MNU_Mini_Source}}, w.small, false));
  s.Register("window.measure", command({{"sampling", &alv.MNU_Mesures_Echantillonage},
                                        {"distances", &alv.MNU_Mesures_Distances},
                                        {"declination", &alv.MNU_Mesures_Declinaison}},
                                       w.mesures, true));
  s.Register("window.mosaics", command({{"", &alv.MNU_Planificateur}}, w.planner, false));
  s.Register("window.mvtdetect", command({{"", &alv.MNU_DetectMvt}}, w.detectMvt, false));
  s.Register("window.scripts", command({{"", &alv.MNU_Scripts}}, w.script, false));
  s.Register("window.sky", command({{"", &alv.MNU_Sky}}, w.sky, false));
  s.Register("window.track", command({{"", &alv.MNU_Suivi_Autoguidage}}, w.suivi, false));

  auto images = command({{"autoselect", &alv.MNU_Images_Selection},
                         {"darks", &alv.MNU_Images_Darks},
                         {"flats", &alv.MNU_Images_Flats},
                         {"information", &alv.MNU_Images_Information},
                         {"integration", &alv.MNU_Images_Integration},
                         {"levels", &alv.MNU_Images_Seuils},
                         {"sequencer", &alv.MNU_Images_Enregistrement}},
                        w.tools, false);
  s.Register("window.images", [&s, images, &info = w.info](std::string_view args) {
    // This check runs before the factory command, so "hide information" closes the information
    // window rather than the tools window.
    if (Field(args, 1) == "hide" && Field(args, 2) == "information") {
      info.Close();
      return s.ContinueScript(50);
    }
    images(args);
  });

  s.Register("shellexec", [&s, open = w.shellOpen](std::string_view args) {
    std::string parts[3];
    for (int i = 0; i < 3; ++i) {
      const auto text = s.ReadTextArgument(Field(args, i + 1));
      // Stops at the first unreadable argument without resuming the script.
      if (!text) return;
      parts[i] = *text;
    }
    // Without an opener, the arguments are still read and the script resumes. An opener's
    // non-empty return text becomes the script error.
    if (open) {
      const std::string problem = open(parts[0], parts[1], parts[2]);
      if (!problem.empty()) return s.ScriptError(problem);
    }
    s.ContinueScript(50);
  });
}

}  // namespace orniva
