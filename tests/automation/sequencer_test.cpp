// The sequencer of the whole program on the simulated camera, in virtual
// time, driven by script lines and its own buttons; what it wrote is read
// back from the disk.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "acquisition/avi_file.h"
#include "acquisition/image_file.h"
#include "acquisition/ser_file.h"
#include "processing/tfrm_tool_images.h"
#include "sim/simulated_observatory.h"
#include "telescope/tfrm_pref.h"
#include "tests/automation/script_program.h"

namespace orniva {
namespace {

namespace fs = std::filesystem;

// The last column (the MD5 of each frame) of ffmpeg's framemd5 of input.
std::vector<std::string> FrameMd5(const std::string& input) {
  std::vector<std::string> out;
  FILE* pipe = popen(("ffmpeg -v error " + input + " -f framemd5 - 2>&1").c_str(), "r");
  char line[256];
  while (pipe && fgets(line, sizeof line, pipe)) {
    std::string l(line);
    if (l.empty() || l[0] == '#') continue;
    const size_t comma = l.rfind(',');
    if (comma != std::string::npos) out.push_back(l.substr(comma + 2, 32));
  }
  if (pipe) pclose(pipe);
  return out;
}

std::vector<std::string> FilesIn(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

class Sequencer : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("orniva_seq_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir / "out");
    p.program.Simulator(std::string(ORNIVA_SHARED_DATA_DIR) + "/catalogs/");
    ASSERT_TRUE(p.Run("camera(1,start)\ncamera.mode(1,stream)\n"));
    ASSERT_EQ(p.Interpreter().LastError(), "");
  }
  void TearDown() override {
    p.program.Simulator().StopCamera();
    fs::remove_all(dir);
  }
  ImageSequencer& Seq() { return p.program.Get<TFRM_Tool_Images>().Sequenceur; }
  std::string Prefix() const { return (dir / "out" / "img").string(); }
  // Runs the script lines after setting the prefix, then waits for the
  // writer.
  void RunLines(const std::string& lines, int64_t limitMs = 600000) {
    ASSERT_TRUE(p.Run("image.sequence.prefix(\"" + Prefix() + "\")\n" + lines, limitMs));
    Seq().Flush();
  }
  fs::path dir;
  ScriptProgram p;
};

TEST_F(Sequencer, OncePerFrameUntilStoppedSavesAtStartThenEveryFrame) {
  RunLines("image.sequence(start)\nwait(1000)\nimage.sequence(stop)\n");
  EXPECT_EQ(p.Interpreter().LastError(), "");
  const auto files = FilesIn(dir / "out");
  // One at the start, then one per frame of the stream (200 ms refresh).
  EXPECT_GE(files.size(), 5u);
  EXPECT_LE(files.size(), 7u);
  EXPECT_EQ(files.front(), "img1.bmp");
  EXPECT_EQ(Seq().TNI_Num_Suffixe.Value(), files.size() + 1);
  EXPECT_FALSE(Seq().Recording());
}

// A run "Pendant 3 images" saves three images and releases the script that
// waits for it.
TEST_F(Sequencer, ForThreeImagesSavesThreeAndReleasesTheScript) {
  RunLines(
      "image.sequence.for(3,images)\nimage.sequence.fixedlength(on,4)\n"
      "image.sequence(startwait)\nmessagebox.show(\"fin\")\n");
  EXPECT_EQ(p.Interpreter().LastError(), "");
  EXPECT_EQ(FilesIn(dir / "out"),
            (std::vector<std::string>{"img0001.bmp", "img0002.bmp", "img0003.bmp"}));
  EXPECT_EQ(p.program.Message().MEMO_Message.Lines().back(), "fin");
  Image saved(1, 1);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadFileBytes(Prefix() + "0002.bmp", bytes).Ok());
  ASSERT_TRUE(DecodeImageFile("x.bmp", bytes, saved).Ok());
  EXPECT_EQ(saved.Width(), p.program.Main().Image3.Bitmap().Width());
}

// Every 10 s a run of 3 s saving every 2 s: two images a run.
TEST_F(Sequencer, RepeatedRunsOfAGivenDuration) {
  RunLines(
      "image.sequence.start.every(10,seconds)\nimage.sequence.every(2,seconds)\n"
      "image.sequence.for(3,seconds)\nimage.sequence.filetype(jpg)\nimage.sequence(start)\n"
      "wait(25000)\nimage.sequence(stop)\n");
  EXPECT_EQ(p.Interpreter().LastError(), "");
  EXPECT_EQ(FilesIn(dir / "out"), (std::vector<std::string>{"img1.jpg", "img2.jpg", "img3.jpg",
                                                            "img4.jpg", "img5.jpg", "img6.jpg"}));
}

TEST_F(Sequencer, NamesPaddingExposureSuffixAndPrefixCleanup) {
  ImageSequencer& q = Seq();
  q.EDT_Nom_Image.SetText(Prefix());
  q.CKB_Longueur_Fixe.SetChecked(true);
  q.TNI_Num_Suffixe.SetValue(12345);
  EXPECT_EQ(q.BaseName(12345), Prefix() + "12345");  // padding never truncates
  EXPECT_EQ(q.BaseName(7), Prefix() + "0007");
  // A prefix typed with an extension in a folder that is not there: the
  // extension goes, the folder is made on "Yes".
  p.headless.QueueMessageResult(MessageResult::Yes);
  q.EDT_Nom_Image.SetText((dir / "new" / "sub" / "Mars.BMP").string());
  q.EDT_Nom_ImageExit();
  EXPECT_EQ(q.EDT_Nom_Image.Text(), (dir / "new" / "sub" / "Mars").string());
  EXPECT_TRUE(fs::is_directory(dir / "new" / "sub"));
  // The first file of the sequence already there: a warning.
  std::ofstream(dir / "new" / "sub" / "Mars0001.bmp") << "x";
  q.TNI_Num_Suffixe.SetValue(1);
  const auto boxes = p.Boxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back(), q.MSG_Ecrasement1 + "\n" + q.MSG_Ecrasement2 + "\n" + q.MSG_Ecrasement3);
}

// 100 frames streamed into one AVI: our reader and ffprobe find them all,
// at the rate they were saved (every frame of a 200 ms refresh: 5/s).
TEST_F(Sequencer, HundredFramesIntoOneAvi) {
  RunLines(
      "image.sequence.filetype(avi)\nimage.sequence.saveimageinfo(on)\nimage.sequence.onefile(on)\n"
      "image.sequence.for(100,images)\nimage.sequence(startwait)\n");
  EXPECT_EQ(p.Interpreter().LastError(), "");
  const std::string avi = Prefix() + "1.avi";
  AviReader reader;
  ASSERT_TRUE(reader.Open(avi)) << reader.Error();
  EXPECT_EQ(reader.FrameCount(), 100);
  const Image& page = p.program.Main().Image3.Bitmap();
  EXPECT_EQ(reader.Format().width, page.Width());
  EXPECT_EQ(reader.Format().height, page.Height());
  EXPECT_EQ(reader.Format().msPerFrame, 200);
  Image frame(1, 1);
  EXPECT_TRUE(reader.ReadFrame(99, frame));
  EXPECT_EQ(Seq().TNI_Num_Suffixe.Value(), 2);  // a closed AVI counts one
  // The single info file: the header, then one line per frame.
  std::ifstream info(Prefix() + "1.par");
  std::string text((std::istreambuf_iterator<char>(info)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Resolution video                : 640 x 480 pixels\r\n"), std::string::npos);
  EXPECT_NE(text.find("Liste des images enregistrées\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n100    "), std::string::npos);
  // ffmpeg decodes the same pixels as our reader, frame by frame.
  if (std::system("command -v ffmpeg >/dev/null 2>&1") == 0) {
    const std::string raw = (dir / "frames.raw").string();
    {
      std::ofstream out(raw, std::ios::binary);
      for (int i = 0; i < reader.FrameCount(); ++i) {
        ASSERT_TRUE(reader.ReadFrame(i, frame));
        out.write(reinterpret_cast<const char*>(frame.Bits()),
                  static_cast<std::streamsize>(frame.ByteSize()));
      }
    }
    const auto ours = FrameMd5("-f rawvideo -pix_fmt bgr24 -s " + std::to_string(page.Width()) +
                               "x" + std::to_string(page.Height()) + " -i '" + raw + "'");
    EXPECT_EQ(ours.size(), 100u);
    EXPECT_EQ(FrameMd5("-i '" + avi + "'"), ours);
  }
  // GStreamer's AVI demuxer takes it too, every frame.
  if (std::system("command -v gst-launch-1.0 >/dev/null 2>&1") == 0) {
    const std::string cmd = "gst-launch-1.0 -v filesrc location='" + avi +
                            "' ! avidemux ! fakesink silent=false 2>&1 | grep -c chain";
    FILE* pipe = popen(cmd.c_str(), "r");
    char line[32] = {};
    ASSERT_NE(fgets(line, sizeof line, pipe), nullptr);
    pclose(pipe);
    EXPECT_EQ(std::string(line), "100\n");
  }
  if (std::system("command -v ffprobe >/dev/null 2>&1") == 0) {
    const std::string cmd =
        "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
        "stream=nb_read_frames,r_frame_rate,width -of csv=p=0 '" +
        avi + "'";
    FILE* pipe = popen(cmd.c_str(), "r");
    char line[128] = {};
    ASSERT_NE(fgets(line, sizeof line, pipe), nullptr);
    pclose(pipe);
    EXPECT_EQ(std::string(line), std::to_string(page.Width()) + ",5/1,100\n");
  }
}

TEST_F(Sequencer, UserStopReleasesAWaitingScript) {
  p.program.Script().Memo_Script.SetText(
      "image.sequence.prefix(\"" + Prefix() +
      "\")\nimage.sequence(startwait)\nmessagebox.show(\"suite\")\n");
  p.program.Script().MNU_Du_Debut.Click();
  p.loop.RunFor(2000);
  ASSERT_TRUE(Seq().Recording());
  Seq().BTN_Arreter_Sauv.Click();
  EXPECT_TRUE(p.loop.RunUntil([&] { return !p.Interpreter().ScriptRunning(); }, 5000));
  EXPECT_EQ(p.Interpreter().LastError(), "");
  EXPECT_EQ(p.program.Message().MEMO_Message.Lines().back(), "suite");
}

// Below the preferences' minimum free space, with "Arrêter la sauvegarde",
// nothing is saved and the sequence stops with the message.
TEST_F(Sequencer, LowDiskSpaceStopsWhenAsked) {
  PrefDiskPage& disk = p.program.Get<TFRM_Pref>().EspaceDisque;
  disk.SPED_MinFreeDiskSpace.SetValue(1000000000);  // more than any disk holds
  disk.CKB_Arreter_Sauvegarde.SetChecked(true);
  RunLines("image.sequence(startwait)\n");
  EXPECT_EQ(p.Interpreter().LastError(), "");
  EXPECT_TRUE(FilesIn(dir / "out").empty());
  EXPECT_NE(p.program.Message().MEMO_Message.Lines().back().find(Seq().MSG_Disque_Plein),
            std::string::npos);
}

// A small file system that fills up: the failed write is said once, the
// sequence stops, the files written so far stay readable, an AVI is closed
// valid and a SER plays the frames it holds, whatever the file type.
TEST_F(Sequencer, DiskFullStopsTheSequenceAndKeepsWhatWasWritten) {
  const fs::path small = dir / "small";
  fs::create_directories(small);
  if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=4m") != 0)
    GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
  struct Unmount {
    fs::path path;
    ~Unmount() { ::umount(path.c_str()); }
  } unmount{small};
  for (const char* type : {"bmp", "jpg", "avi", "ser", "fits"}) {
    const std::string prefix = (small / type).string();
    const size_t before = p.program.Message().MEMO_Message.Lines().size();
    ASSERT_TRUE(p.Run("image.sequence.prefix(\"" + prefix + "\")\nimage.sequence.filetype(" + type +
                          ")\nimage.sequence(startwait)\nimage.sequence(stop)\n",
                      600000));
    Seq().Flush();
    EXPECT_FALSE(Seq().Recording()) << type;
    const auto& lines = p.program.Message().MEMO_Message.Lines();
    ASSERT_EQ(lines.size(), before + 1) << type;
    EXPECT_EQ(lines.back().rfind("Sequenceur arrete : ", 0), 0u) << lines.back();
    EXPECT_NE(lines.back().find(prefix), std::string::npos) << lines.back();
    EXPECT_NE(lines.back().find("No space left on device"), std::string::npos) << lines.back();
    int readable = 0;
    for (const auto& e : fs::directory_iterator(small)) {
      const std::string path = e.path().string();
      if (path.rfind(prefix, 0) != 0) continue;
      if (std::string(type) == "avi") {
        AviReader reader;
        EXPECT_TRUE(reader.Open(path)) << reader.Error();
        EXPECT_GT(reader.FrameCount(), 0);
        readable += reader.FrameCount() > 0;
        continue;
      }
      if (std::string(type) == "ser") {
        // Cut off by the full disk: the complete frames play.
        SerReader reader;
        EXPECT_TRUE(reader.Open(path)) << reader.Error();
        EXPECT_GT(reader.FrameCount(), 0);
        readable += reader.FrameCount() > 0;
        continue;
      }
      std::vector<uint8_t> bytes;
      Image image(1, 1);
      if (ReadFileBytes(path, bytes).Ok() && DecodeImageFile(path, bytes, image).Ok())
        ++readable;
      else
        fs::remove(path);  // the one cut short by the full disk
    }
    EXPECT_GT(readable, 0) << type;
    for (const auto& e : fs::directory_iterator(small)) fs::remove(e.path());
  }
}

}  // namespace
}  // namespace orniva
