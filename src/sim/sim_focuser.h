#pragma once

#include <cstdint>
#include <mutex>

namespace orniva {

// The focuser of the simulated observatory. Its position is in motor steps;
// the stars are sharpest at bestPosition and widen by blurPerStep pixels of
// FWHM for each step away from it (added in quadrature to the optics' own
// spot).
struct SimFocuserParameters {
  double startPosition = 0;
  double bestPosition = 0;
  double stepsPerSecond = 100;
  double blurPerStep = 0.02;  // pixels of FWHM per step of defocus
};

// A focuser motor that runs inwards (-1) or outwards (+1) until stopped,
// at the loop's time. Safe to share between threads (the camera on the
// loop's thread, the LX200 link on its own).
class SimFocuser {
 public:
  explicit SimFocuser(const SimFocuserParameters& parameters = {});

  SimFocuserParameters Parameters() const;
  // Puts the sharpest focus elsewhere (the focuser stays where it is).
  void SetBestPosition(double position);
  // -1 in, +1 out, 0 stop, from nowMs on.
  void Move(int direction, int64_t nowMs);
  int Direction() const;
  double Position(int64_t nowMs) const;
  // The defocus blur at nowMs, FWHM in pixels.
  double BlurFwhm(int64_t nowMs) const;

 private:
  double PositionLocked(int64_t nowMs) const;

  mutable std::mutex mutex_;
  SimFocuserParameters parameters_;
  double base_ = 0;  // position at since_
  int64_t since_ = 0;
  int direction_ = 0;
};

}  // namespace orniva
