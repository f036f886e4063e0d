/*
 * Acts as the hardware behind the port lines. Each Out is recorded, then decoded in turn by the
 * parallel relay box, the UART shift-register box, the camera's long-exposure lines and the
 * focuser relays. Finally, Drive turns the union of the closed relays into mount start and stop
 * calls. The relay arrays are indexed by MountDirection and persist between writes, so a direction
 * keeps moving until a later write opens its relay.
 */
#include "sim/sim_port.h"

#include <algorithm>

#include "core/event_loop.h"
#include "telescope/mount_kernels.h"

namespace orniva {

namespace {

constexpr int kDirections = 4;
// The mount direction of each relay of the parallel box (the preferences'
// order) and of each latched bit of the shift register.
constexpr MountDirection kParallelOrder[] = {MountDirection::East, MountDirection::West,
                                             MountDirection::North, MountDirection::South};
constexpr MountDirection kLatchOrder[] = {MountDirection::West, MountDirection::East,
                                          MountDirection::North, MountDirection::South};
// UART registers and their line bits.
constexpr int kLineControl = 3, kModemControl = 4;
constexpr uint8_t kDtr = 0x01, kRts = 0x02, kBreak = 0x40;

bool IsRa(int index) {
  const auto d = static_cast<MountDirection>(index);
  return d == MountDirection::East || d == MountDirection::West;
}

}  // namespace

SimPort::SimPort(EventLoop& loop, MountModel& mount, SimCamera& camera)
    : loop_(loop), mount_(mount), camera_(camera), record_(loop) {}

void SimPort::Out(uint16_t address, uint8_t value) {
  record_.Out(address, value);
  const int64_t now = loop_.NowMs();
  // Wiring is asked again on every write, so a changed wiring takes effect at once. A box whose
  // address is 0 is ignored.
  const RelayWiring wiring = Wiring ? Wiring() : RelayWiring{};
  if (wiring.parallel != 0 && address == wiring.parallel) ParallelRelays(value, wiring);
  if (wiring.uart != 0) ShiftRegister(address, value, wiring);
  CameraLines(address, value, now);
  // The focuser relays sit on the control register, two above the data register, and a cleared bit
  // drives. Both bits cleared or both set give 0 (stop); bit 0 cleared alone gives -1 (inwards);
  // bit 1 cleared alone gives +1.
  if (focuser_ && wiring.focusParallel != 0 && address == wiring.focusParallel + 2) {
    const bool in = (value & 1) == 0, out = (value & 2) == 0;
    focuser_->Move(in == out ? 0 : in ? -1 : 1, now);
  }
  Drive(now);
}

void SimPort::ParallelRelays(uint8_t value, const RelayWiring& wiring) {
  for (int i = 0; i < kDirections; ++i) {
    // Pins 2..9 carry data bits 0..7, so pin 6 reads bit 4. Pins outside that span are clamped
    // into it.
    const int bit = (value >> (std::clamp(wiring.pins[i], 2, 9) - 2)) & 1;
    parallelClosed_[Index(kParallelOrder[i])] = bit == (wiring.activeValues[i] & 1);
  }
}

void SimPort::ShiftRegister(uint16_t address, uint8_t value, const RelayWiring& wiring) {
  if (address == wiring.uart + kModemControl) {
    const bool rts = value & kRts;
    // Only a rising RTS edge clocks DTR into bit 0 and shifts the earlier bits up. After four
    // clocks, the first bit sent sits in bit 3.
    if (rts && !rts_) shift_ = static_cast<uint8_t>((shift_ << 1) | (value & kDtr));
    rts_ = rts;
  } else if (address == wiring.uart + kLineControl) {
    const bool brk = value & kBreak;
    // A rising break copies the low four bits into the latch at once; bits above 3 are ignored.
    if (brk && !brk_)
      for (int bit = 0; bit < kDirections; ++bit)
        latchClosed_[Index(kLatchOrder[bit])] = (shift_ >> bit) & 1;
    brk_ = brk;
  }
}

void SimPort::CameraLines(uint16_t address, uint8_t value, int64_t nowMs) {
  if (!cameraLines_ || address != cameraLines_->port) return;
  const LongExposureLines& l = *cameraLines_;
  // The field lines count only while the long-exposure mode line is engaged. The amplifier works
  // the other way round: it is on while its line is released.
  const bool mode = LineEngaged(value, l.longExposure);
  const bool odd = mode && LineEngaged(value, l.odd);
  const bool even = mode && LineEngaged(value, l.even);
  const bool amplifierOn = !LineEngaged(value, l.amplifier);
  camera_.SetFieldLines(odd, even, amplifierOn, nowMs);
  // The observatory's camera and each attached camera get the same line state with the same
  // timestamp.
  for (SimCamera* c : attached_) c->SetFieldLines(odd, even, amplifierOn, nowMs);
}

void SimPort::AttachCamera(SimCamera* camera) {
  // Null and duplicate cameras are ignored, so each attached camera receives each change once.
  if (camera && std::find(attached_.begin(), attached_.end(), camera) == attached_.end())
    attached_.push_back(camera);
}

void SimPort::DetachCamera(SimCamera* camera) {
  std::erase(attached_, camera);
}

void SimPort::Drive(int64_t nowMs) {
  // A direction is wanted when either box closes its relay.
  bool want[kDirections];
  bool stoppedRa = false, stoppedDec = false;
  for (int d = 0; d < kDirections; ++d) {
    want[d] = parallelClosed_[d] || latchClosed_[d];
    // Stops come first, and each one records which axis it released.
    if (driving_[d] && !want[d]) {
      mount_.StopMove(static_cast<MountDirection>(d), nowMs);
      driving_[d] = false;
      (IsRa(d) ? stoppedRa : stoppedDec) = true;
    }
  }
  // A relay still closed on an axis another one just released keeps the
  // axis moving its way.
  const double rate = mount_.Parameters().rates[0];
  for (int d = 0; d < kDirections; ++d) {
    // A direction that is already driving is left alone unless its axis was just stopped. For
    // example, with East and West both closed, opening West stops West and then starts East again.
    if (!want[d] || (driving_[d] && !(IsRa(d) ? stoppedRa : stoppedDec))) continue;
    mount_.StartMove(static_cast<MountDirection>(d), rate, nowMs);
    driving_[d] = true;
  }
}

}  // namespace orniva
