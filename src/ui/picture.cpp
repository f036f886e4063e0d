/*
 * Maps a chart's language-file keys to its three title strings and sets them. OnTextsChanged is
 * called only when a text actually changes.
 */
#include "ui/picture.h"

#include "ui/window.h"

namespace orniva {

std::string* Chart::Find(std::string_view part) {
  // Lower-casing first makes any case match: "Title.TEXT" finds title_.
  const std::string lower = LowerAscii(part);
  if (lower == "title.text") return &title_;
  if (lower == "leftaxis.title.caption") return &leftAxisTitle_;
  if (lower == "bottomaxis.title.caption") return &bottomAxisTitle_;
  return nullptr;
}

const std::string* Chart::Text(std::string_view part) const {
  return const_cast<Chart*>(this)->Find(part);
}

bool Chart::SetText(std::string_view part, std::string text) {
  std::string* target = Find(part);
  if (!target) return false;
  if (*target != text) {
    *target = std::move(text);
    if (OnTextsChanged) OnTextsChanged();
  }
  return true;
}

}  // namespace orniva
