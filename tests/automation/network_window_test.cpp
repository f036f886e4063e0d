/*
 * Drives the network window through the preferences page and the main window's "&Réseau" menu over
 * real loopback sockets, while Until pumps the program's loop in real time so that accepts,
 * hang-ups and answers get served. Each test picks server or client mode on page_, clicks
 * Connecter, and, as a server on port 0, reads the chosen port back from Link()->ServerPort(). The
 * tests check that the panels light up when clients come and go, that socket errors reach the
 * message window as a bare errno, and how script lines sent over TCP are handled. Those lines need
 * the checkbox and the token, some commands and over-long lines are refused, and the server
 * listens on loopback unless told otherwise.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "automation/tfrm_network.h"
#include "telescope/tfrm_pref.h"
#include "tests/automation/script_program.h"

namespace orniva {
namespace {

// A loopback socket of the test: a listening one (port 0: the system
// chooses) or a client connected to port.
int LoopbackSocket(bool listening, int port = 0) {
  // SOCK_CLOEXEC keeps this descriptor out of child processes, such as the python3 client that
  // popen starts.
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // With port 0 and listening, bind lets the kernel pick a free port, which PortOf reads back.
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_port = htons(static_cast<uint16_t>(port));
  where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A blocking connect returns only once the kernel has completed or refused the connection, so a
  // result of -1 here is how the test at the end of ServerLightsFollowEachClient proves the port
  // is closed.
  const bool ok = listening ? bind(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0 &&
                                  listen(fd, 4) == 0
                            : connect(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0;
  // Closes the socket on failure so nothing leaks; callers tell failure apart by the -1.
  if (!ok) {
    close(fd);
    return -1;
  }
  return fd;
}
int PortOf(int fd) {
  sockaddr_in where{};
  socklen_t size = sizeof where;
  // getsockname's result is not checked; if it fails, where stays zeroed and the port read is 0.
  getsockname(fd, reinterpret_cast<sockaddr*>(&where), &size);
  return ntohs(where.sin_port);
}

// The program on the virtual loop; the network window driven through the
// preferences page and the main window's "&Réseau" menu, over loopback.
class NetworkWindow : public ::testing::Test {
 protected:
  NetworkWindow()
      : net_(p_.program.Get<TFRM_Network>()), page_(p_.program.Get<TFRM_Pref>().Reseau) {
    // Every line the message window shows is recorded, so tests can check for error codes or for
    // silence.
    p_.program.Message().OnLine = [this](const std::string& s) { messages_.push_back(s); };
  }
  // Serves the loop in real time until pred holds (at most 20 s).
  bool Until(const std::function<bool()>& pred) {
    // The limit is taken on the steady clock so that changes to the wall clock cannot stretch or
    // cut it; pred is tested before any loop work, so a condition that already holds returns at
    // once.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!pred()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      p_.loop.ProcessPending();
      // The 1 ms sleep lets the kernel and the other process move forward without this loop
      // spinning flat out.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  static bool On(const Panel& p) { return p.Color() == TFRM_Network::kOn; }
  void ExpectNoData() {
    EXPECT_FALSE(On(net_.PNL_Send));
    EXPECT_FALSE(On(net_.PNL_Receive));
  }

  ScriptProgram p_;
  TFRM_Network& net_;
  PrefNetworkPage& page_;
  std::vector<std::string> messages_;
};

TEST_F(NetworkWindow, ServerLightsFollowEachClient) {
  for (const Panel* p : {&net_.PNL_Listen, &net_.PNL_Connected, &net_.PNL_Send, &net_.PNL_Receive})
    EXPECT_EQ(p->Color(), TFRM_Network::kOff) << p->Name();
  EXPECT_FALSE(p_.program.Main().MNU_Reseau.Visible());
  page_.RDB_Serveur.Click();
  page_.TNI_Port.SetValue(0);
  p_.program.Main().MNU_Reseau_Connecter.Click();
  // In these tests the mode reads 2 for a server and 1 for a client.
  EXPECT_EQ(net_.NetworkMode(), 2);
  EXPECT_TRUE(net_.Visible());
  EXPECT_TRUE(On(net_.PNL_Listen));
  EXPECT_FALSE(p_.program.Main().MNU_Reseau_Connecter.Enabled());
  EXPECT_TRUE(p_.program.Main().MNU_Reseau_Deconnecter.Enabled());
  const int port = net_.Link()->ServerPort();
  ASSERT_GT(port, 0);

  // Both clients finish connecting in the kernel backlog; the count only changes once the
  // program's loop accepts them inside Until.
  const int first = LoopbackSocket(false, port);
  const int second = LoopbackSocket(false, port);
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  ASSERT_TRUE(Until([&] { return net_.ConnectedClients() == 2; }));
  EXPECT_TRUE(On(net_.PNL_Connected));
  // One client leaves: the other one still holds the light.
  close(first);
  ASSERT_TRUE(Until([&] { return net_.ConnectedClients() == 1; }));
  EXPECT_TRUE(On(net_.PNL_Connected));
  close(second);
  ASSERT_TRUE(Until([&] { return net_.ConnectedClients() == 0; }));
  EXPECT_FALSE(On(net_.PNL_Connected));
  ExpectNoData();

  p_.program.Main().MNU_Reseau_Deconnecter.Click();
  EXPECT_FALSE(On(net_.PNL_Listen));
  EXPECT_FALSE(net_.Link()->ServerActive());
  EXPECT_TRUE(p_.program.Main().MNU_Reseau_Connecter.Enabled());
  // Connecting after Deconnecter must be refused; no descriptor comes back, so there is nothing to
  // close.
  EXPECT_LT(LoopbackSocket(false, port), 0) << "the port is closed again";
  // A normal connect and disconnect cycle writes nothing to the message window.
  EXPECT_TRUE(messages_.empty());
}

TEST_F(NetworkWindow, ClientConnectsAndSeesTheServerGo) {
  const int server = LoopbackSocket(true);
  ASSERT_GE(server, 0);
  page_.RDB_Client.Click();
  page_.EDT_Adresse_Serveur.SetText("127.0.0.1");
  page_.TNI_Port.SetValue(PortOf(server));
  p_.program.Main().MNU_Reseau_Connecter.Click();
  EXPECT_EQ(net_.NetworkMode(), 1);
  ASSERT_TRUE(Until([&] { return On(net_.PNL_Connected); }));
  EXPECT_FALSE(On(net_.PNL_Listen));
  EXPECT_TRUE(p_.program.Main().MNU_Reseau_Deconnecter.Enabled());
  // The connection already completed in the kernel backlog, which is why the light came on before
  // this accept.
  const int accepted = accept(server, nullptr, nullptr);
  ASSERT_GE(accepted, 0);
  // Closing the accepted end makes the server hang up, and the window has to notice that on its
  // own loop.
  close(accepted);
  ASSERT_TRUE(Until([&] { return !On(net_.PNL_Connected); }));
  EXPECT_TRUE(p_.program.Main().MNU_Reseau_Connecter.Enabled());
  ExpectNoData();
  close(server);
}

TEST_F(NetworkWindow, SocketErrorsShowTheirCodeAlone) {
  // A port nobody listens on any more.
  const int gone = LoopbackSocket(true);
  const int port = PortOf(gone);
  // Once the listener is closed the port is free, so the client's connect gets ECONNREFUSED.
  close(gone);
  page_.RDB_Client.Click();
  page_.TNI_Port.SetValue(port);
  p_.program.Main().MNU_Reseau_Connecter.Click();
  // The refusal arrives asynchronously, so the test waits until a message shows up.
  ASSERT_TRUE(Until([&] { return !messages_.empty(); }));
  EXPECT_EQ(messages_.back(), std::to_string(ECONNREFUSED));
  EXPECT_FALSE(On(net_.PNL_Connected));
  // A port already taken by another program.
  const int taken = LoopbackSocket(true);
  page_.RDB_Serveur.Click();
  page_.TNI_Port.SetValue(PortOf(taken));
  p_.program.Main().MNU_Reseau_Connecter.Click();
  // The bind failure is reported without serving the loop, because the port is still held by
  // taken.
  EXPECT_EQ(messages_.back(), std::to_string(EADDRINUSE));
  EXPECT_FALSE(On(net_.PNL_Listen));
  close(taken);
}

// A python3 client on host:port: sends each line and prints each answer
// line, "CLOSED" when the server hung up. The loop is served meanwhile.
class ScriptLinesOverTcp : public NetworkWindow {
 protected:
  std::string Client(const std::vector<std::string>& lines, const std::string& host = "127.0.0.1") {
    // The helper script is rewritten on every call; the output merges stderr, so a Python
    // traceback such as ConnectionRefusedError ends up in the returned text.
    const std::string script = ::testing::TempDir() + "orniva_tcp_client.py";
    std::ofstream(script) << "import socket, sys\n"
                             "s = socket.create_connection((sys.argv[1], int(sys.argv[2])))\n"
                             "f = s.makefile('rw', newline='\\n')\n"
                             "for line in sys.argv[3:]:\n"
                             "    try:\n"
                             "        f.write(line + '\\n'); f.flush()\n"
                             "        answer = f.readline()\n"
                             "    except OSError:\n"
                             "        answer = ''\n"
                             "    print(answer.rstrip('\\n') if answer else 'CLOSED')\n"
                             "    if not answer: break\n";
    std::string command = "python3 " + script + " " + host + " " + std::to_string(port_);
    for (const std::string& l : lines) command += " '" + l + "'";
    std::string out;
    bool done = false;
    // popen blocks while reading, so it runs on a thread while the main thread serves the loop;
    // otherwise the program would never answer and the client would hang.
    std::thread client([&] {
      FILE* pipe = popen((command + " 2>&1").c_str(), "r");
      char buffer[8192];
      while (pipe && fgets(buffer, sizeof buffer, pipe)) out += buffer;
      if (pipe) pclose(pipe);
      done = true;
    });
    const bool finished = Until([&] { return done; });
    // The thread is joined before out is returned, so the text is complete.
    client.join();
    EXPECT_TRUE(finished);
    return out;
  }
  void Listen() {
    page_.RDB_Serveur.Click();
    page_.TNI_Port.SetValue(0);
    p_.program.Main().MNU_Reseau_Connecter.Click();
    // Port 0 on the page means the running server has to be asked which port it got.
    port_ = net_.Link()->ServerPort();
    ASSERT_GT(port_, 0);
  }
  int port_ = 0;
};

TEST_F(ScriptLinesOverTcp, LinesRunOnlyWhenEnabledAndAfterTheToken) {
  Listen();
  const std::string notAccepted = "ERR script lines are not accepted on this link\nCLOSED\n";
  // While the checkbox is off, the first line is refused and the link is closed, whatever token it
  // carries.
  EXPECT_EQ(Client({"token s3cret", "wait(0)"}), notAccepted);
  net_.CKB_Lignes_Script.SetChecked(true);
  EXPECT_EQ(Client({"token ", "wait(0)"}), notAccepted) << "no token set: nobody gets in";
  net_.EDT_Jeton.SetText("s3cret");
  const std::string tokenFirst = "ERR give the token first: token <token>\nCLOSED\n";
  // Once a token is set, any line that is not exactly "token" followed by that token gets the same
  // refusal and the link is closed, whether the token is missing, cut short or too long.
  EXPECT_EQ(Client({"wait(0)", "wait(0)"}), tokenFirst);
  EXPECT_EQ(Client({"token s3cre", "wait(0)"}), tokenFirst);
  EXPECT_EQ(Client({"token s3cret!", "wait(0)"}), tokenFirst);
  EXPECT_TRUE(messages_.empty());

  // After the token, a message box line is run and shows its text, while shellexec, image.save,
  // image.sequence and unknown words are answered with an error and the link stays open.
  EXPECT_EQ(Client({"token s3cret", "MessageBox.Show(\"Bonsoir M42\")",
                    "shellexec(\"/bin/true\",\"\",\"\")", "image.save", "image.sequence(start)",
                    "nonsense"}),
            "OK\nOK\nERR shellexec : not allowed from another program\n"
            "ERR image.save : not allowed from another program\n"
            "ERR image.sequence : not allowed from another program\nERR Unknown Command\n");
  ASSERT_FALSE(messages_.empty());
  EXPECT_EQ(messages_.back(), "Bonsoir M42");
  EXPECT_FALSE(p_.Interpreter().ScriptRunning());
  // An endless line is refused without being run.
  EXPECT_EQ(Client({"token s3cret", std::string(5000, 'x'), "wait(0)"}),
            "OK\nERR line longer than 4096 bytes\nOK\n");
  // After every client has gone, the count drops back to 0 and no data light stays on.
  ASSERT_TRUE(Until([&] { return net_.ConnectedClients() == 0; }));
  ExpectNoData();
}

TEST_F(ScriptLinesOverTcp, ListensOnLoopbackUnlessToldOtherwise) {
  net_.CKB_Lignes_Script.SetChecked(true);
  net_.EDT_Jeton.SetText("t");
  Listen();
  // 127.0.0.2 is this machine too, but not the loopback address listened on.
  EXPECT_NE(Client({"token t"}, "127.0.0.2").find("ConnectionRefusedError"), std::string::npos);
  EXPECT_EQ(Client({"token t"}), "OK\n");
  net_.CKB_Toutes_Interfaces.SetChecked(true);
  // The page still asks for port 0, so the reconnected server may have a new port, which is read
  // again.
  net_.ConnectNetwork();
  port_ = net_.Link()->ServerPort();
  EXPECT_EQ(Client({"token t", "wait(0)"}, "127.0.0.2"), "OK\nOK\n");
}

}  // namespace
}  // namespace orniva
