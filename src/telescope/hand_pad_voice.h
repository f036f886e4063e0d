#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "core/event_loop.h"

namespace orniva {

// The voice of the hand pad: a word is a key of section "Main" of the voice
// file "Sound_" + language + ".ini" of the start directory, whose value names
// a sound file of the sounds directory. A word whose key or file is missing
// plays nothing and takes no time. A word that plays keeps the voice for its
// pause, so that the next word waits for it instead of cutting it off; the
// program goes on meanwhile (the words wait on the loop, nothing sleeps).
class HandPadVoice {
 public:
  struct Place {
    std::string startDirectory;
    std::string language;  // the language choice's text
    std::string soundsDirectory;
  };
  HandPadVoice(EventLoop& loop, std::function<Place()> place,
               std::function<void(const std::string& path)> play);
  ~HandPadVoice();
  HandPadVoice(const HandPadVoice&) = delete;
  HandPadVoice& operator=(const HandPadVoice&) = delete;

  // The sound file of a word, "" when the voice file, its key or the sound
  // file is missing.
  std::string WordFile(const std::string& key) const;
  // Speaks a word after the words before it.
  void Speak(const std::string& key, int pauseMs);
  // The voice file of a language ("Sound_Francais.ini"); the program's own
  // language, French, when none is chosen.
  static std::string VoiceFileName(const std::string& language);

 private:
  struct Word {
    std::string path;
    int pauseMs;
  };
  void Next();

  EventLoop& loop_;
  std::function<Place()> place_;
  std::function<void(const std::string&)> play_;
  std::deque<Word> queue_;
  EventLoop::TimerId timer_ = 0;
};

}  // namespace orniva
