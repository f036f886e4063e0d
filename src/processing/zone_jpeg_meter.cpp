/*
 * Measures how many bytes a rectangle of a BGR image takes once compressed as a JPEG. It feeds the
 * rectangle's rows to a libjpeg compressor whose destination throws the bytes away and only counts
 * them. Codec holds the compressor, an error handler that jumps back into Measure on failure, and
 * a 64 KiB scratch buffer. Measure creates the compressor on first use and reuses it on later
 * calls until a failure destroys it.
 */
#include "processing/zone_jpeg_meter.h"

// clang-format off
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <vector>

namespace orniva {

struct ZoneJpegMeter::Codec {
  struct Errors {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
  };
  // The output only counts: the bytes go to a scratch buffer that is
  // rewritten whenever it fills.
  struct Counter {
    jpeg_destination_mgr pub;
    std::vector<JOCTET> buffer;
    int64_t flushed = 0;
  };

  jpeg_compress_struct cinfo{};
  Errors errors{};
  Counter counter{};
  bool created = false;

  // libjpeg's error_exit must not return, so this longjmps to the setjmp in Measure; the cast
  // holds because pub is the first member of Errors.
  static void OnError(j_common_ptr c) { std::longjmp(reinterpret_cast<Errors*>(c->err)->jump, 1); }
  // Warnings and trace messages are dropped.
  static void OnMessage(j_common_ptr) {}
  static void Init(j_compress_ptr c) {
    auto* d = reinterpret_cast<Counter*>(c->dest);
    d->flushed = 0;
    d->pub.next_output_byte = d->buffer.data();
    d->pub.free_in_buffer = d->buffer.size();
  }
  // Called when free_in_buffer reaches 0, so the whole buffer counts as written before it is
  // reused; a 150,000-byte result flushes twice (131,072) and leaves 18,928 in the buffer.
  static boolean Empty(j_compress_ptr c) {
    auto* d = reinterpret_cast<Counter*>(c->dest);
    d->flushed += static_cast<int64_t>(d->buffer.size());
    d->pub.next_output_byte = d->buffer.data();
    d->pub.free_in_buffer = d->buffer.size();
    return TRUE;
  }
  static void Term(j_compress_ptr) {}

  Codec() {
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = OnError;
    errors.pub.output_message = OnMessage;
    counter.buffer.resize(64 * 1024);
    counter.pub.init_destination = Init;
    counter.pub.empty_output_buffer = Empty;
    counter.pub.term_destination = Term;
  }
  ~Codec() {
    if (created) jpeg_destroy_compress(&cinfo);
  }
};

ZoneJpegMeter::ZoneJpegMeter() : codec_(std::make_unique<Codec>()) {}
ZoneJpegMeter::~ZoneJpegMeter() = default;

int64_t ZoneJpegMeter::Measure(const Image& image, Rect zone, int quality) {
  zone.left = std::max(zone.left, 0);
  zone.top = std::max(zone.top, 0);
  zone.right = std::min(zone.right, image.Width());
  zone.bottom = std::min(zone.bottom, image.Height());
  if (zone.Width() <= 0 || zone.Height() <= 0) return 0;
  Codec& c = *codec_;
  jpeg_compress_struct& cinfo = c.cinfo;
  // Nonzero only when OnError jumps back during any libjpeg call below.
  if (setjmp(c.errors.jump)) {
    // The compressor is left in an unknown state: made afresh next time.
    jpeg_destroy_compress(&cinfo);
    c.created = false;
    return 0;
  }
  if (!c.created) {
    jpeg_create_compress(&cinfo);
    // The destination is bound once, together with the creation.
    cinfo.dest = &c.counter.pub;
    c.created = true;
  }
  cinfo.image_width = static_cast<JDIMENSION>(zone.Width());
  cinfo.image_height = static_cast<JDIMENSION>(zone.Height());
  cinfo.input_components = 3;
  // Each source pixel is 3 bytes in B, G, R order, which this libjpeg-turbo colour space reads
  // directly.
  cinfo.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&cinfo);
  // Set after jpeg_set_defaults, which resets the quantisation tables; TRUE keeps the tables
  // baseline-compatible.
  jpeg_set_quality(&cinfo, std::clamp(quality, 1, 100), TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  // Byte offset of the zone's left column within a row, at 3 bytes per pixel.
  const size_t offset = static_cast<size_t>(zone.left) * 3;
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(
        image.ScanLine(zone.top + static_cast<int>(cinfo.next_scanline)) + offset);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  // Bytes flushed plus those used in the current buffer: with 65,536 flushed and 60,000 free,
  // 65,536 + 5,536 = 71,072.
  return c.counter.flushed +
         static_cast<int64_t>(c.counter.buffer.size() - c.counter.pub.free_in_buffer);
}

}  // namespace orniva
