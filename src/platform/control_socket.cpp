/*
 * Serves remote control over a Unix-domain socket and sends single requests to it.
 * ControlSocketPath picks the path and PrepareControlFolder secures its folder. Start binds and
 * listens, replacing a stale socket file, and Accept gives each same-user client an entry in
 * clients_ with its own event-loop watch. OnClient reads into the client's input buffer,
 * HandleLines turns each complete line into one handler answer, and Flush writes the answers out,
 * watching for writability when the peer is slow. Drop is the one place a client is removed and
 * closed. SendControlLine is the other end: one line out, one line back within a timeout.
 */
#include "platform/control_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace orniva {

namespace {

std::string SystemError(const std::string& what, const std::string& path) {
  // strerror reads errno when called, so this must follow the failing call before anything else
  // can change errno.
  return what + " '" + path + "': " + std::strerror(errno);
}

bool MakeAddress(const std::string& path, sockaddr_un& address, std::string& error) {
  address = {};
  address.sun_family = AF_UNIX;
  // A path is always given: an empty one would name an abstract socket.
  if (path.empty() || path.size() >= sizeof address.sun_path) {
    error = "socket path too long or empty: '" + path + "'";
    return false;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  // "/run/x/control.sock" gives "/run/x", and a name without a slash gives ".".
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// Whether a program answers on the socket at path.
bool SomeoneListens(const std::string& path) {
  sockaddr_un address{};
  std::string ignored;
  if (!MakeAddress(path, address, ignored)) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // Any failed connect, refused or with no such file, counts as nobody listening. The probe socket
  // is closed right away.
  const bool live = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return live;
}

}  // namespace

std::string ControlSocketPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // An empty or relative XDG_RUNTIME_DIR is ignored. The fallback puts the user id in the folder
  // name, so users sharing /tmp get separate folders.
  if (runtime && *runtime == '/') return std::string(runtime) + "/orniva/control.sock";
  return "/tmp/orniva-" + std::to_string(getuid()) + "/control.sock";
}

bool PrepareControlFolder(const std::string& folder, std::string& error) {
  // EEXIST is accepted because an existing folder is checked below rather than taken on trust.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    error = SystemError("cannot make the folder", folder);
    return false;
  }
  struct stat st {};
  // lstat: a symbolic link planted in a shared folder is not followed.
  if (lstat(folder.c_str(), &st) != 0) {
    error = SystemError("cannot read the folder", folder);
    return false;
  }
  // Under lstat a symbolic link fails S_ISDIR. The owner must be the effective user.
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid()) {
    error = "the folder '" + folder + "' is not a folder of this user";
    return false;
  }
  // Any group or other permission bit is cleared. A folder already private is left untouched.
  if ((st.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0) {
    error = SystemError("cannot make the folder private", folder);
    return false;
  }
  return true;
}

UnixControlServer::UnixControlServer(EventLoop& loop, std::string path, Handler handler)
    : loop_(loop), path_(std::move(path)), handler_(std::move(handler)) {}

UnixControlServer::~UnixControlServer() {
  Stop();
}

bool UnixControlServer::Start(std::string& error) {
  // Calling Start again while serving does nothing and succeeds.
  if (Serving()) return true;
  sockaddr_un address{};
  if (!MakeAddress(path_, address, error)) return false;
  if (!PrepareControlFolder(FolderOf(path_), error)) return false;
  struct stat st {};
  // An existing path is removed only when it is a socket nobody answers on. A regular file or a
  // live socket makes Start fail instead.
  if (lstat(path_.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      error = "'" + path_ + "' exists and is not a socket";
      return false;
    }
    if (SomeoneListens(path_)) {
      error = "another running Orniva already serves '" + path_ + "'";
      return false;
    }
    unlink(path_.c_str());  // left by a run that ended without removing it
  }
  // The listening socket is non-blocking because Accept loops until accept4 fails, and with no
  // pending connection that happens only on a non-blocking socket.
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = SystemError("cannot make a socket for", path_);
    return false;
  }
  // The folder is private already; the socket itself is 0600 from birth.
  const mode_t oldMask = umask(0177);
  const int bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  umask(oldMask);
  // The stat after chmod records the inode of the socket file just made, for Stop to compare
  // against.
  if (bound != 0 || listen(fd, 8) != 0 || chmod(path_.c_str(), 0600) != 0 ||
      stat(path_.c_str(), &st) != 0) {
    error = SystemError("cannot listen on", path_);
    close(fd);
    return false;
  }
  inode_ = st.st_ino;
  listenFd_ = fd;
  listenWatch_ = loop_.WatchFd(fd, EventLoop::kReadable, [this](unsigned) { Accept(); });
  return true;
}

void UnixControlServer::Stop() {
  while (!clients_.empty()) Drop(clients_.begin()->first);
  if (listenFd_ < 0) return;
  loop_.RemoveWatch(listenWatch_);
  close(listenFd_);
  listenFd_ = -1;
  struct stat st {};
  // The file is unlinked only while it is still the socket this server bound, with the same inode.
  // A file placed there by someone else since is left alone.
  if (lstat(path_.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_ino == inode_) {
    unlink(path_.c_str());
  }
}

void UnixControlServer::Accept() {
  while (true) {
    // The loop accepts every pending connection, since one readable event can stand for several.
    // SOCK_NONBLOCK keeps later reads from blocking.
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;  // EAGAIN, or a peer gone already
    ucred peer{};
    socklen_t size = sizeof peer;
    // SO_PEERCRED gives the credentials of the connecting process. A failed query counts as
    // another user.
    const bool sameUser =
        getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
    if (!sameUser || ClientCount() >= kMaxClients) {
      static constexpr char kRefusedUser[] = "ERR refused: not this user's program\n";
      static constexpr char kBusy[] = "ERR refused: too many connections\n";
      const char* text = sameUser ? kBusy : kRefusedUser;
      // A refused peer gets one best-effort line, with MSG_NOSIGNAL so a vanished peer raises no
      // SIGPIPE, and is closed. The send result is ignored.
      [[maybe_unused]] const ssize_t n = send(fd, text, std::strlen(text), MSG_NOSIGNAL);
      close(fd);
      continue;
    }
    // operator[] creates the client entry, keyed by its descriptor, with empty buffers.
    Client& client = clients_[fd];
    client.watch = loop_.WatchFd(fd, EventLoop::kReadable,
                                 [this, fd](unsigned events) { OnClient(fd, events); });
  }
}

void UnixControlServer::OnClient(int fd, unsigned events) {
  auto it = clients_.find(fd);
  if (it == clients_.end()) return;
  Client& client = it->second;
  // Pending answers go out first. A purely writable event then returns without reading.
  if (events & EventLoop::kWritable) Flush(fd, client);
  if (!(events & (EventLoop::kReadable | EventLoop::kHangUp))) return;
  char buffer[4096];
  bool ended = false;
  while (true) {
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n > 0) {
      client.in.append(buffer, static_cast<size_t>(n));
      // Reading stops once more than 4 × kMaxLine (16384) bytes are buffered, bounding one event's
      // work. Unread data stays in the socket for the next event.
      if (client.in.size() > 4 * kMaxLine) break;  // handled below
      continue;
    }
    // EAGAIN ends this read burst. A zero return (orderly close) or any other error marks the
    // input as ended.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n < 0 && errno == EINTR) continue;
    ended = true;  // end of input, or the peer vanished
    break;
  }
  // The handler may run the loop (a dialog): find the client again after.
  HandleLines(fd, client);
  // The client reference may be dangling if the handler dropped this client while running the
  // loop, hence the new lookup.
  it = clients_.find(fd);
  if (it == clients_.end()) return;
  // A last line without its line end still counts when the sender is done.
  if (ended && !it->second.in.empty() && !it->second.closing) {
    // Input "STATUS" with no line end, followed by a close, is handled as "STATUS\n".
    it->second.in.push_back('\n');
    HandleLines(fd, it->second);
    it = clients_.find(fd);
    if (it == clients_.end()) return;
  }
  // Once input has ended the client is marked closing, and Flush drops it after its answers are
  // written.
  if (ended) it->second.closing = true;
  Flush(fd, it->second);
}

void UnixControlServer::HandleLines(int fd, Client& client) {
  // Once closing is set, no further line is handled, so nothing after an error is answered.
  while (!client.closing) {
    const size_t end = client.in.find('\n');
    if (end == std::string::npos) {
      // With no line end yet, up to kMaxLine bytes wait for more. Beyond that no valid line can
      // form, so the client gets an error line and is closed.
      if (client.in.size() > kMaxLine) {
        client.out += "ERR line longer than 4096 bytes\n";
        client.closing = true;
        client.in.clear();
      }
      return;
    }
    // A line end past kMaxLine means too long a line: 5000 bytes before '\n' is refused, while
    // exactly 4096 is accepted.
    if (end > kMaxLine) {
      client.out += "ERR line longer than 4096 bytes\n";
      client.closing = true;
      client.in.clear();
      return;
    }
    std::string line = client.in.substr(0, end);
    client.in.erase(0, end + 1);
    std::string answer = handler_ ? handler_(line) : std::string("ERR no handler");
    auto it = clients_.find(fd);
    // The address check also covers a descriptor dropped and reused by a new client during the
    // handler. The new client's entry is not written to.
    if (it == clients_.end() || &it->second != &client) return;
    client.out += answer;
    client.out.push_back('\n');
  }
}

void UnixControlServer::Flush(int fd, Client& client) {
  while (!client.out.empty()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error rather than a SIGPIPE that
    // would end the process.
    const ssize_t n = send(fd, client.out.data(), client.out.size(), MSG_NOSIGNAL);
    if (n > 0) {
      client.out.erase(0, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The peer reads slowly: wait until it can take more.
      loop_.RemoveWatch(client.watch);
      client.watch = loop_.WatchFd(fd, EventLoop::kReadable | EventLoop::kWritable,
                                   [this, fd](unsigned events) { OnClient(fd, events); });
      return;
    }
    // Zero bytes sent or any error other than EINTR and EAGAIN drops the client.
    return Drop(fd);  // the peer is gone
  }
  // A closing client is dropped only after everything is written, so its error line or last
  // answers reach it.
  if (client.closing) Drop(fd);
}

void UnixControlServer::Drop(int fd) {
  auto it = clients_.find(fd);
  if (it == clients_.end()) return;
  // The watch goes before the close, so the loop never watches a closed descriptor or one reused
  // by a later connection.
  loop_.RemoveWatch(it->second.watch);
  clients_.erase(it);
  close(fd);
}

std::optional<std::string> SendControlLine(const std::string& path, const std::string& line,
                                           int timeoutMs, std::string& error) {
  sockaddr_un address{};
  if (!MakeAddress(path, address, error)) return std::nullopt;
  // These checks run before connecting: a line end inside would split the request in two, and the
  // server refuses lines over kMaxLine.
  if (line.size() > UnixControlServer::kMaxLine || line.find('\n') != std::string::npos) {
    error = "a request is one line of at most 4096 bytes";
    return std::nullopt;
  }
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // This socket is blocking, so connect and send wait as long as they need. Only the answer wait
  // is limited by timeoutMs.
  if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    error = SystemError("no Orniva answers on", path);
    if (fd >= 0) close(fd);
    return std::nullopt;
  }
  const std::string request = line + "\n";
  size_t sent = 0;
  while (sent < request.size()) {
    const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = SystemError("cannot send to", path);
      close(fd);
      return std::nullopt;
    }
    sent += static_cast<size_t>(n);
  }
  std::string answer;
  char buffer[512];
  // Reads continue until a line end arrives. Each poll waits up to timeoutMs anew, so an answer
  // arriving in pieces can take longer in total.
  while (answer.find('\n') == std::string::npos) {
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, timeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    // poll returns 0 on timeout, and an error other than EINTR is reported the same way.
    if (ready <= 0) {
      error = "no answer from '" + path + "' within " + std::to_string(timeoutMs) + " ms";
      close(fd);
      return std::nullopt;
    }
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    // The peer closed or failed. Whether a full line arrived is checked below.
    if (n <= 0) break;
    answer.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  const size_t end = answer.find('\n');
  if (end == std::string::npos) {
    error = "the connection to '" + path + "' ended without an answer";
    return std::nullopt;
  }
  // Only the first line is returned, without its line end. Anything after it is discarded.
  return answer.substr(0, end);
}

}  // namespace orniva
