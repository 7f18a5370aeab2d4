#pragma once
// A block of the street plan. When the level loads it decides which of its plots are set aside
// for functional buildings (the library fills those later), puts houses on some of the others
// and buildings that cannot be entered on the rest.
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <cstdint>
#include <vector>

namespace sg {

class BuildLibrary;

class BuildArea final : public Component {
  public:
    int32_t FunctionalBuildCount = 0;
    int32_t HousesCount = 0;
    static void describe(TypeBuilder<BuildArea>& t);

    void onCreated() override;
    // Fills plots of blueprintList with copies from buildLibrary until buildCount reaches
    // _buildCount or no plot is left.
    void ConfirmBuildType(const std::vector<TemplateRef>& buildLibrary, int32_t _buildCount);
    // Puts one template of buildList on the plot at randomIndex.
    void Build(const std::vector<TemplateRef>& buildList);

    int32_t buildCount = 0;
    int32_t randomIndex = 0;
    std::vector<Entity> blueprintList;
    std::vector<Entity> notEnterList;
    std::vector<TemplateRef> buildList2x3;
    std::vector<TemplateRef> buildList4x6;
    Entity build;

  private:
    // The content must let every pick find something; a broken plan fails the load instead
    // of looping or picking from an empty list.
    void checkContent(const BuildLibrary& library) const;
};

} // namespace sg
