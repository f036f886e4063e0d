/*
 * Maps a tool-bar control's name to a themed icon through a fixed table, in which a trailing '*'
 * matches any name with that start. The first matching entry wins.
 */
#include "qt/tool_icons.h"

#include <string_view>

namespace orniva {
namespace {

struct IconName {
  std::string_view control;  // the control's name, or its start when it ends in '*'
  const char* icon;          // the freedesktop icon name
};

constexpr IconName kIcons[] = {
    {"SPDB_Ouvrir", "document-open"},
    {"SPDB_Enregistrer", "document-save"},
    {"SPDB_Sequenceur", "media-record"},
    {"SPDB_Cam_Start_*", "media-playback-start"},
    {"SPDB_Cam_Stop_*", "media-playback-stop"},
    {"SPDB_Cam_Source_*", "camera-video"},
    {"SPDB_Cam_Format_*", "video-display"},
    {"SPDB_Integration", "list-add"},
    {"SPDB_Plein_Ecran", "view-fullscreen"},
    {"SPDB_Carte", "gnome-globe"},
    {"SPDB_Scripts", "accessories-text-editor"},
    {"SPDB_Executer_Script", "media-playback-start"},
    {"SPDB_Pauser_Script", "media-playback-pause"},
    {"SPDB_Arreter_Script", "media-playback-stop"},
    {"SPDB_Executer", "system-run"},
    {"SPDB_Abort", "process-stop"},
};

// For example, "SPDB_Cam_Start_*" matches "SPDB_Cam_Start_2" by prefix, while a pattern without a
// star matches only the exact name.
bool Matches(std::string_view pattern, const std::string& name) {
  if (!pattern.empty() && pattern.back() == '*') {
    pattern.remove_suffix(1);
    return name.compare(0, pattern.size(), pattern) == 0;
  }
  return name == pattern;
}

}  // namespace

QIcon ToolIcon(const std::string& controlName) {
  for (const IconName& i : kIcons) {
    if (!Matches(i.control, controlName)) continue;
    // The theme switches to Tango only when a listed control is looked up and no real theme is
    // set, and the change holds for the whole program.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == "hicolor") {
      QIcon::setThemeName("Tango");
    }
    return QIcon::fromTheme(i.icon);
  }
  // Names not in the table get a null icon.
  return {};
}

}  // namespace orniva
