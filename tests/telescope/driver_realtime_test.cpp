// The telescope-driver link on the real-time loop: a driver that takes its
// time over every request never holds the loop's thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "core/poll_event_loop.h"
#include "platform/serial_port.h"
#include "sim/recording_port.h"
#include "telescope/mount.h"
#include "telescope/tfrm_pref.h"
#include "ui/application.h"
#include "ui/dialogs.h"

namespace orniva {
namespace {

using Clock = std::chrono::steady_clock;

// A driver behind a slow link: its worker takes delayMs over each request.
// A GOTO puts the position on the target at once and slews for slewMs.
class SlowDriver : public TelescopeDriver {
 public:
  // thread_ is declared last, so it starts only after every other member is initialised and Worker
  // sees them ready.
  SlowDriver(EventLoop& loop, int delayMs, int slewMs)
      : loop_(loop), delay_(delayMs), slew_(slewMs), thread_([this] { Worker(); }) {}
  // quit_ is set under the lock so the worker's wait predicate sees it; a request being slept on
  // is first served, then the join returns.
  ~SlowDriver() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  void SetDevice(const std::string&) override {}
  // One request at a time: while busy, Send is refused. A negative waitMs returns at once;
  // otherwise it waits until the worker has served this ticket, returning false if waitMs runs out
  // first.
  bool Send(Request r, const Args& a, int waitMs) override {
    std::unique_lock<std::mutex> lock(mutex_);
    if (busy_) return false;
    Hand(r, a, {});
    if (waitMs < 0) return true;
    // Hand has just raised handed_, so its value is this request's ticket.
    const uint64_t ticket = handed_;
    return servedCv_.wait_for(lock, std::chrono::milliseconds(waitMs),
                              [&] { return served_ >= ticket; });
  }
  // done runs later on the event loop's thread, with the state as it stood after this request.
  bool SendAsync(Request r, const Args& a, std::function<void(const State&)> done) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (busy_) return false;
    Hand(r, a, std::move(done));
    return true;
  }
  State Answer() const override {
    std::lock_guard<std::mutex> lock(mutex_);
    return state_;
  }
  std::vector<Request> Served() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return servedRequests_;
  }

 private:
  void Hand(Request r, const Args& a, std::function<void(const State&)> done) {
    busy_ = true;
    request_ = r;
    args_ = a;
    callback_ = std::move(done);
    ++handed_;
    wake_.notify_all();
  }
  // The delay is slept without the lock, so Send, Answer and Served stay answerable while a
  // request is on the link.
  void Worker() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return quit_ || handed_ > served_; });
      if (quit_) return;
      lock.unlock();
      std::this_thread::sleep_for(std::chrono::milliseconds(delay_));
      lock.lock();
      const auto now = Clock::now();
      if (request_ == Request::Connect) state_.connected = true;
      // A GOTO moves the position to the target at once and keeps slewing true for slew_ ms from
      // now; Connect only sets connected.
      if (request_ == Request::SlewToCoordinatesAsync) {
        state_.raHours = args_.raHours;
        state_.decDegrees = args_.decDegrees;
        slewEnd_ = now + std::chrono::milliseconds(slew_);
      }
      // Every served request refreshes slewing, so Slewing polls read false once slewEnd_ has
      // passed.
      state_.slewing = now < slewEnd_;
      servedRequests_.push_back(request_);
      ++served_;
      busy_ = false;
      servedCv_.notify_all();
      if (callback_) {
        // alive_ dies with the driver, so a task the loop runs after the driver is destroyed skips
        // the callback instead of calling into it.
        std::weak_ptr<bool> alive = alive_;
        loop_.Post([alive, cb = std::move(callback_), s = state_] {
          if (!alive.expired()) cb(s);
        });
        callback_ = nullptr;
      }
    }
  }

  EventLoop& loop_;
  const int delay_, slew_;
  mutable std::mutex mutex_;
  std::condition_variable wake_, servedCv_;
  bool busy_ = false, quit_ = false;
  uint64_t handed_ = 0, served_ = 0;
  Request request_ = Request::Connected;
  Args args_;
  std::function<void(const State&)> callback_;
  State state_;
  Clock::time_point slewEnd_{};
  std::vector<Request> servedRequests_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::thread thread_;
};

TEST(DriverLinkRealTime, ADriverSlowToAnswerNeverHoldsTheLoopAndItsGotoEnds) {
  PollEventLoop loop;
  HeadlessDialogs dialogs;
  Application app{loop, dialogs};
  TFRM_Pref pref{app};
  TFRM_Prg_Suivi suivi{app};
  TFRM_ComTrafic trafic{app};
  SerialPorts ports{loop};
  RecordingPort port{loop};
  Mount mount{pref, suivi, trafic, ports, port};
  std::vector<std::string> status;
  int gotoEnded = 0;
  SlowDriver* driver = nullptr;
  // The mount builds its driver through this hook and takes the unique_ptr; the raw pointer is
  // kept only to read Served() at the end.
  mount.Hooks.MakeDriver = [&] {
    auto d = std::make_unique<SlowDriver>(loop, 150, 1500);
    driver = d.get();
    return d;
  };
  mount.Hooks.StatusLine = [&](const std::string& s) { status.push_back(s); };
  mount.Hooks.GotoEnded = [&] { ++gotoEnded; };
  // Pick the RDB_ASCOM driver and connect, then run the loop until the mount stops connecting,
  // checked every 10 ms.
  pref.RDB_ASCOM.Click();
  pref.BTN_Connecter.Click();
  auto connected = loop.AddTimer(10, true, [&] {
    if (!mount.Connecting()) loop.Quit();
  });
  loop.Run();
  loop.RemoveTimer(connected);
  ASSERT_TRUE(mount.Connected());

  // Fires every 20 ms; longestGap grows when anything holds the loop's thread, as a blocking wait
  // on the 150 ms driver would.
  int64_t last = loop.NowMs(), longestGap = 0;
  auto heartbeat = loop.AddTimer(20, true, [&] {
    longestGap = std::max(longestGap, loop.NowMs() - last);
    last = loop.NowMs();
  });
  const int64_t start = loop.NowMs();
  // Ends the run when the GOTO is over, with 10 s as an upper limit.
  auto watch = loop.AddTimer(10, true, [&] {
    if (!mount.GotoInProgress() || loop.NowMs() - start > 10000) loop.Quit();
  });
  // 5 h and 40° in arcseconds: 5 x 54000 = 270000 and 40 x 3600 = 144000.
  const double ra = 5 * 54000.0, dec = 40 * 3600.0;
  // A poll still out when the GOTO is asked: its "not slewing" is from before.
  mount.TMR_ScopePositionTimer();
  mount.GotoCoordinates(ra, dec);
  // A guide pulse and a sync while the GOTO runs wait their turn.
  mount.StartMotion(kNorth, true, false, 200);
  mount.SyncCoordinates(ra, dec);
  loop.Run();
  const int64_t tookMs = loop.NowMs() - start;
  loop.RemoveTimer(watch);
  loop.RemoveTimer(heartbeat);

  // 100 ms is below the driver's 150 ms per request, so no request was waited for on the loop's
  // thread.
  EXPECT_LE(longestGap, 100);
  EXPECT_FALSE(mount.GotoInProgress());
  EXPECT_EQ(gotoEnded, 1);
  // 1500 ms is the slew time given to the SlowDriver.
  EXPECT_GE(tookMs, 1500);  // the whole slew
  EXPECT_DOUBLE_EQ(mount.ra, ra);
  EXPECT_DOUBLE_EQ(mount.dec, dec);
  EXPECT_TRUE(status.empty()) << ::testing::PrintToString(status);
  const auto served = driver->Served();
  using R = TelescopeDriver::Request;
  // In the order asked: the poll, the GOTO, the pulse, the sync.
  ASSERT_GE(served.size(), 7u);
  // Connect first, then the three queries of the poll started before the GOTO, then the GOTO, the
  // pulse and the sync, each served only after the one before it.
  EXPECT_EQ(std::vector<R>(served.begin(), served.begin() + 7),
            (std::vector<R>{R::Connect, R::RightAscension, R::Declination, R::Slewing,
                            R::SlewToCoordinatesAsync, R::PulseGuide, R::SyncToCoordinates}));
}

}  // namespace
}  // namespace orniva
