#pragma once

namespace orniva {

// The chart's azimuthal equidistant projection around its centre, north up
// and east to the left, and the mapping of projected radians onto an image
// of W × H pixels (the image width spans the field width, the same scale on
// both axes, the centre at (W/2, H/2)). Angles in radians.
class ChartProjection {
 public:
  ChartProjection(double centreRa, double centreDec, double fieldWidth, int width, int height);

  double CentreRa() const { return ra0_; }
  double CentreDec() const { return dec0_; }
  double FieldWidth() const { return field_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  double PixelsPerRadian() const { return scale_; }

  // The projected offsets (radians) of a sky position from the centre; false
  // for the antipode of the centre, which has no place on the plane.
  bool Project(double ra, double dec, double& x, double& y) const;
  // The same from the sines and cosines of the position (the chart keeps
  // them per catalogue record).
  bool ProjectUnit(double sinRa, double cosRa, double sinDec, double cosDec, double& x,
                   double& y) const;
  // The cosine of the angular distance of a position from the centre.
  double CosDistance(double sinRa, double cosRa, double sinDec, double cosDec) const {
    return sinDec0_ * sinDec + cosDec0_ * cosDec * (cosRa0_ * cosRa + sinRa0_ * sinRa);
  }
  // The cosine of the largest distance from the centre that still falls on
  // the image (its corners): positions further away are never drawn.
  double CosVisibleRadius() const;
  // The drawn pixel of projected offsets (see ToPixel).
  bool PixelOf(double x, double y, int& px, int& py) const;
  // The exact image position (pixels, not rounded) of a sky position; false
  // for the antipode.
  bool ToImage(double ra, double dec, double& px, double& py) const;
  // The drawn pixel (rounded to nearest); false when the position has no
  // place on the plane or lies so far off the image that it could not be
  // held as a pixel (it is then never drawn).
  bool ToPixel(double ra, double dec, int& px, int& py) const;
  // The sky position under an image point, right ascension in [0, 2π).
  // The result carries the chart's offsets of 1e-8 rad (+ in declination,
  // − in right ascension).
  void ToSky(double px, double py, double& ra, double& dec) const;
  // Strictly inside the image: 0 < X < W and 0 < Y < H.
  bool Inside(int px, int py) const { return px > 0 && px < width_ && py > 0 && py < height_; }

 private:
  double ra0_, dec0_, field_;
  int width_, height_;
  double scale_;
  double sinDec0_, cosDec0_;
  double sinRa0_, cosRa0_;
};

}  // namespace orniva
