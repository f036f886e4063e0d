#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "processing/tfrm_tool_images.h"
#include "tests/automation/script_program.h"

namespace orniva {

// The whole program on the virtual loop with camera 1 streaming from the
// simulated camera, and a folder of its own for what the sequencer writes.
class SequencerRig : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("orniva_seqfmt_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir / "out");
    p.program.Simulator(std::string(ORNIVA_SHARED_DATA_DIR) + "/catalogs/");
    ASSERT_TRUE(p.Run("camera(1,start)\ncamera.mode(1,stream)\n"));
    ASSERT_EQ(p.Interpreter().LastError(), "");
  }
  void TearDown() override {
    p.program.Simulator().StopCamera();
    std::filesystem::remove_all(dir);
  }
  TFRM_Tool_Images& Tools() { return p.program.Get<TFRM_Tool_Images>(); }
  ImageSequencer& Seq() { return Tools().Sequenceur; }
  std::string Prefix() const { return (dir / "out" / "img").string(); }
  // Runs the script lines after setting the prefix, then waits for the
  // writer.
  void RunLines(const std::string& lines, int64_t limitMs = 600000) {
    ASSERT_TRUE(p.Run("image.sequence.prefix(\"" + Prefix() + "\")\n" + lines, limitMs));
    ASSERT_EQ(p.Interpreter().LastError(), "");
    Seq().Flush();
  }
  // 100 simulator frames integrated, then the composite saved as one FITS
  // file by the sequencer: Prefix() + "1.fit".
  void IntegrateAndSaveFits(int frames = 100) {
    RunLines("integration(on)\nintegration.count(" + std::to_string(frames) +
             ")\nintegration(startwait)\nimage.sequence.filetype(fits)\n"
             "image.sequence.for(1,images)\nimage.sequence(startwait)\n");
  }
  std::filesystem::path dir;
  ScriptProgram p;
};

}  // namespace orniva
