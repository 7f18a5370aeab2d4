#pragma once
// A replay: what a run needs to be played again exactly. The game's identity (the build and
// the content), the seed, the options that change play, the data folder's records as the run
// found them, the screen, and each frame's unscaled time and input state. Written gzipped into
// the data folder's replays/ when a run ends; `--replay FILE` plays one back.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sg {

struct RunOptions;

// What the game reads from outside in one frame: the frame's time and the input layer's state.
struct ReplayFrame {
    float dt = 0;
    bool focusLost = false; // the window lost the keyboard focus just before this frame
};

class Replay {
  public:
    // The game's identity: the executable's build id and a hash of every content file.
    static std::string buildId();
    static nlohmann::ordered_json contentHashes(const std::filesystem::path& contentDir,
                                                const std::filesystem::path& assetDir);

    // Starts recording a run with these options (after the seed and the data folder are
    // chosen, before the first scene loads).
    void begin(const RunOptions& o, bool windowed, const std::filesystem::path& contentDir,
               const std::filesystem::path& assetDir);
    // The frame about to run, after every input of the frame has reached the input layer.
    void record(const ReplayFrame& f);
    // Keys of the report that only the recording run can give (the renderer).
    void setReportExtras(const nlohmann::ordered_json& extra) { extras_ = extra; }
    // How the run ended: a hash of its report apart from timing. A replay played to its end
    // must end the same.
    static std::string fingerprint(const nlohmann::ordered_json& report);
    void setEnd(std::string fingerprint) { header_["end"] = std::move(fingerprint); }
    std::string end() const { return header_.value("end", std::string()); }
    // The whole file as it is written (gzipped).
    std::string encode() const;
    // Writes the replay into dataDir/replays/ and keeps the newest `keep`; false (logged) on
    // a failure. The path written, when it was.
    std::optional<std::filesystem::path> save(size_t keep = 10) const;

    // Reads and checks a replay: damaged, foreign (another build or other content) or malformed
    // files fill why with a message and give nothing.
    static std::optional<Replay> load(const std::filesystem::path& file,
                                      const std::filesystem::path& contentDir,
                                      const std::filesystem::path& assetDir, std::string& why);
    static std::optional<Replay> decode(const std::string& bytes, std::string& why);
    // What the file's identity says against this game's; empty when they agree.
    std::string foreignness(const std::filesystem::path& contentDir,
                            const std::filesystem::path& assetDir) const;

    // Playing: the options the run was made with, put over the given ones (which keep their
    // outputs: report, trace, screenshots, window).
    void applyTo(RunOptions& o) const;
    long long frames() const { return (long long)count_; }
    bool windowed() const { return header_.value("windowed", false); }
    // Sets up what the run found (data folder records, the screen, its modes) in a scratch
    // data folder that is removed once playing ends. False with why on failure.
    bool prepare(std::string& why);
    void cleanup();
    // Puts frame i's input back into the input layer and gives its time.
    ReplayFrame play(long long i) const;
    // The time the bot saw at frame i (the run's clock: fixed steps, or the window's sum).
    double inputTime(long long i) const;
    const nlohmann::ordered_json& reportExtras() const { return extras_; }

    // The replay being played (main sets it before the run), or none.
    static inline Replay* playing = nullptr;

  private:
    nlohmann::ordered_json header_;
    nlohmann::ordered_json extras_ = nlohmann::ordered_json::object();
    // One line a frame: the channels that changed since the frame before.
    std::string lines_;
    size_t recorded_ = 0;
    bool tooLong_ = false;
    std::vector<std::vector<float>> last_; // each channel's last values, recording
    // Playing: every frame's channels in a row, and the input time of each frame.
    std::vector<float> values_;
    size_t count_ = 0;
    std::vector<double> clock_;
    std::filesystem::path scratch_;
    std::string body() const;
};

} // namespace sg
