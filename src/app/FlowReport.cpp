// The report's road of a run: the scenes loaded, what the interface shows (panels, buttons,
// texts), the language, the settings record, the statistics page and the adverts asked for.
#include "app/ReportSections.h"
#include "flow/Button.h"
#include "flow/EnumNames.h"
#include "flow/Statistics.h"
#include "flow/Story.h"
#include "persistence/SaveRecords.h"
#include "persistence/SaveStore.h"
#include "platform/Advertising.h"
#include "platform/Content.h"
#include "platform/Rendering.h"
#include "platform/Scene.h"
#include "settings/FontControl.h"
#include "settings/GameSetting.h"

#include <string>

namespace sg {

namespace {

Entity rootOf(Entity e) {
    for (Entity a = e.parent(); a.valid(); a = a.parent())
        e = a;
    return e;
}

bool isPanelSprite(const SpriteRenderer* sr) {
    return sr && sr->enabled() && sr->color.a > 0 && sr->sprite.str().rfind("ui/panel", 0) == 0;
}

std::string shown(const std::string& text) {
    std::string t = text;
    while (!t.empty() && (t.back() == '\n' || t.back() == ' '))
        t.pop_back();
    return t;
}

// Interface panels: the shown panels directly below the "UI" root, and the story page.
nlohmann::ordered_json panels(Scene& s) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    if (Entity ui = s.find("UI"))
        for (Entity c : ui.children())
            if (c.activeInHierarchy() && isPanelSprite(c.get<SpriteRenderer>()))
                out.push_back(c.name());
    for (Story* st : s.findComponents<Story>())
        if (st->entity().activeInHierarchy()) out.push_back(st->entity().name());
    return out;
}

nlohmann::ordered_json buttons(Scene& s) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (Button* b : s.findComponents<Button>()) {
        if (!b->enabled() || !b->entity().activeInHierarchy()) continue;
        nlohmann::ordered_json j;
        j["name"] = Codec<Entity>::write(b->entity());
        j["type"] = enumName(b->_btnType);
        j["forbidden"] = b->isForbidden;
        out.push_back(j);
    }
    return out;
}

// Texts of the interface as a player reads them: shown, not empty, in the "UI" tree, on the
// interface layer or drawn in the interface's sorting layer (the story pages' words).
nlohmann::ordered_json texts(Scene& s) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    const auto& names = Content::layerNames();
    int uiLayer = -1;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == "UI") uiLayer = int(i);
    for (TextMesh* t : s.findComponents<TextMesh>()) {
        Entity e = t->entity();
        if (!t->enabled() || !e.activeInHierarchy() || t->color.a <= 0) continue;
        if (e.layer() != uiLayer && t->sortingLayer != "UI" && rootOf(e).name() != "UI") continue;
        const std::string words = shown(t->text);
        if (words.empty()) continue;
        nlohmann::ordered_json j;
        j["name"] = Codec<Entity>::write(e);
        j["text"] = words;
        j["font"] = t->font;
        out.push_back(j);
    }
    return out;
}

nlohmann::ordered_json statistics(Scene& s) {
    auto found = s.findComponents<Statistics>();
    if (found.empty()) return nullptr;
    Statistics* st = found.front();
    nlohmann::ordered_json j;
    auto number = [](Entity e) -> nlohmann::ordered_json {
        TextMesh* t = e.valid() ? e.get<TextMesh>() : nullptr;
        if (!t) return nullptr;
        try {
            return std::stoll(shown(t->text));
        } catch (const std::exception&) {
            return shown(t->text);
        }
    };
    j["DaysCount"] = number(st->DaysCount);
    j["SurvivorCount"] = number(st->SurvivorCount);
    j["DeathCount"] = number(st->DeathCount);
    j["KillZombieCount"] = number(st->KillZombieCount);
    j["KillBossCount"] = number(st->KillBossCount);
    return j;
}

} // namespace

void addFlowReport(nlohmann::ordered_json& r) {
    Scene& s = Scene::current();
    r["scenes"] = s.loadedScenes();
    r["panels"] = panels(s);
    r["buttons"] = buttons(s);
    r["texts"] = texts(s);
    // The language shown: English once chosen, Chinese otherwise (also before any choice).
    r["language"] = FontControl::english() ? "EN" : "CN";
    nlohmann::ordered_json set;
    set["in_effect"] = GameSetting::Info ? GameSetting::Info->toJson() : nullptr;
    auto saved = SaveStore::Peek<GameSettingInfo>(GameSetting::SaveFile);
    set["saved"] = saved ? saved->toJson() : nlohmann::ordered_json(nullptr);
    r["settings"] = set;
    r["statistics"] = statistics(s);
    r["adverts"] = Advertising::requests();
}

} // namespace sg
