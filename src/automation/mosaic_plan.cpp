/*
 * Turns a mosaic layout into sky positions, planner table rows and a script. ComputeMosaicField
 * places each field on the tangent plane at the mosaic centre and projects its centre and corners
 * through TangentPlaneToSky. MakePlanRow writes a field into a 23-column row of strings, and
 * PlanRowField reads its radian columns back. GenerateMosaicScript walks the rows in their given
 * order: for each it emits a move, a damping wait and the image commands for the row's type,
 * framed by speed and mode lines at the start and a closing message. Rows carry everything as
 * text, so the column positions used by MakePlanRow, PlanRowField and GenerateMosaicScript must
 * stay in step.
 */
#include "automation/mosaic_plan.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "core/number_format.h"
#include "core/rounding.h"
#include "sky/sky_angles.h"
#include "telescope/tfrm_object_action.h"

namespace orniva {

// Inverse gnomonic projection of standard coordinates xi and eta. At xi = eta = 0 the denominator
// is cos(dec0), which gives ra = ra0 and dec = atan2(sin dec0, cos dec0) = dec0.
void TangentPlaneToSky(double ra0, double dec0, double xi, double eta, double& ra, double& dec) {
  const double denominator = std::cos(dec0) - eta * std::sin(dec0);
  ra = ra0 + std::atan2(xi, denominator);
  dec = std::atan2(std::sin(dec0) + eta * std::cos(dec0), std::hypot(xi, denominator));
  // fmod keeps the sign of its first argument, so a negative result is lifted by 2pi into [0,
  // 2pi).
  ra = std::fmod(ra, 2 * std::numbers::pi);
  if (ra < 0) ra += 2 * std::numbers::pi;
}

// Offsets on the camera's frame are u to the right (west) and v down
// (south) in arcseconds, turned by the orientation as the camera is turned.
MosaicField ComputeMosaicField(const MosaicLayout& m, int x, int y) {
  const double s = m.sampling;
  const double stepX = (m.frameWidth - m.overlapX) * s;
  const double stepY = (m.frameHeight - m.overlapY) * s;
  // Field centres step by the frame less the overlap and are measured from the middle of the grid.
  // With across = 3, x = 1, 2, 3 sit at -1, 0 and +1 steps. With across = 2 they sit at -0.5 and
  // +0.5 steps.
  const double u = (x - (m.across + 1) / 2.0) * stepX;
  const double v = (y - (m.down + 1) / 2.0) * stepY;
  const double halfW = m.frameWidth * s / 2, halfH = m.frameHeight * s / 2;
  const double phi = -m.orientation * kRadianPerDegree;
  const double ra0 = m.centreRa * kRadianPerArcsec, dec0 = m.centreDec * kRadianPerArcsec;
  auto toSky = [&](double pu, double pv, double& ra, double& dec) {
    const double ru = pu * std::cos(phi) - pv * std::sin(phi);
    const double rv = pu * std::sin(phi) + pv * std::cos(phi);
    // u grows westward and v southward while xi points east and eta north, so both are negated
    // here, after the rotation, as they turn from arcseconds into radians.
    TangentPlaneToSky(ra0, dec0, -ru * kRadianPerArcsec, -rv * kRadianPerArcsec, ra, dec);
  };
  MosaicField f;
  toSky(u, v, f.ra, f.dec);
  // Corner offsets of half a frame from the field centre, in the order top left, top right, bottom
  // right, bottom left. Each corner is rotated and projected on its own rather than derived from
  // the projected centre.
  const double du[4] = {-halfW, halfW, halfW, -halfW};
  const double dv[4] = {-halfH, -halfH, halfH, halfH};
  for (int i = 0; i < 4; ++i) toSky(u + du[i], v + dv[i], f.cornerRa[i], f.cornerDec[i]);
  return f;
}

std::string MosaicLabel(int x, int y) {
  // Column x becomes a letter counted from 'A' at x = 1, and row y stays a number, so (3, 2) gives
  // "C2".
  return std::string(1, static_cast<char>('A' + x - 1)) + std::to_string(y);
}

std::vector<std::pair<int, int>> MosaicOrder(int order, int across, int down) {
  std::vector<std::pair<int, int>> fields;
  if (order != 1 && order != 2) return fields;
  for (int y = 1; y <= down; ++y) {
    // Order 2 reverses the even rows: with across = 3, row 2 lists x = 3, 2, 1.
    const bool backwards = order == 2 && y % 2 == 0;
    for (int i = 1; i <= across; ++i) fields.emplace_back(backwards ? across + 1 - i : i, y);
  }
  return fields;
}

std::string FormatTwoDecimals(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

std::string FormatTwoDigits(long value) {
  char text[32];
  // Pads to at least two characters: 5 gives "05", 123 stays "123" and -5 gives "-5".
  std::snprintf(text, sizeof text, "%02ld", value);
  return text;
}

namespace {

std::string Radians(double value) {
  return FormatGeneral(value, 15);
}

// "0#.##": seconds with at least two whole digits.
std::string FormatSeconds(double value) {
  std::string s = FormatTwoDecimals(value);
  const size_t point = s.find('.');
  // Pads a single whole digit, so 5.5 gives "05.5" while 12.25 stays "12.25".
  if ((point == std::string::npos ? s.size() : point) < 2) s = "0" + s;
  return s;
}

// The sky position as goto.origin takes it: "05h30m12.50s,-05d10m03s".
std::string OriginLine(double ra, double dec) {
  const Sexagesimal h = SplitHms(ra);
  const Sexagesimal d = SplitDms(dec);
  // The sign is written once ahead of the degrees and every part is taken as an absolute value, so
  // a declination just below zero, whose degree part is 0, still shows "-".
  return "goto.origin(" + FormatTwoDigits(h.Whole) + "h" + FormatTwoDigits(h.Minutes) + "m" +
         FormatSeconds(h.Seconds) + "s," + (dec < 0 ? "-" : "") +
         FormatTwoDigits(std::labs(d.Whole)) + "d" + FormatTwoDigits(std::labs(d.Minutes)) + "m" +
         FormatSeconds(std::fabs(d.Seconds)) + "s)";
}

// Text that stod cannot read counts as 0, so a blank or malformed cell becomes zero instead of
// stopping script generation.
double Number(const std::string& text) {
  try {
    return std::stod(text);
  } catch (...) {
    return 0;
  }
}

constexpr const char* kImageExtensions[] = {".bmp", ".jpg", ".jpeg", ".fit", ".fits",
                                            ".fts", ".png", ".avi",  ".ser"};

}  // namespace

PlanRow MakePlanRow(const PlanRowValues& v, const MosaicField& f) {
  PlanRow row;
  // Columns: 0 number, 1 kind, 2 label, 3–5 right ascension hours, minutes and seconds, 6–8
  // declination degrees (carrying the sign), minutes and seconds, 9 type, 10 duration, 11 count,
  // 12 prefix, 13–20 corner pairs, 21–22 centre.
  row[0] = std::to_string(v.number);
  row[1] = "Photo";
  row[2] = v.label;
  const Sexagesimal h = SplitHmsRadians(f.ra);
  const Sexagesimal d = SplitDmsRadians(f.dec);
  row[3] = FormatTwoDigits(h.Whole);
  row[4] = FormatTwoDigits(h.Minutes);
  row[5] = FormatTwoDecimals(h.Seconds);
  row[6] = (f.dec < 0 ? "-" : "") + FormatTwoDigits(std::labs(d.Whole));
  row[7] = FormatTwoDigits(std::labs(d.Minutes));
  row[8] = FormatTwoDecimals(std::fabs(d.Seconds));
  row[9] = v.type;
  // A standard row has no exposure length, so its duration column is written as 0.
  row[10] = v.type == "Standard" ? "0" : std::to_string(v.durationMs);
  row[11] = std::to_string(v.count);
  row[12] = v.name + "_" + v.label + "_";
  for (int i = 0; i < 4; ++i) {
    row[13 + 2 * i] = Radians(f.cornerRa[i]);
    row[14 + 2 * i] = Radians(f.cornerDec[i]);
  }
  row[21] = Radians(f.ra);
  row[22] = Radians(f.dec);
  return row;
}

std::optional<MosaicField> PlanRowField(const PlanRow& row) {
  MosaicField f;
  try {
    // Only the radian columns 13–22 are read. Any of them that stod rejects, whether not a number
    // or out of range, discards the whole field.
    f.ra = std::stod(row[21]);
    f.dec = std::stod(row[22]);
    for (int i = 0; i < 4; ++i) {
      f.cornerRa[i] = std::stod(row[13 + 2 * i]);
      f.cornerDec[i] = std::stod(row[14 + 2 * i]);
    }
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return f;
}

std::string MosaicImagePrefix(const std::string& name, const std::string& label) {
  std::string stem = name;
  const size_t slash = stem.find_last_of('/');
  const size_t dot = stem.rfind('.');
  // The dot counts only after the last '/', so a dot in a directory name is left alone. Only a
  // listed image extension, compared in lower case, is removed: "M42.FITS" with label "B3" gives
  // "M42B3_", while "notes.txt" keeps ".txt".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    std::string ext = stem.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (std::find(std::begin(kImageExtensions), std::end(kImageExtensions), ext) !=
        std::end(kImageExtensions))
      stem.erase(dot);
  }
  return stem + label + "_";
}

std::vector<std::string> GenerateMosaicScript(const MosaicScriptInput& in) {
  std::vector<std::string> out;
  const std::string damping = "wait(" + std::to_string(in.dampingMs) + ")";
  out.push_back("telescope.softspeed(" + in.speedProfile + ")");
  if (in.move == MosaicMove::RelativeGoto) {
    out.push_back("goto.mode(relative)");
    // In relative GOTO mode the origin starts at the mosaic centre and is reset to each field's
    // position after that field is taken.
    out.push_back(OriginLine(in.centreRa, in.centreDec));
  } else if (in.move == MosaicMove::AbsoluteGoto) {
    out.push_back("goto.mode(absolute)");
  }
  out.push_back("image.sequence.once");
  double fromRa = in.centreRa, fromDec = in.centreDec;
  for (const PlanRow& c : in.rows) {
    const std::string position =
        c[3] + "h" + c[4] + "m" + c[5] + "s," + c[6] + "d" + c[7] + "m" + c[8] + "s";
    if (in.move == MosaicMove::RelativeMove) {
      // Rebuilds arcseconds from the row's text, truncating each part: (hours × 3600 + minutes ×
      // 60 + whole seconds) × 15. For "01", "02", "03.5" this gives (3600 + 120 + 3) × 15 = 55845.
      const double ra =
          (Trunc(Number(c[3]) * 3600) + Trunc(Number(c[4]) * 60) + Trunc(Number(c[5]))) * 15.0;
      double dec = static_cast<double>(Trunc(std::fabs(Number(c[6])) * 3600) +
                                       Trunc(Number(c[7]) * 60) + Trunc(Number(c[8])));
      // The sign is taken from the degree cell's text, because "-00" read as a number would lose
      // it.
      if (!c[6].empty() && c[6][0] == '-') dec = -dec;
      // Positive offsets move east (larger right ascension) and north.
      const RelativeOffsets o = ShortestOffsets(fromRa, fromDec, ra, dec);
      // An axis moves only when its offset truncates to a nonzero count. The next move is still
      // measured from this field's computed position, not from where the mount stopped.
      if (Trunc(o.ra) != 0)
        out.push_back(std::string("goto.move(wait,") + (o.ra < 0 ? "w," : "e,") +
                      std::to_string(Trunc(std::fabs(o.ra))) + ")");
      if (Trunc(o.dec) != 0)
        out.push_back(std::string("goto.move(wait,") + (o.dec > 0 ? "n," : "s,") +
                      std::to_string(Trunc(std::fabs(o.dec))) + ")");
      out.push_back(damping);
      fromRa = ra;
      fromDec = dec;
    } else {
      out.push_back("goto.destination(" + position + ")");
      out.push_back("goto.execute");
      out.push_back(damping);
    }
    const std::string prefix =
        "image.sequence.prefix(\"" + MosaicImagePrefix(in.name, c[2]) + "\")";
    // The type is matched exactly. A row of any other type still gets its move and damping wait,
    // but no image commands.
    if (c[9] == "Standard") {
      out.insert(out.end(),
                 {"camera.mode(1,frame)", prefix, "image.sequence.currentnumber(1)",
                  "image.sequence.for(" + c[11] + ",images)", "image.sequence(startwait)"});
    } else if (c[9] == "Pose longue") {
      // The sequence starts without waiting, the long exposure runs and is waited on, then the
      // sequence stops and the script waits the row's duration.
      out.insert(out.end(),
                 {"camera.mode(1,longexposure)", "longexposure.count(" + c[11] + ")",
                  "longexposure.length(" + c[10] + ")", prefix, "image.sequence.currentnumber(1)",
                  "image.sequence.for(" + c[11] + ",images)", "image.sequence(start)",
                  "longexposure(startwait)", "image.sequence(stop)", "wait(" + c[10] + ")"});
    }
    if (in.move == MosaicMove::RelativeGoto) out.push_back("goto.origin(" + position + ")");
  }
  out.push_back("messagebox.clear");
  out.push_back("messagebox.show(\"Mosaïque terminée/Mosaïc finished !\")");
  return out;
}

}  // namespace orniva
