// Recording speed: AVI frames of 1024 x 768 written to a memory file system
// (/dev/shm), and the loop's cost of handing a frame to the writer thread.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "acquisition/avi_file.h"
#include "acquisition/frame_writer.h"

namespace {

using namespace orniva;

std::string ShmPath(const char* name) {
  return std::string("/dev/shm/orniva_bench_") + std::to_string(getpid()) + "_" + name;
}

Image TestFrame() {
  Image frame(1024, 768);
  for (int y = 0; y < frame.Height(); ++y)
    for (int x = 0; x < frame.Width(); ++x)
      frame.SetPixel(
          x, y, Bgr{static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x ^ y)});
  return frame;
}

void BM_AviFrameWrite(benchmark::State& state) {
  const Image frame = TestFrame();
  const std::string path = ShmPath("write.avi");
  AviWriter avi;
  if (!avi.Create(path, frame.Width(), frame.Height(), 33)) {
    state.SkipWithError(avi.Error().c_str());
    return;
  }
  int frames = 0;
  for (auto _ : state) {
    if (!avi.AddFrame(frame)) state.SkipWithError(avi.Error().c_str());
    // Keep the file well inside a memory file system.
    if (++frames == 200) {
      state.PauseTiming();
      avi.Close();
      avi.Create(path, frame.Width(), frame.Height(), 33);
      frames = 0;
      state.ResumeTiming();
    }
  }
  avi.Close();
  std::remove(path.c_str());
  state.SetBytesProcessed(state.iterations() * int64_t(frame.Width()) * frame.Height() * 3);
}
BENCHMARK(BM_AviFrameWrite)->Unit(benchmark::kMillisecond);

// What the event loop pays per saved frame: the copy into a buffer of the
// writer's queue. The writer catches up between frames (untimed), as it
// does at a camera's frame rate.
void BM_HandFrameToWriter(benchmark::State& state) {
  const Image frame = TestFrame();
  const std::string path = ShmPath("handoff.avi");
  FrameWriter writer;
  int frames = 0;
  writer.OpenAvi(path, frame.Width(), frame.Height(), 33);
  for (auto _ : state) {
    writer.AddAviFrame(frame);
    state.PauseTiming();
    writer.Flush();
    if (++frames == 200) {
      writer.CloseAvi();
      writer.OpenAvi(path, frame.Width(), frame.Height(), 33);
      frames = 0;
    }
    state.ResumeTiming();
  }
  writer.CloseAvi();
  writer.Flush();
  state.counters["dropped"] = static_cast<double>(writer.Dropped());
  std::remove(path.c_str());
}
BENCHMARK(BM_HandFrameToWriter)->Unit(benchmark::kMicrosecond);

}  // namespace
