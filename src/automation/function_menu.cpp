// The custom-function menu: one item per script file of the scripts
// directory that names itself with an "@menu(caption)" line.
#include <algorithm>
#include <filesystem>

#include "automation/script_functions.h"
#include "automation/script_interpreter.h"
#include "automation/script_text.h"
#include "automation/tfrm_script.h"

namespace orniva {
namespace {

// The caption of the first line holding "@menu" (any case), or nothing.
std::string MenuCaption(const std::string& path) {
  const std::optional<std::vector<std::string>> lines = ReadScriptFile(path);
  if (!lines) return {};
  for (const std::string& line : *lines) {
    if (LowerAscii(line).find("@menu") != std::string::npos) {
      return std::string(ArgumentText(line));
    }
  }
  return {};
}

}  // namespace

void ScriptFunctions::ClearFunctionMenu() {
  bar_.functionMenu.ClearItems();
  bar_.functionMenu.SetEnabled(false);
  functionList_.clear();
}

void ScriptFunctions::RebuildFunctionMenu() {
  ClearFunctionMenu();
  const std::string dir = ScriptDirectory();
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir.empty() ? "." : dir, ec)) {
    if (entry.path().extension() == ".txt" && entry.is_regular_file(ec)) {
      files.push_back(entry.path().filename().string());
    }
  }
  // Directory order is arbitrary: the menu is sorted by file name.
  std::sort(files.begin(), files.end());
  for (const std::string& file : files) {
    const std::string path = dir + file;
    const std::string caption = MenuCaption(path);
    if (caption.empty()) continue;
    const int index = static_cast<int>(functionList_.size());
    functionList_.push_back(caption + "|" + path);
    MenuItem& item =
        bar_.functionMenu.AddItem("MNU_PFonction_" + std::to_string(index + 1), caption);
    // A long menu goes on in a new column every kItemsPerColumn items.
    item.SetBreakColumn(index > 0 && index % kItemsPerColumn == 0);
    item.OnClick = [this, path] { RunFunction(path); };
  }
  bar_.functionMenu.SetEnabled(!functionList_.empty());
}

}  // namespace orniva
