#pragma once

#include <map>
#include <string>

#include "automation/tcp_link.h"
#include "core/event_loop.h"

namespace orniva {

// The TCP link on non-blocking IPv4 sockets watched by the event loop. Data
// a peer sends is read and dropped: nothing is exchanged over the link yet.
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

 private:
  void Accept();
  void OnServerClient(int fd);
  void DropServerClient(int fd);
  void OnClient(unsigned events);
  // Reads and drops what is waiting; false when the peer has closed.
  static bool Drain(int fd);

  EventLoop& loop_;
  int serverFd_ = -1;
  int serverPort_ = 0;
  EventLoop::WatchId serverWatch_ = 0;
  std::map<int, EventLoop::WatchId> serverClients_;
  int clientFd_ = -1;
  bool clientConnected_ = false;
  EventLoop::WatchId clientWatch_ = 0;
};

}  // namespace orniva
