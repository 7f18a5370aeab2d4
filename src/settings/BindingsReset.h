#pragma once
// The reset control of the options panel's controls, beside its Button (which gives the hover
// look and sound): every action takes its default key and pad button again, kept in the record
// the apply button saves.
#include "platform/Component.h"
#include "platform/Reflect.h"

namespace sg {

class BindingsReset final : public Component {
  public:
    static void describe(TypeBuilder<BindingsReset>& t);
    void onPointerDown() override;
};

} // namespace sg
