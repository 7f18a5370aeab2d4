#pragma once
// What the game draws: sprite renderers, text meshes and orthographic cameras. They hold data
// only; the desktop front end draws them, headless runs draw nothing.
#include "platform/Component.h"
#include "platform/Reflect.h"
#include "platform/SpriteName.h"
#include "platform/base/Math.h"

#include <string>

namespace sg {

class Screen {
  public:
    static int width() { return w_; }
    static int height() { return h_; }
    static void setSize(int w, int h) {
        w_ = w;
        h_ = h;
    }

  private:
    static inline int w_ = 1280;
    static inline int h_ = 720;
};

// Sorting layers from back to front; renderers name one of them.
const std::vector<std::string>& sortingLayerNames();

class SpriteRenderer final : public Component {
  public:
    SpriteName sprite;                // region name in the generated atlas; empty draws nothing
    Color color;                      // multiplied with the picture
    std::string material = "Default"; // "Default" or "Tint" (wild survivors' tinted look)
    std::string sortingLayer = "Default";
    int sortingOrder = 0; // 16-bit order within the layer
    bool flipX = false;
    Vec2 size{0, 0}; // world size override (0: the picture's own size)
    static void describe(TypeBuilder<SpriteRenderer>& t);
    void setSortingOrder(int order);
};

class TextMesh final : public Component {
  public:
    std::string text;
    Color color;
    std::string font = "default";
    // The glyphs it is drawn with: "Default" for its own font's, else a font's material
    // (FontControl::material), which wins over the font.
    std::string material = "Default";
    int fontSize = 24;
    bool bold = false;
    float characterSize = 0.01f; // world units per font pixel
    std::string anchor = "MiddleCenter";
    std::string alignment = "Center";
    std::string sortingLayer = "UI";
    int sortingOrder = 0;
    static void describe(TypeBuilder<TextMesh>& t);
};

class Camera final : public Component {
  public:
    float orthographicSize = 5; // half the view's height in world units
    int depth = 0;              // higher draws later
    Color background{0.1f, 0.1f, 0.1f, 1};
    bool clear = true;
    static void describe(TypeBuilder<Camera>& t);

    Vec2 screenToWorld(Vec2 screen) const;
    Vec2 worldToScreen(Vec2 world) const;
    // The world tint of the day-night look (the camera's animation writes it).
    Color tint{1, 1, 1, 1};

    static Camera* main(); // the camera on the entity tagged "MainCamera"
    // Whether a point lies within `margin` of what the main camera sees, as it stood the first
    // time this was asked in the frame (true without a main camera). Work that only shows on
    // screen can wait while this is false.
    static bool nearView(Vec2 p, float margin);
};

} // namespace sg
