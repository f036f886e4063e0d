// FITS files: what the writer makes (header cards, planes, row order, the
// unsigned 16-bit convention) read back through cfitsio and by our decoder;
// files the decoder refuses.
#include <gtest/gtest.h>

#include <fitsio.h>

#include <cstring>
#include <string>
#include <vector>

#include "acquisition/fits_file.h"
#include "acquisition/image_load.h"

namespace orniva {
namespace {

// The header card of key, or "" when there is none.
std::string Card(const std::vector<uint8_t>& file, const std::string& key) {
  for (size_t at = 0; at + 80 <= file.size(); at += 80) {
    const std::string card(file.begin() + at, file.begin() + at + 80);
    if (card.rfind(key, 0) == 0 &&
        (card.size() == key.size() || card[key.size()] == ' ' || card[key.size()] == '='))
      return card;
    if (card.rfind("END ", 0) == 0) break;
  }
  return {};
}

Image Colour(int w, int h) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.SetPixel(x, y, Rgb(static_cast<uint8_t>(10 * x), static_cast<uint8_t>(20 * y), 99));
  return img;
}

TEST(FitsFile, EightBitColourIsAnRgbCubeBottomRowFirst) {
  const Image picture = Colour(4, 3);
  std::vector<uint8_t> file;
  std::string error;
  FitsInfo info;
  info.dateObsUtcMs = 1765650000123;
  info.exposureSeconds = 0.2;
  info.instrument = "Simulateur";
  info.focalLengthMm = 1000;
  ASSERT_TRUE(EncodeFits8(picture, info, file, error)) << error;
  EXPECT_EQ(file.size() % 2880, 0u);
  EXPECT_NE(Card(file, "BITPIX").find("8"), std::string::npos);
  EXPECT_NE(Card(file, "NAXIS3").find("3"), std::string::npos);
  EXPECT_NE(Card(file, "DATE-OBS").find("'2025-12-13T18:20:00.123'"), std::string::npos);
  EXPECT_NE(Card(file, "INSTRUME").find("'Simulateur'"), std::string::npos);
  EXPECT_NE(Card(file, "ROWORDER").find("'BOTTOM-UP'"), std::string::npos);
  EXPECT_EQ(Card(file, "NCOMBINE"), "");  // a plain frame sums nothing
  // The data: plane red, then green, then blue, the bottom row first.
  const size_t data = file.size() - 2880;
  EXPECT_EQ(file[data + 0], 0);           // red of (0, 2)
  EXPECT_EQ(file[data + 1], 10);          // red of (1, 2)
  EXPECT_EQ(file[data + 12 + 0], 40);     // green of (0, 2): 20 x 2
  EXPECT_EQ(file[data + 12 + 4 * 2], 0);  // green of (0, 0), the top row last
  EXPECT_EQ(file[data + 24 + 5], 99);     // blue
  Image back(1, 1);
  ASSERT_TRUE(DecodeFits(file, back).Ok());
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(back.Pixel(x, y), picture.Pixel(x, y)) << x << "," << y;
}

// Sums above 32767 survive the BZERO convention; reading gives back the
// mean frame (sum / NCOMBINE).
TEST(FitsFile, SixteenBitSumsKeepTheirFullRangeAndReadAsTheMeanFrame) {
  FitsPlanes sums{3, 2, 1, {0, 100, 25500, 40000, 65535, 7}};
  FitsInfo info;
  info.frames = 100;
  info.darkFile = "/data/darks/dark_100.fit";
  info.darkFrames = 50;
  info.flatFile = "flat.fit";
  std::vector<uint8_t> file;
  std::string error;
  ASSERT_TRUE(EncodeFits16(sums, info, file, error)) << error;
  EXPECT_NE(Card(file, "BITPIX").find("16"), std::string::npos);
  EXPECT_NE(Card(file, "BZERO").find("32768"), std::string::npos);
  EXPECT_EQ(Card(file, "NAXIS3"), "");
  EXPECT_NE(Card(file, "NCOMBINE").find("100"), std::string::npos);
  EXPECT_NE(Card(file, "DARKFILE").find("'dark_100.fit'"), std::string::npos);
  EXPECT_NE(Card(file, "DARKNUM").find("50"), std::string::npos);
  EXPECT_NE(Card(file, "FLATFILE").find("'flat.fit'"), std::string::npos);
  // cfitsio reads the unsigned values back, top row last.
  fitsfile* f = nullptr;
  int status = 0;
  void* buffer = file.data();
  size_t size = file.size();
  ASSERT_EQ(fits_open_memfile(&f, "x.fits", READONLY, &buffer, &size, 0, nullptr, &status), 0);
  std::vector<uint16_t> values(6);
  int anyNull = 0;
  fits_read_img(f, TUSHORT, 1, 6, nullptr, values.data(), &anyNull, &status);
  fits_close_file(f, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(values, (std::vector<uint16_t>{40000, 65535, 7, 0, 100, 25500}));
  Image back(1, 1);
  ASSERT_TRUE(DecodeFits(file, back).Ok());
  EXPECT_EQ(back.Pixel(2, 0), (Bgr{255, 255, 255}));  // 25500 / 100
  EXPECT_EQ(back.Pixel(1, 0), (Bgr{1, 1, 1}));
  EXPECT_EQ(back.Pixel(0, 1), (Bgr{255, 255, 255}));  // 40000 / 100, clamped
}

TEST(FitsFile, FitsNamesOpenAsImageFiles) {
  EXPECT_EQ(FileKindOf("m42.FIT", kFileKindAvi), kFileKindImage);
  EXPECT_EQ(FileKindOf("m42.fits", kFileKindAvi), kFileKindImage);
  EXPECT_EQ(FileKindOf("jupiter.SER", kFileKindImage), kFileKindSer);
  std::vector<uint8_t> file;
  std::string error;
  ASSERT_TRUE(EncodeFits8(Colour(2, 2), {}, file, error));
  Image img(1, 1);
  EXPECT_TRUE(DecodeImageFile("x.fts", file, img).Ok());
  EXPECT_EQ(img.Width(), 2);
}

TEST(FitsFile, RefusesWhatItCannotShow) {
  Image img(7, 5);
  EXPECT_EQ(DecodeFits(std::vector<uint8_t>(3000, ' '), img).error, ImageFileError::BadMagic);
  EXPECT_EQ(DecodeFits(std::vector<uint8_t>(100, 0), img).error, ImageFileError::BadMagic);
  // A 4-plane cube, and an image wider than the frame limit.
  const auto make = [](int bitpix, std::vector<long> axes) {
    void* buffer = std::malloc(2880);
    size_t size = 2880;
    fitsfile* f = nullptr;
    int status = 0;
    fits_create_memfile(&f, &buffer, &size, 2880, std::realloc, &status);
    fits_create_img(f, bitpix, static_cast<int>(axes.size()), axes.data(), &status);
    long long head = 0, data = 0, end = 0;
    fits_get_hduaddrll(f, &head, &data, &end, &status);
    fits_close_file(f, &status);
    std::vector<uint8_t> out(static_cast<uint8_t*>(buffer),
                             static_cast<uint8_t*>(buffer) + std::min<size_t>(size, end));
    std::free(buffer);
    return out;
  };
  EXPECT_EQ(DecodeFits(make(BYTE_IMG, {4, 4, 4}), img).error, ImageFileError::Unsupported);
  EXPECT_EQ(DecodeFits(make(FLOAT_IMG, {4, 4}), img).error, ImageFileError::Unsupported);
  EXPECT_EQ(DecodeFits(make(BYTE_IMG, {2000, 2}), img).error, ImageFileError::TooLarge);
  // A file cut inside its data.
  std::vector<uint8_t> cut = make(BYTE_IMG, {100, 100});
  cut.resize(2880 + 2880);
  const ImageFileResult r = DecodeFits(cut, img);
  EXPECT_FALSE(r.Ok());
  EXPECT_NE(ImageFileMessage("m.fit", r).find("m.fit"), std::string::npos);
  EXPECT_EQ(img.Width(), 7);  // untouched
}

}  // namespace
}  // namespace orniva
