#pragma once

#include <map>
#include <string>

#include "automation/tcp_link.h"
#include "core/event_loop.h"

namespace orniva {

// The TCP link on non-blocking IPv4 sockets watched by the event loop. The
// server cuts what its clients send into lines; what the server sends to
// the client socket is read and dropped.
class LoopTcpLink : public TcpLink {
 public:
  static constexpr int kMaxClients = 16;

  explicit LoopTcpLink(EventLoop& loop) : loop_(loop) {}
  ~LoopTcpLink() override;

  void Listen(const std::string& address, int port) override;
  void CloseServer() override;
  bool ServerActive() const override { return serverFd_ >= 0; }
  int ServerPort() const override { return serverPort_; }
  void Connect(const std::string& address, int port) override;
  void CloseClient() override;
  bool ClientActive() const override { return clientFd_ >= 0; }
  void SendToClient(int client, const std::string& text) override;
  void DropClient(int client) override { DropServerClient(client); }

 private:
  void Accept();
  void OnServerClient(int fd);
  // Cuts what came into lines; false when the client went away meanwhile.
  bool DeliverLines(int fd);
  void DropServerClient(int fd);
  void OnClient(unsigned events);
  // Reads and drops what is waiting; false when the peer has closed.
  static bool Drain(int fd);

  EventLoop& loop_;
  int serverFd_ = -1;
  int serverPort_ = 0;
  EventLoop::WatchId serverWatch_ = 0;
  struct ServerClient {
    EventLoop::WatchId watch = 0;
    std::string pending;    // bytes of a line not ended yet
    bool overlong = false;  // the rest of an overlong line is skipped
  };
  std::map<int, ServerClient> serverClients_;
  int clientFd_ = -1;
  bool clientConnected_ = false;
  EventLoop::WatchId clientWatch_ = 0;
};

}  // namespace orniva
