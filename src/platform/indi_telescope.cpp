/*
 * Drives a telescope mount through an INDI server with libindi: each request becomes property
 * writes, and the mount's state is read back. A nested Client is fed on libindi's thread. It
 * caches the device's connection, coordinates and capabilities under its own mutex and notifies a
 * condition variable on each change. Send and SendAsync hand requests, one at a time, to a worker
 * thread that runs Handle, which may block for seconds on the server. Handle then copies the cache
 * into state_ under both locks. Callbacks and server-loss reports go through the event loop,
 * behind a weak pointer that expires on destruction.
 */
#include "platform/indi_telescope.h"

#include <libindi/baseclient.h>
#include <libindi/basedevice.h>

#include <csignal>

#include <chrono>
#include <cmath>

#include "core/event_loop.h"

namespace orniva {

using Clock = std::chrono::steady_clock;

// Keeps what the server reports about one device; called on libindi's
// reader thread, read by the worker under the lock.
class IndiTelescope::Client : public INDI::BaseClient {
 public:
  // Guards every field below; libindi's thread takes it in Read, Forget and the server callbacks,
  // and the worker takes it in Handle.
  std::mutex m;
  std::condition_variable changed;
  std::string device;
  bool hasConnection = false, connected = false, serverUp = false;
  bool hasCoords = false, canSync = false, canPulse = false;
  double ra = 0, dec = 0;
  IPState coordState = IPS_IDLE;
  // slewAsked and sawBusy cover the gap between sending a GOTO and the server's first busy report;
  // see Slewing.
  bool slewAsked = false, sawBusy = false;
  Clock::time_point slewAskedAt;
  std::function<void(const std::string&)> onServerLost;

  void Read(INDI::Property p) {
    if (!p.isValid() || device != p.getDeviceName()) return;
    std::lock_guard<std::mutex> lock(m);
    if (p.isNameMatch("CONNECTION")) {
      hasConnection = true;
      INDI::PropertySwitch s(p);
      auto* on = s.findWidgetByName("CONNECT");
      // A CONNECT switch that is on still counts as not connected while the property is in alert.
      connected = on && on->getState() == ISS_ON && p.getState() != IPS_ALERT;
    } else if (p.isNameMatch("EQUATORIAL_EOD_COORD")) {
      hasCoords = true;
      INDI::PropertyNumber n(p);
      if (auto* w = n.findWidgetByName("RA")) ra = w->getValue();
      if (auto* w = n.findWidgetByName("DEC")) dec = w->getValue();
      coordState = p.getState();
      // Once busy has been seen, Slewing stops relying on its 3-second grace and follows the
      // server alone.
      if (coordState == IPS_BUSY) sawBusy = true;
    } else if (p.isNameMatch("ON_COORD_SET")) {
      INDI::PropertySwitch s(p);
      // Sync needs a SYNC element in ON_COORD_SET; for pulse guiding, the mere presence of the NS
      // property is enough.
      canSync = s.findWidgetByName("SYNC") != nullptr;
    } else if (p.isNameMatch("TELESCOPE_TIMED_GUIDE_NS")) {
      canPulse = true;
    }
    changed.notify_all();
  }
  void Forget(INDI::Property p) {
    if (!p.isValid() || device != p.getDeviceName()) return;
    std::lock_guard<std::mutex> lock(m);
    // Only the loss of coordinates or of guiding is tracked; a removed CONNECTION or ON_COORD_SET
    // leaves its flags as they were.
    if (p.isNameMatch("EQUATORIAL_EOD_COORD")) hasCoords = false;
    if (p.isNameMatch("TELESCOPE_TIMED_GUIDE_NS")) canPulse = false;
    changed.notify_all();
  }
  // True while slewing: the server says busy, or a slew was just asked for
  // and the server has not yet had time to say so.
  bool Slewing() {
    if (coordState == IPS_BUSY) return true;
    // Reads fields without locking, so the caller holds m. Example: a GOTO asked at t while the
    // server is idle gives true at t+1 s and false at t+4 s.
    return slewAsked && !sawBusy && Clock::now() - slewAskedAt < std::chrono::seconds(3);
  }
  template <typename Pred>
  bool WaitFor(Pred pred, int ms) {
    std::unique_lock<std::mutex> lock(m);
    // Returns the predicate's last value, so false means ms went by without it; Handle turns that
    // into an error.
    return changed.wait_for(lock, std::chrono::milliseconds(ms), pred);
  }

 protected:
  void newProperty(INDI::Property p) override { Read(p); }
  void updateProperty(INDI::Property p) override { Read(p); }
  void removeProperty(INDI::Property p) override { Forget(p); }
  void serverConnected() override {
    std::lock_guard<std::mutex> lock(m);
    serverUp = true;
  }
  void serverDisconnected(int exitCode) override {
    {
      std::lock_guard<std::mutex> lock(m);
      bool was = serverUp;
      serverUp = connected = hasConnection = hasCoords = false;
      changed.notify_all();
      // A drop with exit code 0, or while the server was not up, is not reported; other drops
      // reach onServerLost after m is released.
      if (!was || exitCode == 0) return;  // our own disconnection
    }
    if (onServerLost)
      onServerLost("serveur INDI " + std::string(getHost()) + ":" + std::to_string(getPort()) +
                   " perdu");
  }
};

// Splits at the last '@' and the last ':'. Example: "Mount@obs:7625" gives Mount, obs and 7625. A
// port outside 1..65535 or unreadable keeps 7624, and an empty host keeps localhost.
void IndiTelescope::SplitDevice(const std::string& text, std::string& name, std::string& host,
                                int& port) {
  name = text;
  host = "localhost";
  port = 7624;
  auto at = text.rfind('@');
  if (at == std::string::npos) return;
  name = text.substr(0, at);
  std::string server = text.substr(at + 1);
  auto colon = server.rfind(':');
  if (colon != std::string::npos) {
    int p = std::atoi(server.c_str() + colon + 1);
    if (p > 0 && p < 65536) port = p;
    server.erase(colon);
  }
  if (!server.empty()) host = server;
}

IndiTelescope::IndiTelescope(EventLoop& loop)
    : loop_(loop), client_(std::make_unique<Client>()), alive_(std::make_shared<bool>(true)) {
  // A server that goes away while the client writes to it (stopped, or the
  // network lost during a disconnect still under way) must end the link,
  // not the program: the write fails with EPIPE instead of raising SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  std::weak_ptr<bool> alive = alive_;
  // Runs on libindi's thread and only posts. Lost then runs on the loop's thread, and only while
  // the weak pointer still locks.
  client_->onServerLost = [this, alive](const std::string& why) {
    // From libindi's thread: hand it to the loop.
    loop_.Post([this, alive, why] {
      if (alive.lock()) Lost(why);
    });
  };
  // The worker starts last, once client_ and alive_ exist, since it uses both.
  thread_ = std::thread([this] { Worker(); });
}

IndiTelescope::~IndiTelescope() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  // Join waits for a request in progress, which may take the seconds of Handle's waits.
  thread_.join();
  *alive_ = false;
  // The shared flag is released after the join, so lambdas posted earlier find the weak pointer
  // expired and do nothing.
  alive_.reset();
  if (client_->isServerConnected()) client_->disconnectServer();
}

void IndiTelescope::Lost(const std::string& why) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    state_.connected = false;
    state_.slewing = false;
    state_.error = why;
  }
  // OnLost is called outside mutex_, so it may call Answer or Send.
  if (OnLost) OnLost(why);
}

void IndiTelescope::SetDevice(const std::string& device) {
  std::lock_guard<std::mutex> lock(mutex_);
  SplitDevice(device, device_, host_, port_);
}

bool IndiTelescope::Send(Request request, const Args& args, int waitMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Refusing while a request is queued or handled keeps request_ and args_ intact until the worker
  // copies them.
  if (pending_ || inFlight_) return false;  // one request at a time
  request_ = request;
  args_ = args;
  pending_ = true;
  // served_ counts finished requests, so this one is done when served_ reaches ticket (served_ 4
  // gives ticket 5). A timeout returns false, but the request still runs.
  uint64_t ticket = served_ + 1;
  wake_.notify_all();
  if (waitMs < 0) return true;
  return done_.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return served_ >= ticket; });
}

bool IndiTelescope::SendAsync(Request request, const Args& args,
                              std::function<void(const State&)> done) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (pending_ || inFlight_) return false;
  request_ = request;
  args_ = args;
  doneCallback_ = std::move(done);
  pending_ = true;
  wake_.notify_all();
  return true;
}

TelescopeDriver::State IndiTelescope::Answer() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_;
}

void IndiTelescope::Worker() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return quit_ || pending_; });
    if (quit_) return;
    pending_ = false;
    inFlight_ = true;
    Request r = request_;
    Args a = args_;
    // The callback is moved out with its request, so it answers exactly this one.
    std::function<void(const State&)> callback = std::move(doneCallback_);
    doneCallback_ = nullptr;
    // Handle runs without mutex_, so Answer stays responsive; inFlight_ still makes Send refuse
    // new requests.
    lock.unlock();
    Handle(r, a);
    lock.lock();
    inFlight_ = false;
    ++served_;
    done_.notify_all();
    if (callback) {
      // The answer goes to the loop's thread, unless the driver is gone by
      // then.
      std::weak_ptr<bool> alive = alive_;
      // state_ is copied now, under mutex_, so the callback sees this request's result even if a
      // later request changes state_ first.
      loop_.Post([alive, callback = std::move(callback), state = state_] {
        if (alive.lock()) callback(state);
      });
    }
  }
}

void IndiTelescope::Handle(Request request, const Args& args) {
  std::string device, host;
  int port;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    device = device_;
    host = host_;
    // The address is copied once, so a SetDevice during the request applies only to the next one.
    port = port_;
  }
  Client& c = *client_;
  std::string error;
  // Sets every element to 0 and then the named ones, so unnamed elements, such as the opposite
  // guide direction, are sent as 0. Gives false while the device or property is unknown.
  auto number = [&](const char* prop, std::initializer_list<std::pair<const char*, double>> vals) {
    INDI::BaseDevice dev = c.getDevice(device.c_str());
    if (!dev.isValid()) return false;
    INDI::PropertyNumber n = dev.getNumber(prop);
    if (!n.isValid()) return false;
    for (auto& w : n) w.setValue(0);
    for (auto& [name, v] : vals)
      if (auto* w = n.findWidgetByName(name)) w->setValue(v);
    c.sendNewNumber(n);
    return true;
  };
  // Turns exactly the named element on and every other off, then sends the switch.
  auto choose = [&](const char* prop, const char* element) {
    INDI::BaseDevice dev = c.getDevice(device.c_str());
    if (!dev.isValid()) return false;
    INDI::PropertySwitch s = dev.getSwitch(prop);
    if (!s.isValid() || !s.findWidgetByName(element)) return false;
    s.reset();
    s.findWidgetByName(element)->setState(ISS_ON);
    c.sendNewSwitch(s);
    return true;
  };
  switch (request) {
    case Request::Connect: {
      // The server link is rebuilt only when it is down or the host, port or device changed;
      // otherwise Connect goes straight to the device.
      if (!c.isServerConnected() || c.getHost() != host || c.getPort() != port ||
          c.device != device) {
        if (c.isServerConnected()) c.disconnectServer();
        {
          std::lock_guard<std::mutex> lock(c.m);
          c.device = device;
          // Clears the cached flags so the waits below see fresh reports from the new device.
          c.hasConnection = c.connected = c.hasCoords = false;
        }
        c.setServer(host.c_str(), port);
        c.setConnectionTimeout(3, 0);
        c.watchDevice(device.c_str());
        if (!c.connectServer()) {
          error = "serveur INDI " + host + ":" + std::to_string(port) + " injoignable";
          break;
        }
      }
      if (!c.WaitFor([&] { return c.hasConnection; }, 5000)) {
        error = "peripherique INDI \"" + device + "\" absent du serveur " + host + ":" +
                std::to_string(port);
        break;
      }
      c.connectDevice(device.c_str());
      // The device counts as connected only when CONNECT is on and coordinates have arrived,
      // within 10 s.
      if (!c.WaitFor([&] { return c.connected && c.hasCoords; }, 10000))
        error = "le peripherique INDI \"" + device + "\" ne se connecte pas";
      else  // the other properties follow the coordinates; not every mount has them
        c.WaitFor([&] { return c.canPulse && c.canSync; }, 1000);
      break;
    }
    case Request::Disconnect:
      if (c.isServerConnected()) {
        c.disconnectDevice(device.c_str());
        // The device gets up to 2 s to report its disconnection before the server link is cut.
        c.WaitFor([&] { return !c.connected; }, 2000);
        c.disconnectServer();
      }
      break;
    case Request::AbortSlew:
      if (!choose("TELESCOPE_ABORT_MOTION", "ABORT")) error = "arret impossible";
      {
        std::lock_guard<std::mutex> lock(c.m);
        // Ends the GOTO grace, so Slewing is true only while the server still reports busy.
        c.slewAsked = false;
      }
      break;
    case Request::PulseGuide: {
      // Example: kGuideEast sends TIMED_GUIDE_E = pulseMs in TELESCOPE_TIMED_GUIDE_WE, with
      // TIMED_GUIDE_W at 0.
      bool ns = args.guideDirection == kGuideNorth || args.guideDirection == kGuideSouth;
      const char* element = args.guideDirection == kGuideNorth   ? "TIMED_GUIDE_N"
                            : args.guideDirection == kGuideSouth ? "TIMED_GUIDE_S"
                            : args.guideDirection == kGuideEast  ? "TIMED_GUIDE_E"
                                                                 : "TIMED_GUIDE_W";
      if (!number(ns ? "TELESCOPE_TIMED_GUIDE_NS" : "TELESCOPE_TIMED_GUIDE_WE",
                  {{element, static_cast<double>(args.pulseMs)}}))
        error = "impulsion de guidage impossible";
      break;
    }
    case Request::SlewToCoordinatesAsync:
    case Request::SyncToCoordinates: {
      bool sync = request == Request::SyncToCoordinates;
      // ON_COORD_SET is chosen before the coordinates are written, so the server takes them as a
      // sync or as a tracked GOTO.
      if (!choose("ON_COORD_SET", sync ? "SYNC" : "TRACK") ||
          !number("EQUATORIAL_EOD_COORD", {{"RA", args.raHours}, {"DEC", args.decDegrees}})) {
        error = sync ? "synchronisation impossible" : "GOTO impossible";
        break;
      }
      if (!sync) {
        std::lock_guard<std::mutex> lock(c.m);
        c.slewAsked = true;
        c.sawBusy = false;
        c.slewAskedAt = Clock::now();
      }
      break;
    }
    default:
      break;  // the answers below are read from the kept state
  }
  // Takes c.m before mutex_, so the cache is read and state_ written as one step.
  std::lock_guard<std::mutex> clientLock(c.m);
  std::lock_guard<std::mutex> lock(mutex_);
  state_.connected = c.serverUp && c.connected;
  state_.raHours = c.ra;
  state_.decDegrees = c.dec;
  state_.slewing = c.Slewing();
  state_.canSlew = state_.canSlewAsync = c.hasCoords;
  state_.canSync = c.canSync;
  state_.canPulseGuide = c.canPulse;
  // An error from the request itself wins; a down server is reported only when nothing else failed
  // and the request was not Disconnect.
  if (!c.serverUp && request != Request::Disconnect && error.empty())
    error = "serveur INDI " + host + ":" + std::to_string(port) + " non connecte";
  state_.error = error;
}

std::unique_ptr<TelescopeDriver> MakeIndiTelescope(EventLoop& loop) {
  return std::make_unique<IndiTelescope>(loop);
}

}  // namespace orniva
