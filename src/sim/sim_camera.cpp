#include "sim/sim_camera.h"

#include <algorithm>
#include <cmath>

namespace orniva {

namespace {

constexpr int64_t kSweepStepMs = 250;
constexpr int kMaxSweep = 32;

}  // namespace

SimCamera::SimCamera(SkyModel& sky, MountModel& mount) : sky_(sky), mount_(mount) {}

SimCamera::~SimCamera() {
  StopStream();
}

std::vector<SimFormat> SimCamera::Formats() {
  std::vector<SimFormat> formats;
  for (bool raw : {false, true})
    for (auto [w, h] :
         {std::pair{160, 120}, {320, 240}, {352, 288}, {640, 480}, {800, 600}, {1024, 768}})
      formats.push_back({w, h, raw});
  return formats;
}

bool SimCamera::SetFormat(const SimFormat& format) {
  if (format.width < 16 || format.height < 16 || format.width > 1024 || format.height > 768)
    return false;
  format_ = format;
  return true;
}

std::vector<SimPointing> SimCamera::Sweep(int64_t fromMs, int64_t toMs) const {
  std::vector<SimPointing> trail;
  if (sky_.Clouded()) return trail;  // no sky object shines through
  const int64_t span = std::max<int64_t>(0, toMs - fromMs);
  const int steps =
      static_cast<int>(std::clamp<int64_t>((span + kSweepStepMs - 1) / kSweepStepMs, 1, kMaxSweep));
  for (int i = 0; i < steps; ++i) {
    // The middle of each equal part of the exposure.
    const int64_t t = fromMs + span * (2 * i + 1) / (2 * steps);
    trail.push_back(mount_.Pointing(t));
  }
  return trail;
}

SimCamera::FieldPlan SimCamera::Plan(int field, int64_t nowMs) {
  FieldCharge& f = fields_[field];
  if (f.end >= 0) {
    const FieldPlan plan{FieldPlan::ReadOut, f.start, f.end, f.glowMs};
    f.end = -1;
    f.glowMs = 0;
    return plan;
  }
  if (f.integrating) return {FieldPlan::Dark, nowMs, nowMs, 0};
  return {FieldPlan::Video, 0, 0, 0};
}

void SimCamera::RenderPlan(const FieldPlan& plan, int64_t nowMs, Image& frame) const {
  SimExposure exposure = exposure_;
  exposure.rawBayer = format_.rawBayer;
  const int w = format_.width, h = format_.height;
  switch (plan.kind) {
    case FieldPlan::ReadOut:
      exposure.seconds = static_cast<double>(plan.toMs - plan.fromMs) / 1000.0;
      sky_.Render(frame, w, h, Sweep(plan.fromMs, plan.toMs), exposure, nowMs);
      break;
    case FieldPlan::Dark:
      // The amplifier is off while the sensor integrates: nothing but read noise.
      exposure.seconds = 0;
      sky_.Render(frame, w, h, std::vector<SimPointing>{}, exposure, nowMs);
      break;
    case FieldPlan::Video: {
      const auto span = static_cast<int64_t>(std::llround(exposure.seconds * 1000));
      sky_.Render(frame, w, h, Sweep(nowMs - span, nowMs), exposure, nowMs);
      break;
    }
  }
  if (plan.glowMs <= 0) return;
  // The amplifier's glow: brightest at its corner, fading over a sixteenth
  // of the frame width.
  const double electrons = kAmplifierGlow * static_cast<double>(plan.glowMs) / 1000.0;
  const double fade = std::max(1.0, w / 16.0);
  for (int y = 0; y < h; ++y) {
    uint8_t* row = frame.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      const double d = std::hypot(static_cast<double>(w - 1 - x), static_cast<double>(y));
      const double add = electrons * exposure.gain * std::exp(-d / fade);
      if (add < 0.5) continue;
      for (int c = 0; c < 3; ++c)
        row[3 * x + c] = static_cast<uint8_t>(std::min(255.0, row[3 * x + c] + std::round(add)));
    }
  }
}

void SimCamera::Render(int64_t nowMs, Image& frame) {
  // The defocus blur is the optics' spot of this frame, given to the sky
  // model for the frame only.
  if (focuser_) {
    const SkyParameters base = sky_.Parameters();
    SkyParameters blurred = base;
    blurred.diffractionFwhmPixels =
        std::hypot(base.diffractionFwhmPixels, focuser_->BlurFwhm(nowMs));
    sky_.SetParameters(blurred);
    RenderFields(nowMs, frame);
    sky_.SetParameters(base);
    return;
  }
  RenderFields(nowMs, frame);
}

void SimCamera::RenderFields(int64_t nowMs, Image& frame) {
  AccumulateGlow(nowMs);
  const FieldPlan odd = Plan(0, nowMs);
  const FieldPlan even = Plan(1, nowMs);
  RenderPlan(odd, nowMs, frame);
  if (even == odd) return;
  // The fields differ: the even rows come from a frame of their own.
  RenderPlan(even, nowMs, otherField_);
  const size_t bytes = static_cast<size_t>(format_.width) * 3;
  for (int y = 1; y < format_.height; y += 2)
    std::copy_n(otherField_.ScanLine(y), bytes, frame.ScanLine(y));
}

void SimCamera::GrabFrame(const EventLoop& loop, Image& frame) {
  Render(loop.NowMs(), frame);
}

bool SimCamera::StartStream(EventLoop& loop, int framePeriodMs,
                            std::function<void(const Image& frame)> sink) {
  if (loop_ || framePeriodMs <= 0 || !sink) return false;
  loop_ = &loop;
  sink_ = std::move(sink);
  lastFrameMs_ = loop.NowMs();
  timer_ = loop.AddTimer(framePeriodMs, true, [this, framePeriodMs] {
    const int64_t now = loop_->NowMs();
    // The periods that passed since the last frame, each of which was due
    // to bring one (a tick that is merely late has lost nothing).
    const int64_t periods = (now - lastFrameMs_) / framePeriodMs;
    if (periods > 1) dropped_ += periods - 1;
    lastFrameMs_ = now;
    Render(now, frame_);
    ++delivered_;
    // The sink may stop the stream; keep it alive for the call.
    const auto sink = sink_;
    sink(frame_);
  });
  return true;
}

void SimCamera::StopStream() {
  if (!loop_) return;
  loop_->RemoveTimer(timer_);
  loop_ = nullptr;
  sink_ = nullptr;
}

void SimCamera::AccumulateGlow(int64_t nowMs) {
  if (amplifierOn_ && nowMs > glowSince_)
    for (FieldCharge& f : fields_)
      if (f.integrating) f.glowMs += nowMs - glowSince_;
  glowSince_ = nowMs;
}

void SimCamera::SetFieldLines(bool oddIntegrating, bool evenIntegrating, bool amplifierOn,
                              int64_t nowMs) {
  AccumulateGlow(nowMs);
  amplifierOn_ = amplifierOn;
  const bool integrating[2] = {oddIntegrating, evenIntegrating};
  for (int i = 0; i < 2; ++i) {
    FieldCharge& f = fields_[i];
    if (integrating[i] == f.integrating) continue;
    f.integrating = integrating[i];
    if (f.integrating) {
      f.start = nowMs;
      f.end = -1;
      f.glowMs = 0;
    } else {
      f.end = nowMs;
    }
  }
}

}  // namespace orniva
