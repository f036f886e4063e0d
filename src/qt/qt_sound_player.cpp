#include "qt/qt_sound_player.h"

#include <QApplication>
#include <QAudioOutput>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <cctype>

#include "core/log.h"

namespace orniva {
namespace {

constexpr const char* kClips[] = {"TOP", "OUI", "NON", "YES", "NO"};

}  // namespace

QtSoundPlayer::QtSoundPlayer() = default;

// Qt's sample cache, destroyed at exit, waits for its loader thread, which
// waits for the cache: a clip still loading then hangs the program's end.
// The loads are let finish first (a few milliseconds each, bounded).
QtSoundPlayer::~QtSoundPlayer() {
  QDeadlineTimer deadline(3000);
  for (const auto& [resource, effect] : clips_) {
    while (effect && effect->status() == QSoundEffect::Loading && !deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      QThread::msleep(2);
    }
  }
}

std::string QtSoundPlayer::ClipResource(const std::string& name) {
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const auto known = std::find_if(std::begin(kClips), std::end(kClips),
                                  [&](const char* clip) { return upper == clip; });
  if (known == std::end(kClips)) return {};
  return ":/clips/" + upper + ".wav";
}

void QtSoundPlayer::Beep(BeepKind) {
  QApplication::beep();
}

void QtSoundPlayer::PlayClip(const std::string& name) {
  const std::string resource = ClipResource(name);
  if (resource.empty()) {
    Log("sound", LogLevel::Warning, "no built-in clip named " + name);
    return;
  }
  std::unique_ptr<QSoundEffect>& effect = clips_[resource];
  if (!effect) {
    // Loaded at the first use and kept: the next plays start at once.
    effect = std::make_unique<QSoundEffect>();
    effect->setSource(QUrl("qrc" + QString::fromStdString(resource)));
  }
  last_ = "clip " + resource;
  effect->play();
}

void QtSoundPlayer::PlayFile(const std::string& path) {
  const QString file = QString::fromStdString(path);
  if (!QFileInfo(file).isFile()) {
    Log("sound", LogLevel::Warning, "sound file not found: " + path);
    return;
  }
  if (!player_) {
    output_ = std::make_unique<QAudioOutput>();
    player_ = std::make_unique<QMediaPlayer>();
    player_->setAudioOutput(output_.get());
  }
  last_ = "file " + path;
  player_->setSource(QUrl::fromLocalFile(file));
  player_->play();
}

}  // namespace orniva
