#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace orniva {

// A transport that brings script lines from other programs: each request is
// one line, each answer one line ("OK" or "ERR <message>") given back to
// the sender. The platform implements it (a Unix-domain socket); handlers
// run on the loop's thread.
class RemoteLineServer {
 public:
  using Handler = std::function<std::string(std::string_view line)>;
  virtual ~RemoteLineServer() = default;
  // Starts serving; false with a message naming the place when it cannot.
  virtual bool Start(std::string& error) = 0;
  virtual void Stop() = 0;
  virtual bool Serving() const = 0;
  // Where other programs reach it.
  virtual std::string Address() const = 0;
};

}  // namespace orniva
