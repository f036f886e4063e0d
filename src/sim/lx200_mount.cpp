/*
 * Serves a simulated LX200 mount on the master side of a pseudo-terminal whose slave the program
 * opens. Two servers share the state under serving_: the event loop's watch on master_, answering
 * at the loop's time, and a background thread that, 3 ms after bytes arrive, answers what the loop
 * left, marking the loop held. A periodic timer hands over the loop's time, ends a hold and sends
 * delayed replies that are due. Open must succeed before StartServing, and StopServing joins the
 * thread before the loop's callbacks are removed.
 */
#include "sim/lx200_mount.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace orniva {

namespace {
// How often the loop hands its time to the link's thread.
constexpr int64_t kClockMs = 10;
// How long the thread leaves a command to the loop before answering it.
constexpr int kLoopFirstMs = 3;
// What a mount sends when its line is disturbed.
constexpr char kGarbage[] = "\x01?%\xFE\x7F!";
}  // namespace

Lx200PtyMount::Lx200PtyMount(EventLoop& loop, MountModel& mount) : loop_(loop), protocol_(mount) {
  // When Open fails nothing is served and Ok() stays false.
  if (Open()) StartServing();
}

Lx200PtyMount::~Lx200PtyMount() {
  // The thread is stopped first because it polls master_, which is closed next.
  StopServing();
  if (master_ >= 0) ::close(master_);
  if (slaveKeep_ >= 0) ::close(slaveKeep_);
}

bool Lx200PtyMount::Open() {
  const int m = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  // The slave cannot be opened until grantpt and unlockpt succeed; on any failure the descriptor
  // is closed and master_ stays -1.
  if (m < 0 || ::grantpt(m) != 0 || ::unlockpt(m) != 0) {
    error_ =
        std::string("Pas de pseudo-terminal pour le telescope simule : ") + std::strerror(errno);
    if (m >= 0) ::close(m);
    return false;
  }
  slavePath_ = ::ptsname(m);
  // Our own opening of the slave keeps the line from hanging up between the
  // program's opens, and makes it raw so nothing is echoed.
  slaveKeep_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slaveKeep_ >= 0) {
    termios tio{};
    ::tcgetattr(slaveKeep_, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(slaveKeep_, TCSANOW, &tio);
  }
  master_ = m;
  error_.clear();
  return true;
}

void Lx200PtyMount::StartServing() {
  // The thread answers at nowMs_, so it must hold the loop's present time before the first tick.
  nowMs_ = loop_.NowMs();
  stop_ = false;
  clock_ = loop_.AddTimer(kClockMs, true, [this] { LoopTick(); });
  watch_ = loop_.WatchFd(master_, EventLoop::kReadable, [this](unsigned) {
    // LoopTick first ends a hold and sends replies already due, so they go out before the answers
    // to these bytes.
    LoopTick();
    Serve(loop_.NowMs(), true);
  });
  thread_ = std::thread([this] { Run(); });
}

void Lx200PtyMount::StopServing() {
  // Returns at once when nothing is served, so Unplug followed by the destructor stops only once.
  if (!thread_.joinable()) return;
  stop_ = true;
  thread_.join();
  loop_.RemoveTimer(clock_);
  loop_.RemoveWatch(watch_);
}

void Lx200PtyMount::LoopTick() {
  std::lock_guard lock(serving_);
  // The loop running its timer or watch means the program no longer blocks it, so real-time
  // answering ends.
  held_ = false;
  nowMs_ = loop_.NowMs();
  SendDue(nowMs_);
}

void Lx200PtyMount::Run() {
  while (!stop_) {
    int waitMs = 20;
    {
      std::lock_guard lock(serving_);
      // While held with replies queued, time is heldFromMs_ plus the real time since heldAt_,
      // checked every 2 ms: held at loop time 1000 with a 50 ms delay, a reply is due at 1050 and
      // goes out after 50 real ms.
      if (held_ && !late_.empty()) {
        const auto real =
            std::chrono::duration_cast<std::chrono::milliseconds>(RealClock::now() - heldAt_);
        SendDue(heldFromMs_ + real.count());
        waitMs = 2;
      }
    }
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, waitMs) <= 0 || !(p.revents & POLLIN)) continue;
    // The loop serves commands at its own time; answer only what it leaves
    // waiting (it is held by the program's wait for this reply).
    ::usleep(kLoopFirstMs * 1000);
    // False means the loop already took the bytes.
    if (!Serve(nowMs_, false)) ::usleep(1000);
  }
}

bool Lx200PtyMount::Serve(int64_t nowMs, bool forLoop) {
  std::unique_lock lock(serving_);
  if (master_ < 0) return false;
  pollfd p{master_, POLLIN, 0};
  // Checked again under the lock because the other server may have drained the bytes since
  // readiness was seen; the zero timeout keeps read from blocking while the mutex is held.
  if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) return false;
  char buffer[256];
  const ssize_t n = ::read(master_, buffer, sizeof buffer);
  if (n <= 0) return false;
  // Only the thread starts a hold, at the first bytes it takes, from the loop time it was last
  // given.
  if (!forLoop && !held_) {
    held_ = true;
    heldAt_ = RealClock::now();
    heldFromMs_ = nowMs;
  }
  for (ssize_t i = 0; i < n; ++i) {
    const char c = buffer[i];
    // In pulse mode every byte, ':' and '#' included, is one pulse.
    if (mode_ == Protocol::PulseBytes) {
      ++commands_;
      Log({nowMs, std::string(1, c)});
      protocol_.PulseByte(static_cast<uint8_t>(c), nowMs);
    } else if (c == '\x06') {
      // The acknowledge byte asks for the mount's alignment: polar.
      ++commands_;
      Log({nowMs, "ACK"});
      Send("P");
    } else if (c == '#') {
      // A command is what follows its ':' (the leading '#' of "#:GR#" only
      // closes an empty command).
      const size_t colon = pending_.find(':');
      if (colon != std::string::npos) {
        ++commands_;
        const std::string command = pending_.substr(colon + 1);
        Log({nowMs, command});
        Send(protocol_.Answer(command, nowMs));
      }
      pending_.clear();
    } else if (c != '\r' && c != '\n' && pending_.size() < 64) {
      pending_ += c;
    }
  }
  lock.unlock();
  // Notified after unlocking so a waiting WaitForCommand can take the mutex at once.
  received_.notify_all();
  return true;
}

void Lx200PtyMount::Send(std::string reply) {
  // Called with serving_ held. An empty reply is never sent, whatever the fault; Partial turns
  // "12:34:56#" (9 bytes) into "12:3".
  if (reply.empty() || fault_ == Fault::Silent) return;
  if (fault_ == Fault::Garbage) reply = kGarbage;
  if (fault_ == Fault::Partial) reply.resize(reply.size() / 2);
  if (delayMs_ <= 0) return Write(reply);
  int64_t now = nowMs_;
  if (held_)
    now = heldFromMs_ +
          std::chrono::duration_cast<std::chrono::milliseconds>(RealClock::now() - heldAt_).count();
  late_.push_back({now + delayMs_, std::move(reply)});
}

void Lx200PtyMount::SendDue(int64_t nowMs) {
  size_t sent = 0;
  while (sent < late_.size() && late_[sent].first <= nowMs) Write(late_[sent++].second);
  late_.erase(late_.begin(), late_.begin() + static_cast<std::ptrdiff_t>(sent));
}

void Lx200PtyMount::Write(const std::string& bytes) {
  if (master_ >= 0 && !bytes.empty()) (void)!::write(master_, bytes.data(), bytes.size());
}

void Lx200PtyMount::SetProtocol(Protocol protocol) {
  std::lock_guard lock(serving_);
  mode_ = protocol;
  // A partial command is dropped so it cannot join bytes of the other protocol.
  pending_.clear();
}

void Lx200PtyMount::SetFault(Fault fault) {
  std::lock_guard lock(serving_);
  fault_ = fault;
}

void Lx200PtyMount::SetReplyDelayMs(int ms) {
  std::lock_guard lock(serving_);
  delayMs_ = ms;
}

void Lx200PtyMount::SetLowPrecision(bool on) {
  std::lock_guard lock(serving_);
  protocol_.SetLowPrecision(on);
}

void Lx200PtyMount::SetDegreeSign(char sign) {
  std::lock_guard lock(serving_);
  protocol_.SetDegreeSign(sign);
}

void Lx200PtyMount::SetFocuser(SimFocuser* focuser) {
  std::lock_guard lock(serving_);
  protocol_.SetFocuser(focuser);
}

void Lx200PtyMount::SetCatalogues(const Catalogues* catalogues) {
  std::lock_guard lock(serving_);
  protocol_.SetCatalogues(catalogues);
}

int Lx200PtyMount::FocusDirection() {
  std::lock_guard lock(serving_);
  return protocol_.FocusDirection();
}

void Lx200PtyMount::Log(Received received) {
  log_.push_back(std::move(received));
  // The oldest entry goes once kLogLimit is passed.
  if (log_.size() > kLogLimit) log_.pop_front();
}

std::vector<Lx200PtyMount::Received> Lx200PtyMount::Commands() {
  std::lock_guard lock(serving_);
  return {log_.begin(), log_.end()};
}

void Lx200PtyMount::ClearCommands() {
  std::lock_guard lock(serving_);
  log_.clear();
}

// Reads log_, so the caller must hold serving_.
int Lx200PtyMount::CountLocked(const std::string& command) const {
  int n = 0;
  for (const Received& r : log_) n += r.command == command;
  return n;
}

bool Lx200PtyMount::WaitForCommand(const std::string& command, int n, int timeoutMs) {
  std::unique_lock lock(serving_);
  return received_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [&] { return CountLocked(command) >= n; });
}

void Lx200PtyMount::Unplug() {
  // The thread is joined before the descriptors it polls are closed; closing slaveKeep_ as well
  // leaves no open slave. Setting -1 makes Ok() false and lets Replug open anew.
  StopServing();
  std::lock_guard lock(serving_);
  if (master_ >= 0) ::close(master_);
  if (slaveKeep_ >= 0) ::close(slaveKeep_);
  master_ = slaveKeep_ = -1;
  late_.clear();
  pending_.clear();
  held_ = false;
}

void Lx200PtyMount::Replug() {
  // Does nothing while a link is open.
  if (master_ >= 0) return;
  if (Open()) StartServing();
}

}  // namespace orniva
