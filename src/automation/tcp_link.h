#pragma once

#include <functional>
#include <string>

namespace orniva {

// The network window's TCP link: one server socket and one client socket,
// both non-blocking on the event loop, reporting what happens through the
// events; the server reads lines from its clients and can answer them. The
// platform implements it. Error codes are the system's (errno).
class TcpLink {
 public:
  struct Events {
    std::function<void()> ServerListen;
    std::function<void(int client)> ServerClientConnect;
    std::function<void(int client)> ServerClientDisconnect;
    std::function<void(int code)> ServerClientError;
    // A line a client of the server sent, without its line end. A line
    // longer than kMaxLineBytes comes as its first kMaxLineBytes + 1 bytes.
    std::function<void(int client, const std::string& line)> ServerClientLine;
    std::function<void()> ClientConnect;
    std::function<void()> ClientDisconnect;
    std::function<void(int code)> ClientError;
  };
  static constexpr size_t kMaxLineBytes = 4096;
  virtual ~TcpLink() = default;

  // Listens on address:port (a numeric address); a failure comes back as a
  // ServerClientError.
  virtual void Listen(const std::string& address, int port) = 0;
  virtual void CloseServer() = 0;
  virtual bool ServerActive() const = 0;
  // The port listened on (the one the system chose when port 0 was asked).
  virtual int ServerPort() const = 0;
  // Sends text to a client of the server; a client that does not take it
  // is dropped.
  virtual void SendToClient(int client, const std::string& text) = 0;
  // Closes the connection of a client of the server (its disconnection is
  // reported).
  virtual void DropClient(int client) = 0;
  // Starts connecting to address:port; the outcome comes back as an event.
  virtual void Connect(const std::string& address, int port) = 0;
  // Closes the client socket; a connected one reports its disconnection.
  virtual void CloseClient() = 0;
  virtual bool ClientActive() const = 0;

  Events events;
};

}  // namespace orniva
