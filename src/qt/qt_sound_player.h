#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/sound_player.h"

class QMediaPlayer;
class QAudioOutput;
class QSoundEffect;

namespace orniva {

// The desktop program's sounds: the built-in clips ("TOP", "OUI", "NON",
// "YES", "NO", embedded in the program) through sound effects loaded once,
// sound files through a media player, message beeps through the desktop's
// beep. Everything plays asynchronously; a clip or file that cannot play is
// written to the log, never shown as an error box in the middle of a night.
class QtSoundPlayer : public SoundPlayer {
 public:
  QtSoundPlayer();
  ~QtSoundPlayer() override;

  void Beep(BeepKind kind) override;
  void PlayFile(const std::string& path) override;
  void PlayClip(const std::string& name) override;

  // The resource a built-in clip plays from (":/clips/TOP.wav"), empty for
  // a name that is no clip.
  static std::string ClipResource(const std::string& name);
  // What was played last: "clip <resource>" or "file <path>".
  const std::string& Last() const { return last_; }

 private:
  std::map<std::string, std::unique_ptr<QSoundEffect>> clips_;
  std::unique_ptr<QAudioOutput> output_;
  std::unique_ptr<QMediaPlayer> player_;
  std::string last_;
};

}  // namespace orniva
