/*
 * Checks the program's remote control over a Unix socket. Each test gets its own temporary folder,
 * and the program serves control.sock inside an "orniva" subfolder that it creates there. Send
 * hands a line straight to DDELinkExecuteMacro, while Spawn runs real clients (socat, python3, or
 * runuser to act as another user) as child processes and serves the loop in real time so that they
 * get answers. The tests cover the OK or ERR answer given to each line, commands refused to other
 * programs, a waiting script left alone, the permissions on the folder and socket, refusal of
 * other users, and how a live socket is kept while a stale one is replaced.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "automation/tfrm_dde_server.h"
#include "platform/control_socket.h"
#include "tests/automation/script_program.h"

// posix_spawnp takes the environment explicitly; passing environ gives children the test's PATH,
// which they need to find sh, socat, python3 and runuser.
extern char** environ;

namespace orniva {
namespace {

namespace fs = std::filesystem;

// The whole program on the virtual loop, serving its control socket in a
// folder of its own; the message window's lines are recorded.
class RemoteControl : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep parallel runs and separate tests from sharing a folder;
    // remove_all clears anything left by an earlier run with the same name.
    root_ = fs::temp_directory_path() /
            ("orniva_remote_" + std::to_string(getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
    // Making the root 0755 lets the user nobody reach the "orniva" folder, so its own 0700 is the
    // only barrier that AnotherUserIsRefused meets.
    chmod(root_.c_str(), 0755);
    // The "orniva" folder is not created here; SocketAndFolderArePrivate finds it, with mode 0700,
    // after ServeRemoteControl.
    socket_ = (root_ / "orniva" / "control.sock").string();
    p_.program.Message().OnLine = [this](const std::string& s) { lines_.push_back(s); };
    std::string error;
    ASSERT_TRUE(p_.program.ServeRemoteControl(error, socket_)) << error;
  }
  void TearDown() override {
    p_.program.DDEServer().SetServer(nullptr);
    fs::remove_all(root_);
  }
  std::string Send(std::string_view line) {
    // Send skips the socket and calls the handler directly, so only the answer logic is under
    // test.
    return p_.program.DDEServer().DDELinkExecuteMacro(line);
  }
  // Runs a command in a child process while the loop serves the socket in
  // real time (at most 20 s); gives its exit code and its output.
  std::pair<int, std::string> Spawn(const std::vector<std::string>& argv) {
    const std::string out = (root_ / "child.out").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stdout goes to a file, then stderr is duplicated onto it, so error text ends up
    // in the same output; the open must come before the dup2.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp searches PATH for args[0] and returns an error number instead of setting errno.
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return {-1, "cannot start " + argv[0]};
    int status = 0;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The child is polled with WNOHANG because it needs the socket served while it runs; after 20
    // s it is killed and reaped so that no zombie is left behind.
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > limit) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return {-1, "timed out"};
      }
      p_.loop.ProcessPending();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    // A child ended by a signal reports -1 rather than an exit code.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
  }
  static bool Have(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
  }

  ScriptProgram p_;
  fs::path root_;
  std::string socket_;
  std::vector<std::string> lines_;
};

struct AnswerCase {
  const char* name;
  const char* line;
  const char* answer;
};

class RemoteAnswers : public RemoteControl, public ::testing::WithParamInterface<AnswerCase> {};

// gtest only builds the streamed message on failure, and then Boxes() is not empty, so calling
// front() is valid there.
TEST_P(RemoteAnswers, EachLineIsAnsweredOkOrWithItsError) {
  EXPECT_EQ(Send(GetParam().line), GetParam().answer);
  EXPECT_FALSE(p_.Interpreter().ScriptRunning());
  EXPECT_TRUE(p_.Boxes().empty()) << "a remote error shows no box: " << p_.Boxes().front();
}

// A remote line has no labels and no declared variables of its own, so jump and a variable
// argument fail, and shellexec, image.save, image.sequence and callfar are refused outright.
INSTANTIATE_TEST_SUITE_P(
    Lines, RemoteAnswers,
    ::testing::Values(AnswerCase{"Command", "messagebox.clear", "OK"},
                      AnswerCase{"EmptyLine", "", "OK"}, AnswerCase{"Wait", "wait(0)", "OK"},
                      AnswerCase{"UnknownWord", "nonsense(1)", "ERR Unknown Command"},
                      AnswerCase{"BadArgument", "beep(loud)", "ERR Unknown parameter : loud"},
                      AnswerCase{"NoLabels", "jump(fin)", "ERR fin : Unknown label"},
                      AnswerCase{"NoVariables", "messagebox.show(x)", "ERR x : not declared"},
                      AnswerCase{"ShellExec", "ShellExec(\"/bin/true\",\"\",\"\")",
                                 "ERR shellexec : not allowed from another program"},
                      AnswerCase{"WritesAFile", "image.save",
                                 "ERR image.save : not allowed from another program"},
                      AnswerCase{"RecordsFiles", "image.sequence(start)",
                                 "ERR image.sequence : not allowed from another program"},
                      AnswerCase{"ScriptFile", "callfar(\"x.txt\")",
                                 "ERR callfar : not allowed from another program"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RemoteControl, OnlyTheCommandWordIsLowerCased) {
  // The argument keeps its upper-case letters and the dots in the file name; only the command word
  // is folded to lower case.
  EXPECT_EQ(Send("MessageBox.Show(\"M42 in /Data/Orion.BMP\")"), "OK");
  ASSERT_FALSE(lines_.empty());
  EXPECT_EQ(lines_.back(), "M42 in /Data/Orion.BMP");
}

TEST_F(RemoteControl, ARemoteLineLeavesAWaitingScriptAlone) {
  p_.program.Script().Memo_Script.SetText(
      "var(n,integer)\nwait(60000)\nmessagebox.show(\"apres\")\n");
  p_.program.Script().MNU_Du_Debut.Click();
  // This time is virtual, so the script stays inside its 60 s wait while the remote lines arrive.
  p_.loop.RunFor(2000);
  ASSERT_TRUE(p_.Interpreter().ScriptRunning());
  // A wait of its own, an unknown word, an assignment to the script's
  // variable and a stop-like failure: none of them touches the script.
  EXPECT_EQ(Send("wait(0)"), "OK");
  EXPECT_EQ(Send("nonsense"), "ERR Unknown Command");
  EXPECT_EQ(Send("n := 5"), "ERR Unknown Command");
  // A remote return has nothing to return to and fails on its own, without stopping the waiting
  // script.
  EXPECT_EQ(Send("return"), "ERR Stack underflow");
  // Another 30 s of virtual time still leaves the script waiting, which shows that the remote
  // wait(0) did not end the script's wait.
  p_.loop.RunFor(30000);
  EXPECT_TRUE(p_.Interpreter().ScriptRunning());
  EXPECT_TRUE(lines_.empty()) << "the script woke early: " << lines_.front();
  EXPECT_TRUE(p_.Interpreter().LastError().empty()) << p_.Interpreter().LastError();
  EXPECT_TRUE(p_.loop.RunUntil([&] { return !p_.Interpreter().ScriptRunning(); }, 60000));
  EXPECT_EQ(lines_, std::vector<std::string>{"apres"});
  EXPECT_TRUE(p_.Interpreter().LastError().empty()) << p_.Interpreter().LastError();
}

TEST_F(RemoteControl, SocketAndFolderArePrivate) {
  struct stat st {};
  // lstat checks the path itself, so a symbolic link would not pass as the socket.
  ASSERT_EQ(lstat(socket_.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(lstat((root_ / "orniva").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(RemoteControl, SocatAndPythonClientsGetTheirAnswers) {
  if (!Have("socat") || !Have("python3")) GTEST_SKIP() << "socat or python3 missing";
  const auto [code, out] =
      Spawn({"sh", "-c",
             "printf 'messagebox.show(\"par socat\")\\nnonsense\\n' | socat -t 5 - UNIX-CONNECT:" +
                 socket_});
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(out, "OK\nERR Unknown Command\n");
  const std::string python =
      "import socket,sys\n"
      "s=socket.socket(socket.AF_UNIX)\ns.connect(sys.argv[1])\nf=s.makefile('rw')\n"
      "for line in ['messagebox.show(\"par python\")','beep(loud)','x'*5000]:\n"
      "    f.write(line+'\\n'); f.flush(); print(f.readline().strip())\n";
  const auto [pyCode, pyOut] = Spawn({"python3", "-c", python, socket_});
  EXPECT_EQ(pyCode, 0) << pyOut;
  EXPECT_EQ(pyOut, "OK\nERR Unknown parameter : loud\nERR line longer than 4096 bytes\n");
  EXPECT_EQ(lines_, (std::vector<std::string>{"par socat", "par python"}));
}

TEST_F(RemoteControl, AnotherUserIsRefused) {
  if (geteuid() != 0 || !Have("runuser") || !Have("python3")) {
    GTEST_SKIP() << "needs root, runuser and python3 to act as the user nobody";
  }
  // The script exits with 3 when it cannot even connect; sendall errors are ignored, so whatever
  // the server answers is still read and printed.
  const std::string python =
      "import socket,sys\n"
      "s=socket.socket(socket.AF_UNIX)\n"
      "try:\n    s.connect(sys.argv[1])\nexcept OSError as e:\n    print('no entry'); sys.exit(3)\n"
      "try:\n    s.sendall(b'messagebox.show(\"intrus\")\\n')\nexcept OSError:\n    "
      "pass\nprint(s.makefile().readline().strip())\n";
  // The private folder keeps the other user out...
  auto [code, out] = Spawn({"runuser", "-u", "nobody", "--", "python3", "-c", python, socket_});
  EXPECT_EQ(code, 3) << out;
  EXPECT_EQ(out, "no entry\n");
  // ...and with the folder and socket opened up, the peer check still does.
  chmod((root_ / "orniva").c_str(), 0755);
  chmod(socket_.c_str(), 0666);
  std::tie(code, out) = Spawn({"runuser", "-u", "nobody", "--", "python3", "-c", python, socket_});
  // With the permissions opened up, the connection gets through, and the server refuses the peer
  // by its user and answers with an error line.
  EXPECT_EQ(out, "ERR refused: not this user's program\n");
  EXPECT_TRUE(lines_.empty());
}

TEST_F(RemoteControl, ALiveSocketIsKeptAndAStaleOneReplaced) {
  // A second server on the path of the running one must not take it over.
  UnixControlServer second(p_.loop, socket_, [](std::string_view) { return std::string("OK"); });
  std::string error;
  EXPECT_FALSE(second.Start(error));
  EXPECT_NE(error.find("another running Orniva already serves"), std::string::npos) << error;
  // The first program still answers.
  EXPECT_EQ(Spawn({"python3", "-c",
                   "import socket,sys\ns=socket.socket(socket.AF_UNIX)\ns.connect(sys.argv[1])\n"
                   "s.sendall(b'wait(0)\\n')\nprint(s.makefile().readline().strip())\n",
                   socket_})
                .second,
            "OK\n");
  // A socket file left behind by a program that crashed.
  const std::string stale = (root_ / "orniva" / "stale.sock").string();
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", stale.c_str());
  // Binding without listening leaves a socket file that nothing serves, like the one a crashed
  // program leaves behind.
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(fd);
  UnixControlServer third(p_.loop, stale, [](std::string_view) { return std::string("OK"); });
  // Start succeeds on the stale path, and Stop removes the socket file.
  EXPECT_TRUE(third.Start(error)) << error;
  third.Stop();
  EXPECT_FALSE(fs::exists(stale));
}

}  // namespace
}  // namespace orniva
