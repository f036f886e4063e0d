/*
 * Lists or resolves the files in a folder named prefix + name + ".ini", comparing prefix and
 * extension without regard to case. An empty folder string means the current folder, and a missing
 * or unreadable folder gives no entries.
 */
#include "settings/companion_files.h"

#include <algorithm>
#include <filesystem>

#include "ui/window.h"

namespace orniva {
namespace {

constexpr std::string_view kExtension = ".ini";

}  // namespace

std::vector<std::string> CompanionNames(const std::string& directory, std::string_view prefix) {
  const std::string start = LowerAscii(prefix);
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry :
       std::filesystem::directory_iterator(directory.empty() ? "." : directory, ec)) {
    const std::string file = entry.path().filename().string();
    const std::string lower = LowerAscii(file);
    if (lower.size() <= start.size() + kExtension.size() || !lower.starts_with(start) ||
        !lower.ends_with(kExtension) || !entry.is_regular_file(ec))
      continue;
    // For "Lang_", the 16-byte file "LANG_English.INI" gives "English" (16 − 5 − 4 = 7 bytes from
    // offset 5); the length test above demands at least one byte of name.
    names.push_back(file.substr(start.size(), file.size() - start.size() - kExtension.size()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string CompanionPath(const std::string& directory, std::string_view prefix,
                          const std::string& name) {
  const std::filesystem::path dir = directory.empty() ? "." : directory;
  const std::string spelled = std::string(prefix) + name + std::string(kExtension);
  const std::string wanted = LowerAscii(spelled);
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    if (LowerAscii(entry.path().filename().string()) == wanted) return entry.path().string();
  // With no match, the path keeps the caller's spelling, so a new file gets exactly that name.
  return (dir / spelled).string();
}

}  // namespace orniva
