// The engine layer's own components and small services.
#include "platform/Advertising.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/MeshRenderer.h"
#include "platform/Navigation.h"
#include "platform/Physics2D.h"
#include "platform/Rendering.h"
#include "platform/Scene.h"
#include "platform/SimulationDetail.h"
#include "platform/Time.h"
#include "platform/base/Log.h"

#include <algorithm>
#include <cmath>

#include <fstream>
#include <map>

namespace sg {

// Built on first use, so it is ready even for code that runs during static initialisation.
TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry r;
    return r;
}
unsigned TypeInfo::nextLane() {
    // Lanes go to kinds in the order they pass the mark; the last kinds share lane 0.
    static unsigned lanesGiven = 0;
    // The order of the tests matters: made counts up only while the kind still shares a lane, and
    // a lane is given only once it reaches kOwnLaneAfter. Lane numbers stay between 1 and kLanes -
    // 1, and a kind that has its own lane keeps it.
    if (lane == pool::kShared && ++made >= kOwnLaneAfter && lanesGiven + 1 < pool::kLanes)
        lane = ++lanesGiven;
    return lane;
}

const TypeInfo* exactTypeInfo(const std::type_info& t) {
    return TypeRegistry::instance().of(t);
}

// ---------------------------------------------------------------- advertising
namespace {
std::vector<std::string> g_adRequests;
}
void Advertising::request(const std::string& name) {
    g_adRequests.push_back(name);
    log::debug("advert requested: {}", name);
}
const std::vector<std::string>& Advertising::requests() {
    return g_adRequests;
}
void Advertising::clear() {
    g_adRequests.clear();
}

// ---------------------------------------------------------------- rendering data
const std::vector<std::string>& sortingLayerNames() {
    // Unlayered renderers ("Default") sit on the ground, below buildings and roles.
    static const std::vector<std::string> n{"Background", "Ground", "Default", "Building", "Shadow",
                                            "Role",       "Effect", "Top",     "UI"};
    return n;
}
namespace {
const std::vector<std::string>& materialNames() {
    static const std::vector<std::string> n{"Default", "Tint"};
    return n;
}
constexpr Range kSortingOrders = between(-32768, 32767); // 16 bits in the draw key
// Where a text block sits on its point, and how its lines align: the names the renderer reads.
const std::vector<std::string>& anchorNames() {
    static const std::vector<std::string> n{"UpperLeft",  "UpperCenter",  "UpperRight",
                                            "MiddleLeft", "MiddleCenter", "MiddleRight",
                                            "LowerLeft",  "LowerCenter",  "LowerRight"};
    return n;
}
const std::vector<std::string>& alignmentNames() {
    static const std::vector<std::string> n{"Left", "Center", "Right"};
    return n;
}
} // namespace

void SpriteRenderer::describe(TypeBuilder<SpriteRenderer>& t) {
    t.field("sprite", &SpriteRenderer::sprite, AssetName{"sprite"})
        .field("color", &SpriteRenderer::color)
        .field("material", &SpriteRenderer::material, Names{materialNames})
        .field("sortingLayer", &SpriteRenderer::sortingLayer, Names{sortingLayerNames})
        .field("sortingOrder", &SpriteRenderer::sortingOrder, kSortingOrders)
        .field("flipX", &SpriteRenderer::flipX)
        .field("size", &SpriteRenderer::size, kNonNegative);
}
// Code can pass any int, so this keeps the range that kSortingOrders sets for loaded content:
// 40000 is stored as 32767 and -40000 as -32768.
void SpriteRenderer::setSortingOrder(int order) {
    // The order is a signed 16-bit value, as the renderer stores it.
    if (order > 32767) order = 32767;
    if (order < -32768) order = -32768;
    sortingOrder = order;
}
void TextMesh::describe(TypeBuilder<TextMesh>& t) {
    t.field("text", &TextMesh::text)
        .field("color", &TextMesh::color)
        .field("font", &TextMesh::font)
        .field("material", &TextMesh::material)
        .field("fontSize", &TextMesh::fontSize, kNonNegative)
        .field("bold", &TextMesh::bold)
        .field("characterSize", &TextMesh::characterSize, kNonNegative)
        .field("anchor", &TextMesh::anchor, Names{anchorNames})
        .field("alignment", &TextMesh::alignment, Names{alignmentNames})
        .field("sortingLayer", &TextMesh::sortingLayer, Names{sortingLayerNames})
        .field("sortingOrder", &TextMesh::sortingOrder, kSortingOrders);
}
void Camera::describe(TypeBuilder<Camera>& t) {
    t.field("orthographicSize", &Camera::orthographicSize, kNonNegative)
        .field("depth", &Camera::depth)
        .field("background", &Camera::background)
        .field("clear", &Camera::clear);
}
// orthographicSize is half the visible height, and the width follows from the screen's shape.
// Screen y grows downwards and world y upwards, hence the swapped subtraction. On a 1920 x 1080
// screen with size 5 the view is 17.78 by 10 units, so pixel (0, 0) lies 8.89 left of the camera
// and 5 above it. The camera's rotation plays no part.
Vec2 Camera::screenToWorld(Vec2 s) const {
    float h = orthographicSize * 2, w = h * float(Screen::width()) / float(Screen::height());
    Vec3 p = entity().position();
    return {p.x + (s.x / float(Screen::width()) - 0.5f) * w,
            p.y + (0.5f - s.y / float(Screen::height())) * h};
}
// The inverse of screenToWorld, with the same view size and flipped y; points out of view give
// coordinates outside the screen rather than being clamped.
Vec2 Camera::worldToScreen(Vec2 wpt) const {
    float h = orthographicSize * 2, w = h * float(Screen::width()) / float(Screen::height());
    Vec3 p = entity().position();
    return {((wpt.x - p.x) / w + 0.5f) * float(Screen::width()),
            (0.5f - (wpt.y - p.y) / h) * float(Screen::height())};
}
// Null when no entity has the tag or the tagged one has no Camera, so callers must check.
Camera* Camera::main() {
    Entity e = Scene::current().findWithTag("MainCamera");
    return e ? e.get<Camera>() : nullptr;
}
// The view is worked out on the first call of a frame and shared by the later ones, so a camera
// that moves in between counts only from the next frame. Size 5 on a 16:9 screen gives half
// extents of 8.89 by 5; a margin of 2 accepts points up to 10.89 away sideways and 7 up or down.
bool Camera::nearView(Vec2 p, float margin) {
    static long long frame = -1;
    static bool any = false;
    static Vec2 centre, half;
    if (frame != Time::frameCount()) {
        frame = Time::frameCount();
        Camera* cam = main();
        any = cam != nullptr;
        if (any) {
            centre = cam->entity().position().xy();
            const float h = cam->orthographicSize;
            half = {h * float(Screen::width()) / float(std::max(Screen::height(), 1)), h};
        }
    }
    // Without a main camera there is no view to be outside of, so every point counts as near.
    return !any || (std::fabs(p.x - centre.x) <= half.x + margin &&
                    std::fabs(p.y - centre.y) <= half.y + margin);
}

// ---------------------------------------------------------------- audio
namespace {
std::map<std::string, float>& clipLengths() {
    static std::map<std::string, float> m;
    return m;
}
// The default backend makes no sound but keeps startedAt up to date, so AudioSource::time and
// isPlaying still follow the clock without a sound device.
class SilentAudio final : public AudioBackend {
  public:
    void play(AudioSource& src, const std::string&, bool) override {
        src.startedAt = double(Time::unscaledTime());
    }
    void stop(AudioSource& src) override { src.startedAt = -1; }
};
// Never left null: it starts as SilentAudio, and AudioBackend::set replaces a null with a new one.
// current() relies on this when it dereferences.
std::unique_ptr<AudioBackend>& backend() {
    static std::unique_ptr<AudioBackend> b = std::make_unique<SilentAudio>();
    return b;
}
} // namespace

// Adds to the lengths already known and replaces those of the same name. A missing index is no
// error, as assets may not have been generated.
void AudioClips::loadIndex(const std::string& assetDir) {
    std::ifstream in(assetDir + "/sounds.json");
    if (!in) {
        log::debug("no sound index in {}", assetDir);
        return;
    }
    try {
        nlohmann::json j = nlohmann::json::parse(in);
        // Accepts the list under "sounds" or as the whole document, and each entry as an object
        // with a length or as a bare number: {"hit": {"length": 0.4}} and {"hit": 0.4} mean the
        // same.
        const auto& list = j.contains("sounds") ? j["sounds"] : j;
        for (auto it = list.begin(); it != list.end(); ++it) {
            const auto& v = it.value();
            if (v.is_object() && v.contains("length"))
                clipLengths()[it.key()] = v["length"].get<float>();
            else if (v.is_number())
                clipLengths()[it.key()] = v.get<float>();
        }
    } catch (const std::exception& e) {
        // Entries read before the failure stay in the table.
        log::warn("sound index {}/sounds.json unreadable: {}", assetDir, e.what());
    }
}
// An unknown clip has length 0, so a source playing it without loop counts as finished at once,
// and one that loops never wraps its time.
float AudioClips::length(const std::string& clip) {
    auto it = clipLengths().find(clip);
    return it == clipLengths().end() ? 0.0f : it->second;
}
bool AudioClips::exists(const std::string& clip) {
    return clipLengths().count(clip) > 0;
}
void AudioClips::setLength(const std::string& clip, float s) {
    clipLengths()[clip] = s;
}

AudioBackend& AudioBackend::current() {
    return *backend();
}
// The assignment destroys the previous backend, so a reference obtained from current() must not be
// kept across this call.
void AudioBackend::set(std::unique_ptr<AudioBackend> b) {
    backend() = b ? std::move(b) : std::make_unique<SilentAudio>();
}

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip, AssetName{"clip"})
        .field("volume", &AudioSource::volume, kVolume)
        .field("pitch", &AudioSource::pitch, kNonNegative)
        .field("spatialBlend", &AudioSource::spatialBlend, kUnit)
        .field("priority", &AudioSource::priority, between(0, 256))
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("mute", &AudioSource::mute);
}
void AudioSource::play() {
    if (clip.empty()) return;
    AudioBackend::current().play(*this, clip, false);
}
void AudioSource::playOneShot(const std::string& c, float) {
    if (c.empty()) return;
    AudioBackend::current().play(*this, c, true);
}
// startedAt is cleared here as well as by SilentAudio, so the source counts as stopped whatever
// the backend does with the field.
void AudioSource::stop() {
    AudioBackend::current().stop(*this);
    startedAt = -1;
}
// Runs on unscaled time, so slowing or stopping game time does not hold it back. A pitch of 0 or
// less counts as 1. A looping clip of 4 s started at 10 with pitch 2 has run 6 s at time 13, which
// wraps to 2; without loop the value may pass the clip's length.
float AudioSource::time() const {
    if (startedAt < 0) return 0;
    float t = float(double(Time::unscaledTime()) - startedAt) * (pitch > 0 ? pitch : 1);
    float len = clipLength();
    if (loop && len > 0) t = std::fmod(t, len);
    return t;
}
// Judged from the clock, not by asking the backend: a loop plays until it is stopped, other clips
// until their pitch-scaled time reaches the length.
bool AudioSource::isPlaying() const {
    if (startedAt < 0) return false;
    if (loop) return true;
    float len = clipLength();
    float elapsed = float(double(Time::unscaledTime()) - startedAt) * (pitch > 0 ? pitch : 1);
    return elapsed < len;
}
void AudioSource::onEnabled() {
    if (playOnAwake) play();
}
void AudioSource::onDisabled() {
    // A negative startedAt means not started, so the backend is not called for a source that never
    // played. A clip that has run out still has its start time and is stopped too.
    if (startedAt >= 0) stop();
}
void AudioSource::onDestroyed() {
    if (startedAt >= 0) AudioBackend::current().stop(*this);
}

// ---------------------------------------------------------------- registration
void Engine::registerTypes() {
    auto& r = TypeRegistry::instance();
    // The first type registered doubles as the mark that all of this has run, so repeated calls do
    // nothing. Keep SpriteRenderer registered here, or the check stops working.
    if (r.find("SpriteRenderer")) return;
    r.add<SpriteRenderer>("SpriteRenderer");
    r.add<TextMesh>("TextMesh");
    r.add<Camera>("Camera");
    r.add<AudioSource>("AudioSource");
    r.add<Animator>("Animator");
    r.add<SimulationDetail>("SimulationDetail");
    MeshRenderer::registerTypes();
    Physics2D::registerTypes();
    Navigation::registerTypes();
}

} // namespace sg
