#!/usr/bin/env python3
"""Reference positions of the chart's projection, computed by astropy.

The chart draws the sky in the zenithal equidistant projection ("ARC" in the
FITS world coordinate system). This script projects every star of
Catalog.dat at five chart centres with astropy.wcs and writes the image
positions as a table (tests/data/chart_arc_positions.txt), or, with --check,
computes them again and compares them with the committed table.

  arc_projection_reference.py CATALOG.DAT TABLE           writes TABLE
  arc_projection_reference.py --check CATALOG.DAT TABLE   exit 0 when equal,
                                                          77 without astropy
"""
import sys

# (centre RA in degrees, centre Dec in degrees, field width in degrees,
#  image width, image height)
CENTRES = [
    (0.0, 45.55, 90.0, 800, 600),      # the chart's first centre and field
    (83.8, -5.4, 10.0, 800, 600),      # Orion, a 10 degree field
    (37.95, 89.26, 10.0, 640, 480),    # Polaris
    (0.0, 90.0, 60.0, 800, 600),       # the north pole
    (279.23, 38.78, 120.0, 1024, 768),  # Vega, the widest field
]

DECIMALS = 7  # pixels are written to 1e-7


def read_stars(path):
    """Right ascension and declination (arcseconds) of each star line with
    a magnitude, read from the columns of the bright-star catalogue."""
    stars = []
    with open(path, encoding="latin-1") as f:
        for raw in f:
            line = raw.rstrip("\r\n").ljust(200)
            if not line[102:107].strip():
                continue
            h, m, s = line[75:77], line[77:79], line[79:83]
            d, dm, ds = line[83:86], line[86:88], line[88:90]
            hv = float(h)
            ra = (abs(hv) * 3600 + float(m) * 60 + float(s)) * 15
            if hv < 0:
                ra = -ra
            dec = abs(float(d)) * 3600 + float(dm) * 60 + float(ds)
            if d.strip().startswith("-"):
                dec = -dec
            stars.append((ra, dec))
    return stars


def positions(stars):
    from astropy.wcs import WCS
    import numpy as np

    ra = np.array([s[0] for s in stars]) / 3600.0
    dec = np.array([s[1] for s in stars]) / 3600.0
    columns = []
    for ra0, dec0, field, width, height in CENTRES:
        w = WCS(naxis=2)
        w.wcs.ctype = ["RA---ARC", "DEC--ARC"]
        w.wcs.crval = [ra0, dec0]
        # Pixel (0, 0) is the centre of the top-left pixel; the chart's
        # centre is (W/2, H/2); east is to the left and north up, rows
        # growing downwards: both axes run against the pixel numbers.
        w.wcs.crpix = [width / 2 + 1, height / 2 + 1]
        scale = field / width
        w.wcs.cdelt = [-scale, -scale]
        w.wcs.lonpole = 180.0
        x, y = w.all_world2pix(ra, dec, 0)
        columns.append((x, y))
    return columns


def format_table(stars, columns):
    out = ["# Image positions of the stars of Catalog.dat in the zenithal",
           "# equidistant (ARC) projection, computed with astropy.wcs by",
           "# tests/sky/arc_projection_reference.py.",
           "# centre: RA (deg) Dec (deg) field width (deg) image width height",
           "# star: RA (arcsec) Dec (arcsec) then X Y at each centre (pixels)"]
    for c in CENTRES:
        out.append("centre %.6f %.6f %.6f %d %d" % c)
    for i, (ra, dec) in enumerate(stars):
        cells = ["%.2f %.2f" % (ra, dec)]
        for x, y in columns:
            cells.append("%.*f %.*f" % (DECIMALS, x[i], DECIMALS, y[i]))
        out.append("star " + " ".join(cells))
    return "\n".join(out) + "\n"


def main(argv):
    check = argv[1:2] == ["--check"]
    args = argv[2:] if check else argv[1:]
    if len(args) != 2:
        print(__doc__)
        return 2
    try:
        import astropy  # noqa: F401
    except ImportError:
        print("astropy is not installed: skipped")
        return 77
    stars = read_stars(args[0])
    table = format_table(stars, positions(stars))
    if not check:
        with open(args[1], "w") as f:
            f.write(table)
        return 0
    with open(args[1]) as f:
        committed = f.read().splitlines()
    fresh = table.splitlines()
    if len(committed) != len(fresh):
        print("the table has %d lines, astropy gives %d" % (len(committed), len(fresh)))
        return 1
    worst = 0.0
    for a, b in zip(committed, fresh):
        if a.startswith("#"):
            continue
        ta, tb = a.split(), b.split()
        if ta[0] != tb[0] or len(ta) != len(tb):
            print("differs:\n  %s\n  %s" % (a, b))
            return 1
        if ta[0] == "centre":
            if ta != tb:
                print("centre differs: %s / %s" % (a, b))
                return 1
            continue
        for u, v in zip(ta[1:], tb[1:]):
            worst = max(worst, abs(float(u) - float(v)))
    print("largest difference from astropy: %.3g px" % worst)
    return 0 if worst <= 1e-6 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
