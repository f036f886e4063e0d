/*
 * Turns a file and a parameter string into a program with its arguments, then starts it detached
 * in a given folder and reports whether it started. DesktopCommandFor either runs the file itself
 * or hands it to xdg-open. OpenWithDesktop builds argv, forks twice so that only a short-lived
 * child is reaped, and carries any chdir or exec errno back over a close-on-exec pipe.
 */
#include "platform/desktop_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orniva {

namespace {

// Cuts at any byte up to space outside quotes. Quote marks are dropped but still mark a word as
// present, so "" gives one empty argument. Example: a "b c" d gives a, b c and d.
std::vector<std::string> SplitParameters(const std::string& text) {
  std::vector<std::string> out;
  std::string current;
  bool quoted = false, any = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (!quoted && static_cast<unsigned char>(c) <= ' ') {
      if (any) out.push_back(current);
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  if (any) out.push_back(current);
  return out;
}

// Only a regular file this process may execute counts; a missing path or an executable directory
// goes to xdg-open.
bool IsProgram(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

DesktopCommand DesktopCommandFor(const std::string& file, const std::string& parameters) {
  if (IsProgram(file)) return {file, SplitParameters(parameters)};
  return {"xdg-open", {file}};
}

std::string OpenWithDesktop(const std::string& file, const std::string& parameters,
                            const std::string& folder) {
  if (file.empty()) return "shellexec : aucun fichier";
  const DesktopCommand command = DesktopCommandFor(file, parameters);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(command.program.c_str()));
  for (const std::string& a : command.arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The child execs a grandchild that outlives it, so nothing is left to
  // reap; the grandchild's exec failure comes back through a pipe.
  int fds[2];
  // O_CLOEXEC closes the write end on a successful exec, so the parent's read ends empty; only a
  // failed chdir or exec writes an errno.
  if (pipe2(fds, O_CLOEXEC) != 0) return file + " : " + std::strerror(errno);
  const pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return file + " : " + std::strerror(errno);
  }
  if (child == 0) {
    close(fds[0]);
    // The middle child exits at once, so the waitpid below returns quickly while the grandchild
    // goes on.
    if (fork() != 0) _exit(0);
    setsid();
    int err = 0;
    if (!folder.empty() && chdir(folder.c_str()) != 0) {
      err = errno;
    } else {
      execvp(argv[0], argv.data());
      err = errno;
    }
    (void)!write(fds[1], &err, sizeof err);
    _exit(127);
  }
  close(fds[1]);
  int status = 0;
  waitpid(child, &status, 0);
  int err = 0;
  const ssize_t n = read(fds[0], &err, sizeof err);
  close(fds[0]);
  if (n == static_cast<ssize_t>(sizeof err))
    return (folder.empty() ? "" : folder + " / ") + command.program + " : " + std::strerror(err);
  return {};
}

}  // namespace orniva
