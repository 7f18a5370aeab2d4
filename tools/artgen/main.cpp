// sg_artgen: draws and synthesises every asset of the game.
//   sg_artgen <output dir>     write the atlas pages, sounds and their indexes
//   sg_artgen --catalogue      print the name catalogue as Markdown
//   sg_artgen --preview <dir>  write contact sheets of assembled roles for looking at the art
#include "Generator.h"
#include "Preview.h"

#include <cstdio>
#include <exception>
#include <fmt/core.h>
#include <string_view>

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 3 && std::string_view(argv[1]) == "--preview")) {
        fmt::print(stderr, "usage: {} <output dir> | --catalogue | --preview <dir>\n", argv[0]);
        return 2;
    }
    try {
        if (argc == 3) {
            sg::art::writePreviews(sg::art::makeSprites(), argv[2]);
            return 0;
        }
        if (std::string_view(argv[1]) == "--catalogue") {
            fmt::print("{}", sg::art::catalogueMarkdown());
            return 0;
        }
        sg::art::GenerateSummary s = sg::art::generateAssets(argv[1]);
        fmt::print("sg_artgen: {} sprites on {} atlas pages, {} sounds -> {}\n", s.sprites, s.pages,
                   s.sounds, argv[1]);
    } catch (const std::exception& e) {
        fmt::print(stderr, "sg_artgen: {}\n", e.what());
        return 1;
    }
    return 0;
}
