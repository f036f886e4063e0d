#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The real program, headless, serving the control socket of a runtime
// folder of its own; `orniva --send` from a shell talks to it.
class RemoteSend : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime_ = fs::temp_directory_path() / ("orniva_send_" + std::to_string(getpid()));
    fs::remove_all(runtime_);
    fs::create_directories(runtime_);
    chmod(runtime_.c_str(), 0700);
    socket_ = runtime_ / "orniva" / "control.sock";
  }
  void TearDown() override {
    for (pid_t pid : started_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    fs::remove_all(runtime_);
  }
  // Starts `orniva --headless --seconds N` (it stops itself) in the
  // background, its output to log.
  pid_t StartHeadless(int seconds, const std::string& log) {
    const pid_t pid = fork();
    if (pid == 0) {
      setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
      chdir(runtime_.c_str());
      freopen((runtime_ / log).c_str(), "w", stdout);
      dup2(fileno(stdout), 2);
      execl(ORNIVA_BINARY, ORNIVA_BINARY, "--headless", "--seconds",
            std::to_string(seconds).c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    started_.push_back(pid);
    return pid;
  }
  // Runs `orniva --send line` from a shell; its exit code and stderr.
  std::pair<int, std::string> SendFromShell(const std::string& line) {
    const std::string quoted = "'" + line + "'";
    const std::string command = "XDG_RUNTIME_DIR='" + runtime_.string() + "' " + ORNIVA_BINARY +
                                " --send " + quoted + " 2>&1";
    FILE* p = popen(command.c_str(), "r");
    std::string out;
    char buf[512];
    while (p && fgets(buf, sizeof buf, p)) out += buf;
    const int status = p ? pclose(p) : -1;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
  }
  // Waits (up to 60 s on a loaded machine) until the log says something.
  bool WaitForLog(const std::string& log, const std::string& text) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < limit) {
      if (ReadAll(runtime_ / log).find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  fs::path runtime_;
  fs::path socket_;
  std::vector<pid_t> started_;
};

TEST_F(RemoteSend, SendRunsALineInTheRunningProgramAndTellsTheAnswer) {
  // No program yet: the sender is told and fails.
  auto [code, out] = SendFromShell("messagebox.clear");
  EXPECT_EQ(code, 1);
  EXPECT_NE(out.find("no Orniva answers on"), std::string::npos) << out;

  const pid_t first = StartHeadless(120, "first.log");
  ASSERT_TRUE(WaitForLog("first.log", "remote control on " + socket_.string()))
      << ReadAll(runtime_ / "first.log");
  std::tie(code, out) = SendFromShell("MessageBox.Show(\"Envoye par le Shell\")");
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(out, "");
  std::tie(code, out) = SendFromShell("nonsense(1)");
  EXPECT_EQ(code, 1);
  EXPECT_EQ(out, "ERR Unknown Command\n");
  EXPECT_TRUE(WaitForLog("first.log", "[message] Envoye par le Shell"));

  // A second program leaves the live socket to the first.
  const pid_t second = StartHeadless(1, "second.log");
  waitpid(second, nullptr, 0);
  started_.pop_back();
  EXPECT_NE(ReadAll(runtime_ / "second.log").find("another running Orniva already serves"),
            std::string::npos)
      << ReadAll(runtime_ / "second.log");
  EXPECT_EQ(SendFromShell("messagebox.clear").first, 0);

  // The first one dies without cleaning up; the next one replaces its socket.
  kill(first, SIGKILL);
  waitpid(first, nullptr, 0);
  started_.clear();
  ASSERT_TRUE(fs::exists(fs::symlink_status(socket_)));
  StartHeadless(120, "third.log");
  ASSERT_TRUE(WaitForLog("third.log", "remote control on " + socket_.string()))
      << ReadAll(runtime_ / "third.log");
  EXPECT_EQ(SendFromShell("wait(0)").first, 0);
}

}  // namespace
