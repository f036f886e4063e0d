#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "acquisition/avi_file.h"
#include "acquisition/fits_file.h"
#include "acquisition/ser_file.h"
#include "core/image.h"

namespace orniva {

// Writes a recording's files on a thread of its own, so that a slow disk
// never holds the event loop: pictures (BMP, or JPEG for a ".jpg" name),
// FITS images, the frames of one AVI or SER file at a time, and text files. Pictures and AVI
// frames wait in a bounded queue; one that finds the queue full is dropped
// and counted, never lost silently. Opening, closing and text jobs always
// queue. The first error stops every later picture, frame and text job
// until Reset, and is handed to OnError (called on the writer's thread).
class FrameWriter {
 public:
  explicit FrameWriter(int pictureCapacity = 8);
  ~FrameWriter();  // writes what is queued, then stops the thread
  FrameWriter(const FrameWriter&) = delete;
  FrameWriter& operator=(const FrameWriter&) = delete;

  // False when the picture was dropped (queue full, or after an error).
  bool WritePicture(const std::string& path, const Image& picture, int jpegQuality);
  // A file about to grow past sizeLimitBytes (0: the AVI default) goes on
  // in the next numbered file.
  void OpenAvi(const std::string& path, int width, int height, int msPerFrame,
               int64_t sizeLimitBytes = 0);
  bool AddAviFrame(const Image& frame);
  void CloseAvi();
  void WriteText(const std::string& path, std::string text, bool append);
  // A FITS image: the 16-bit sums when sums holds values, else the picture
  // in 8 bits. False when dropped, as a picture.
  bool WriteFits(const std::string& path, const Image& picture, const FitsInfo& info,
                 FitsPlanes sums);
  // A SER recording of colour (RGB) or grey frames; each frame carries the
  // time it arrived (ms since 1970, UTC).
  void OpenSer(const std::string& path, int width, int height, bool colour,
               const std::string& instrument, const std::string& telescope, int utcOffsetMinutes);
  bool AddSerFrame(const Image& frame, int64_t utcMs);
  void CloseSer();

  // Waits until everything queued is written.
  void Flush();
  // Clears the error so that a new recording can write again.
  void Reset();

  int64_t Dropped() const;
  int64_t Written() const;  // pictures and AVI frames
  std::string Error() const;
  // The AVI files of the last recording, first one first.
  std::vector<std::string> AviFiles() const;

  std::function<void(const std::string& error)> OnError;

 private:
  struct Job {
    enum Kind {
      Picture,
      AviOpen,
      AviFrame,
      AviClose,
      Text,
      Fits,
      SerOpen,
      SerFrame,
      SerClose
    } kind;
    std::string path;
    Image image{1, 1};
    int quality = 80;
    int width = 0, height = 0, msPerFrame = 0;
    int64_t sizeLimit = 0;
    std::string text;
    bool append = false;
    int64_t timeMs = 0;
    bool colour = false;
    int utcOffset = 0;
    std::string instrument, telescope;
    FitsInfo fits;
    FitsPlanes sums;
  };
  static bool IsFrame(Job::Kind k) {
    return k == Job::Picture || k == Job::AviFrame || k == Job::Fits || k == Job::SerFrame;
  }
  void Queue(Job job);  // opening, closing and text jobs
  // A frame job holding a copy of image, in a buffer of an earlier job when
  // one is free (no allocation, no fresh pages on the loop's thread).
  bool QueueCopy(Job job, const Image& image);
  void Run();
  void Do(Job& job);
  void Fail(const std::string& error);

  const int capacity_;
  mutable std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::deque<Job> jobs_;
  int pictures_ = 0;  // picture and frame jobs in the queue
  bool busy_ = false;
  bool stopping_ = false;
  int64_t dropped_ = 0, written_ = 0;
  std::string error_;
  std::vector<std::string> aviFiles_;
  std::vector<Image> spare_;  // buffers of written frames, for reuse
  AviWriter avi_;             // only the writer's thread touches it
  SerWriter ser_;             // the same
  std::thread thread_;
};

}  // namespace orniva
