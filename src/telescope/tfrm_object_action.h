#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ui/controls.h"

namespace orniva {

class Mount;
class TFRM_Pref;

// A coordinate of the object actions that was never given: not a number,
// so that no real coordinate (99", say) can be taken for it.
inline constexpr double kUnsetCoordinate = std::numeric_limits<double>::quiet_NaN();
inline bool IsSetCoordinate(double v) {
  return !std::isnan(v);
}

// What the object actions tell the rest of the program.
struct ObjectActionHooks {
  // A GOTO started by "GOTO" ended: arrived or aborted (failure empty), or
  // did not arrive (failure says why).
  std::function<void(const std::string& failure)> GotoFinished;
  // "Centrer la carte": the sky chart is centred on this position
  // (arcseconds).
  std::function<void(double ra, double dec)> CentreChart;
  // "Creer Mosaïque": the planner is shown.
  std::function<void()> ShowPlanner;
  // "Ajouter dans script": lines added at the end of the script window's
  // editor, which become the current script level's lines.
  std::function<void(const std::vector<std::string>& lines)> AddScriptLines;
};

// The object action window: the object coordinates, the GOTO origin and
// destination, the mode ("Absolu" hands the destination to the mount's own
// GOTO, "Relatif" runs the offset off as timed motions at the calibrated
// speeds), and "GOTO" / "Abort". Angles are arcseconds, right ascension as an
// angle (0 .. 1296000).
class TFRM_ObjectAction : public Window {
 public:
  TFRM_ObjectAction(Application& app);

  // The object coordinates as the operator enters them.
  Label LBL_AD{*this, "LBL_AD", "A.D. :"};
  NumEdit TNI_RaH{*this, "TNI_RaH", 0, 0, 0, 23};
  NumEdit TNI_RaM{*this, "TNI_RaM", 0, 0, 0, 60};
  NumEdit TNI_RaS{*this, "TNI_RaS", 0, 2, 0, 60};
  Label LBL_Dec{*this, "LBL_Dec", "Dec. :"};
  NumEdit TNI_DecD{*this, "TNI_DecD", 0, 0, -90, 90};
  NumEdit TNI_DecM{*this, "TNI_DecM", 0, 0, 0, 60};
  NumEdit TNI_DecS{*this, "TNI_DecS", 0, 2, 0, 60};
  GroupBox GRB_Origine{*this, "GRB_Origine", "Origine"};
  Label LBL_Origine_RA{GRB_Origine, "LBL_Origine_RA", "A.D. :"};
  Edit EDT_Origine_Ra{GRB_Origine, "EDT_Origine_Ra"};
  Label LBL_Origine_Dec{GRB_Origine, "LBL_Origine_Dec", "Dec. :"};
  Edit EDT_Origine_Dec{GRB_Origine, "EDT_Origine_Dec"};
  SpeedButton SPDB_Devient_Origine{*this, "SPDB_Devient_Origine", "Origine"};
  SpeedButton SPDB_OrigineVersBase{*this, "SPDB_OrigineVersBase"};
  GroupBox GRB_Destination{*this, "GRB_Destination", "Destination"};
  Label LBL_Destination_RA{GRB_Destination, "LBL_Destination_RA", "A.D. :"};
  Edit EDT_Destination_Ra{GRB_Destination, "EDT_Destination_Ra"};
  Label LBL_Destination_Dec{GRB_Destination, "LBL_Destination_Dec", "Dec. :"};
  Edit EDT_Destination_Dec{GRB_Destination, "EDT_Destination_Dec"};
  SpeedButton SPDB_Devient_Destination{*this, "SPDB_Devient_Destination", "Destination"};
  SpeedButton SPDB_DestinationVersBase{*this, "SPDB_DestinationVersBase"};
  SpeedButton SPDB_Origine_vers_Destination{*this, "SPDB_Origine_vers_Destination"};
  SpeedButton SPDB_Destination_vers_Origine{*this, "SPDB_Destination_vers_Origine"};
  SpeedButton SPDB_Swap_Vert{*this, "SPDB_Swap_Vert"};
  // Buttons come in rows of three, between the other controls.
  Button BTN_Centrer_Carte{*this, "BTN_Centrer_Carte", "Centrer la carte"};
  Button BTN_Store{*this, "BTN_Store", "Memoriser Coords."};
  Button BTN_Effacer_Coord{*this, "BTN_Effacer_Coord", "Reinitialiser"};
  Label LBL_Distance_secs{*this, "LBL_Distance_secs", "Distance (Sec)"};
  Label LBL_AD_Secs{*this, "LBL_AD_Secs", "A.D. :"};
  Edit EDT_Distance_Ra{*this, "EDT_Distance_Ra"};
  Label LBL_Dec_Secs{*this, "LBL_Dec_Secs", "Dec. :"};
  Edit EDT_Distance_Dec{*this, "EDT_Distance_Dec"};
  Label LBL_Distabsolue_Secs{*this, "LBL_Distabsolue_Secs", "Absolue :"};
  Edit EDT_Distance_Abs{*this, "EDT_Distance_Abs"};
  Label LBL_Vitesse_Choisie{*this, "LBL_Vitesse_Choisie", "Vitesse raquette :"};
  ComboBox CBX_Vitesse_Moteur{*this, "CBX_Vitesse_Moteur", {}, -1, false};
  Label LBL_Tps_Estime{*this, "LBL_Tps_Estime", "Temps estimé :"};
  Edit EDT_Tps_Estime{*this, "EDT_Tps_Estime"};
  Label LBL_Secs{*this, "LBL_Secs", "Sec"};
  Button BTN_Goto{*this, "BTN_Goto", "GOTO"};
  Button BTN_Abort{*this, "BTN_Abort", "Abort"};
  Button BTN_Calibrer{*this, "BTN_Calibrer", "Calibrer"};
  GroupBox GRB_Mode{*this, "GRB_Mode", "Mode"};
  RadioButton RDB_Absolu{GRB_Mode, "RDB_Absolu", "Absolu"};
  RadioButton RDB_Relatif{GRB_Mode, "RDB_Relatif", "Relatif", true};
  Button BTN_Creer_Mosaique{*this, "BTN_Creer_Mosaique", "Creer Mosaïque"};
  Button BTN_Create_Waypoint{*this, "BTN_Create_Waypoint", "Ajouter dans script"};
  Button BTN_Ok{*this, "BTN_Ok", "Ok"};

  ObjectActionHooks Hooks;

  // The mount the GOTO drives and the preferences whose speeds estimate a
  // relative move.
  void Connect(Mount& mount, TFRM_Pref& pref);

  // The positions.
  double ObjectRa() const { return objectRa_; }
  double ObjectDec() const { return objectDec_; }
  void SetObjectCoordinates(double ra, double dec);
  // Writes the object's coordinates into the six entry fields.
  void ShowObjectCoordinates();
  double OriginRa() const { return originRa_; }
  double OriginDec() const { return originDec_; }
  double DestinationRa() const { return destinationRa_; }
  double DestinationDec() const { return destinationDec_; }
  double DeltaRa() const { return deltaRa_; }
  double DeltaDec() const { return deltaDec_; }
  int64_t EstimatedRaMs() const { return estimatedRaMs_; }
  int64_t EstimatedDecMs() const { return estimatedDecMs_; }
  bool GotoRunning() const { return gotoRunning_; }
  double MemorisedRa() const { return memorisedRa_; }
  double MemorisedDec() const { return memorisedDec_; }
  bool CalibratingSpeeds() const { return calibrating_; }
  int64_t CalibrationTimeRa() const { return calibrationTimeRa_; }
  int64_t CalibrationTimeDec() const { return calibrationTimeDec_; }
  // A hand-pad press of durationMs in a direction: while the speeds are
  // being calibrated, West and North presses add their duration to the
  // total of their axis, East and South presses take it off.
  void HandPadPress(int direction, int64_t durationMs);
  // The saved positions, once the settings are read: the origin and the
  // destination are set again (unset ones stay unset), then the object
  // coordinates.
  void ApplySavedPositions(double originRa, double originDec, double destinationRa,
                           double destinationDec, double currentRa, double currentDec);

  // Handlers.
  void BTN_Devient_OrigineClick();
  void BTN_Devient_DestinationClick();
  void RDB_AbsoluClick();
  void RDB_RelatifClick();
  void BTN_GotoClick();
  void BTN_AbortClick();
  void BTN_CalibrerClick();
  // Leaving an RA or Dec entry field: the object coordinates follow them.
  void TNI_RaHExit();
  void TNI_DecDExit();
  void BTN_OrigineVersBaseClick();
  void BTN_DestinationVersBaseClick();
  void SPDB_Origine_vers_DestinationClick();
  void SPDB_Destination_vers_OrigineClick();
  void SPDB_Swap_VertClick();
  void BTN_Centrer_CarteClick();
  void BTN_MemoriserClick();
  void BTN_Effacer_CoordClick();
  void BTN_Create_WaypointClick();
  void CBX_Vitesse_MoteurChange();
  void FormActivate();
  // The mount says its GOTO or relative move ended.
  void MountGotoEnded();

  // Message texts (replaced by the language file).
  std::string MSG_No_Interface = "aucune interface de telescope n'est choisie";
  std::string MSG_Not_Connected = "le telescope ne repond pas";
  std::string MSG_No_Goto = "l'interface choisie ne sait pas faire de GOTO absolu";
  std::string MSG_No_Destination = "aucune destination";
  std::string MSG_No_Offset = "l'origine et la destination sont confondues";

 private:
  bool AllSet() const;
  // The origin and destination actions with a given position.
  void SetOrigin(double ra, double dec);
  void SetDestination(double ra, double dec);
  // The six entry fields show the object coordinates.
  void SetModeButtons(bool enabled);
  // Enabled only in "Relatif": the origin and its fields.
  std::vector<Control*> OriginControls();
  // Shown only in "Relatif": the distances, the speed and the estimate.
  std::vector<Control*> RelativeControls();
  void ComputeRelativeOffsets();
  void EstimateMoveTimes();
  void ShowDistances();
  void SetGotoButtons(bool running);
  // Ends a GOTO that did not start: buttons released, the reason reported.
  void GotoNotStarted(const std::string& why);

  Mount* mount_ = nullptr;
  TFRM_Pref* pref_ = nullptr;
  double objectRa_ = 0, objectDec_ = 0;
  double originRa_ = kUnsetCoordinate, originDec_ = kUnsetCoordinate;
  double destinationRa_ = kUnsetCoordinate, destinationDec_ = kUnsetCoordinate;
  double deltaRa_ = 0, deltaDec_ = 0;
  int64_t estimatedRaMs_ = 0, estimatedDecMs_ = 0;
  bool gotoRunning_ = false;
  bool aborting_ = false;
  bool filling_ = false;  // the entry fields are being filled from code
  double memorisedRa_ = kUnsetCoordinate, memorisedDec_ = kUnsetCoordinate;
  bool calibrating_ = false;
  int64_t calibrationTimeRa_ = 0, calibrationTimeDec_ = 0;
};

// The shortest RA and Dec offsets from origin to destination as the mount
// must move them: a positive RA offset is a destination east of the origin
// (larger right ascension), taken the short way round.
struct RelativeOffsets {
  double ra = 0, dec = 0;
};
RelativeOffsets ShortestOffsets(double originRa, double originDec, double destinationRa,
                                double destinationDec);

}  // namespace orniva
