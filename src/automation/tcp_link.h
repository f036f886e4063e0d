#pragma once

#include <functional>
#include <string>

namespace orniva {

// The network window's TCP link: one server socket and one client socket,
// both non-blocking on the event loop, reporting what happens through the
// events. The platform implements it. Error codes are the system's (errno).
class TcpLink {
 public:
  struct Events {
    std::function<void()> ServerListen;
    std::function<void(int client)> ServerClientConnect;
    std::function<void(int client)> ServerClientDisconnect;
    std::function<void(int code)> ServerClientError;
    std::function<void()> ClientConnect;
    std::function<void()> ClientDisconnect;
    std::function<void(int code)> ClientError;
  };
  virtual ~TcpLink() = default;

  // Listens on address:port (a numeric address); a failure comes back as a
  // ServerClientError.
  virtual void Listen(const std::string& address, int port) = 0;
  virtual void CloseServer() = 0;
  virtual bool ServerActive() const = 0;
  // The port listened on (the one the system chose when port 0 was asked).
  virtual int ServerPort() const = 0;
  // Starts connecting to address:port; the outcome comes back as an event.
  virtual void Connect(const std::string& address, int port) = 0;
  // Closes the client socket; a connected one reports its disconnection.
  virtual void CloseClient() = 0;
  virtual bool ClientActive() const = 0;

  Events events;
};

}  // namespace orniva
