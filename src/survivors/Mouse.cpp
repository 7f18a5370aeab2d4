/*
 * Draws the cursor as an entity that follows the pointer, with one of three looks active according
 * to _MouseType. onStart finds the looks and switches them off; each frame onFrame moves the
 * entity, lets showLook pick the look and, while the primary button is held in the Game type,
 * drops markers at intervals. Each marker is an entity of its own that removes itself after
 * PromptRetainTime.
 */
#include "survivors/Mouse.h"

#include "platform/Animator.h"
#include "platform/Input.h"
#include "platform/Rendering.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/base/Log.h"
#include "world/Map.h"

namespace sg {

void Mouse::describe(TypeBuilder<Mouse>& t) {
    t.field("HiddenDefaultCursor", &Mouse::HiddenDefaultCursor)
        .field("Prompt", &Mouse::Prompt)
        .field("PromptFrequency", &Mouse::PromptFrequency, kNonNegative)
        .field("PromptRetainTime", &Mouse::PromptRetainTime, kNonNegative);
}

// A look below this entity wins over one of the same name elsewhere in the scene. When neither
// exists the returned Entity is empty, which callers must allow for.
Entity Mouse::findLook(const char* name) const {
    Entity e = entity().find(name);
    if (!e) e = Scene::current().find(name, true);
    if (!e) log::error("Mouse: no cursor look \"{}\"", name);
    return e;
}

void Mouse::onStart() {
    // The desktop front end hides the system cursor when it opens its window, so
    // HiddenDefaultCursor has nothing left to do here.
    mouseFunction = findLook("MouseFunction");
    mouseGame = findLook("MouseGame");
    mouseStop = findLook("MouseNoClick");
    // All start off because showLook returns early when the wanted look is already active, and
    // would then leave a second active one showing.
    for (Entity e : {mouseFunction, mouseGame, mouseStop})
        e.setActive(false);
    animGameMouse = mouseGame ? mouseGame.get<Animator>() : nullptr;
    markerLook = entity().find("ClickMarker");
    if (!Prompt && !markerLook) log::error("Mouse: neither a Prompt template nor a ClickMarker");
}

void Mouse::showLook() {
    Entity wanted = _MouseType == MouseType::Function ? mouseFunction
                    : _MouseType == MouseType::Stop   ? mouseStop
                                                      : mouseGame;
    // With the wanted look missing, the one already showing stays.
    if (!wanted || wanted.activeSelf()) return;
    for (Entity e : {mouseFunction, mouseGame, mouseStop})
        e.setActive(e == wanted);
}

// Prompt takes precedence; without it the marker is a new entity with the sprite settings copied
// from ClickMarker. With neither, m stays empty and nothing is left behind.
void Mouse::makeMarker() {
    const Vec3 at = entity().position();
    const float rot = entity().rotation();
    Entity m;
    if (Prompt) {
        m = Scene::current().instantiate(Prompt, at, rot);
    } else if (SpriteRenderer* look = markerLook ? markerLook.get<SpriteRenderer>() : nullptr) {
        m = Scene::current().createEntity("ClickMarker");
        m.setPosition(at);
        m.setRotation(rot);
        auto* sr = m.add<SpriteRenderer>();
        sr->sprite = look->sprite;
        sr->color = look->color;
        sr->material = look->material;
        sr->sortingLayer = look->sortingLayer;
        sr->sortingOrder = look->sortingOrder;
        sr->flipX = look->flipX;
        sr->size = look->size;
    }
    if (m) m.destroy(PromptRetainTime);
}

void Mouse::onFrame() {
    // The cursor stands on the world point under the pointer; markers are left there.
    if (Camera* cam = Camera::main()) {
        const Vec2 p = cam->screenToWorld(Input::pointerPosition());
        // Only x and y follow the pointer; z stays as it was. The move comes before makeMarker,
        // which reads this position, so a marker lands at the current frame's point.
        entity().setPosition({p, entity().position().z});
    }
    showLook();
    if (Input::button(Input::Primary) && _MouseType == MouseType::Game) {
        // Over the minimap the group stays where it is, so no marker promises a walk there.
        if (Time::time() > interval && !Map::PointerOver) {
            // interval holds the time after which the next marker may appear, not a length: with
            // PromptFrequency 0.5, a marker at 10.0 bars another until the clock has passed 10.5.
            interval = Time::time() + PromptFrequency;
            if (Animator* a = animGameMouse.get()) a->setBool("MouseDown", true);
            makeMarker();
        }
    } else if (Input::buttonUp(Input::Primary) && _MouseType == MouseType::Game) {
        if (Animator* a = animGameMouse.get()) a->setBool("MouseDown", false);
    }
}

} // namespace sg
