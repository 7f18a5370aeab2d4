/*
 * Divides the plots of one block among functional buildings, houses and buildings that cannot be
 * entered. Creation first checks that the content can satisfy any random outcome, then tags the
 * functional plots, places the houses and fills whatever is left. Tagged plots stay in the scene
 * for BuildLibrary, which builds on them in its onStart. The passes share blueprintList,
 * buildCount and randomIndex, so their order matters.
 */
#include "world/BuildArea.h"

#include "flow/Const.h"
#include "flow/EnumNames.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "world/Blueprint.h"
#include "world/BuildLibrary.h"
#include "world/BuildPrefab.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

namespace sg {

void BuildArea::describe(TypeBuilder<BuildArea>& t) {
    t.field("FunctionalBuildCount", &BuildArea::FunctionalBuildCount, kMakeCount)
        .field("HousesCount", &BuildArea::HousesCount, kMakeCount);
}

void BuildArea::onCreated() {
    const BuildLibrary& library = BuildLibrary::find(*this);
    // This must come before the first pick: the loops below draw from lists without testing that
    // they can supply enough.
    checkContent(library);

    notEnterList.clear();
    blueprintList.clear();
    for (Entity child : entity().children()) {
        const Blueprint* plot = child.get<Blueprint>();
        if (!plot) continue; // pavement and other scenery of the block
        (plot->NotEnter ? notEnterList : blueprintList).push_back(child);
    }

    // A picked plot is only tagged and taken off the list, which keeps the houses away from it.
    // checkContent has made sure that FunctionalBuildCount does not exceed the enterable plots, so
    // the list cannot run out here.
    while (buildCount < FunctionalBuildCount) {
        randomIndex = Random::range(0, int(blueprintList.size()));
        blueprintList[size_t(randomIndex)].setTag(_Const::BUILD_FUNCTIONAL);
        blueprintList.erase(blueprintList.begin() + randomIndex);
        ++buildCount;
    }
    // ConfirmBuildType counts with the same member, so without this reset the functional picks
    // would be deducted from the houses.
    buildCount = 0;

    ConfirmBuildType(library.HouseLibrary, HousesCount);

    // Enterable plots that got no house join the closed ones. Six enterable and two closed plots,
    // with two functional picks and three houses, leave 1 + 2 = 3 for this last pass.
    notEnterList.insert(notEnterList.end(), blueprintList.begin(), blueprintList.end());
    blueprintList = notEnterList;
    // buildCount still holds the number of houses, which does no harm because the limit is the
    // largest int32_t and the pass ends when the plots run out.
    ConfirmBuildType(library.NotEnterLibrary, std::numeric_limits<int32_t>::max());
}

void BuildArea::ConfirmBuildType(const std::vector<TemplateRef>& buildLibrary,
                                 int32_t _buildCount) {
    if (_buildCount <= 0) return;
    // The size lists are rebuilt on each call, since houses and closed buildings come from
    // different libraries.
    buildList2x3.clear();
    buildList4x6.clear();
    for (const TemplateRef& t : buildLibrary) {
        auto k = BuildPrefab::of(t);
        if (!k) continue;
        (k->size == BuildSize::_4x6 ? buildList4x6 : buildList2x3).push_back(t);
    }
    if (buildCount >= _buildCount) return;
    for (;;) {
        randomIndex = Random::range(0, int(blueprintList.size()));
        if (blueprintList.empty()) return;
        Entity plot = blueprintList[size_t(randomIndex)];
        const Blueprint* bp = plot.get<Blueprint>();
        // Build reads the plot through randomIndex, so the entry has to stay in blueprintList
        // until it returns; the plot is destroyed and erased afterwards. A plot without a
        // Blueprint counts as small.
        Build(bp && bp->Size == BuildSize::_4x6 ? buildList4x6 : buildList2x3);
        plot.destroy();
        blueprintList.erase(blueprintList.begin() + randomIndex);
        ++buildCount;
        if (blueprintList.empty() || buildCount >= _buildCount) return;
    }
}

// Expects randomIndex to point at a plot in blueprintList, as ConfirmBuildType sets it just before
// the call.
void BuildArea::Build(const std::vector<TemplateRef>& buildList) {
    if (buildList.empty()) return; // ruled out by checkContent for the level's own passes
    const TemplateRef& t = buildList[size_t(Random::range(0, int(buildList.size())))];
    build = BuildPrefab::place(t, blueprintList[size_t(randomIndex)]);
}

namespace {

bool hasSize(const std::vector<TemplateRef>& list, BuildSize size) {
    return std::any_of(list.begin(), list.end(), [&](const TemplateRef& t) {
        // A template without BuildPrefab matches neither size.
        auto k = BuildPrefab::of(t);
        return k && k->size == size;
    });
}

} // namespace

// Works from the plots and counts alone, before anything is drawn, so a plan that could fail for
// some draw is reported on every load and not just on unlucky ones.
void BuildArea::checkContent(const BuildLibrary& library) const {
    int enterable = 0;
    // Index 0 stands for _2x3 and index 1 for _4x6.
    bool enterSize[2] = {false, false}, notEnterSize[2] = {false, false};
    for (Entity child : entity().children()) {
        const Blueprint* plot = child.get<Blueprint>();
        if (!plot) continue;
        int s = plot->Size == BuildSize::_4x6 ? 1 : 0;
        if (plot->NotEnter) {
            notEnterSize[s] = true;
        } else {
            enterSize[s] = true;
            ++enterable;
        }
    }
    LoadContext c;
    c.file = "scene \"" + Scene::current().name() + "\"";
    c.entityPath = Codec<Entity>::write(entity()).get<std::string>();
    c.component = "BuildArea";
    if (FunctionalBuildCount > enterable) {
        c.field = "FunctionalBuildCount";
        c.fail(fmt::format("{} functional plots wanted but the area has only {} enterable plots",
                           FunctionalBuildCount, enterable));
    }
    // Which plots each pass may reach: any enterable plot may stay free after the functional
    // picks, and any may still be free after the houses.
    int afterFunctional = enterable - std::max(FunctionalBuildCount, 0);
    // Six enterable plots with two functional picks leave 4, and three houses then leave 1. Five
    // houses would give -1, which the test for more than 0 treats like none left.
    int afterHouses = afterFunctional - std::max(HousesCount, 0);
    const std::string libName = Codec<Entity>::write(library.entity()).get<std::string>();
    for (BuildSize size : {BuildSize::_2x3, BuildSize::_4x6}) {
        int s = size == BuildSize::_4x6 ? 1 : 0;
        const char* sizeName = s ? "_4x6" : "_2x3";
        // A house template is demanded for a size only if the house pass runs and can meet an
        // enterable plot of that size.
        if (HousesCount > 0 && afterFunctional > 0 && enterSize[s] &&
            !hasSize(library.HouseLibrary, size)) {
            c.field = "HousesCount";
            c.fail(fmt::format("the area has {} plots for houses but the HouseLibrary of \"{}\" "
                               "has no template of that size",
                               sizeName, libName));
        }
        // Plots marked NotEnter always reach the last pass; enterable ones matter only if some can
        // remain after the houses.
        if ((notEnterSize[s] || (afterHouses > 0 && enterSize[s])) &&
            !hasSize(library.NotEnterLibrary, size)) {
            c.field.clear();
            c.fail(fmt::format("the area has {} plots for buildings that cannot be entered but "
                               "the NotEnterLibrary of \"{}\" has no template of that size",
                               sizeName, libName));
        }
    }
}

} // namespace sg
