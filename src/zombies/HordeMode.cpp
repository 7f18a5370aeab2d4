#include "zombies/HordeMode.h"

#include "combat/NavObstacle.h"
#include "flow/GameControl.h"
#include "flow/GroupFigures.h"
#include "persistence/SaveStore.h"
#include "platform/Physics2D.h"
#include "platform/Random.h"
#include "platform/Rendering.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/base/Log.h"
#include "presentation/Camera2DFollow.h"
#include "presentation/DateFromGame.h"
#include "settings/FontControl.h"
#include "zombies/ZombieCreator.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace sg {

namespace {
const char* const kRecord = "HordeBest";
}

void HordeMode::describe(TypeBuilder<HordeMode>& t) {
    t.field("Spawner", &HordeMode::Spawner)
        .field("FirstCap", &HordeMode::FirstCap, atLeast(1))
        .field("CapGrowth", &HordeMode::CapGrowth, between(1, 10))
        .field("CapCeiling", &HordeMode::CapCeiling, between(1, 1000000))
        .field("FirstResultTime", &HordeMode::FirstResultTime, kNonNegative)
        .field("Density", &HordeMode::Density, between(0.01, 100))
        .field("DestroyMargin", &HordeMode::DestroyMargin, kNonNegative)
        .field("SupplyCache", &HordeMode::SupplyCache)
        .field("SupplyCount", &HordeMode::SupplyCount, between(0, 1000))
        .field("SupplyRange", &HordeMode::SupplyRange, kNonNegative)
        .field("HordeText", &HordeMode::HordeText)
        .field("DaysText", &HordeMode::DaysText)
        .field("KillsText", &HordeMode::KillsText)
        .field("BestDaysText", &HordeMode::BestDaysText)
        .field("BestKillsText", &HordeMode::BestKillsText)
        .field("NewBest", &HordeMode::NewBest);
}

int32_t HordeMode::capOf(int32_t day) const {
    double cap = double(FirstCap) * std::pow(double(CapGrowth), double(std::max(day, 1) - 1));
    return int32_t(std::lround(std::min(cap, double(CapCeiling))));
}

void HordeMode::onCreated() {
    if (!Spawner) {
        LoadContext c;
        c.file = "scenes/" + Scene::current().name() + ".json";
        c.entityPath = entity().name();
        c.component = "HordeMode";
        c.field = "Spawner";
        c.fail("the horde needs the scene's spawner");
    }
    // A horde always starts fresh, from the menu or straight from the command line.
    DateFromGame::Day = 1;
    DateFromGame::Week = 1; // the spawner's first boss waits for week 2, whatever ran before
    DateFromGame::IsNight = false;
    SaveStore::Initialise();
    best = SaveStore::Load<Save_HordeBest>(kRecord);
}

void HordeMode::onStart() {
    startKills = GroupFigures::KillZombieCount;
    if (NewBest.valid()) NewBest.setActive(false);
    applyWave(std::max(DateFromGame::Day, 1));
}

void HordeMode::applyWave(int32_t day) {
    Wave = day;
    Cap = capOf(day);
    ZombieCreator* z = Spawner.get();
    if (!z) return;
    z->ZombieCount_Show = Cap;
    // The packs come faster as the cap grows, so each day's horde gathers in about as long.
    z->ResultTime = FirstResultTime * float(FirstCap) / float(Cap);
    // The patrols spread out over enough ground for the whole horde, never less than the
    // spawner's own range; new packs appear at its edge and go only well beyond it.
    const float range =
        std::max(float(z->_MoveRange), std::sqrt(float(Cap) / (Density * 3.14159265f)));
    ZombieCreator::MoveRange = int32_t(std::lround(range));
    ZombieCreator::DestroyDistance =
        std::max(z->_DestroyDistance, int32_t(std::lround(range + DestroyMargin)));
    z->_CreatDistance = std::max(z->_CreatDistance, ZombieCreator::MoveRange);
}

void HordeMode::dropSupplies() {
    if (!SupplyCache || SupplyCount <= 0) return;
    const uint32_t buildings = Physics2D::layerMask({"Scene"});
    const Vec2 c = Camera2DFollow::CameraPostion;
    for (int32_t i = 0; i < SupplyCount; ++i) {
        // A few tries for open ground: a cache inside a building could never be reached.
        for (int tries = 0; tries < 8; ++tries) {
            const float a = Random::range(0.0f, 6.2831853f);
            const float r = Random::range(std::min(3.0f, SupplyRange), SupplyRange);
            const Vec2 p{c.x + r * std::cos(a), c.y + r * std::sin(a)};
            bool blocked = false;
            for (Collider2D* col : Physics2D::overlapPoint(p, buildings, false))
                if (col->entity().get<NavObstacle>()) blocked = true;
            if (blocked) continue;
            Scene::current().instantiate(SupplyCache, {p.x, p.y, 0});
            break;
        }
    }
}

void HordeMode::finish() {
    isOver = true;
    Days = DateFromGame::Day;
    Kills = std::max(0, GroupFigures::KillZombieCount - startKills);
    // Read again: another horde may have ended since this one began.
    best = SaveStore::Load<Save_HordeBest>(kRecord);
    newBest = Days > best.BestDays || Kills > best.BestKills;
    best.BestDays = std::max(best.BestDays, Days);
    best.BestKills = std::max(best.BestKills, Kills);
    ++best.Runs;
    SaveStore::Save(&best, kRecord);
    log::info("horde: fell on day {} with {} kills (best {} days, {} kills)", Days, Kills,
              best.BestDays, best.BestKills);
    auto put = [](Ref<TextMesh>& t, int32_t v) {
        if (TextMesh* m = t.get()) m->text = std::to_string(v);
    };
    put(DaysText, Days);
    put(KillsText, Kills);
    put(BestDaysText, best.BestDays);
    put(BestKillsText, best.BestKills);
    if (NewBest.valid()) NewBest.setActive(newBest);
}

void HordeMode::showCount() {
    TextMesh* t = HordeText.get();
    if (!t || Time::time() < nextText) return;
    nextText = Time::time() + 0.25f; // a new text picture at most four times a second
    const int32_t n = std::max(0, ZombieCreator::ZombieCount);
    if (n == shownCount) return;
    shownCount = n;
    t->font = FontControl::font();
    t->text = (FontControl::english() ? "Horde " : "\u5c38\u6f6e ") + std::to_string(n);
}

void HordeMode::onFrame() {
    if (isOver) return;
    if (GameControl::IsGameOver) {
        finish();
        return;
    }
    if (DateFromGame::Day > Wave) {
        applyWave(DateFromGame::Day);
        dropSupplies();
    }
    showCount();
}

} // namespace sg
