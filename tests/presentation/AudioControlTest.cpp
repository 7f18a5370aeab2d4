// What is heard: each sound that plays on awake once, at the player's volume from its first
// sample, the interface's sounds too. The recorder keeps to the mixer's rule that a sound asked
// for starts at the next update, at its source's volume by then.
#include "../game/GameFixture.h"

#include "persistence/SaveStore.h"
#include "platform/Audio.h"
#include "presentation/AudioControl.h"
#include "settings/GameSetting.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sg::test {
namespace {

// Runs scenes of audio sources against a recording mixer and checks which clips sound, how often
// and how loud. A request to play only joins a queue; the next update moves the queue into the
// heard list, reading each source's volume at that moment. The fixture owns that list, saves the
// volume setting, loads the scene and runs the frames, handing the setting to the mixer before
// each update. So a test sets the level first, then plays, then looks at what was heard.
class Recorder final : public AudioBackend {
  public:
    struct Voice {
        std::string clip;
        float volume = 0;
        bool oneShot = false;
    };
    std::vector<Voice>* heard = nullptr;

    void play(AudioSource& src, const std::string& clip, bool oneShot) override {
        src.startedAt = double(Time::unscaledTime());
        // A new request replaces the source's waiting one, so two before an update are heard as
        // one; waiting one-shots stay and sound beside it.
        if (!oneShot) drop(src.id(), true);
        pending_.push_back({src.id(), clip, oneShot});
    }
    void stop(AudioSource& src) override {
        drop(src.id(), false);
        src.startedAt = -1;
    }
    void update() override {
        // A source marked settingApplied must already carry the player's setting in its own
        // volume, so the master volume is left out for it. Authored 0.5 at setting 0.25 should
        // give 0.125 either way: 0.125 * 1 or 0.5 * 0.25. A source that is gone by now is skipped
        // and never heard.
        for (const Pending& p : pending_)
            if (auto* s = dynamic_cast<AudioSource*>(Scene::current().resolve(p.owner)))
                heard->push_back(
                    {p.clip, s->volume * (s->settingApplied ? 1.0f : volume_), p.oneShot});
        pending_.clear();
    }

  private:
    struct Pending {
        ComponentId owner;
        std::string clip;
        bool oneShot;
    };
    std::vector<Pending> pending_;
    void drop(ComponentId id, bool keepOneShots) {
        std::erase_if(pending_, [&](const Pending& p) {
            return p.owner == id && !(keepOneShots && p.oneShot);
        });
    }
};

class Sound : public GameTest {
  protected:
    std::vector<Recorder::Voice> heard;
    void SetUp() override {
        GameTest::SetUp();
        auto r = std::make_unique<Recorder>();
        r->heard = &heard;
        AudioBackend::set(std::move(r));
        for (const char* c : {"music", "pickup", "hover", "cue", "chosen"})
            AudioClips::setLength(c, 2);
    }
    void TearDown() override {
        // The recorder points into this fixture's list, so it must not stay installed once the
        // fixture is gone.
        AudioBackend::set(nullptr);
        GameTest::TearDown();
    }
    // Frames as the window runs them: the mixer hears the setting, then starts what was asked.
    void play(int n) {
        for (int i = 0; i < n; ++i) {
            frames(1);
            AudioBackend::current().setMasterVolume(GameSetting::volume());
            AudioBackend::current().update();
        }
    }
    void level(float volume) {
        GameSettingInfo s;
        s.Volume = volume;
        // The setting is saved before the load, so that the scene's GameSetting can find it there.
        SaveStore::Save(&s, GameSetting::SaveFile);
        std::ofstream(dir / "templates" / "PickupSound.json") << R"({"name":"PickupSound",
            "components":[{"type":"AudioSource","clip":"pickup","playOnAwake":true,"volume":0.8},
                {"type":"AudioControl","DestroyByPlayEnd":true}]})";
        load("L", R"({"entities":[{"name":"Settings","components":[{"type":"GameSetting"}]},
            {"name":"BGM","components":[{"type":"AudioSource","clip":"music","loop":true,
                "playOnAwake":true,"volume":0.5},{"type":"AudioControl"}]},
            {"name":"Mixed","components":[{"type":"AudioSource","clip":"music","playOnAwake":true,
                "volume":0.5},{"type":"AudioControl","AudioClipList":["chosen"]}]},
            {"name":"Cue","components":[{"type":"AudioSource","clip":"cue","playOnAwake":true,
                "volume":0.7}]},
            {"name":"Hover","components":[{"type":"AudioSource","clip":"hover","volume":0.6}]}]})");
    }
    int count(const std::string& clip) const {
        int n = 0;
        for (const auto& v : heard)
            n += v.clip == clip;
        return n;
    }
};

TEST_F(Sound, EachAwakeSoundIsHeardOnceAtTheVolumeSet) {
    // Full volume alone would hide a setting applied twice. At 0.25 the music must come out at
    // 0.125; unscaled it would be 0.5, scaled twice 0.03125.
    for (float volume : {1.0f, 0.25f}) {
        SCOPED_TRACE(volume);
        heard.clear();
        level(volume);
        play(2);
        Scene::current().instantiate("PickupSound", {0, 0, 0}); // in the middle of play
        play(2);
        Scene::current().find("Hover").get<AudioSource>()->play();
        play(1);
        // The music once and looping; a clip list's choice instead of the authored clip.
        EXPECT_EQ(count("music"), 1);
        // Mixed names music as its clip too, so a single music above also shows that its authored
        // clip was not heard.
        EXPECT_EQ(count("chosen"), 1);
        EXPECT_EQ(count("pickup"), 1);
        EXPECT_EQ(count("cue"), 1);
        EXPECT_EQ(count("hover"), 1);
        for (const auto& v : heard) {
            EXPECT_FALSE(v.oneShot) << v.clip;
            // A clip missing from this table makes at() throw, so an unexpected sound fails the
            // test.
            const std::map<std::string, float> authored{{"music", 0.5f},
                                                        {"chosen", 0.5f},
                                                        {"cue", 0.7f},
                                                        {"hover", 0.6f},
                                                        {"pickup", 0.8f}};
            EXPECT_FLOAT_EQ(v.volume, authored.at(v.clip) * volume) << v.clip;
        }
    }
}

TEST_F(Sound, AtVolumeZeroNothingIsHeardAtAll) {
    level(0);
    play(2);
    Scene::current().instantiate("PickupSound", {0, 0, 0});
    Scene::current().find("Hover").get<AudioSource>()->play();
    play(2);
    // Silent sounds are still recorded, with volume 0; an empty list would let the loop below pass
    // without checking anything.
    ASSERT_FALSE(heard.empty());
    for (const auto& v : heard)
        EXPECT_EQ(v.volume, 0) << v.clip;
}

} // namespace
} // namespace sg::test
