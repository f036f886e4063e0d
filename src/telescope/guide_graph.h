#pragma once

#include "core/image.h"
#include "telescope/guide_kernels.h"

namespace orniva {

// The guide graph: the RA (red) and Dec (blue) errors of the history over
// its time window, newest at the right, on a white ground with the zero
// line and the lines at +-rangeArcsec / 2 in grey; errors beyond
// +-rangeArcsec are drawn at the edge.
void DrawGuideGraph(Image& image, const GuideHistory& history, int64_t nowMs,
                    double rangeArcsec = 4);

}  // namespace orniva
