/*
 * Links the planner to the preferences and the script window, and gives it a layout hook built
 * from the sky chart, the measurement window and the display tools. The object-action window gets
 * hooks that show the planner and append script lines. The object, origin and destination
 * positions are kept in section "Carte" as integers holding a thousand times their value.
 */
#include "program/planner_wiring.h"

#include <cmath>

#include "sky/sky_angles.h"

namespace orniva {

void ConnectPlanner(const PlannerWindows& w) {
  w.planner.Connect(w.pref, w.script);
  // The lambda holds references to the windows, which must outlive the hook. The chart centre is
  // scaled by kArcsecPerRadian.
  w.planner.Hooks.Layout = [&mesures = w.mesures, &display = w.display, &sky = w.sky] {
    MosaicLayout layout;
    layout.centreRa = sky.ChartCentreRa() * kArcsecPerRadian;
    layout.centreDec = sky.ChartCentreDec() * kArcsecPerRadian;
    const int lx = static_cast<int>(mesures.TNI_Lx.Value());
    const int ly = static_cast<int>(mesures.TNI_Ly.Value());
    // The frame size is used only when both sizes are non-zero. Otherwise the last video width
    // gives a 4:3 frame (640 wide makes 480 high). With neither, the layout keeps its own
    // defaults.
    if (lx != 0 && ly != 0) {
      layout.frameWidth = lx;
      layout.frameHeight = ly;
    } else if (mesures.LastVideoWidth() > 0) {
      layout.frameWidth = mesures.LastVideoWidth();
      layout.frameHeight = mesures.LastVideoWidth() * 3 / 4;
    }
    layout.sampling = mesures.Sampling();
    layout.orientation = display.TNI_Orient.Value();
    return layout;
  };
  w.objectAction.Hooks.ShowPlanner = [&planner = w.planner] { planner.ShowOnScreen(); };
  w.objectAction.Hooks.AddScriptLines = [&script = w.script](const std::vector<std::string>& l) {
    script.AppendLines(l);
  };
}

namespace {

double ReadPosition(const IniFile& file, const char* key, double fallback) {
  const std::string text = file.ReadString("Carte", key, "");
  // An empty or missing value gives the fallback; a stored "123456" reads back as 123.456.
  if (text.empty()) return fallback;
  return file.ReadInteger("Carte", key, 0) / 1000.0;
}

void WritePosition(IniFile& file, const char* key, double value) {
  // llround keeps the nearest thousandth, so 123.4567 is stored as 123457. An unset position is
  // written empty, so reading it returns the fallback.
  if (IsSetCoordinate(value))
    file.WriteInteger("Carte", key, std::llround(value * 1000));
  else
    file.WriteString("Carte", key, "");
}

}  // namespace

void ReadObjectActionSettings(const IniFile& file, TFRM_ObjectAction& action) {
  // Only the current object falls back to 0; the origin and destination fall back to unset.
  action.ApplySavedPositions(ReadPosition(file, "Origine_Ra", kUnsetCoordinate),
                             ReadPosition(file, "Origine_Dec", kUnsetCoordinate),
                             ReadPosition(file, "Destination_Ra", kUnsetCoordinate),
                             ReadPosition(file, "Destination_Dec", kUnsetCoordinate),
                             ReadPosition(file, "CurrentRa", 0),
                             ReadPosition(file, "CurrentDec", 0));
}

void WriteObjectActionSettings(IniFile& file, const TFRM_ObjectAction& action) {
  WritePosition(file, "CurrentRa", action.ObjectRa());
  WritePosition(file, "CurrentDec", action.ObjectDec());
  WritePosition(file, "Origine_Ra", action.OriginRa());
  WritePosition(file, "Origine_Dec", action.OriginDec());
  WritePosition(file, "Destination_Ra", action.DestinationRa());
  WritePosition(file, "Destination_Dec", action.DestinationDec());
}

}  // namespace orniva
