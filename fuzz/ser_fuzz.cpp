// libFuzzer entry for the SER reader: any input is opened and its frames
// decoded; what opens must stay within the frame limit, list no more frames
// than its bytes hold, and a frame that fails must leave the image as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "acquisition/ser_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orniva::SerReader reader;
  if (!reader.OpenMemory("fuzz.ser", {data, size})) {
    if (reader.FrameCount() != 0 || reader.Error().empty()) std::abort();
    return 0;
  }
  const orniva::SerHeader& h = reader.Header();
  if (h.width < 1 || h.height < 1 || h.width > 1024 || h.height > 768) std::abort();
  if (reader.FrameCount() < 1 || static_cast<uint64_t>(reader.FrameCount()) * h.width * h.height >
                                     size - orniva::kSerHeaderBytes)
    std::abort();
  if (!reader.TimeStamps().empty() &&
      reader.TimeStamps().size() != static_cast<size_t>(h.frameCount))
    std::abort();
  orniva::Image frame(4, 4);
  const int frames = reader.FrameCount() < 16 ? reader.FrameCount() : 16;
  for (int i = -1; i <= frames; ++i) {
    const int w = frame.Width(), hh = frame.Height();
    const bool read = reader.ReadFrame(i, frame);
    if (read != (i >= 0 && i < reader.FrameCount())) std::abort();
    if (!read && (frame.Width() != w || frame.Height() != hh)) std::abort();
  }
  return 0;
}
