/*
 * Supplies the building templates for the level and fills the plots that the areas tagged as
 * functional. Areas call find while they are created, which also checks the templates; onStart
 * then relies on their tags being in place. It runs one pass per building kind, and each placed
 * building removes its plot from the list, so earlier kinds have first choice. Plots still free at
 * the end receive buildings that cannot be entered.
 */
#include "world/BuildLibrary.h"

#include "flow/Const.h"
#include "flow/EnumNames.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "world/Blueprint.h"
#include "world/BuildPrefab.h"

#include <fmt/format.h>

#include <limits>

namespace sg {

void BuildLibrary::describe(TypeBuilder<BuildLibrary>& t) {
    t.field("HospitalCount", &BuildLibrary::HospitalCount, kMakeCount)
        .field("PoliceCount", &BuildLibrary::PoliceCount, kMakeCount)
        .field("GunShopCount", &BuildLibrary::GunShopCount, kMakeCount)
        .field("ShopCount", &BuildLibrary::ShopCount, kMakeCount)
        .field("RestaurantCount", &BuildLibrary::RestaurantCount, kMakeCount)
        .field("SchoolCount", &BuildLibrary::SchoolCount, kMakeCount)
        .field("FunctionalLibrary", &BuildLibrary::FunctionalLibrary)
        .field("HouseLibrary", &BuildLibrary::HouseLibrary)
        .field("NotEnterLibrary", &BuildLibrary::NotEnterLibrary);
}

namespace {

std::string pathOf(Entity e) {
    return Codec<Entity>::write(e).get<std::string>();
}

LoadContext contextOf(const Component& c, const char* type) {
    LoadContext ctx;
    ctx.file = "scene \"" + Scene::current().name() + "\"";
    ctx.entityPath = pathOf(c.entity());
    ctx.component = type;
    return ctx;
}

const char* sizeName(BuildSize s) {
    return s == BuildSize::_4x6 ? "_4x6" : "_2x3";
}

} // namespace

const BuildLibrary& BuildLibrary::find(const Component& area) {
    Entity e = Scene::current().find(_Const::BUILD_LIBRARY);
    const BuildLibrary* lib = e ? e.get<BuildLibrary>() : nullptr;
    if (!lib) {
        // The error is reported against the area that asked, since there is no library component
        // to name.
        LoadContext ctx = contextOf(area, "BuildArea");
        ctx.fail(e ? "the entity named \"BuildLibrary\" has no BuildLibrary component"
                   : "the scene has no entity named \"BuildLibrary\"");
    }
    // Areas can need the templates before this library's own onStart, so the check happens on
    // first use.
    lib->checkTemplates();
    return *lib;
}

void BuildLibrary::checkTemplates() const {
    // Several areas may call find in one level; the flag lets the first call do the walk and the
    // rest return at once.
    if (checked) return;
    checked = true;
    LoadContext ctx = contextOf(*this, "BuildLibrary");
    auto check = [&](const std::vector<TemplateRef>& list, const char* name) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (BuildPrefab::of(list[i])) continue;
            ctx.field = fmt::format("{}[{}]", name, i);
            ctx.fail(fmt::format("template \"{}\" has no BuildPrefab", list[i].name));
        }
    };
    check(FunctionalLibrary, "FunctionalLibrary");
    check(HouseLibrary, "HouseLibrary");
    check(NotEnterLibrary, "NotEnterLibrary");
}

void BuildLibrary::onStart() {
    // Repeated here for a scene in which no area has asked for the library; otherwise it returns
    // immediately.
    checkTemplates();
    blueprintList.clear();
    blueprintList2x3.clear();
    blueprintList4x6.clear();
    // The tag is set in BuildArea::onCreated, so the areas must be created before this runs.
    for (Entity e : Scene::current().findAllWithTag(_Const::BUILD_FUNCTIONAL)) {
        const Blueprint* plot = e.get<Blueprint>();
        if (!plot) continue;
        (plot->Size == BuildSize::_4x6 ? blueprintList4x6 : blueprintList2x3).push_back(e);
    }

    // Gun shops, restaurants and shops come in the small size only.
    ConfirmBuildType(BuildTag::GunShop, GunShopCount, blueprintList2x3, FunctionalLibrary);
    // The passes share one list, so their order is a priority. With three small plots and counts
    // of one gun shop, one restaurant and two shops, the second shop finds no plot left.
    ConfirmBuildType(BuildTag::Restaurant, RestaurantCount, blueprintList2x3, FunctionalLibrary);
    ConfirmBuildType(BuildTag::Shop, ShopCount, blueprintList2x3, FunctionalLibrary);

    // The lists are joined only after the small-size passes; joined earlier, blueprintList would
    // still hold plots that those passes have destroyed.
    blueprintList.insert(blueprintList.end(), blueprintList2x3.begin(), blueprintList2x3.end());
    blueprintList.insert(blueprintList.end(), blueprintList4x6.begin(), blueprintList4x6.end());
    ConfirmBuildType(BuildTag::Hospital, HospitalCount, blueprintList, FunctionalLibrary);
    ConfirmBuildType(BuildTag::Police, PoliceCount, blueprintList, FunctionalLibrary);
    ConfirmBuildType(BuildTag::School, SchoolCount, blueprintList, FunctionalLibrary);

    // This has to precede the last pass. Build keeps a plot for which no template fits, so a
    // single such plot would hold the loop below for about two billion rounds instead of letting
    // the list run empty.
    checkLeftovers();
    ConfirmBuildType(BuildTag::NotEnter, std::numeric_limits<int32_t>::max(), blueprintList,
                     NotEnterLibrary);
}

void BuildLibrary::ConfirmBuildType(BuildTag buildTag, int32_t buildCount,
                                    std::vector<Entity>& _blueprintList,
                                    const std::vector<TemplateRef>& buildLibrary) {
    accordBuildings_2x3.clear();
    accordBuildings_4x6.clear();
    for (const TemplateRef& t : buildLibrary) {
        auto k = BuildPrefab::of(t);
        // FunctionalLibrary mixes several kinds, so templates are filtered by tag before they are
        // split by size.
        if (!k || k->tag != buildTag) continue;
        (k->size == BuildSize::_4x6 ? accordBuildings_4x6 : accordBuildings_2x3).push_back(t);
    }
    // The loop counts draws: one that lands on a size without a matching template places nothing
    // and leaves the plot for later passes.
    for (int32_t i = 0; i < buildCount; ++i) {
        if (_blueprintList.empty()) return;
        // The index is kept in a member because Build uses it to find the same plot again.
        randomBlueprint = Random::range(0, int(_blueprintList.size()));
        const Blueprint* plot = _blueprintList[size_t(randomBlueprint)].get<Blueprint>();
        Build(plot && plot->Size == BuildSize::_4x6 ? accordBuildings_4x6 : accordBuildings_2x3,
              _blueprintList);
    }
}

void BuildLibrary::Build(const std::vector<TemplateRef>& accordBuildings,
                         std::vector<Entity>& _blueprintList) {
    if (accordBuildings.empty()) return;
    randomBuild = Random::range(0, int(accordBuildings.size()));
    // The handle is copied out first, since it is needed both for placing and for destroying. The
    // erase comes last and acts on the caller's own list, which is how later passes see the plot
    // as taken.
    Entity plot = _blueprintList[size_t(randomBlueprint)];
    build = BuildPrefab::place(accordBuildings[size_t(randomBuild)], plot);
    plot.destroy();
    _blueprintList.erase(_blueprintList.begin() + randomBlueprint);
}

void BuildLibrary::checkLeftovers() const {
    for (Entity e : blueprintList) {
        const Blueprint* plot = e.get<Blueprint>();
        // A missing Blueprint counts as the small size, the same choice ConfirmBuildType makes, so
        // the check matches what the last pass will look for.
        BuildSize size = plot ? plot->Size : BuildSize::_2x3;
        bool found = false;
        for (const TemplateRef& t : NotEnterLibrary) {
            auto k = BuildPrefab::of(t);
            // Tag and size must both fit, because the last pass filters NotEnterLibrary by the
            // NotEnter tag as well; a template of the right size with another tag would not be
            // used.
            found = found || (k && k->tag == BuildTag::NotEnter && k->size == size);
        }
        if (found) continue;
        LoadContext ctx = contextOf(*this, "BuildLibrary");
        ctx.field = "NotEnterLibrary";
        ctx.fail(fmt::format("functional plot \"{}\" of size {} is left over but the library has "
                             "no NotEnter template of that size",
                             pathOf(e), sizeName(size)));
    }
}

} // namespace sg
