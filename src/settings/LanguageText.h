#pragma once
// Shows the name of the language the options panel has chosen.
#include "flow/Enums.h"
#include "platform/Component.h"
#include "platform/Reflect.h"

namespace sg {

class TextMesh;

class LanguageText final : public Component {
  public:
    LanguageType type = LanguageType::Null;
    static void describe(TypeBuilder<LanguageText>& t);
    void onFrame() override;

  private:
    Ref<TextMesh> text;
};

} // namespace sg
