/*
 * Adapts a SimCamera, built from the simulated observatory, to the frame-source interface of
 * drivers, video formats, single grabs and timer-driven streams. Connect creates the camera,
 * attaches it to the observatory's port and copies the run's exposure and format. Disconnect stops
 * any stream, then detaches and destroys the camera. Grabs and stream starts need a connected
 * camera that is not streaming, and every failure leaves its message in error_.
 */
#include "sim/sim_frame_source.h"

#include "sim/simulated_observatory.h"

namespace orniva {

// Raw mode is an 8-bit mosaic of one byte per pixel; otherwise three bytes per pixel, so 640 × 480
// gives 921600 bytes.
VideoFormat SimVideoFormat(const SimFormat& format) {
  const auto pixels = static_cast<uint32_t>(format.width) * static_cast<uint32_t>(format.height);
  if (format.rawBayer)
    return {40, format.width, format.height, 8, FourCc('R', 'G', 'G', 'B'), pixels};
  return {40, format.width, format.height, 24, 0, pixels * 3};
}

SimFrameSource::SimFrameSource(EventLoop& loop, std::function<SimulatedObservatory*()> observatory)
    : loop_(loop), observatory_(std::move(observatory)) {}

SimFrameSource::~SimFrameSource() {
  Disconnect();
}

std::vector<DriverDescription> SimFrameSource::ListDrivers() {
  return {{kSimulatorDriverName, "1.0"}};
}

bool SimFrameSource::Connect(int driverIndex) {
  if (driverIndex != 0) {
    error_ = "Pilote " + std::to_string(driverIndex) + " introuvable";
    return false;
  }
  // Connecting again while connected keeps the existing camera and its counts.
  if (camera_) return true;
  // The observatory is asked for at connect time; an empty callback or a null result fails.
  SimulatedObservatory* observatory = observatory_ ? observatory_() : nullptr;
  if (!observatory) {
    error_ = std::string(kSimulatorDriverName) + " : observatoire simule indisponible";
    return false;
  }
  camera_ = std::make_unique<SimCamera>(observatory->Sky(), observatory->Mount());
  camera_->SetFocuser(&observatory->Focuser());
  port_ = &observatory->Port();
  port_->AttachCamera(camera_.get());
  // The observatory's own camera holds the settings of the run.
  camera_->SetExposure(observatory->Camera().Exposure());
  // A format chosen with SetVideoFormat before connecting wins; if the camera refuses it, the
  // observatory camera's format is applied and stored instead.
  if (!formatChosen_) format_ = observatory->Camera().Format();
  if (!camera_->SetFormat(format_)) camera_->SetFormat(format_ = observatory->Camera().Format());
  stats_ = {};
  return true;
}

void SimFrameSource::Disconnect() {
  StopStream();
  // The stream is stopped first, so its timer is removed before the camera it renders with is
  // detached and freed.
  if (port_) port_->DetachCamera(camera_.get());
  port_ = nullptr;
  camera_.reset();
}

std::vector<VideoFormat> SimFrameSource::Formats() {
  std::vector<VideoFormat> formats;
  for (const SimFormat& f : SimCamera::Formats()) formats.push_back(SimVideoFormat(f));
  return formats;
}

bool SimFrameSource::SetVideoFormat(const VideoFormat& format) {
  for (const SimFormat& f : SimCamera::Formats()) {
    // Only a format equal to one offered is accepted; while streaming, the loop breaks out to the
    // error.
    if (SimVideoFormat(f) != format) continue;
    if (camera_ && camera_->Streaming()) break;
    if (camera_) camera_->SetFormat(f);
    format_ = f;
    formatChosen_ = true;
    return true;
  }
  error_ = std::string(kSimulatorDriverName) + " : format " + format.Text() + " non disponible";
  return false;
}

// There are no controls, so every id fails.
bool SimFrameSource::SetControl(uint32_t id, int) {
  error_ = std::string(kSimulatorDriverName) + " : controle " + std::to_string(id) + " inconnu";
  return false;
}

bool SimFrameSource::Usable(const char* action) {
  if (!camera_) {
    error_ = std::string(kSimulatorDriverName) + " : pas connecte (" + action + ")";
    return false;
  }
  if (camera_->Streaming()) {
    error_ = std::string(kSimulatorDriverName) + " : flux en cours (" + action + ")";
    return false;
  }
  return true;
}

bool SimFrameSource::GrabFrame(Image& frame) {
  if (!Usable("capture")) return false;
  camera_->GrabFrame(loop_, frame);
  return true;
}

bool SimFrameSource::StartStream(EventLoop& loop, int framePeriodMs, StreamSink sink) {
  if (!Usable("flux")) return false;
  if (framePeriodMs <= 0 || !sink.frame) {
    error_ = std::string(kSimulatorDriverName) + " : periode " + std::to_string(framePeriodMs) +
             " ms refusee";
    return false;
  }
  stats_ = {};
  // The camera's drop count runs on across streams, so Stats subtracts the count taken at this
  // start.
  droppedBefore_ = camera_->Dropped();
  // The camera renders each frame on the loop's timer and hands it over at
  // once; what it could not render while the loop was held it counts.
  return camera_->StartStream(loop, framePeriodMs,
                              [this, frame = std::move(sink.frame)](const Image& image) {
                                // Counted before the caller's sink runs, so a sink that reads
                                // Stats already sees this frame.
                                ++stats_.delivered;
                                frame(image);
                              });
}

StreamStats SimFrameSource::Stats() const {
  StreamStats stats = stats_;
  if (camera_) stats.dropped = camera_->Dropped() - droppedBefore_;
  return stats;
}

void SimFrameSource::StopStream() {
  if (camera_) camera_->StopStream();
}

}  // namespace orniva
