/*
 * Runs the built program as a separate process through the shell and checks the text it prints on
 * standard output and error together, along with its exit status. Each test writes its scripts
 * into a per-test temporary folder, passes flags and the script path to RunOrniva, and then
 * compares the whole output or searches it for fragments. The exit statuses expected here are 0
 * when the script runs to its end, 1 when it stops on an error, and 2 when the script file is
 * missing. The simulated variant copies three catalogue files into that folder and runs the
 * program from it.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct Result {
  int exitCode;
  std::string output;
};

// Runs the real program on a script file and collects what it prints.
Result RunOrniva(const std::string& args, const std::string& folder = {}) {
  Result r{-1, {}};
  // When a folder is given, the shell first changes into it, so files the program makes or looks
  // for relative to its working directory are there.
  const std::string cd = folder.empty() ? "" : "cd '" + folder + "' && ";
  // ORNIVA_BINARY is prepended to the arguments, and "2>&1" merges error output into the captured
  // text.
  FILE* p = popen((cd + ORNIVA_BINARY + " " + args + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) r.output += buf;
  const int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class HeadlessScript : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("orniva_headless_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Returns the full path so it can go straight onto the command line.
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }
  std::filesystem::path dir_;
};

TEST_F(HeadlessScript, RunsToTheEndAndPrintsWhatAppears) {
  Write("sub.txt", "messagebox.show(\"dans sub\")\r\n");
  const std::string file =
      Write("main.script",
            "var(n,integer)\r\nn := 6 * 7\r\nmessage.show(n)\r\nwait(600000)\r\n"
            "callfar(\"sub.txt\")\r\nmessagebox.showwait(\"attente\")\r\nbeep(hand)\r\n");
  const Result r = RunOrniva("--headless --virtual-time --script " + file);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // message.show lines carry an "Orniva: " prefix, while messagebox lines do not. showwait does
  // not hold the run, since the beep still follows; 6 * 7 prints 42.
  EXPECT_EQ(r.output,
            "[message] Orniva: 42\n"
            "[message] dans sub\n"
            "[message] attente\n"
            "[sound] beep hand\n");
}

TEST_F(HeadlessScript, StopsOnAnErrorWithNonZeroExit) {
  const std::string file = Write("bad.txt", "var(x,integer)\nx := 1 / 0\nbeep(ok)\n");
  const Result r = RunOrniva("--headless --script " + file);  // real time: 80 ms
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.output, "[message] Orniva: Line 2 : Division by zero\n");
}

TEST_F(HeadlessScript, ByteOrderMarkBeforeTheFirstLineIsSkipped) {
  // The three byte-order-mark bytes come right before the first command, and the output shows that
  // command still runs.
  const std::string file = Write("bom.script", "\xEF\xBB\xBFmessage.show(\"premiere\")\r\n");
  const Result r = RunOrniva("--headless --virtual-time --script " + file);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output, "[message] Orniva: premiere\n");
}

TEST_F(HeadlessScript, MissingFileIsReported) {
  const Result r = RunOrniva("--headless --script " + (dir_ / "none.txt").string());
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.output.find("none.txt"), std::string::npos);
}

// With --simulate the script drives the simulated observatory, whose sky
// comes from the catalogues in the program's folder.
class SimulatedHeadlessScript : public HeadlessScript {
 protected:
  void SetUp() override {
    HeadlessScript::SetUp();
    // The three catalogue files are copied from the shared data folder into dir_, which the
    // program is run from.
    for (const char* f : {"Catalog.dat", "SAC72.dat", "Conlines.dat"})
      std::filesystem::copy_file(std::string(ORNIVA_SHARED_DATA_DIR) + "/catalogs/" + f, dir_ / f);
  }
};

TEST_F(SimulatedHeadlessScript, DemonstrationRunsToItsPicture) {
  const Result r = RunOrniva("--headless --simulate --virtual-time --script " +
                                 std::string(ORNIVA_SOURCE_DIR) + "/data/Scripts/Demonstration.txt",
                             dir_.string());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // Each step only has to appear somewhere in the output; the full output is printed on failure.
  for (const char* step : {"connected\n", "[message] 1. GOTO des Pleiades (M45)\n",
                           "[message]    arrive sur M45\n", "[message]    integration terminee\n"})
    EXPECT_NE(r.output.find(step), std::string::npos) << step << " in\n" << r.output;
  // The picture lands in dir_ because the run starts there; its path must be printed and the file
  // must exist.
  const std::string picture = (dir_ / "Pleiades.jpg").string();
  EXPECT_NE(r.output.find("fichier : " + picture), std::string::npos) << r.output;
  EXPECT_TRUE(std::filesystem::is_regular_file(picture));
}

TEST_F(SimulatedHeadlessScript, RefusedGotoExitsWithTheError) {
  const Result r =
      RunOrniva("--headless --simulate --virtual-time --script " + std::string(ORNIVA_SOURCE_DIR) +
                    "/tests/automation/scripts/goto_below_horizon.txt",
                dir_.string());
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("Line 5 : GOTO : GOTO refuse par le telescope : Object Below Horizon"),
            std::string::npos)
      << r.output;
  // The failed GOTO must end the run, so no later "jamais" text is ever printed.
  EXPECT_EQ(r.output.find("jamais"), std::string::npos) << r.output;
}

}  // namespace
