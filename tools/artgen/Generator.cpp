/*
 * Builds the sprites and sounds in memory, then either packs and writes them to a folder or lists
 * their names as Markdown. Both paths start from makeSprites and makeSounds, so the list matches
 * what gets written.
 */
#include "Generator.h"

#include "Atlas.h"
#include "Characters.h"
#include "Interface.h"
#include "Items.h"
#include "World.h"

#include <algorithm>
#include <map>

namespace sg::art {

SpriteSet makeSprites() {
    SpriteSet set;
    addCharacters(set);
    addWorld(set);
    addItems(set);
    // Must follow the adders whose sprites it looks up for portraits and story pictures; a name
    // not yet in the set would be skipped silently.
    addInterface(set);
    return set;
}

GenerateSummary generateAssets(const std::filesystem::path& dir) {
    GenerateSummary sum;
    SpriteSet set = makeSprites();
    Atlas atlas = buildAtlas(set);
    std::vector<Sound> sounds = makeSounds();
    // The indexes are written last, so their time stamps say the whole set is complete.
    writeSounds(sounds, dir);
    writeAtlas(set, atlas, dir);
    sum.sprites = set.sprites().size();
    sum.pages = atlas.pages.size();
    sum.sounds = sounds.size();
    return sum;
}

std::string catalogueMarkdown() {
    std::vector<std::string> names;
    const SpriteSet set = makeSprites();
    for (const Sprite& s : set.sprites())
        names.push_back(s.name);
    for (const Sound& s : makeSounds())
        names.push_back(s.name);
    // Sorting first leaves each group's list in order, and the map orders the groups.
    std::sort(names.begin(), names.end());
    // Grouped by everything but the last segment: "prof/Cook", "zombie/male", "ui".
    std::map<std::string, std::vector<std::string>> groups;
    // A name without a slash makes rfind return npos, so the whole name becomes its own group.
    for (const std::string& n : names)
        groups[n.substr(0, n.rfind('/'))].push_back(n);
    std::string out;
    for (const auto& [group, list] : groups) {
        out += "- `" + group + "`: ";
        for (size_t i = 0; i < list.size(); ++i)
            out += (i ? ", `" : "`") + list[i] + "`";
        out += "\n";
    }
    if (!set.aliases().empty()) {
        out += "\nAliases (the same picture under a second name): ";
        for (size_t i = 0; i < set.aliases().size(); ++i)
            out += (i ? ", `" : "`") + set.aliases()[i].first + "` = `" + set.aliases()[i].second +
                   "`";
        out += ".\n";
    }
    return out;
}

} // namespace sg::art
