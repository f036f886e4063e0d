/*
 * Writes pictures, FITS files, SER and AVI videos and text files on one background thread, in the
 * order the jobs were queued. Picture and frame jobs copy their image at queue time, reusing
 * images kept in spare_, and wait in a queue limited to capacity_ pending pictures. Run takes the
 * jobs one at a time and Do writes them. The first failure is stored in error_ and reported once
 * through OnError; after it, later writes are skipped until Reset. All state shared with the
 * thread is guarded by mutex_, with wake_ announcing new jobs and done_ announcing finished ones.
 */
#include "acquisition/frame_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "acquisition/image_file.h"
#include "acquisition/image_load.h"

namespace orniva {

FrameWriter::FrameWriter(int pictureCapacity) : capacity_(pictureCapacity) {
  thread_ = std::thread([this] { Run(); });
}

FrameWriter::~FrameWriter() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // stopping_ is set under the lock so that Run cannot miss it between its check and its wait.
    stopping_ = true;
  }
  wake_.notify_all();
  // Run writes every job still queued before it returns, so destruction waits for pending writes
  // and closes any open video.
  thread_.join();
}

void FrameWriter::Queue(Job job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

bool FrameWriter::QueueCopy(Job job, const Image& image) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // After a failure, or with capacity_ pictures already pending, the image is dropped and
    // counted instead of queued.
    if (!error_.empty() || pictures_ >= capacity_) {
      ++dropped_;
      return false;
    }
    ++pictures_;
    // A spare image of the same size is taken so that the copy below can reuse its memory; without
    // one, the job's image starts empty.
    for (size_t i = 0; i < spare_.size(); ++i) {
      if (spare_[i].Width() == image.Width() && spare_[i].Height() == image.Height()) {
        job.image = std::move(spare_[i]);
        spare_.erase(spare_.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
  }
  // The copy is made outside the lock: the writer goes on meanwhile (16-bit
  // sums need no picture).
  if (job.sums.values.empty()) job.image.Assign(image);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // pictures_ was already counted under the first lock, so other callers see this job against
    // the capacity while its copy is being made.
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
  return true;
}

bool FrameWriter::WritePicture(const std::string& path, const Image& picture, int jpegQuality) {
  Job job{Job::Picture, path};
  job.quality = jpegQuality;
  return QueueCopy(std::move(job), picture);
}

bool FrameWriter::WriteFits(const std::string& path, const Image& picture, const FitsInfo& info,
                            FitsPlanes sums) {
  Job job{Job::Fits, path};
  job.fits = info;
  job.sums = std::move(sums);
  return QueueCopy(std::move(job), picture);
}

void FrameWriter::OpenSer(const std::string& path, int width, int height, bool colour,
                          const std::string& instrument, const std::string& telescope,
                          int utcOffsetMinutes) {
  Job job{Job::SerOpen, path};
  job.width = width;
  job.height = height;
  job.colour = colour;
  job.instrument = instrument;
  job.telescope = telescope;
  job.utcOffset = utcOffsetMinutes;
  Queue(std::move(job));
}

bool FrameWriter::AddSerFrame(const Image& frame, int64_t utcMs) {
  // SER and AVI frames go into whichever stream is open when the thread reaches them; with none
  // open, they are discarded and not counted as written.
  Job job{Job::SerFrame, {}};
  job.timeMs = utcMs;
  return QueueCopy(std::move(job), frame);
}

void FrameWriter::CloseSer() {
  Queue(Job{Job::SerClose, {}});
}

void FrameWriter::OpenAvi(const std::string& path, int width, int height, int msPerFrame,
                          int64_t sizeLimitBytes) {
  Job job{Job::AviOpen, path};
  job.width = width;
  job.height = height;
  job.msPerFrame = msPerFrame;
  job.sizeLimit = sizeLimitBytes;
  Queue(std::move(job));
}

bool FrameWriter::AddAviFrame(const Image& frame) {
  return QueueCopy(Job{Job::AviFrame, {}}, frame);
}

void FrameWriter::CloseAvi() {
  Queue(Job{Job::AviClose, {}});
}

void FrameWriter::WriteText(const std::string& path, std::string text, bool append) {
  Job job{Job::Text, path};
  job.text = std::move(text);
  job.append = append;
  Queue(std::move(job));
}

void FrameWriter::Flush() {
  std::unique_lock<std::mutex> lock(mutex_);
  // Waits until the queue is empty and the last job taken has finished, not merely been taken.
  done_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void FrameWriter::Reset() {
  Flush();
  std::lock_guard<std::mutex> lock(mutex_);
  error_.clear();
  dropped_ = written_ = 0;
}

int64_t FrameWriter::Dropped() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return dropped_;
}

int64_t FrameWriter::Written() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return written_;
}

std::string FrameWriter::Error() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return error_;
}

std::vector<std::string> FrameWriter::AviFiles() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return aviFiles_;
}

void FrameWriter::Run() {
  for (;;) {
    // Any kind would do here: the job is replaced by the one taken from the queue.
    Job job{Job::Text, {}};
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      // Only an empty queue ends the loop, so a stop request still lets the queued jobs be
      // written.
      if (jobs_.empty()) break;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      // pictures_ falls as a frame job leaves the queue, which frees a place for QueueCopy.
      if (IsFrame(job.kind)) --pictures_;
      busy_ = true;
    }
    Do(job);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      busy_ = false;
      // Frame images wider than one pixel are kept for reuse while spare_ holds at most capacity_
      // images, which keeps the pool bounded.
      if (IsFrame(job.kind) && job.image.Width() > 1 &&
          static_cast<int>(spare_.size()) <= capacity_)
        spare_.push_back(std::move(job.image));
    }
    // Notified after every job so that Flush rechecks its condition.
    done_.notify_all();
  }
  if (avi_.Writing()) avi_.Close();
  if (ser_.Writing()) ser_.Close();
}

void FrameWriter::Fail(const std::string& error) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the first error is kept and reported; OnError runs outside the lock, on the writer
    // thread.
    if (!error_.empty()) return;
    error_ = error;
  }
  if (OnError) OnError(error);
}

void FrameWriter::Do(Job& job) {
  AviWriter& avi = avi_;
  // The error state is read once per job. Picture, FITS, text and frame jobs are skipped after a
  // failure, but close jobs still run, so open videos get finished.
  const bool failed = !Error().empty();
  switch (job.kind) {
    case Job::Picture: {
      if (failed) return;
      const ImageFileResult r = SavePageImage(job.path, job.image, job.quality);
      if (!r.Ok()) return Fail(ImageFileMessage(job.path, r));
      std::lock_guard<std::mutex> lock(mutex_);
      ++written_;
      return;
    }
    case Job::AviOpen: {
      // Opening a stream first closes any stream left open, even after a failure.
      if (avi.Writing()) avi.Close();
      if (failed) return;
      // A size limit of zero or less means kDefaultAviSizeLimit.
      avi.SetSizeLimit(job.sizeLimit > 0 ? job.sizeLimit : kDefaultAviSizeLimit);
      if (!avi.Create(job.path, job.width, job.height, job.msPerFrame)) return Fail(avi.Error());
      return;
    }
    case Job::AviFrame: {
      if (failed || !avi.Writing()) return;
      if (!avi.AddFrame(job.image)) return Fail(avi.Error());
      std::lock_guard<std::mutex> lock(mutex_);
      ++written_;
      return;
    }
    case Job::AviClose: {
      if (!avi.Writing()) return;
      const bool closed = avi.Close();
      {
        std::lock_guard<std::mutex> lock(mutex_);
        // The list of files the AVI wrote is published before a close failure is reported.
        aviFiles_ = avi.Files();
      }
      if (!closed) Fail(avi.Error());
      return;
    }
    case Job::Fits: {
      if (failed) return;
      const ImageFileResult r = job.sums.values.empty() ? WriteFits8(job.path, job.image, job.fits)
                                                        : WriteFits16(job.path, job.sums, job.fits);
      if (!r.Ok()) return Fail(ImageFileMessage(job.path, r));
      std::lock_guard<std::mutex> lock(mutex_);
      ++written_;
      return;
    }
    case Job::SerOpen: {
      if (ser_.Writing()) ser_.Close();
      if (failed) return;
      if (!ser_.Create(job.path, job.width, job.height, job.colour, job.instrument, job.telescope,
                       job.utcOffset))
        return Fail(ser_.Error());
      return;
    }
    case Job::SerFrame: {
      if (failed || !ser_.Writing()) return;
      if (!ser_.AddFrame(job.image, job.timeMs)) return Fail(ser_.Error());
      std::lock_guard<std::mutex> lock(mutex_);
      ++written_;
      return;
    }
    case Job::SerClose: {
      if (ser_.Writing() && !ser_.Close()) Fail(ser_.Error());
      return;
    }
    case Job::Text: {
      if (failed) return;
      FILE* f = std::fopen(job.path.c_str(), job.append ? "ab" : "wb");
      bool ok = f && std::fwrite(job.text.data(), 1, job.text.size(), f) == job.text.size();
      // errno is saved right after fopen or fwrite, before fclose can change it.
      const int err = errno;
      if (f && std::fclose(f) != 0) ok = false;
      if (!ok) Fail("Impossible d'ecrire le fichier " + job.path + " (" + std::strerror(err) + ")");
      return;
    }
  }
}

}  // namespace orniva
