#include "survivors/Skill.h"

namespace sg {

void Skill::describe(TypeBuilder<Skill>& t) {
    t.field("Cure", &Skill::Cure)
        .field("CreatMedicine", &Skill::CreatMedicine)
        .field("CreatAmmo", &Skill::CreatAmmo)
        .field("CreatFood_Cooked", &Skill::CreatFood_Cooked)
        .field("CreatFood_Packaged", &Skill::CreatFood_Packaged)
        .field("RandomSkillCD", &Skill::RandomSkillCD)
        .field("DestroyTime", &Skill::DestroyTime);
}

} // namespace sg
