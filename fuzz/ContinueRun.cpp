// A saved run continued the way the menu's Continue does: the input holds the "GameControl"
// file's text, a line "--", then the "SurvivorGroup" file's text (either part as its JSON or as
// the file itself, told apart by its first byte). Continue picks the scene from them, and that
// scene (a level without its town, or the story page) plays a few frames, a level with the
// group rebuilt from the save. Nothing but a content error may come out of it.
#include "QuickLevels.h"
#include "flow/GameControl.h"
#include "flow/LevelStart.h"
#include "persistence/SL_Control.h"
#include "platform/storage/Base64.h"

namespace {
// A JSON text goes in as its Base64, so the mutations reach the JSON; anything else is taken
// as the file itself, so they reach the decoder.
std::string fileBytes(std::string_view part) {
    if (!part.empty() && part[0] == '{') return sg::storage::base64Encode(part);
    return std::string(part);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace sg;
    fuzz::Kit& k = fuzz::kit();
    fuzz::quickLevels();
    std::string_view in(reinterpret_cast<const char*>(data), size);
    const size_t cut = in.find("\n--\n");
    const std::string_view control = in.substr(0, cut);
    const std::string_view group =
        cut == std::string_view::npos ? std::string_view() : in.substr(cut + 4);
    fuzz::writeAll(k.data / "GameControl.json", fileBytes(control));
    fuzz::writeAll(k.data / "SurvivorGroup.json", fileBytes(group));

    fuzz::fresh();
    try {
        Scene::current().loadSceneNow(LevelStart::PrepareContinue());
        for (int i = 0; i < 3; ++i) {
            Input::beginFrame();
            Engine::frame(1.0f / 60.0f);
        }
    } catch (const ContentError&) {
    }
    Engine::reset();
    return 0;
}
