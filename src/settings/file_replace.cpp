#include "settings/file_replace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace orniva {
namespace {

// The temporary file a save writes before it replaces the file.
constexpr std::string_view kTemporaryInfix = ".tmp-";

// Removes what a save interrupted by a crash left beside the file: names
// made of the file's name, ".tmp-" and six characters.
void RemoveStaleTemporaries(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string stem = base + std::string(kTemporaryInfix);
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() == stem.size() + 6 && name.rfind(stem, 0) == 0 && entry.is_regular_file(ec)) {
      std::filesystem::remove(entry.path(), ec);
    }
  }
}

std::string WriteError(const std::string& path, const std::string& detail) {
  return "Impossible d'ecrire le fichier " + path + " (" + detail + ")";
}

}  // namespace

std::string ReplaceFile(const std::string& path, std::string_view text) {
  if (path.empty()) return WriteError(path, "aucun nom de fichier");
  RemoveStaleTemporaries(path);
  std::string temp = path + std::string(kTemporaryInfix) + "XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return WriteError(path, std::strerror(errno));
  auto fail = [&](int err) {
    ::close(fd);
    ::unlink(temp.c_str());
    return WriteError(path, std::strerror(err));
  };
  // The replacement keeps the permissions of the file it replaces.
  struct stat st {};
  const mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
  if (::fchmod(fd, mode) != 0) return fail(errno);
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) return fail(errno);
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return WriteError(path, std::strerror(err));
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return WriteError(path, std::strerror(err));
  }
  return {};
}

}  // namespace orniva
