/*
 * Plays words one after another on the event loop. Speak resolves a key through WordFile, which
 * calls place_ and reloads the voice ini on every call, then queues only found paths. Next plays
 * the queue's front and rearms itself through a one-shot timer after that word's pause. A non-zero
 * timer_ means a word is still holding the voice, and the destructor removes that pending timer.
 */
#include "telescope/hand_pad_voice.h"

#include <algorithm>
#include <filesystem>

#include "core/paths.h"
#include "settings/ini_file.h"

namespace orniva {

HandPadVoice::HandPadVoice(EventLoop& loop, std::function<Place()> place,
                           std::function<void(const std::string& path)> play)
    : loop_(loop), place_(std::move(place)), play_(std::move(play)) {}

HandPadVoice::~HandPadVoice() {
  if (timer_ != 0) loop_.RemoveTimer(timer_);
}

std::string HandPadVoice::VoiceFileName(const std::string& language) {
  return "Sound_" + (language.empty() ? std::string("Francais") : language) + ".ini";
}

std::string HandPadVoice::WordFile(const std::string& key) const {
  if (!place_) return {};
  const Place p = place_();
  IniFile file(
      JoinPath(p.startDirectory.empty() ? "." : p.startDirectory, VoiceFileName(p.language)));
  // A non-empty result from Load is treated as a failed load, so the word plays nothing.
  if (!file.Load().empty()) return {};
  const std::string name = file.ReadString("Main", key, "");
  if (name.empty()) return {};
  const std::string path = JoinPath(p.soundsDirectory, name);
  std::error_code error;
  return std::filesystem::is_regular_file(path, error) ? path : std::string();
}

void HandPadVoice::Speak(const std::string& key, int pauseMs) {
  std::string path = WordFile(key);
  if (path.empty()) return;
  queue_.push_back({std::move(path), pauseMs});
  // Starts playing only when idle. Otherwise the pending timer's Next reaches this word.
  if (timer_ == 0) Next();
}

void HandPadVoice::Next() {
  // Cleared first, so an empty queue leaves the voice idle and the next Speak plays at once.
  timer_ = 0;
  if (queue_.empty()) return;
  const Word word = queue_.front();
  queue_.pop_front();
  if (play_) play_(word.path);
  // At least 1 ms, so even a zero or negative pause goes through the loop.
  timer_ = loop_.AddTimer(std::max(1, word.pauseMs), false, [this] { Next(); });
}

}  // namespace orniva
