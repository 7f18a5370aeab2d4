/*
 * Keeps the installed atlas and its finder in two globals and reaches the atlas only through that
 * pointer, so no reader function is named here.
 */
#include "platform/SpriteLookup.h"

namespace sg {

namespace {
const SpriteAtlas* g_atlas = nullptr;
bool (*g_find)(const SpriteAtlas&, const std::string&, SpriteInfo&) = nullptr;
} // namespace

void SpriteLookup::install(const SpriteAtlas* atlas, Finder finder) {
    g_atlas = atlas;
    g_find = atlas ? finder : nullptr;
}

bool SpriteLookup::available() {
    return g_atlas && g_find;
}

bool SpriteLookup::find(const std::string& name, SpriteInfo& out) {
    return available() && g_find(*g_atlas, name, out);
}

} // namespace sg
