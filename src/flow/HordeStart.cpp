#include "flow/HordeStart.h"

#include "flow/Button.h"
#include "flow/CursorMode.h"
#include "flow/GameControl.h"
#include "platform/Advertising.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "presentation/DateFromGame.h"

namespace sg {

void HordeStart::describe(TypeBuilder<HordeStart>& t) {
    t.field("HordeScene", &HordeStart::HordeScene);
}

void HordeStart::onCreated() {
    auto fail = [this](const std::string& what) {
        LoadContext c;
        c.file = "scenes/" + Scene::current().name() + ".json";
        const nlohmann::json path = Codec<Entity>::write(entity());
        c.entityPath = path.is_string() ? path.get<std::string>() : entity().name();
        c.component = "HordeStart";
        c.field = "HordeScene";
        c.fail(what);
    };
    const Button* b = get<Button>();
    if (!b || b->_btnType != ButtonType::Other)
        fail("needs a Button of type Other on its entity, whose click it answers");
    if (HordeScene.empty()) fail("no scene named");
}

void HordeStart::onStart() {
    if (Button* b = get<Button>()) b->onClick = [scene = HordeScene] { Begin(scene); };
}

void HordeStart::Begin(const std::string& scene) {
    Advertising::request("ShowStartGame");
    // The horde plays with its scene's own group and supplies, as a fresh process does; the
    // menu reads the road's level from its save again, and Continue restores its group.
    GameControl::Level = GameControl::Level_initial = 0;
    GameControl::IsGameOver = false;
    GameControl::IsPeaceful = false;
    DateFromGame::Day = 1;
    DateFromGame::IsNight = false;
    Time::setTimeScale(1);
    CursorMode::_MouseType = MouseType::Game;
    Scene::current().loadScene(scene);
}

} // namespace sg
