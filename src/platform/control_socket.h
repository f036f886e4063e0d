#pragma once

#include <map>
#include <optional>
#include <string>

#include "automation/remote_line_server.h"
#include "core/event_loop.h"

namespace orniva {

// Where the remote-control socket lives: $XDG_RUNTIME_DIR/orniva/control.sock,
// or /tmp/orniva-<uid>/control.sock when the runtime directory is not set.
std::string ControlSocketPath();
// Makes the socket's folder (mode 0700) when it is missing and checks that it
// is a real folder owned by this user that no one else may enter; false with
// the reason otherwise.
bool PrepareControlFolder(const std::string& folder, std::string& error);

// The remote-control server on a Unix-domain socket (a path in the file
// system, mode 0600, never an abstract name). Non-blocking on the event
// loop: a request is one line of at most 4 KiB, each answered by one line
// from the handler. A peer whose user is not ours (SO_PEERCRED) is refused.
// A socket file left by a run that crashed is replaced; a live one, served
// by another running program, is left alone.
class UnixControlServer : public RemoteLineServer {
 public:
  static constexpr size_t kMaxLine = 4096;
  static constexpr int kMaxClients = 16;

  UnixControlServer(EventLoop& loop, std::string path, Handler handler);
  ~UnixControlServer() override;

  bool Start(std::string& error) override;
  void Stop() override;
  bool Serving() const override { return listenFd_ >= 0; }
  std::string Address() const override { return path_; }
  int ClientCount() const { return static_cast<int>(clients_.size()); }

 private:
  struct Client {
    EventLoop::WatchId watch = 0;
    std::string in;
    std::string out;
    bool closing = false;  // close once the answers are written
  };
  void Accept();
  void OnClient(int fd, unsigned events);
  void HandleLines(int fd, Client& client);
  void Flush(int fd, Client& client);
  void Drop(int fd);

  EventLoop& loop_;
  std::string path_;
  Handler handler_;
  int listenFd_ = -1;
  EventLoop::WatchId listenWatch_ = 0;
  unsigned long long inode_ = 0;  // of our socket file, so Stop removes only ours
  std::map<int, Client> clients_;
};

// The client side of `orniva --send`: sends one line and waits up to
// timeoutMs for the answer line; nothing (with the reason) when no server
// answers.
std::optional<std::string> SendControlLine(const std::string& path, const std::string& line,
                                           int timeoutMs, std::string& error);

}  // namespace orniva
