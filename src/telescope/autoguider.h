#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "telescope/guide_kernels.h"
#include "telescope/mount.h"
#include "telescope/tfrm_pref.h"
#include "telescope/tfrm_prg_suivi.h"
#include "telescope/tfrm_tool_suivi.h"

namespace orniva {

// What autoguiding reads from, and tells, windows outside the telescope
// subsystem. Unset links give the defaults (orientation 0, scale 1).
struct AutoguiderLinks {
  // The display tool window's camera orientation (degrees), and the
  // measurement window's image scale (arcseconds per pixel).
  std::function<double()> Orientation;
  std::function<double()> Scale;
  // The guide camera's frame size (the lock point stays inside it).
  std::function<IntPoint()> FrameSize;
  // Choosing autoguiding unlinks the zones of the display.
  std::function<void()> UnlinkZones;
  // A status line in the message window.
  std::function<void(const std::string&)> StatusLine;
  // Opens the preferences on the guiding pages.
  std::function<void()> OpenGuidingSettings;
};

// Autoguiding: turns each error measured by the tracking pass into timed
// motions of the mount, owns the switch between software tracking and
// autoguiding, the lock-point shift with its offset file, and fills the
// autoguiding window (error, components, graph, RMS).
class Autoguider {
 public:
  Autoguider(TFRM_Tool_Suivi& suivi, TFRM_Prg_Suivi& window, TFRM_Pref& pref, Mount& mount);
  ~Autoguider();
  Autoguider(const Autoguider&) = delete;
  Autoguider& operator=(const Autoguider&) = delete;

  AutoguiderLinks Links;

  // The star's error against the lock point, whole pixels (star − lock).
  void ApplyGuideCorrection(int dx, int dy);
  // "Autoguidage" (true) or "Suivi logiciel" (false) chosen.
  void ModeChosen(bool autoguiding);
  // "Decaler +1": the lock point moves by the next offset of the file.
  void ShiftLockPoint();
  // Reads the offset file; false (and the file's use switched off, with a
  // status line naming it) when it holds no offset or cannot be read.
  bool LoadOffsetFile(const std::string& path);
  const std::vector<IntPoint>& Offsets() const { return offsets_; }

  // The RA speeds measured at this declination (arcseconds) are rescaled
  // by cos(declination) when the mount points elsewhere.
  void SetCalibrationDeclination(std::optional<double> dec) { calibrationDec_ = dec; }
  // The mount's declination when it knows one (arcseconds).
  std::optional<double> MountDeclination() const;
  // What RA corrections are scaled by: cos(calibration's declination) ÷
  // cos(the mount's declination now), 1 when either is unknown.
  double RaSpeedFactor() const;
  const GuideHistory& History() const { return history_; }
  void ClearHistory();

 private:
  GuideSettings ReadSettings() const;
  void Act(const AxisAction& a, double raFactor);
  void Show(const GuideDecision& d);
  void Record(int dx, int dy, double scale);
  void DrawGraph();
  void OffsetFileClick();

  TFRM_Tool_Suivi& suivi_;
  TFRM_Prg_Suivi& window_;
  TFRM_Pref& pref_;
  Mount& mount_;
  int axisTurn_ = 1;
  std::vector<IntPoint> offsets_;
  size_t nextOffset_ = 0;
  std::optional<double> calibrationDec_;
  GuideHistory history_;
  EventLoop::TimerId pending_ = 0;  // the axis of a separate-axes correction
};

}  // namespace orniva
