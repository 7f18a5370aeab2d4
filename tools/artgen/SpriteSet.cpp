/*
 * Keeps sprites in the order they were added beside a list of alias pairs, with one shared pool of
 * names: add and alias both check the two lists before they store anything.
 */
#include "SpriteSet.h"

#include <algorithm>
#include <stdexcept>

namespace sg::art {

void SpriteSet::add(std::string name, Image image, float pivotX, float pivotY, bool tiled,
                    std::vector<Anchor> anchors) {
    if (name.empty()) throw std::invalid_argument("sprite without a name");
    if (image.width() == 0 || image.height() == 0)
        throw std::invalid_argument("empty sprite image: " + name);
    if (contains(name) || isAlias(name))
        throw std::invalid_argument("duplicate sprite name: " + name);
    sprites_.push_back(
        {std::move(name), std::move(image), pivotX, pivotY, tiled, std::move(anchors)});
}

bool SpriteSet::isAlias(const std::string& name) const {
    return std::any_of(aliases_.begin(), aliases_.end(),
                       [&](const auto& a) { return a.first == name; });
}

// The target must be a sprite that is already added. Another alias is refused as target, so chains
// can't form.
void SpriteSet::alias(std::string name, const std::string& target) {
    if (!contains(target)) throw std::invalid_argument("alias of an unknown sprite: " + target);
    if (name.empty() || contains(name) || isAlias(name))
        throw std::invalid_argument("alias name taken: " + name);
    aliases_.emplace_back(std::move(name), target);
}

// Aliases are not followed, so an alias name gives nullptr. The pointer leads into sprites_, and a
// later add may invalidate it.
const Sprite* SpriteSet::find(const std::string& name) const {
    auto it = std::find_if(sprites_.begin(), sprites_.end(),
                           [&](const Sprite& s) { return s.name == name; });
    return it == sprites_.end() ? nullptr : &*it;
}

} // namespace sg::art
