// Writes the desktop icon at each size asked for, into the hicolor theme's layout:
//   sg_icon DIR SIZE...   ->   DIR/SIZExSIZE/apps/stragglers.png
#include "artgen/Icon.h"
#include "artgen/Generator.h"
#include "artgen/Png.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// The sprites are drawn once and serve every size. Sizes are handled in the order given, so a bad
// one ends the run with status 2 after the icons before it are written.
int main(int argc, char** argv) {
    using namespace sg::art;
    if (argc < 3) {
        std::fprintf(stderr, "usage: sg_icon DIR SIZE...\n");
        return 2;
    }
    const SpriteSet sprites = makeSprites();
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        // Text that does not start with a number comes out of atoi as 0, so the lower bound
        // refuses it too.
        if (size < 16 || size > 1024) {
            std::fprintf(stderr, "sg_icon: %s: expected a size from 16 to 1024\n", argv[i]);
            return 2;
        }
        // The parsed number names the folder, so "048" gives 48x48.
        const std::string s = std::to_string(size);
        const auto dir = std::filesystem::path(argv[1]) / (s + "x" + s) / "apps";
        std::filesystem::create_directories(dir);
        const auto png = encodePng(makeIcon(sprites, size));
        std::ofstream out(dir / "stragglers.png", std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        if (!out) return 1;
    }
    return 0;
}
