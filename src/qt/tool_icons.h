#pragma once

#include <QIcon>
#include <string>

namespace orniva {

// The desktop icon of a tool-bar button, looked up by name in the icon
// theme (Tango where the desktop has none of its own); a null icon when the
// button has none, and then it shows its caption.
QIcon ToolIcon(const std::string& controlName);

}  // namespace orniva
