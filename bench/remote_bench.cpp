// Request-to-answer latency of the remote-control socket: the whole program
// on the real-time loop in its own thread, one client sending script lines
// that show no message box ("messagebox.clear") and reading each answer.
// The p99_us counter is the 99th percentile of the round trips (target: at
// most 2 ms).
#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "automation/tfrm_dde_server.h"
#include "core/poll_event_loop.h"
#include "program/program.h"

namespace {

using namespace orniva;

// Each run gets its own folder named after the process id, so two benchmark processes never share
// a socket path; the whole folder is removed after the server thread has joined.
void BM_RemoteLineRoundTrip(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("orniva_bench_" + std::to_string(getpid()));
  const std::string path = (folder / "orniva" / "control.sock").string();
  fs::create_directories(folder);
  PollEventLoop loop;
  std::promise<std::string> ready;
  // The main thread must not connect before the socket exists: the promise is set only after
  // ServeRemoteControl returns, with an empty error on success, and get() below blocks until then.
  std::thread server([&] {
    HeadlessDialogs dialogs;
    Program program(loop, dialogs);
    program.Activate();
    std::string error;
    program.ServeRemoteControl(error, path);
    ready.set_value(error);
    loop.Run();
    // Shutdown runs only after loop.Run returns, which happens once the Quit posted below is
    // handled.
    program.Shutdown();
  });
  const std::string error = ready.get_future().get();
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  // If serving or connecting fails, the benchmark is marked as skipped, and Google Benchmark then
  // runs no iterations of the loop below.
  if (!error.empty() || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    state.SkipWithError(("no control socket: " + error).c_str());
  }
  static constexpr char kRequest[] = "messagebox.clear\n";
  std::vector<double> micros;
  char buffer[64];
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (send(fd, kRequest, sizeof kRequest - 1, MSG_NOSIGNAL) < 0) break;
    std::string answer;
    // An answer can come in several pieces, so bytes are read until a newline arrives; a closed
    // socket or a receive error ends the read early, and the check against "OK\n" then fails.
    while (answer.find('\n') == std::string::npos) {
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      answer.append(buffer, static_cast<size_t>(n));
    }
    micros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count());
    if (answer != "OK\n") {
      state.SkipWithError(("unexpected answer: " + answer).c_str());
      break;
    }
  }
  close(fd);
  loop.Post([&loop] { loop.Quit(0); });
  server.join();
  fs::remove_all(folder);
  if (!micros.empty()) {
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    // For 2000 samples the index is 1980; the min keeps it in range for a single sample, where the
    // index is 0.
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  }
}
BENCHMARK(BM_RemoteLineRoundTrip)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
