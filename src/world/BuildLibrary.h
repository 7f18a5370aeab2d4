#pragma once
// The building templates of a level and the wanted number of each functional kind. When the
// level starts (every building area has placed its houses by then) it fills the plots the
// areas set aside with gun shops, restaurants, shops, hospitals, police stations and schools,
// and whatever is left with buildings that cannot be entered.
#include "flow/Enums.h"
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <cstdint>
#include <vector>

namespace sg {

class BuildLibrary final : public Component {
  public:
    int32_t HospitalCount = 0;
    int32_t PoliceCount = 0;
    int32_t GunShopCount = 0;
    int32_t ShopCount = 0;
    int32_t RestaurantCount = 0;
    int32_t SchoolCount = 0;
    std::vector<TemplateRef> FunctionalLibrary;
    std::vector<TemplateRef> HouseLibrary;
    std::vector<TemplateRef> NotEnterLibrary;
    static void describe(TypeBuilder<BuildLibrary>& t);

    void onStart() override;
    // Makes buildCount attempts at putting a building of kind buildTag on a plot of
    // _blueprintList; an attempt whose plot size has no such template places nothing.
    void ConfirmBuildType(BuildTag buildTag, int32_t buildCount,
                          std::vector<Entity>& _blueprintList,
                          const std::vector<TemplateRef>& buildLibrary);
    // Puts one template of accordBuildings on the plot at randomBlueprint, if there is one.
    void Build(const std::vector<TemplateRef>& accordBuildings,
               std::vector<Entity>& _blueprintList);

    std::vector<Entity> blueprintList;
    std::vector<Entity> blueprintList2x3;
    std::vector<Entity> blueprintList4x6;
    std::vector<TemplateRef> accordBuildings_2x3;
    std::vector<TemplateRef> accordBuildings_4x6;
    int32_t randomBlueprint = 0;
    int32_t randomBuild = 0;
    Entity build;

    // The level's library, for a building area; a missing library or a library template that
    // is not a building is a content error naming the area.
    static const BuildLibrary& find(const Component& area);

  private:
    void checkTemplates() const;
    // The last pass repeats until no plot is left: each size left over needs a template.
    void checkLeftovers() const;
    mutable bool checked = false;
};

} // namespace sg
