#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/event_loop.h"
#include "core/image.h"
#include "sim/mount_model.h"
#include "sim/sim_focuser.h"
#include "sim/sky_model.h"

namespace orniva {

// The driver name of the simulated camera in the driver list.
inline constexpr const char* kSimulatorDriverName = "Simulateur";

// A frame format of the simulated camera; rawBayer delivers the mosaic of a
// colour sensor in raw mode.
struct SimFormat {
  int width = 640;
  int height = 480;
  bool rawBayer = false;
  friend bool operator==(const SimFormat&, const SimFormat&) = default;
};

// The simulated camera: frames of the sky model at the place the simulated
// mount points at the moment of each frame, on the event loop's clock.
// Frames of an exposure longer than a quarter second sweep the pointings of
// the whole exposure, so a mount moving during it trails the stars.
//
// Long exposure: the sensor's two interlaced fields (the odd lines, rows 0,
// 2, 4… of the frame, and the even lines, rows 1, 3, 5…) each gather light
// while the control lines say that field integrates; meanwhile that field's
// rows come out as read-out-free darks (read noise only), and the first
// frame after its lines let go carries the field's whole integration. While
// a field integrates with the read-out amplifier powered, the amplifier's
// glow builds up in a corner of it.
class SimCamera {
 public:
  SimCamera(SkyModel& sky, MountModel& mount);
  ~SimCamera();
  SimCamera(const SimCamera&) = delete;
  SimCamera& operator=(const SimCamera&) = delete;

  // The formats offered, up to 1024 × 768, each also in raw mosaic.
  static std::vector<SimFormat> Formats();
  // Any size from 16 × 16 to 1024 × 768; false (and nothing changed) beyond.
  bool SetFormat(const SimFormat& format);
  const SimFormat& Format() const { return format_; }
  void SetExposure(const SimExposure& exposure) { exposure_ = exposure; }
  const SimExposure& Exposure() const { return exposure_; }

  // One frame now, at the loop's time.
  void GrabFrame(const EventLoop& loop, Image& frame);
  // A frame every framePeriodMs on the loop's timers until StopStream. The
  // frames of periods that passed while the loop was held (the timer does
  // not catch up) could not be handed over: they are counted as dropped,
  // as a capture driver drops the frames nobody took.
  bool StartStream(EventLoop& loop, int framePeriodMs,
                   std::function<void(const Image& frame)> sink);
  void StopStream();
  bool Streaming() const { return loop_ != nullptr; }
  int64_t Delivered() const { return delivered_; }
  int64_t Dropped() const { return dropped_; }

  // The focuser in front of the sensor: its defocus widens the stars of
  // every frame (none: the optics' own spot).
  void SetFocuser(const SimFocuser* focuser) { focuser_ = focuser; }

  // The long-exposure control lines: which fields integrate, and whether the
  // read-out amplifier is powered.
  void SetFieldLines(bool oddIntegrating, bool evenIntegrating, bool amplifierOn, int64_t nowMs);
  // Both fields at once, the amplifier off.
  void SetIntegrating(bool integrating, int64_t nowMs) {
    SetFieldLines(integrating, integrating, false, nowMs);
  }
  bool Integrating() const { return fields_[0].integrating || fields_[1].integrating; }
  bool FieldIntegrating(int field) const { return fields_[field].integrating; }
  // Glow electrons per second at the amplifier's corner (row 0, last column).
  static constexpr double kAmplifierGlow = 4000;

 private:
  // What one field shows in the frame taken now.
  struct FieldPlan {
    enum Kind { Video, Dark, ReadOut } kind = Video;
    int64_t fromMs = 0, toMs = 0;
    int64_t glowMs = 0;
    bool operator==(const FieldPlan&) const = default;
  };
  // The charge of one field.
  struct FieldCharge {
    bool integrating = false;
    int64_t start = 0;
    int64_t end = -1;  // >= 0: an integration waits to be read out
    int64_t glowMs = 0;
  };
  FieldPlan Plan(int field, int64_t nowMs);
  void RenderPlan(const FieldPlan& plan, int64_t nowMs, Image& frame) const;
  void Render(int64_t nowMs, Image& frame);
  void RenderFields(int64_t nowMs, Image& frame);
  std::vector<SimPointing> Sweep(int64_t fromMs, int64_t toMs) const;
  void AccumulateGlow(int64_t nowMs);

  SkyModel& sky_;
  MountModel& mount_;
  const SimFocuser* focuser_ = nullptr;
  SimFormat format_;
  SimExposure exposure_;
  EventLoop* loop_ = nullptr;
  EventLoop::TimerId timer_ = 0;
  std::function<void(const Image&)> sink_;
  Image frame_;
  int64_t delivered_ = 0;
  int64_t dropped_ = 0;
  int64_t lastFrameMs_ = 0;
  FieldCharge fields_[2];  // odd, even
  bool amplifierOn_ = true;
  int64_t glowSince_ = 0;
  Image otherField_;
};

}  // namespace orniva
