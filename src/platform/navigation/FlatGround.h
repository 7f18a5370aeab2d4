#pragma once
// The height field stages of a tile of flat ground on a plain grid. Everything the map builds
// stands on one plane, so each cell of a tile's height field holds one span at one height or
// none, and Recast's general stages (span lists, compaction, erosion over layers) reduce to
// grid passes. Each function here gives exactly what the Recast stage it replaces gives on
// such a field; the map falls back to Recast for any field that is not of this kind, and a
// test holds the finished polygons to Recast's.
#include <vector>

struct rcHeightfield;
struct rcCompactHeightfield;

namespace sg::flatground {

// Per cell (x + y * width), the area id of its one span, 0 for none; and that span's top.
struct Ground {
    int width = 0, height = 0;
    std::vector<unsigned char> area;
    int top = -1; // -1: unknown
};

// The ground of Recast's height field; false when a column holds more than one span or two
// spans differ in height, which flat ground never makes.
bool fromHeightfield(const rcHeightfield& hf, Ground& out);

// What rcBuildCompactHeightfield makes of that height field, into a freshly allocated field;
// bmin and bmax are the height field's bounds.
bool buildCompact(const Ground& g, int walkableHeight, int walkableClimb, const float* bmin,
                  const float* bmax, float cs, float ch, rcCompactHeightfield& chf);

// buildCompact() for a field with ground in every cell, copied from `full` when that holds a
// field of the same size and height (and kept there otherwise).
struct FullField {
    int width = 0, height = 0, top = -1;
    std::vector<unsigned char> cells, spans;
};
bool buildFull(FullField& full, int width, int height, int top, int walkableHeight,
               int walkableClimb, const float* bmin, const float* bmax, float cs, float ch,
               rcCompactHeightfield& chf);

// rcErodeWalkableArea on a field built by buildCompact() (areas marked since allowed): the
// same chamfer distance from the boundary, the same passes in the same order.
bool erode(int radius, rcCompactHeightfield& chf);

} // namespace sg::flatground
