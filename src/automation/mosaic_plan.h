#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace orniva {

// The camera fields of a mosaic, worked out on the sky: the fields are laid
// out on the tangent plane at the mosaic centre (offsets in arcseconds of
// the camera's sampling, turned by the camera orientation) and each point
// is projected back to right ascension and declination. The result does not
// depend on how the sky chart is zoomed or drawn.
struct MosaicLayout {
  double centreRa = 0, centreDec = 0;       // arcseconds, right ascension as an angle
  int across = 1, down = 1;                 // fields across (x) and down (y), 1..16
  int frameWidth = 640, frameHeight = 480;  // camera frame, pixels
  int overlapX = 0, overlapY = 0;           // overlap of neighbouring fields, pixels
  double sampling = 0;                      // arcseconds per pixel
  double orientation = 0;                   // camera orientation, degrees
};

// One field: its centre and its four corners (top left, top right, bottom
// right, bottom left as the camera sees them), radians.
struct MosaicField {
  double ra = 0, dec = 0;
  std::array<double, 4> cornerRa{}, cornerDec{};
};

inline constexpr int kMosaicMaxFields = 16;

// Field (x, y), x = 1 .. across from east to west, y = 1 .. down from north
// to south (column A is the easternmost, row 1 the northernmost).
MosaicField ComputeMosaicField(const MosaicLayout& layout, int x, int y);

// A point of the tangent plane at (ra0, dec0), xi towards the east and eta
// towards the north (radians), back on the sky (radians, ra in [0, 2pi)).
void TangentPlaneToSky(double ra0, double dec0, double xi, double eta, double& ra, double& dec);

// "A1", "C2": the column letter and the row number of field (x, y).
std::string MosaicLabel(int x, int y);

// The fields in the order they are listed, as pairs (x, y): order 1 row by
// row, each from column A on; order 2 row by row in alternate directions
// (A1, B1, C1, C2, B2, A2, A3, ...); other orders list nothing.
std::vector<std::pair<int, int>> MosaicOrder(int order, int across, int down);

// A number with at most two decimals, trailing zeros dropped ("0.##"), and
// a whole number written in at least two digits ("0#").
std::string FormatTwoDecimals(double value);
std::string FormatTwoDigits(long value);

// The planner's table: 23 columns per planned field.
inline constexpr int kPlanColumns = 23;
using PlanRow = std::array<std::string, kPlanColumns>;

// The row of a field: number, "Photo", label, the centre's sexagesimal
// parts, type, duration, count, prefix, then corners and centre in radians.
struct PlanRowValues {
  int number = 0;
  std::string label;
  std::string type;  // "Standard" or "Pose longue"
  int durationMs = 0;
  int count = 1;
  std::string name;
};
PlanRow MakePlanRow(const PlanRowValues& values, const MosaicField& field);
// The field a row holds (its centre and corners in radians), or nothing when
// they are not numbers.
std::optional<MosaicField> PlanRowField(const PlanRow& row);

// The image prefix of a field: the name as the save dialog gave it without
// an image file's extension ("M42.bmp" → "M42"), then the label and "_".
std::string MosaicImagePrefix(const std::string& name, const std::string& label);

enum class MosaicMove { AbsoluteGoto, RelativeGoto, RelativeMove };

// What the generated script is made from.
struct MosaicScriptInput {
  std::string speedProfile;  // the motor-speed profile of the preferences
  MosaicMove move = MosaicMove::AbsoluteGoto;
  double centreRa = 0, centreDec = 0;  // arcseconds: where the first move starts
  int dampingMs = 2000;                // wait after each move
  std::string name;                    // the image name field
  std::vector<PlanRow> rows;
};

// The script that visits every planned field and takes its images.
std::vector<std::string> GenerateMosaicScript(const MosaicScriptInput& input);

}  // namespace orniva
