#pragma once
// A thrown shell: an arc in height over its flat flight, an explosion when the fuse runs out.
#include "platform/Component.h"
#include "platform/Reflect.h"

namespace sg {

class SpriteRenderer;

class Shell final : public Component {
  public:
    TemplateRef Explode;
    float ExplodeTime = 1;
    float UpSpeed = 0;

    static void describe(TypeBuilder<Shell>& t);
    void onStart() override;
    void onPhysicsStep() override;

  private:
    Entity _shell, _shadow;
    Ref<SpriteRenderer> sr_shadow;
    float time = 0;
    float creatTime = 0;
    float _upSpeed = 0;
    bool exploded = false;
};

} // namespace sg
