/*
 * Runs both ends of a line-based TCP link on the event loop, with non-blocking IPv4 sockets. On
 * the server side, Listen binds and watches a socket and Accept admits up to kMaxClients. Each
 * client's bytes gather per descriptor, are cut into lines for events.ServerClientLine, and
 * SendToClient writes answers back. On the client side, Connect starts a non-blocking connect and
 * OnClient completes it once the socket is writable; after that, Drain reads and drops incoming
 * bytes until the peer closes. Every outcome is reported through the callbacks in events, each
 * called only when set.
 */
#include "platform/tcp_link_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace orniva {

namespace {

// Takes only a dotted IPv4 literal, so host names fail inet_pton. Port 0 passes, letting Listen
// take a port the system picks.
bool MakeAddress(const std::string& address, int port, sockaddr_in& out) {
  out = {};
  out.sin_family = AF_INET;
  out.sin_port = htons(static_cast<uint16_t>(port));
  return port >= 0 && port <= 65535 && inet_pton(AF_INET, address.c_str(), &out.sin_addr) == 1;
}

}  // namespace

LoopTcpLink::~LoopTcpLink() {
  events = {};  // nobody hears the closing any more
  CloseServer();
  CloseClient();
}

void LoopTcpLink::Listen(const std::string& address, int port) {
  // Any previous server and its clients are closed first, so a failed Listen leaves no server.
  CloseServer();
  sockaddr_in where{};
  if (!MakeAddress(address, port, where)) {
    if (events.ServerClientError) events.ServerClientError(EINVAL);
    return;
  }
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  const int yes = 1;
  if (fd < 0 || setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) != 0 ||
      bind(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 || listen(fd, 8) != 0) {
    const int code = errno;
    if (fd >= 0) close(fd);
    if (events.ServerClientError) events.ServerClientError(code);
    return;
  }
  socklen_t size = sizeof where;
  // Reads back the bound port, which differs from port only when 0 let the system choose.
  getsockname(fd, reinterpret_cast<sockaddr*>(&where), &size);
  serverPort_ = ntohs(where.sin_port);
  serverFd_ = fd;
  serverWatch_ = loop_.WatchFd(fd, EventLoop::kReadable, [this](unsigned) { Accept(); });
  if (events.ServerListen) events.ServerListen();
}

void LoopTcpLink::CloseServer() {
  // Each watch is removed before its descriptor closes; no disconnect event is sent for these
  // clients.
  while (!serverClients_.empty()) {
    const int fd = serverClients_.begin()->first;
    loop_.RemoveWatch(serverClients_.begin()->second.watch);
    serverClients_.erase(serverClients_.begin());
    close(fd);
  }
  if (serverFd_ < 0) return;
  loop_.RemoveWatch(serverWatch_);
  close(serverFd_);
  serverFd_ = -1;
  serverPort_ = 0;
}

void LoopTcpLink::Accept() {
  // Accepts until EAGAIN, since one readiness report may cover several waiting connections. The
  // serverFd_ test stops the loop if a callback closed the server.
  while (serverFd_ >= 0) {
    const int fd = accept4(serverFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && events.ServerClientError) {
        events.ServerClientError(errno);
      }
      return;
    }
    // Past kMaxClients, a connection is accepted and closed at once, with no event.
    if (static_cast<int>(serverClients_.size()) >= kMaxClients) {
      close(fd);
      continue;
    }
    serverClients_[fd].watch = loop_.WatchFd(fd, EventLoop::kReadable | EventLoop::kHangUp,
                                             [this, fd](unsigned) { OnServerClient(fd); });
    if (events.ServerClientConnect) events.ServerClientConnect(fd);
  }
}

bool LoopTcpLink::Drain(int fd) {
  char buffer[1024];
  while (true) {
    // True once the socket is emptied but still open (EAGAIN); false on end of file or any other
    // error.
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n > 0) continue;
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
}

void LoopTcpLink::OnServerClient(int fd) {
  char buffer[1024];
  bool open = true;
  while (true) {
    // The entry is looked up again each round, since a line callback may have dropped the client.
    auto it = serverClients_.find(fd);
    if (it == serverClients_.end()) return;
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n > 0) {
      it->second.pending.append(buffer, static_cast<size_t>(n));
      if (!DeliverLines(fd)) return;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // Only an emptied socket keeps the client; 0 (peer closed) or an error drops it.
    open = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    break;
  }
  if (!open) DropServerClient(fd);
}

bool LoopTcpLink::DeliverLines(int fd) {
  while (true) {
    auto it = serverClients_.find(fd);
    if (it == serverClients_.end()) return false;
    ServerClient& c = it->second;
    const size_t end = c.pending.find('\n');
    if (end == std::string::npos) {
      // An unended line up to kMaxLineBytes waits for more data. A longer one reports its first
      // kMaxLineBytes + 1 bytes once, so the receiver can tell it ran over. overlong then drops
      // everything up to the next newline.
      if (c.pending.size() <= kMaxLineBytes) return true;
      // Too long for a line: its start is reported, the rest skipped.
      std::string start = c.pending.substr(0, kMaxLineBytes + 1);
      c.pending.clear();
      const bool wasOverlong = c.overlong;
      c.overlong = true;
      if (!wasOverlong && events.ServerClientLine) events.ServerClientLine(fd, start);
      continue;
    }
    std::string line = c.pending.substr(0, end);
    c.pending.erase(0, end + 1);
    if (c.overlong) {
      c.overlong = false;
      continue;
    }
    // A trailing carriage return is removed, so CRLF and LF clients give the same line; a whole
    // overlong line is cut to kMaxLineBytes + 1 bytes, like the report above.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kMaxLineBytes) line.resize(kMaxLineBytes + 1);
    if (events.ServerClientLine) events.ServerClientLine(fd, line);
  }
}

void LoopTcpLink::SendToClient(int fd, const std::string& text) {
  if (!serverClients_.count(fd)) return;
  size_t sent = 0;
  while (sent < text.size()) {
    // MSG_NOSIGNAL turns a write to a closed peer into EPIPE rather than SIGPIPE; a full buffer on
    // this non-blocking socket gives EAGAIN, which also drops the client.
    const ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // A client that does not read its answers (or is gone) is dropped.
      DropServerClient(fd);
      return;
    }
  }
}

// The entry goes before the event, so the handler sees the client gone; an unknown descriptor is
// ignored, so a second drop does nothing.
void LoopTcpLink::DropServerClient(int fd) {
  auto it = serverClients_.find(fd);
  if (it == serverClients_.end()) return;
  loop_.RemoveWatch(it->second.watch);
  serverClients_.erase(it);
  close(fd);
  if (events.ServerClientDisconnect) events.ServerClientDisconnect(fd);
}

void LoopTcpLink::Connect(const std::string& address, int port) {
  CloseClient();
  sockaddr_in where{};
  if (!MakeAddress(address, port, where)) {
    if (events.ClientError) events.ClientError(EINVAL);
    return;
  }
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    if (events.ClientError) events.ClientError(errno);
    return;
  }
  // EINPROGRESS is the normal answer of a non-blocking connect; the outcome comes later in
  // OnClient.
  if (connect(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 && errno != EINPROGRESS) {
    const int code = errno;
    close(fd);
    if (events.ClientError) events.ClientError(code);
    return;
  }
  clientFd_ = fd;
  clientConnected_ = false;
  // Writable once the connection is made (or has failed).
  clientWatch_ = loop_.WatchFd(fd, EventLoop::kWritable | EventLoop::kReadable,
                               [this](unsigned ready) { OnClient(ready); });
}

void LoopTcpLink::OnClient(unsigned ready) {
  if (clientFd_ < 0) return;
  if (!clientConnected_) {
    // SO_ERROR holds the connect result: 0 on success, otherwise the errno it failed with.
    int code = 0;
    socklen_t size = sizeof code;
    getsockopt(clientFd_, SOL_SOCKET, SO_ERROR, &code, &size);
    if (code != 0) {
      loop_.RemoveWatch(clientWatch_);
      close(clientFd_);
      clientFd_ = -1;
      if (events.ClientError) events.ClientError(code);
      return;
    }
    clientConnected_ = true;
    // The new watch leaves out kWritable, since a connected socket stays writable and would wake
    // the loop again and again.
    loop_.RemoveWatch(clientWatch_);
    clientWatch_ = loop_.WatchFd(clientFd_, EventLoop::kReadable | EventLoop::kHangUp,
                                 [this](unsigned r) { OnClient(r); });
    if (events.ClientConnect) events.ClientConnect();
    return;
  }
  // End of file or an error closes the client, which then reports ClientDisconnect.
  if (!Drain(clientFd_)) CloseClient();
}

void LoopTcpLink::CloseClient() {
  if (clientFd_ < 0) return;
  loop_.RemoveWatch(clientWatch_);
  close(clientFd_);
  clientFd_ = -1;
  const bool wasConnected = clientConnected_;
  clientConnected_ = false;
  // ClientDisconnect fires only after an established connection; closing a connect still in
  // progress is silent.
  if (wasConnected && events.ClientDisconnect) events.ClientDisconnect();
}

}  // namespace orniva
