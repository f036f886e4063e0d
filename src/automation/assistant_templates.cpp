/*
 * Holds the command assistant's template list and the helpers that turn a template into a script
 * line. ParseTemplate splits a template into its word and comma-separated arguments. BuildCommand
 * joins a word and the chosen arguments back into a command. InsertionLine picks the index in the
 * script's lines where that command goes for a given caret offset. The template list is a
 * function-local static, built once on the first call and returned by reference, so every caller
 * shares the same vector for the life of the program.
 */
#include "automation/assistant_templates.h"

namespace orniva {

const std::vector<std::string>& AssistantTemplates() {
  // The system variables, then one template per command, sorted: an
  // argument is a placeholder in angle brackets or the words it accepts
  // separated by "/".
  static const std::vector<std::string> templates = {
      "%appdir",
      "%bitmapdir",
      "%cam1_online",
      "%cam2_online",
      "%date",
      "%day",
      "%displayx",
      "%displayy",
      "%hour",
      "%minute",
      "%month",
      "%object_in_field",
      "%scriptdir",
      "%second",
      "%time",
      "%trackx",
      "%tracky",
      "%videoheight",
      "%videowidth",
      "%year",
      "@menu(<text>)",
      "beep(beep/asterisk/exclamation/hand/question/ok)",
      "call(<label>)",
      "callfar(<scriptfilename>)",
      "camera(1/2,start/stop)",
      "camera.framerate(1/2,5/10/15/20/25/30/60/Custom)",
      "camera.mode(1/2,frame/stream/longexposure)",
      "camera.refreshtime(1/2,<num>)",
      "camera.role(1/2,image/track)",
      "display.zone.position(<num>,<num>)",
      "display.zone.position.center",
      "display.zone.size(<num>)",
      "goto.destination(<ADSec>,<DECSec>)",
      "goto.execute",
      "goto.mode(absolute/relative)",
      "goto.move(wait/nowait,e/w/n/s,<num>)",
      "goto.origin(<ADSec>,<DECSec>)",
      "goto.stop",
      "image.name(<filename>)",
      "image.name.load(image/dark/flat,<filename>)",
      "image.name.loaddialog(image/dark/flat)",
      "image.name.savedialog(<filename>)",
      "image.save",
      "image.sequence(start/startwait/stop/save)",
      "image.sequence.currentnumber(<num>)",
      "image.sequence.every(<num>,images/seconds/minutes/hours)",
      "image.sequence.filetype(bmp/jpg/avi)",
      "image.sequence.fixedlength(on/off,<num>)",
      "image.sequence.for(<num>,images/seconds/minutes/hours)",
      "image.sequence.once",
      "image.sequence.onefile(on/off)",
      "image.sequence.prefix(<prefixname>)",
      "image.sequence.prefixdialog(<prefixname>)",
      "image.sequence.saveimageinfo(on/off)",
      "image.sequence.start.every(<num>,seconds/minutes/hours)",
      "image.sequence.untilstopped()",
      "image.tabsource(source1/source2/result)",
      "inputchoice(<text>,<choices (up to 10)>,<variable>)",
      "inputinteger(<text>,<variable>)",
      "inputstring(<text>,<variable>)",
      "integration(on/off/start/startwait/stop/reset)",
      "integration.count(<num>)",
      "integration.fulltimeview(on/off)",
      "integration.type(unique/loop/dark/flat)",
      "jump(<label>)",
      "jumpif(<condition>,<label>)",
      "longexposure(start/startwait/stop)",
      "longexposure.count(<num>)",
      "longexposure.length(<num>)",
      "longexposure.selfguide(on/off)",
      "longexposure.selfguide.length(<num>)",
      "longexposure.type(image/dark/flat)",
      "message.show(<text>)",
      "messagebox.clear",
      "messagebox.hide",
      "messagebox.show(<text>)",
      "messagebox.showwait(<text>)",
      "player.go(first/last)",
      "player.loop(on/off)",
      "player.play(start/startwait,forward/reverse)",
      "player.step(forward/reverse)",
      "player.stop",
      "playsound(<filename>)",
      "reticle(on/off)",
      "reticle.position(1/2,<num>,<num>)",
      "reticle.position.centeron(1/2,screen/track)",
      "reticle.show.circle(1/2,on/off)",
      "reticle.show.cross(1/2,on/off)",
      "return",
      "shellexec(<filename>,<parameters>,<directory>)",
      "telescope.softspeed(<num>)",
      "track(on/off)",
      "track.autoguide(start/stop)",
      "track.autoguide.shift()",
      "track.inverse(on/off)",
      "track.mode(brightpixel/axissum/limitdetect/correlation/drift)",
      "track.mode.precision(<num>)",
      "track.zone.position(<num>,<num>)",
      "track.zone.position.center",
      "track.zone.size(<num>)",
      "var(<variable>,integer/string)",
      "wait(<num>)",
      "window.camsettings(1/2,format/source)",
      "window.display(show/hide,cameras/reticle/speed/zones)",
      "window.focus(show/hide)",
      "window.images(show/hide,autoselect/darks/flats/information/integration/levels/sequencer)",
      "window.measure(show/hide,sampling/distances/declination)",
      "window.minisource(show/hide)",
      "window.mosaics(show/hide)",
      "window.mvtdetect(show/hide)",
      "window.preferences(show/hide)",
      "window.scripts(show/hide)",
      "window.sky(show/hide)",
      "window.track(show/hide)",
      "zone.link(on/off)",
  };
  return templates;
}

}  // namespace orniva

namespace orniva {

// Everything before the first '(' is the word. With no '(' at all, substr(0, npos) makes the whole
// text the word and there are no arguments, as for "%date" or "goto.stop".
AssistantTemplate ParseTemplate(const std::string& text) {
  AssistantTemplate t;
  const size_t open = text.find('(');
  t.word = text.substr(0, open);
  if (open == std::string::npos) return t;
  // The arguments run up to the last ')'. If there is none, or it lies before '(', they run to the
  // end of the text. For "camera(1/2,start/stop)", open is 6 and close is 21, so inside is the 14
  // characters "1/2,start/stop".
  const size_t close = text.rfind(')');
  const std::string inside = text.substr(
      open + 1, close == std::string::npos || close < open ? std::string::npos : close - open - 1);
  // Empty parentheses, as in "image.sequence.untilstopped()", give no arguments rather than one
  // empty argument.
  if (inside.empty()) return t;
  size_t start = 0;
  for (;;) {
    // Each comma ends an argument. The last find returns npos, and substr with a count of npos -
    // start takes the rest, so "1/2,start/stop" yields "1/2" then "start/stop". Two adjacent
    // commas yield an empty argument between them.
    const size_t comma = inside.find(',', start);
    t.arguments.push_back(inside.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return t;
}

std::string BuildCommand(const std::string& word, const std::vector<std::string>& arguments) {
  // With no arguments the bare word is written, without parentheses. Otherwise "camera" with {"1",
  // "start"} gives "camera(1,start)". Arguments are joined as given, with no quoting or trimming.
  if (arguments.empty()) return word;
  std::string line = word + "(";
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) line += ",";
    line += arguments[i];
  }
  return line + ")";
}

// Walks the line starts, each line taking its length plus 2 characters. With lines "wait(50)" and
// "goto.stop" the starts are 0 and 10. Caret 0 gives 0, before the first line. Caret 5 lies inside
// it and gives 1. Caret 10 is at the second line's start and also gives 1. Caret 25 is past both
// lines and gives 2. A negative caret gives 0.
int InsertionLine(const std::vector<std::string>& lines, int caretOffset) {
  int start = 0;
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    if (caretOffset <= start) return i;
    start += static_cast<int>(lines[i].size()) + 2;
    if (caretOffset < start) return i + 1;
  }
  // Reached past the end of the last line, or when there are no lines: the new line is appended.
  return static_cast<int>(lines.size());
}

}  // namespace orniva
