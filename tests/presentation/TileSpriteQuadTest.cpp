// Scenery quads: the corners, coordinates and triangles a sprite gives, the flips, the extra
// channels, and that a baked quad draws what its content stores.
#include "presentation/TileSpriteQuad.h"
#include "game/GameTypes.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/MeshRenderer.h"
#include "platform/Scene.h"
#include "platform/SpriteLookup.h"
#include "platform/Time.h"
#include "platform/base/Log.h"
#include "presentation/BaseBehaviour.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace sg::test {
namespace {

// One 256 x 128 page; every plank is 64 x 32 pixels at (10, 20), rows counted from the top.
constexpr const char* kAtlas = R"({"pixelsPerUnit": 100,
  "pages": [{"file": "atlas_0.png", "width": 256, "height": 128}],
  "sprites": {
    "deco/plank": {"page": 0, "x": 10, "y": 20, "w": 64, "h": 32, "pivot": [0.5, 0.5]},
    "deco/plank_corner": {"page": 0, "x": 10, "y": 20, "w": 64, "h": 32, "pivot": [0, 0]},
    "deco/plank,turned": {"page": 0, "x": 10, "y": 20, "w": 64, "h": 32, "pivot": [0.5, 0.5]}
  }})";

// The plank's rectangle in texture coordinates (origin bottom-left): x 10..74 of 256, y from
// the bottom 76..108 of 128.
constexpr float kU0 = 10 / 256.0f, kU1 = 74 / 256.0f, kV0 = 76 / 128.0f, kV1 = 108 / 128.0f;
// In the corner order the vertices use: bottom-left, top-right, bottom-right, top-left. The flip
// cases pick from it by index, so the order cannot change here alone.
const std::vector<Vec2> kRect = {{kU0, kV0}, {kU1, kV1}, {kU1, kV0}, {kU0, kV1}};

// A size mismatch ends only this helper, not the test that called it, but it keeps the loop from
// reading past the shorter list.
void expectNear(const std::vector<Vec2>& got, const std::vector<Vec2>& want, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-6f) << what << " " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-6f) << what << " " << i;
    }
}

// Gives each test a parsed atlas, an empty content folder and a log sink that gathers errors.
// Tests write a scene with load or quad, build the mesh with EditorInit, then look at the quad,
// its neighbouring components or the collected draws.
class TileSpriteQuadTest : public ::testing::Test {
  protected:
    SpriteAtlas atlas;
    std::vector<std::string> errors;
    std::filesystem::path dir;

    void SetUp() override {
        registerGameTypes();
        Engine::reset();
        std::string why;
        // A fatal failure here keeps the test body from running, so no test works with a half-read
        // atlas.
        ASSERT_TRUE(atlas.parse(kAtlas, why)) << why;
        SpriteLookup::use(&atlas);
        // The sink captures this fixture, and TearDown takes it off again before the fixture is
        // destroyed.
        log::setSink([this](log::Level l, const std::string& m) {
            if (l == log::Level::Error) errors.push_back(m);
        });
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders.
        dir = std::filesystem::temp_directory_path() /
              ("sg_quad_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "templates");
        Content::setRoot(dir);
    }
    void TearDown() override {
        log::setSink({});
        // The lookup was given the address of this fixture's atlas, so it has to let go before the
        // atlas is destroyed.
        SpriteLookup::use(nullptr);
        Engine::reset();
        std::filesystem::remove_all(dir);
    }
    void load(const std::string& json) {
        std::ofstream(dir / "scenes" / "Quads.json") << json;
        // Tests that go through several cases rewrite the same scene file, so the cache is emptied
        // to keep an earlier case's content from being served again.
        Content::clearCache();
        Scene::current().loadSceneNow("Quads");
    }
    // A scene of one quad entity with the given sprite and scale factor.
    TileSpriteQuad* quad(const std::string& sprite, float scale = 1) {
        // The sprite's name is pasted into the JSON as it stands, so it must need no escaping. No
        // frame is run and the quad comes back unbuilt: a test that wants a mesh calls EditorInit
        // itself.
        load(R"({"entities": [{"name": "Q", "components": [
            {"type": "TileSpriteQuad", "currentSprite": ")" +
             sprite + R"(", "spriteScaleFactor": )" + std::to_string(scale) + R"(},
            {"type": "MeshFilter"}, {"type": "MeshRenderer", "sortingLayer": "Ground"}]}]})");
        return Scene::current().find("Q").get<TileSpriteQuad>();
    }
    static std::vector<MeshDraw> draws() {
        std::vector<MeshDraw> out;
        MeshRenderer::collectDraws(out);
        return out;
    }
};

TEST_F(TileSpriteQuadTest, ASpriteGivesItsCornersCoordinatesAndTriangles) {
    // Sizes are pixels over the 100 pixels per unit, times the scale: 64 x 32 gives 0.64 x 0.32,
    // and a centre pivot puts half on each side, hence 0.32 and 0.16. At scale 2 the corner pivot
    // stays at the origin and the far corner moves to (1.28, 0.64).
    const struct {
        const char* what;
        const char* sprite;
        float scale;
        std::vector<Vec2> corners; // 0 bottom-left, 1 top-right, 2 bottom-right, 3 top-left
        bool roll;
    } cases[] = {
        {"centre pivot",
         "deco/plank",
         1,
         {{-0.32f, -0.16f}, {0.32f, 0.16f}, {0.32f, -0.16f}, {-0.32f, 0.16f}},
         false},
        {"bottom-left pivot",
         "deco/plank_corner",
         1,
         {{0, 0}, {0.64f, 0.32f}, {0.64f, 0}, {0, 0.32f}},
         false},
        {"scaled twice, the pivot with it",
         "deco/plank_corner",
         2,
         {{0, 0}, {1.28f, 0.64f}, {1.28f, 0}, {0, 0.64f}},
         false},
        // Turned +90 degrees about the origin: (x, y) becomes (-y, x).
        {"comma in the name",
         "deco/plank,turned",
         1,
         {{0.16f, -0.32f}, {-0.16f, 0.32f}, {0.16f, 0.32f}, {-0.16f, -0.32f}},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TileSpriteQuad* q = quad(c.sprite, c.scale);
        ASSERT_TRUE(q);
        q->EditorInit();
        ASSERT_TRUE(q->mesh);
        const MeshData& m = *q->mesh;
        ASSERT_EQ(m.vertices.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(m.vertices[i].x, c.corners[i].x, 1e-6f) << "corner " << i;
            EXPECT_NEAR(m.vertices[i].y, c.corners[i].y, 1e-6f) << "corner " << i;
            EXPECT_EQ(m.vertices[i].z, 0.0f);
        }
        // Only the name with a comma is expected to set roll; its rectangle and pivot equal the
        // plain plank's, so the turned corners come from the name alone.
        EXPECT_EQ(q->roll, c.roll);
        // The coordinates stay the sprite's whatever the turn or the scale.
        expectNear(m.uvs, kRect, "uvs");
        expectNear(q->intUvs, kRect, "intUvs");
        // Two triangles share the diagonal from corner 0 to corner 1, and both run clockwise:
        // bottom-left, top-right, bottom-right, then top-right, bottom-left, top-left.
        EXPECT_EQ(m.indices, (std::vector<int32_t>{0, 1, 2, 1, 0, 3}));
        EXPECT_EQ(m.colors, std::vector<Color>(4, Color::white()));
        EXPECT_TRUE(m.tangents.empty());
        // The size is in the sprite's own pixels, so the case at scale 2 still expects 64 x 32.
        EXPECT_EQ(q->texSize, (Vec2{64, 32}));
        // The filter draws the very mesh the quad built; the renderer takes the sprite's page.
        EXPECT_EQ(q->get<MeshFilter>()->sharedMesh, q->mesh);
        EXPECT_EQ(q->get<MeshRenderer>()->texture, c.sprite);
        EXPECT_TRUE(errors.empty());
    }
}

TEST_F(TileSpriteQuadTest, QuadsAppendToTheirListsAndIndexTheirOwnCorners) {
    // A second quad on the same lists indexes its own four corners, not the first one's.
    std::vector<Vec3> verts;
    std::vector<Vec2> uvs;
    std::vector<int32_t> tri;
    std::vector<Color> colors;
    mQuad a, b;
    a.InitQuad(false, verts, uvs, tri, kRect, colors, Color::white(), {64, 32}, 1, {});
    b.InitQuad(false, verts, uvs, tri, kRect, colors, Color::red(), {64, 32}, 1, {});
    // The second quad starts when the list already holds four vertices, so its indices are the
    // first one's plus 4: 0, 1, 2, 1, 0, 3 becomes 4, 5, 6, 5, 4, 7.
    EXPECT_EQ(tri, (std::vector<int32_t>{0, 1, 2, 1, 0, 3, 4, 5, 6, 5, 4, 7}));
    ASSERT_EQ(colors.size(), 8u);
    // Entry 3 is the last corner of the first quad and entry 4 the first of the second, so the
    // colours must change exactly at that border.
    EXPECT_EQ(colors[3], Color::white());
    EXPECT_EQ(colors[4], Color::red());
}

TEST_F(TileSpriteQuadTest, FlipsRearrangeTheUnflippedCoordinatesAndLeaveTheMesh) {
    // t0..t3: the coordinates as built, in corner order.
    const std::vector<Vec2>& t = kRect;
    // An X flip swaps corners 0 with 2 and 1 with 3, a Y flip 0 with 3 and 1 with 2, and both
    // together 0 with 1 and 2 with 3. Each flip starts from the kept coordinates, not from the
    // last result, which is why X twice equals X once and a false argument brings back the
    // original.
    const struct {
        const char* what;
        void (*flip)(TileSpriteQuad&);
        std::vector<Vec2> want;
    } cases[] = {
        {"X", [](TileSpriteQuad& q) { q.FlipX(true); }, {t[2], t[3], t[0], t[1]}},
        {"X twice: the same as once",
         [](TileSpriteQuad& q) {
             q.FlipX(true);
             q.FlipX(true);
         },
         {t[2], t[3], t[0], t[1]}},
        {"X then back",
         [](TileSpriteQuad& q) {
             q.FlipX(true);
             q.FlipX(false);
         },
         t},
        {"Y", [](TileSpriteQuad& q) { q.FlipY(true); }, {t[3], t[2], t[1], t[0]}},
        {"Y unflipped", [](TileSpriteQuad& q) { q.FlipY(false); }, t},
        {"XY: turned half round", [](TileSpriteQuad& q) { q.FlipXY(); }, {t[1], t[0], t[3], t[2]}},
        // Once the flipped coordinates are kept, flipping again undoes the first flip.
        {"X, kept, X",
         [](TileSpriteQuad& q) {
             q.FlipX(true);
             // This makes the flipped coordinates the new starting point, so the next flip swaps
             // them back: t[2], t[3], t[0], t[1] turns into t[0], t[1], t[2], t[3].
             q.ResetTempUvs();
             q.FlipX(true);
         },
         t},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TileSpriteQuad* q = quad("deco/plank");
        q->EditorInit();
        c.flip(*q);
        expectNear(q->intUvs, c.want, "intUvs");
        // A flip changes the quad's intUvs only; the mesh keeps the coordinates it was built with.
        expectNear(q->mesh->uvs, t, "mesh uvs");
    }
}

TEST_F(TileSpriteQuadTest, FlipsWithoutCoordinatesDoNothing) {
    TileSpriteQuad* q = quad("deco/plank");
    // EditorInit has not run, so there are no kept coordinates to flip from. The list is filled by
    // hand to show that the flips leave it alone instead of emptying it.
    q->intUvs = kRect;
    q->FlipX(true);
    q->FlipY(true);
    q->FlipXY();
    expectNear(q->intUvs, kRect, "intUvs");
}

TEST_F(TileSpriteQuadTest, ShaderChannelsHoldTheRectangleOfTheCoordinatesAsFlipped) {
    TileSpriteQuad* q = quad("deco/plank");
    q->EditorInit();
    q->InitShaderUV();
    const MeshData& m = *q->mesh;
    // All four vertices carry the same value in each channel, so it stays constant across the
    // whole quad. Here the size is 64/256 by 32/128, that is 0.25 by 0.25.
    expectNear(m.uv2, std::vector<Vec2>(4, {kU0, kV0}), "uv2: bottom-left");
    expectNear(m.uv3, std::vector<Vec2>(4, {kU1 - kU0, kV1 - kV0}), "uv3: size");
    expectNear(m.uv4, std::vector<Vec2>(4, {kU1, kV1}), "uv4: top-right");
    // Mirrored in x, the rectangle runs from the right edge leftwards.
    q->FlipX(true);
    // The channels are filled again after the flip, from the flipped coordinates. Corner 0 now
    // holds the right edge and corner 1 the left, so the width comes out as -0.25 while the height
    // stays 0.25.
    q->InitShaderUV();
    expectNear(m.uv2, std::vector<Vec2>(4, {kU1, kV0}), "flipped uv2");
    expectNear(m.uv3, std::vector<Vec2>(4, {kU0 - kU1, kV1 - kV0}), "flipped uv3");
}

TEST_F(TileSpriteQuadTest, RecolouringPaintsEveryVertexAndReachesTheDrawing) {
    TileSpriteQuad* q = quad("deco/plank");
    q->EditorInit();
    // Drawing once before the change makes sure the new colour also reaches a quad that has
    // already been drawn in white.
    ASSERT_EQ(draws().size(), 1u);
    const Color shade{0.2f, 0.4f, 0.6f, 0.5f};
    q->ChangeVertColor(shade);
    EXPECT_EQ(q->vertColor, shade);
    EXPECT_EQ(q->mesh->colors, std::vector<Color>(4, shade));
    auto d = draws();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].mesh->colors, std::vector<Color>(4, shade));
}

TEST_F(TileSpriteQuadTest, AMissingSpriteIsLoggedAndBuildsNothing) {
    for (const char* sprite : {"", "deco/not_in_atlas"}) {
        SCOPED_TRACE(sprite);
        errors.clear();
        TileSpriteQuad* q = quad(sprite);
        q->EditorInit();
        // Exactly one message is expected, compared whole with its leading space, for an empty
        // name as well as for one the atlas does not hold.
        EXPECT_EQ(errors, std::vector<std::string>{" missing sprite"});
        // The quad still has a mesh object, only an empty one, and the filter is given none, so
        // nothing is drawn.
        ASSERT_TRUE(q->mesh);
        EXPECT_TRUE(q->mesh->vertices.empty());
        EXPECT_FALSE(q->get<MeshFilter>()->sharedMesh);
        EXPECT_TRUE(q->get<MeshRenderer>()->texture.empty());
        EXPECT_TRUE(draws().empty());
    }
}

TEST_F(TileSpriteQuadTest, RenderersSharingAMaterialShareTheTexture) {
    load(R"({"entities": [
      {"name": "Q", "components": [{"type": "TileSpriteQuad", "currentSprite": "deco/plank"},
        {"type": "MeshFilter"}, {"type": "MeshRenderer", "material": "Paint"}]},
      {"name": "Same", "components": [{"type": "MeshRenderer", "material": "Paint"}]},
      {"name": "Other", "components": [{"type": "MeshRenderer", "material": "Wood"}]}]})");
    // Only Q is built. Same has no quad of its own and gets the texture through the material name
    // Paint, while Other, on Wood, must stay without one.
    Scene::current().find("Q").get<TileSpriteQuad>()->EditorInit();
    EXPECT_EQ(Scene::current().find("Same").get<MeshRenderer>()->texture, "deco/plank");
    EXPECT_TRUE(Scene::current().find("Other").get<MeshRenderer>()->texture.empty());
}

// What the bake tool stores: the filter's mesh and the quad's coordinates, read back as written.
// A scenery behaviour with hooks of its own gets them called: once at its start, every step.
struct HookedBehaviour final : BaseBehaviour {
    // The counters are static because the scene creates the component itself; they keep their
    // values between runs in one process, so the test sets them to zero first.
    static inline int awakes = 0, steps = 0;
    static void describe(TypeBuilder<HookedBehaviour>& t) { describeBase(t); }
    void mAwake() override { ++awakes; }
    void mFixedUpdate() override { ++steps; }
};

TEST_F(TileSpriteQuadTest, TheBaseCallsTheHooksAKindOverrides) {
    // The type is added only if it is not there yet, so the test can run again in the same process
    // without registering it twice.
    if (!TypeRegistry::instance().find("HookedBehaviour"))
        TypeRegistry::instance().add<HookedBehaviour>("HookedBehaviour");
    HookedBehaviour::awakes = HookedBehaviour::steps = 0;
    load(R"({"entities": [{"name": "H", "components": [{"type": "HookedBehaviour"}]}]})");
    // Sixty frames of 1/60 make one second. With a fixed step of 0.02, for example, 50 steps would
    // be expected, and 49 or 51 accepted.
    for (int i = 0; i < 60; ++i)
        Engine::frame(1.0f / 60.0f);
    EXPECT_EQ(HookedBehaviour::awakes, 1);
    // A second's worth of fixed steps, give or take the one the first frame may not reach.
    EXPECT_NEAR(HookedBehaviour::steps, 1 / Time::fixedDeltaTime(), 1);
}

TEST_F(TileSpriteQuadTest, AStoredMeshLoadsAndDrawsUnchangedWithoutAnyWorkAtStart) {
    TileSpriteQuad* q = quad("deco/plank_corner", 1.5f);
    q->EditorInit();
    // The shader channels are filled before writing, so that the stored mesh has a uv4 to compare
    // after loading.
    q->InitShaderUV();
    const nlohmann::json stored = Codec<std::shared_ptr<MeshData>>::write(q->mesh);
    // A copy by value, because the next load replaces the scene that q belongs to.
    const MeshData built = *q->mesh;
    // The scale factor is left out, so the 1.5 lives only in the stored vertices, whose far corner
    // is (0.96, 0.48). The tempUvs are stored as well, because a flip after loading starts from
    // them.
    const std::string quadFields = nlohmann::json{
        {"type", "TileSpriteQuad"},
        {"currentSprite", "deco/plank_corner"},
        {"intUvs", Codec<std::vector<Vec2>>::write(q->intUvs)},
        {"tempUvs", Codec<std::vector<Vec2>>::write(
                        q->tempUvs)}}.dump();
    // Without an atlas nothing could be built again: what draws is what was stored.
    SpriteLookup::use(nullptr);
    load(
        R"({"entities": [{"name": "Baked", "position": [3, 4], "components": [)" + quadFields +
        R"(, {"type": "MeshFilter", "mesh": )" + stored.dump() +
        R"(}, {"type": "MeshRenderer", "texture": "deco/plank_corner", "sortingLayer": "Ground", "sortingOrder": 7}]}]})");
    // A few frames give the start and update hooks their chance to run; with no atlas, an attempt
    // to build again would show up as an error or a changed mesh.
    for (int i = 0; i < 3; ++i)
        Engine::frame(1.0f / 60.0f);
    EXPECT_TRUE(errors.empty());
    auto d = draws();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].owner, Scene::current().find("Baked"));
    EXPECT_EQ(d[0].sprite, "deco/plank_corner");
    EXPECT_EQ(d[0].sortingLayer, "Ground");
    EXPECT_EQ(d[0].sortingOrder, 7);
    const Mesh& m = *d[0].mesh;
    // The entity stands at (3, 4), yet the drawn corners must equal the built ones: a draw carries
    // local vertices, without the position added.
    ASSERT_EQ(m.vertices.size(), built.vertices.size());
    for (size_t i = 0; i < m.vertices.size(); ++i)
        EXPECT_EQ(m.vertices[i], built.vertices[i].xy());
    EXPECT_EQ(m.uvs, built.uvs);
    EXPECT_EQ(m.colors, built.colors);
    EXPECT_EQ(m.indices, std::vector<int>(built.indices.begin(), built.indices.end()));
    const auto* loaded = Scene::current().find("Baked").get<MeshFilter>();
    EXPECT_EQ(loaded->sharedMesh->uv4, built.uv4);
    // The loaded quad flips from its stored coordinates.
    auto* lq = Scene::current().find("Baked").get<TileSpriteQuad>();
    lq->FlipX(true);
    expectNear(lq->intUvs, {built.uvs[2], built.uvs[3], built.uvs[0], built.uvs[1]}, "flipped");
}

TEST_F(TileSpriteQuadTest, AMeshWhoseArraysDoNotFitIsAContentError) {
    // Three vertices allow the indices 0 to 2, so the 3 points past the end; the coordinates match
    // in number, which leaves the index as the only misfit.
    EXPECT_THROW(load(R"({"entities": [{"name": "Bad", "components": [{"type": "MeshFilter",
        "mesh": {"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "uvs": [[0, 0], [1, 0], [0, 1]],
                 "indices": [0, 1, 3]}}]}]})"),
                 ContentError);
}

// The shipped crossing draws the meshes its template stores, and those are the meshes the
// generated atlas gives today: a repacked atlas shows here, not as stripes cut from the wrong
// picture (run build/tools/quadbake on the template).
TEST_F(TileSpriteQuadTest, TheShippedCrossingDrawsItsStoredMeshesAndTheyMatchTheAtlas) {
    const std::filesystem::path real = SG_CONTENT_DIR;
    // Links instead of copies: the test reads the shipped files themselves, and nothing else from
    // the real content is in reach.
    std::filesystem::create_symlink(real / "physics.json", dir / "physics.json");
    std::filesystem::create_symlink(real / "templates" / "Scenery_ZebraCrossing.json",
                                    dir / "templates" / "Scenery_ZebraCrossing.json");
    // With no atlas in use, what is drawn can only come from the meshes stored in the template.
    SpriteLookup::use(nullptr);
    load(
        R"({"entities": [{"template": "Scenery_ZebraCrossing", "name": "Z", "position": [2, 3]}]})");
    Engine::frame(1.0f / 60.0f);
    std::ifstream in(real / "templates" / "Scenery_ZebraCrossing.json");
    const nlohmann::json file = nlohmann::json::parse(in);
    auto d = draws();
    // One draw for each child, in the children's order; the loop relies on this when it pairs draw
    // i with child i.
    ASSERT_EQ(d.size(), file["children"].size());
    std::vector<MeshData> stored;
    for (size_t i = 0; i < d.size(); ++i) {
        SCOPED_TRACE(i);
        const nlohmann::json* mesh = nullptr;
        for (const auto& c : file["children"][i]["components"])
            if (c["type"] == "MeshFilter") mesh = &c["mesh"];
        ASSERT_TRUE(mesh && mesh->is_object()) << "the template holds no baked mesh";
        LoadContext ctx;
        MeshData m;
        // The expected mesh is decoded straight from the template's JSON, apart from the scene, so
        // the draws are compared with the file and not with themselves.
        Codec<MeshData>::read(m, *mesh, ctx);
        EXPECT_EQ(d[i].owner, Scene::current().find("Z").child(int(i)));
        EXPECT_EQ(d[i].mesh->uvs, m.uvs);
        EXPECT_EQ(d[i].mesh->indices, std::vector<int>(m.indices.begin(), m.indices.end()));
        ASSERT_EQ(d[i].mesh->vertices.size(), m.vertices.size());
        for (size_t k = 0; k < m.vertices.size(); ++k)
            EXPECT_EQ(d[i].mesh->vertices[k], m.vertices[k].xy());
        stored.push_back(m);
    }
    SpriteAtlas generated;
    std::string why;
    // The generated atlas may not be there. The checks of the stored meshes have already run by
    // then, and only the comparison with the atlas is skipped.
    if (!generated.load(SG_ASSET_DIR, why)) GTEST_SKIP() << why;
    SpriteLookup::use(&generated);
    for (size_t i = 0; i < stored.size(); ++i) {
        SCOPED_TRACE(i);
        auto* q = Scene::current().find("Z").child(int(i)).get<TileSpriteQuad>();
        // This builds the mesh anew from the sprite's name, replacing the loaded one, so the
        // stored copies gathered above are what it is compared with.
        q->EditorInit();
        // The comparison is exact, with no tolerance, so even a small shift of the sprite in the
        // atlas shows.
        EXPECT_EQ(q->mesh->uvs, stored[i].uvs) << "the atlas moved: bake the template again";
        EXPECT_EQ(q->mesh->vertices, stored[i].vertices) << "bake the template again";
        EXPECT_EQ(q->mesh->colors, stored[i].colors);
    }
    EXPECT_TRUE(errors.empty());
}

} // namespace
} // namespace sg::test
