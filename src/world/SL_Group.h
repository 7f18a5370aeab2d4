#pragma once
// One of a room's two content containers: "Indoor_Drops" holds the room's items, "Indoor_Roles"
// its zombie packs and stranded survivors. When the room is rebuilt for a door that has a
// record, the container swaps its default contents for the recorded ones as it is created.
#include "flow/Enums.h"
#include "platform/Component.h"
#include "platform/Reflect.h"

namespace sg {

class SL_Group final : public Component {
  public:
    ObjectType _Type = ObjectType::Props;
    TemplateRef propPref; // the item template used for the last item created
    Entity prop;
    TemplateRef zombieGroup_Default;

    static void describe(TypeBuilder<SL_Group>& t);
    void onCreated() override;
    void LoadProp();
    void LoadRole();
};

} // namespace sg
