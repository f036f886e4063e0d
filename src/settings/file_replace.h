#pragma once

#include <string>
#include <string_view>

namespace orniva {

// Writes text to path through a temporary file beside it that then replaces
// it (keeping the permissions of the file it replaces), so a failure never
// leaves a half-written file; temporaries left by an interrupted earlier
// write are removed. Returns "" on success, else the error naming the file.
std::string ReplaceFile(const std::string& path, std::string_view text);

}  // namespace orniva
