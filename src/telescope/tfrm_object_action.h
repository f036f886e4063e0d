#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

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
};

// The object action window: the object coordinates, the GOTO origin and
// destination, the mode ("Absolu" hands the destination to the mount's own
// GOTO, "Relatif" runs the offset off as timed motions at the calibrated
// speeds), and "GOTO" / "Abort". Angles are arcseconds, right ascension as an
// angle (0 .. 1296000).
class TFRM_ObjectAction : public Window {
 public:
  TFRM_ObjectAction(Application& app);

  GroupBox GRB_Origine{*this, "GRB_Origine", "Origine"};
  Edit EDT_Origine_Ra{GRB_Origine, "EDT_Origine_Ra"};
  Edit EDT_Origine_Dec{GRB_Origine, "EDT_Origine_Dec"};
  SpeedButton SPDB_Devient_Origine{*this, "SPDB_Devient_Origine", "Origine"};
  GroupBox GRB_Destination{*this, "GRB_Destination", "Destination"};
  Edit EDT_Destination_Ra{GRB_Destination, "EDT_Destination_Ra"};
  Edit EDT_Destination_Dec{GRB_Destination, "EDT_Destination_Dec"};
  SpeedButton SPDB_Devient_Destination{*this, "SPDB_Devient_Destination", "Destination"};
  Label LBL_Distance_secs{*this, "LBL_Distance_secs", "Distance (secs) :"};
  Edit EDT_Distance_Ra{*this, "EDT_Distance_Ra"};
  Edit EDT_Distance_Dec{*this, "EDT_Distance_Dec"};
  Label LBL_Distabsolue_Secs{*this, "LBL_Distabsolue_Secs", "Absolue :"};
  Edit EDT_Distance_Abs{*this, "EDT_Distance_Abs"};
  Label LBL_Tps_Estime{*this, "LBL_Tps_Estime", "Temps estimé :"};
  Edit EDT_Tps_Estime{*this, "EDT_Tps_Estime"};
  Label LBL_Secs{*this, "LBL_Secs", "Sec"};
  GroupBox GRB_Mode{*this, "GRB_Mode", "Mode"};
  RadioButton RDB_Absolu{GRB_Mode, "RDB_Absolu", "Absolu"};
  RadioButton RDB_Relatif{GRB_Mode, "RDB_Relatif", "Relatif", true};
  Button BTN_Goto{*this, "BTN_Goto", "GOTO"};
  Button BTN_Abort{*this, "BTN_Abort", "Abort"};

  ObjectActionHooks Hooks;

  // The mount the GOTO drives and the preferences whose speeds estimate a
  // relative move.
  void Connect(Mount& mount, TFRM_Pref& pref);

  // The positions.
  double ObjectRa() const { return objectRa_; }
  double ObjectDec() const { return objectDec_; }
  void SetObjectCoordinates(double ra, double dec);
  double OriginRa() const { return originRa_; }
  double OriginDec() const { return originDec_; }
  double DestinationRa() const { return destinationRa_; }
  double DestinationDec() const { return destinationDec_; }
  double DeltaRa() const { return deltaRa_; }
  double DeltaDec() const { return deltaDec_; }
  int64_t EstimatedRaMs() const { return estimatedRaMs_; }
  int64_t EstimatedDecMs() const { return estimatedDecMs_; }
  bool GotoRunning() const { return gotoRunning_; }

  // Handlers.
  void BTN_Devient_OrigineClick();
  void BTN_Devient_DestinationClick();
  void RDB_AbsoluClick();
  void RDB_RelatifClick();
  void BTN_GotoClick();
  void BTN_AbortClick();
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
