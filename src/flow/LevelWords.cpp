/*
 * Overwrites the two wordings of the entity's Language, each only when its own list has an entry
 * for the current level.
 */
#include "flow/LevelWords.h"

#include "flow/GameControl.h"
#include "settings/Language.h"

namespace sg {

void LevelWords::describe(TypeBuilder<LevelWords>& t) {
    t.field("EN", &LevelWords::EN).field("CN", &LevelWords::CN);
}

void LevelWords::onCreated() {
    const int32_t i = GameControl::Level - 1;
    Language* l = get<Language>();
    // A negative i must leave before the casts to size_t.
    if (!l || i < 0) return;
    if (size_t(i) < EN.size()) l->EN = EN[size_t(i)];
    if (size_t(i) < CN.size()) l->CN = CN[size_t(i)];
}

} // namespace sg
