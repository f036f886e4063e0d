// The desktop program's sound player: the built-in clips are in the
// program, each a short WAV, and unknown clips or missing files play
// nothing.
#include <gtest/gtest.h>

#include <QFile>

#include "offscreen_app.h"
#include "qt/qt_sound_player.h"

namespace orniva {
namespace {

TEST(QtSoundPlayer, EveryBuiltInClipIsEmbeddedAsAShortWave) {
  EnsureOffscreenApplication();
  for (const char* name : {"TOP", "OUI", "NON", "YES", "NO"}) {
    SCOPED_TRACE(name);
    const std::string resource = QtSoundPlayer::ClipResource(name);
    ASSERT_FALSE(resource.empty());
    QFile clip(QString::fromStdString(resource));
    ASSERT_TRUE(clip.open(QIODevice::ReadOnly));
    const QByteArray bytes = clip.readAll();
    EXPECT_TRUE(bytes.startsWith("RIFF"));
    EXPECT_EQ(bytes.mid(8, 4), QByteArray("WAVE"));
    EXPECT_GT(bytes.size(), 500);
    EXPECT_LT(bytes.size(), 8000);  // small: a word at 8 kHz, 8 bits
  }
  EXPECT_EQ(QtSoundPlayer::ClipResource("oui"),
            ":/clips/OUI.wav");  // as a language file may write it
  EXPECT_TRUE(QtSoundPlayer::ClipResource("PEUT-ETRE").empty());
}

TEST(QtSoundPlayer, PlaysClipsAndRefusesWhatIsNotThere) {
  EnsureOffscreenApplication();
  QtSoundPlayer player;
  player.PlayClip("NON");
  EXPECT_EQ(player.Last(), "clip :/clips/NON.wav");
  player.PlayClip("PEUT-ETRE");
  player.PlayFile("/nonexistent/orniva/alarm.wav");
  EXPECT_EQ(player.Last(), "clip :/clips/NON.wav");
}

}  // namespace
}  // namespace orniva
