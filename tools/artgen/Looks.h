#pragma once
// Each level's town its own look: the colours of its houses and what the season has left on its
// roofs. Level 0 draws with the shared palette and no weather; the later levels redraw only the
// buildings they change, under their own names (docs/art.md).
#include "Image.h"

namespace sg::art {

enum class Season { None, Leaves, Moss, Snow };

struct TownLook {
    int level;
    Season season;
    // The four house colours: roof and wall, variant by variant.
    Rgba houseRoof[4];
    Rgba houseWall[4];
    int houseWallKind[4]; // 0 siding, 1 brick, 2 concrete, 3 planks, 4 stucco
    bool ruins;           // ruined buildings redrawn too (level 0's ruins are weathered enough)
    bool allKinds;        // every kind redrawn (the season covers every roof)
};

// Level 1: the suburbs in late summer, bright roofs over pastel walls. Level 2: the shopping
// streets in autumn, dark roofs under fallen leaves. Level 3: the old town, timber and slate
// grown over with moss. Level 4: the city in winter, snow on every roof.
inline constexpr TownLook kTownLooks[] = {
    {1,
     Season::None,
     {rgb(0xc8643a), rgb(0x55606e), rgb(0x3a7a78), rgb(0xb8902e)},
     {rgb(0xf0c8a8), rgb(0xeceae4), rgb(0xc0e0c8), rgb(0xc89858)},
     {0, 0, 4, 1},
     false,
     false},
    {2,
     Season::Leaves,
     {rgb(0x8a2e2a), rgb(0x5a3a5a), rgb(0xa8782a), rgb(0x5a4030)},
     {rgb(0xe8d8b0), rgb(0xc8c4bc), rgb(0xa8a878), rgb(0x9a4a32)},
     {4, 0, 0, 1},
     false,
     false},
    {3,
     Season::Moss,
     {rgb(0x4a4e5a), rgb(0x4a3a2e), rgb(0x6a5a4a), rgb(0x7a3e2a)},
     {rgb(0x8a6a48), rgb(0xa8a292), rgb(0x6e5a46), rgb(0x7a4a3a)},
     {3, 4, 3, 1},
     false,
     false},
    {4,
     Season::Snow,
     {rgb(0x3a3e48), rgb(0x2e3e5a), rgb(0x5a4a3e), rgb(0x2e4e3e)},
     {rgb(0xb8bcc4), rgb(0xd8d4cc), rgb(0x9aa4b0), rgb(0x8a4a3a)},
     {2, 0, 4, 1},
     true,
     true},
};

} // namespace sg::art
