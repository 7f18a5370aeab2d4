/*
 * Keeps a run as its starting state and its inputs, and plays it again by putting those inputs
 * back frame by frame. A file is gzipped text: one line of JSON as header, then a line a frame
 * with the input channels that changed. Recording goes from begin through record to save. Playing
 * goes from load through applyTo and prepare to play, with cleanup at the end. Both directions
 * share one channel table, which works on the global Input, Screen and DisplayModes state.
 * Decoding checks the header and frames first, so the playing methods can read them directly.
 */
#include "app/Replay.h"

#include "app/Runner.h"
#include "persistence/Replays.h"
#include "platform/DisplayModes.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Rendering.h"
#include "platform/base/Log.h"
#include "platform/storage/Base64.h"
#include "platform/storage/Storage.h"

#include <fmt/format.h>
#include <link.h>
#include <signal.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>

namespace sg {

namespace fs = std::filesystem;

namespace {
// The file's own layout; a change that older files cannot be read by raises it.
constexpr int kFormat = 1;
// Written by begin and compared by decode, so files that carry another text here are refused.
constexpr const char* kMagic = "stragglers replay";
// What a replay may hold once unpacked: a week of frames is far less.
constexpr size_t kMaxUnpacked = size_t(512) << 20;
// The size limit, 4 MiB, given to the reader for each data file; a file the reader refuses is left
// out of the header.
constexpr size_t kMaxDataFile = size_t(4) << 20;
// The frames' text a run may gather: about ten hours in the window.
constexpr size_t kMaxRecorded = size_t(128) << 20;

// The state the replay carries from one frame to the next. Each channel is a few numbers the
// game reads from outside; a frame's line lists the channels that changed. New kinds of input
// are one more row here (and one more field in Input::State).
struct Channel {
    // The text before "=" in a frame's line. It belongs to the file format: after a rename, decode
    // reports the old name as an unknown input.
    const char* name;
    // The number of floats that read fills and write takes. Both get a bare pointer, so they must
    // keep within this count.
    size_t width;
    // read and write have to mirror each other: what read puts at an index, write must take from
    // the same index.
    std::function<void(const ReplayFrame&, float*)> read;
    std::function<void(ReplayFrame&, const float*)> write;
};

// While playing, the screen's modes answer as they did in the run that was recorded.
struct ModesSeen {
    std::vector<DisplayMode> supported;
    int refresh = 60;
    bool fullScreen = false;
};
// One shared instance, because the "f" channel and the display backend's lambdas hold no Replay
// through which to reach it. It is made at first use.
ModesSeen& modesSeen() {
    static ModesSeen m;
    return m;
}

// The order of the rows matters. decode stores a frame's values channel after channel, play walks
// them in the same order, and decode takes the frame time from the first place, so "t" must stay
// first.
const std::vector<Channel>& channels() {
    static const std::vector<Channel> c = {
        {"t", 1, [](const ReplayFrame& f, float* v) { v[0] = f.dt; },
         [](ReplayFrame& f, const float* v) { f.dt = v[0]; }},
        {"l", 1, [](const ReplayFrame& f, float* v) { v[0] = f.focusLost ? 1.f : 0.f; },
         [](ReplayFrame& f, const float* v) { f.focusLost = v[0] != 0; }},
        {"p", 2,
         [](const ReplayFrame&, float* v) {
             const Vec2 p = Input::state().pointer;
             v[0] = p.x;
             v[1] = p.y;
         },
         [](ReplayFrame&, const float* v) {
             // The state is copied, changed in one field and set back, because other channels
             // write their own fields of the same state.
             Input::State s = Input::state();
             s.pointer = {v[0], v[1]};
             Input::setState(s);
         }},
        {"b", 6,
         [](const ReplayFrame&, float* v) {
             const Input::State s = Input::state();
             // Three values a button: held at 3b, down at 3b + 1 and up at 3b + 2, so button 1
             // fills places 3 to 5.
             for (int b = 0; b < 2; ++b) {
                 v[3 * b] = s.held[b];
                 v[3 * b + 1] = s.down[b];
                 v[3 * b + 2] = s.up[b];
             }
         },
         [](ReplayFrame&, const float* v) {
             Input::State s = Input::state();
             for (int b = 0; b < 2; ++b) {
                 s.held[b] = v[3 * b] != 0;
                 s.down[b] = v[3 * b + 1] != 0;
                 s.up[b] = v[3 * b + 2] != 0;
             }
             Input::setState(s);
         }},
        {"e", 1, [](const ReplayFrame&, float* v) { v[0] = Input::state().escapeDown; },
         [](ReplayFrame&, const float* v) {
             Input::State s = Input::state();
             s.escapeDown = v[0] != 0;
             Input::setState(s);
         }},
        {"i", 1, [](const ReplayFrame&, float* v) { v[0] = Input::state().inside; },
         [](ReplayFrame&, const float* v) {
             Input::State s = Input::state();
             s.inside = v[0] != 0;
             Input::setState(s);
         }},
        // The keys' and the pad's commands: who holds each, which went down, the stick, the
        // device that leads.
        {"k", 2 * Input::State::kCommandCount + 3,
         [](const ReplayFrame&, float* v) {
             const Input::State s = Input::state();
             constexpr int n = Input::State::kCommandCount;
             // The holders take places 0 to n - 1 and the went-down flags n to 2n - 1; the stick's
             // two axes and the leading device follow, which makes up the width of 2n + 3.
             for (int c = 0; c < n; ++c) {
                 // A float holds whole numbers exactly up to 2 to the power 24, so a heldBy value
                 // must not exceed that if it is to come back unchanged.
                 v[c] = float(s.heldBy[c]);
                 v[n + c] = s.actionDown[c];
             }
             v[2 * n] = s.stick.x;
             v[2 * n + 1] = s.stick.y;
             v[2 * n + 2] = float(int(s.lead));
         },
         [](ReplayFrame&, const float* v) {
             Input::State s = Input::state();
             constexpr int n = Input::State::kCommandCount;
             for (int c = 0; c < n; ++c) {
                 s.heldBy[c] = unsigned(v[c]);
                 s.actionDown[c] = v[n + c] != 0;
             }
             s.stick = {v[2 * n], v[2 * n + 1]};
             s.lead = Input::Device(int(v[2 * n + 2]));
             Input::setState(s);
         }},
        {"s", 2,
         [](const ReplayFrame&, float* v) {
             v[0] = float(Screen::width());
             v[1] = float(Screen::height());
         },
         [](ReplayFrame&, const float* v) { Screen::setSize(int(v[0]), int(v[1])); }},
        {"f", 1, [](const ReplayFrame&, float* v) { v[0] = DisplayModes::fullScreen(); },
         [](ReplayFrame&, const float* v) { modesSeen().fullScreen = v[0] != 0; }},
    };
    return c;
}
// The floats in one full frame, and so the distance between frames in values_. With n commands the
// rows add up to 18 + 2n.
size_t stateWidth() {
    size_t n = 0;
    for (const Channel& c : channels())
        n += c.width;
    return n;
}

// A 64-bit FNV-1a: an identity check, not a defence against a forger.
uint64_t fnv(std::string_view bytes, uint64_t h = 0xcbf29ce484222325ull) {
    // Read as unsigned char, since a signed one would spread its sign over the upper bits of h and
    // change the hash for bytes above 127.
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

// Packs the whole text with a single deflate call. Z_STREAM_END is the only result that means a
// complete stream, so any other returns false.
bool gzip(const std::string& in, std::string& out) {
    z_stream z{};
    // 15 is the largest window, and the added 16 asks zlib for a gzip wrapper in place of its own;
    // gunzip passes the same sum.
    if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    // Room for the worst case, since there is no loop to supply more output space.
    out.resize(deflateBound(&z, uLong(in.size())) + 64);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END;
}
// Unpacks a gzip stream, checking its CRC and length; a damaged or cut file is refused.
bool gunzip(const std::string& in, std::string& out, std::string& why) {
    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK) {
        why = "cannot unpack";
        return false;
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = uInt(in.size());
    out.clear();
    char buf[1 << 16];
    int rc = Z_OK;
    // Each pass offers inflate an empty buffer of 64 KiB and appends the part it filled, which is
    // the size less what is still available.
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buf, sizeof buf - z.avail_out);
        // Tested after each buffer, so a small file that unpacks to a huge one is stopped at most
        // 64 KiB past the limit.
        if (out.size() > kMaxUnpacked) {
            rc = Z_MEM_ERROR;
            break;
        }
        if (rc == Z_BUF_ERROR && z.avail_in == 0) break; // cut short
    }
    // The stream must have ended and used up the input; extra bytes behind it make the file count
    // as damaged too.
    const bool ok = rc == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    if (!ok) why = "the file is damaged (its packed data does not check)";
    return ok;
}

// Padded to 16 digits so that hashes can be compared as text: 255 becomes 00000000000000ff.
std::string hex(uint64_t v) {
    return fmt::format("{:016x}", v);
}

// Called by dl_iterate_phdr. It searches the object's note segments for the GNU build id and
// appends it to out as hex. Both returns give 1, since a non-zero value ends the iteration and the
// libraries that follow must not be looked at.
int onObject(dl_phdr_info* info, size_t, void* out) {
    // The first object is the executable itself.
    auto* id = static_cast<std::string*>(out);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_NOTE) continue;
        // p_vaddr is the address the file asks for; dlpi_addr is how far the loader moved it.
        const char* p = reinterpret_cast<const char*>(info->dlpi_addr + ph.p_vaddr);
        const char* end = p + ph.p_memsz;
        while (p + sizeof(ElfW(Nhdr)) <= end) {
            const auto* n = reinterpret_cast<const ElfW(Nhdr)*>(p);
            const char* name = p + sizeof(ElfW(Nhdr));
            // Names and descriptors are padded to four bytes: a size of 4 stays (4 + 3) & ~3 = 4,
            // a size of 5 takes 8. "GNU" has size 4 because its closing zero is counted.
            const char* desc = name + ((n->n_namesz + 3) & ~3u);
            if (n->n_type == NT_GNU_BUILD_ID && n->n_namesz == 4 &&
                std::string_view(name, 3) == "GNU") {
                for (size_t k = 0; k < n->n_descsz; ++k)
                    *id += fmt::format("{:02x}", static_cast<unsigned char>(desc[k]));
                return 1;
            }
            p = desc + ((n->n_descsz + 3) & ~3u);
        }
    }
    return 1;
}

// A value as its shortest text that reads back to the same float.
std::string number(float v) {
    return fmt::format("{}", v);
}
// The whole text has to be one finite number: "1.5" passes, while "1.5x", "inf" and an empty text
// do not.
bool parseFloat(std::string_view s, float& out) {
    if (s.empty()) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}
} // namespace

// Names the running executable by its linker build id, else by a hash of its bytes marked "exe-",
// else "unknown". foreignness compares this text with the one in the file.
std::string Replay::buildId() {
    // The static keeps the first answer, so the executable is examined only once in a process.
    static const std::string id = [] {
        std::string s;
        dl_iterate_phdr(onObject, &s);
        if (!s.empty()) return s;
        // Without a build id, the executable's bytes.
        std::error_code ec;
        const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        const std::optional<std::string> bytes =
            ec ? std::nullopt : storage::readRegularFile(exe, size_t(1) << 30);
        return bytes ? "exe-" + hex(fnv(*bytes)) : std::string("unknown");
    }();
    return id;
}

// Maps each file's path, relative to the content folder, to a hash of its bytes. A listed file
// that cannot be read is entered as "missing", so its absence still shows up as a difference.
nlohmann::ordered_json Replay::contentHashes(const fs::path& contentDir, const fs::path& assetDir) {
    std::vector<std::pair<std::string, fs::path>> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(contentDir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec))
            files.emplace_back(fs::relative(it->path(), contentDir, ec).generic_string(),
                               it->path());
    // The generated art's and sounds' indexes: sizes and clip lengths that play reads.
    for (const char* f : {"atlas.json", "sounds.json"})
        files.emplace_back(std::string("assets/") + f, assetDir / f);
    // Directories are listed in no set order; sorting gives the same object for the same files.
    std::sort(files.begin(), files.end());
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [name, path] : files) {
        const std::optional<std::string> bytes = storage::readFile(path);
        out[name] = bytes ? hex(fnv(*bytes)) : std::string("missing");
    }
    return out;
}

// The "timing" part is taken out of a copy, so measured times do not count and the caller's report
// stays whole. Key order does count, because ordered_json writes keys as they were inserted.
std::string Replay::fingerprint(const nlohmann::ordered_json& report) {
    nlohmann::ordered_json r = report;
    r.erase("timing");
    return hex(fnv(r.dump()));
}

// Fills the header with what playing needs to start in the same state, and drops the frames of an
// earlier recording. It copies the data folder as it is now, so it has to run before the game
// changes its settings or saves, and before the first record.
void Replay::begin(const RunOptions& o, bool windowed, const fs::path& contentDir,
                   const fs::path& assetDir) {
    header_ = nlohmann::ordered_json::object();
    header_["replay"] = kMagic;
    header_["format"] = kFormat;
    header_["build"] = buildId();
    header_["content"] = contentHashes(contentDir, assetDir);
    header_["seed"] = Random::currentSeed();
    nlohmann::ordered_json opts = nlohmann::ordered_json::object();
    // Level, continue, scene and bot are written only when set, and applyTo supplies the defaults.
    // "set" and "watch" are written even when empty, because decode demands them.
    if (o.level) opts["level"] = *o.level;
    if (o.continueRun) opts["continue"] = true;
    if (!o.scene.empty()) opts["scene"] = o.scene;
    if (o.bot) opts["bot"] = true;
    opts["set"] = o.sets;
    opts["watch"] = o.watches;
    header_["options"] = opts;
    header_["windowed"] = windowed;
    // The run's clock: the window sums its frame times, a headless run counts fixed steps.
    header_["fixed_step"] = !windowed;
    // What the data folder held: the settings record in effect and the saves a run may read.
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    std::error_code ec;
    std::vector<fs::path> found;
    for (auto it = fs::directory_iterator(storage::dataDir(), ec);
         !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json") found.push_back(*it);
    std::sort(found.begin(), found.end());
    // Stored as base64, since a JSON string must be valid UTF-8 and the bytes have to come back
    // exactly.
    for (const fs::path& f : found)
        if (std::optional<std::string> bytes = storage::readRegularFile(f, kMaxDataFile))
            data[f.filename().string()] = storage::base64Encode(*bytes);
    header_["data"] = data;
    nlohmann::ordered_json modes = nlohmann::ordered_json::array();
    for (const DisplayMode& m : DisplayModes::supported())
        modes.push_back({m.width, m.height, m.refreshRate});
    header_["modes"] = modes;
    header_["refresh"] = DisplayModes::current().refreshRate;
    header_["screen"] = {Screen::width(), Screen::height()};
    header_["full_screen"] = DisplayModes::fullScreen();
    lines_.clear();
    recorded_ = 0;
    tooLong_ = false;
    // With last_ empty, the next record writes every channel, as decode requires of the first
    // frame.
    last_.clear();
}

// Appends one line for the frame. If only the pointer moved, to 320.5 and 240.5, the line is
// "p=320.5,240.5"; if nothing changed it is empty, yet it still counts as a frame.
void Replay::record(const ReplayFrame& f) {
    if (tooLong_) return;
    const auto& cs = channels();
    // Empty vectors differ in size from any reading, so the first frame finds every channel
    // changed.
    if (last_.empty()) last_.assign(cs.size(), {});
    std::string line;
    for (size_t c = 0; c < cs.size(); ++c) {
        std::vector<float> now(cs[c].width);
        cs[c].read(f, now.data());
        // Compared bit for bit: the replay gives back exactly what the game saw.
        if (last_[c].size() == now.size() &&
            std::equal(now.begin(), now.end(), last_[c].begin(),
                       [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }))
            continue;
        if (!line.empty()) line += ' ';
        line += cs[c].name;
        for (size_t k = 0; k < now.size(); ++k) {
            line += k == 0 ? '=' : ',';
            line += number(now[k]);
        }
        last_[c] = std::move(now);
    }
    // Hours of play fit; a run of days would hold gigabytes in memory, so it gets none.
    if (lines_.size() + line.size() + 1 > kMaxRecorded) {
        // From here until the next begin, record does nothing and save returns no file, because a
        // replay without its later frames would not be the run.
        tooLong_ = true;
        lines_.clear();
        lines_.shrink_to_fit();
        log::warn("replay: the run is longer than a replay holds; it will have none");
        return;
    }
    lines_ += line;
    lines_ += '\n';
    ++recorded_;
}

// The frame count and the report go into a copy of the header, so header_ is unchanged and this
// can be called again.
std::string Replay::body() const {
    nlohmann::ordered_json h = header_;
    h["frames"] = recorded_;
    h["report"] = extras_;
    // dump() without indentation escapes line breaks inside strings, so the first one in the text
    // ends the header; decode splits there.
    return h.dump() + "\n" + lines_;
}

// An empty result means that packing failed; save tests for it before it writes.
std::string Replay::encode() const {
    std::string packed;
    if (!gzip(body(), packed)) return {};
    return packed;
}

// Writes the run, then tidies the folder: leftovers of dead processes go, and so do the oldest
// replays beyond the newest keep. When the run was too long or the write fails, it returns nullopt
// before anything is removed.
std::optional<fs::path> Replay::save(size_t keep) const {
    const fs::path dir = replayFolder();
    std::error_code ec;
    fs::create_directories(dir, ec);
    // Named by when the run ended, to the microsecond, so the names sort oldest first.
    const auto now = std::chrono::system_clock::now();
    const std::time_t secs = std::chrono::system_clock::to_time_t(now);
    const long long micros =
        std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() %
        1000000;
    std::tm tm{};
    // UTC, so a change to or from summer time does not disturb the order of the names.
    gmtime_r(&secs, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    // The process id keeps apart two games that end in the same microsecond.
    const fs::path file = dir / fmt::format("run-{}-{:06d}-{}.replay", stamp, micros, ::getpid());
    if (tooLong_) return std::nullopt;
    const std::string bytes = encode();
    if (bytes.empty() || !storage::writeFileAtomic(file, bytes)) {
        log::warn("replay: cannot write {}; this run has no replay", file.string());
        return std::nullopt;
    }
    std::vector<fs::path> kept, leftovers;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        if (it->path().extension() == ".replay" && it->is_regular_file(ec)) kept.push_back(*it);
        // What a run killed while it wrote its replay left: ".NAME.replay.tmp-PID-N".
        const std::string name = it->path().filename().string();
        const size_t tag = name.rfind(".replay.tmp-");
        if (name[0] == '.' && tag != std::string::npos) {
            // 12 is the length of ".replay.tmp-". atol stops at the next dash, so
            // ".run-a.replay.tmp-4321-0" gives 4321.
            const long pid = std::atol(name.c_str() + tag + 12);
            // Signal 0 sends nothing and only asks whether the process exists. ESRCH says it does
            // not, so a file that a running game is still writing stays. Zero and negative ids are
            // ruled out because kill would take them as groups.
            if (pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH) leftovers.push_back(*it);
        }
    }
    // Removed after the listing is done, so the folder does not lose entries while it is being
    // walked.
    for (const fs::path& f : leftovers)
        fs::remove(f, ec);
    std::sort(kept.begin(), kept.end());
    // The oldest come first: with 12 files and keep at 10, i takes 0 and 1. The sum on the left
    // avoids kept.size() - keep, which would wrap around when there are fewer files than keep.
    for (size_t i = 0; i + keep < kept.size(); ++i)
        if (!fs::remove(kept[i], ec)) log::warn("replay: cannot remove {}", kept[i].string());
    return file;
}

// Unpacks and checks a whole file, and returns a Replay only if all of it holds; otherwise why
// gets the reason. It does not compare build or content, which load does through foreignness.
std::optional<Replay> Replay::decode(const std::string& bytes, std::string& why) {
    std::string text;
    if (!gunzip(bytes, text, why)) return std::nullopt;
    auto bad = [&](const std::string& w) {
        why = fmt::format("the file is damaged ({})", w);
        return std::nullopt;
    };
    const size_t nl = text.find('\n');
    if (nl == std::string::npos) return bad("no header");
    Replay r;
    // Parsed here without exceptions: a text that is not JSON gives a value that is no object, and
    // is reported as a foreign file and not as a damaged one.
    nlohmann::json h = nlohmann::json::parse(text.substr(0, nl), nullptr, false);
    if (!h.is_object() || h.value("replay", "") != kMagic) {
        why = "not a replay of this game";
        return std::nullopt;
    }
    // If the field is missing, h["format"] adds a null, which fails the integer test and is shown
    // as "null" in the message.
    if (!h["format"].is_number_integer() || h["format"].get<int>() != kFormat) {
        why = fmt::format("a replay of another format ({}); this game reads format {}",
                          h["format"].dump(), kFormat);
        return std::nullopt;
    }
    // at and get throw on a missing field or a wrong type, so the calls whose results are thrown
    // away serve as checks; the catch turns a throw into a bad header.
    try {
        r.header_ = nlohmann::ordered_json::parse(text.substr(0, nl));
        const auto& H = r.header_;
        // Everything playing reads, checked before anything is played.
        const size_t n = H.at("frames").get<size_t>();
        (void)H.at("seed").get<uint64_t>();
        (void)H.at("build").get<std::string>();
        if (!H.at("content").is_object() || !H.at("options").is_object() ||
            !H.at("data").is_object() || !H.at("modes").is_array())
            return bad("header");
        const auto& O = H.at("options");
        if (O.contains("level")) {
            const int lv = O["level"].get<int>();
            if (lv < 0 || lv > 4) return bad("level");
        }
        if (O.contains("scene")) (void)O["scene"].get<std::string>();
        (void)O.at("set").get<std::vector<std::string>>();
        (void)O.at("watch").get<std::vector<std::string>>();
        // prepare writes these as files in its scratch folder, so a name must be plain: no slash
        // and no leading dot, which also rules out "..". The content must decode, because prepare
        // uses the result without a test.
        for (auto it = H["data"].begin(); it != H["data"].end(); ++it) {
            const std::string name = it.key();
            if (name.empty() || name.find('/') != std::string::npos || name[0] == '.' ||
                !storage::base64Decode(it.value().get<std::string>()))
                return bad("data folder record");
        }
        for (const auto& m : H["modes"])
            (void)m.get<std::vector<int>>();
        const auto sc = H.at("screen").get<std::vector<int>>();
        if (sc.size() != 2 || sc[0] < 1 || sc[1] < 1 || sc[0] > 16384 || sc[1] > 16384)
            return bad("screen");
        (void)H.at("full_screen").get<bool>();
        (void)H.at("refresh").get<int>();
        (void)H.at("windowed").get<bool>();
        (void)H.at("fixed_step").get<bool>();
        (void)H.at("end").get<std::string>();
        // Checked before memory is set aside for the frames and the clock by this count.
        if (n > kMaxFrames) return bad("frame count");
        if (H.contains("report") && H["report"].is_object()) r.extras_ = H["report"];

        // The frames: each line names the channels that changed. The first frame names all.
        const auto& cs = channels();
        // Holds the latest values of each channel from line to line, so a channel that a line
        // leaves out keeps those of the frame before.
        std::vector<std::vector<float>> state(cs.size());
        const size_t width = stateWidth();
        // The count is only the header's claim until the lines are read, so no more than 1048576
        // frames are reserved ahead; a longer run grows as it is read.
        r.values_.reserve(std::min<size_t>(n, size_t(1) << 20) * width);
        size_t pos = nl + 1;
        while (pos < text.size()) {
            const size_t end = text.find('\n', pos);
            if (end == std::string::npos) return bad("last frame cut short");
            std::string_view line(text.data() + pos, end - pos);
            pos = end + 1;
            size_t at = 0;
            // An empty line has no tokens and skips this loop; the state carried over still makes
            // a full frame of it.
            while (at < line.size()) {
                size_t sp = line.find(' ', at);
                if (sp == std::string_view::npos) sp = line.size();
                std::string_view tok = line.substr(at, sp - at);
                at = sp + 1;
                const size_t eq = tok.find('=');
                if (eq == std::string_view::npos) return bad(fmt::format("frame {}", r.count_));
                size_t c = 0;
                while (c < cs.size() && tok.substr(0, eq) != cs[c].name)
                    ++c;
                if (c == cs.size())
                    return bad(fmt::format("unknown input \"{}\"", tok.substr(0, eq)));
                std::vector<float> vals;
                std::string_view rest = tok.substr(eq + 1);
                for (;;) {
                    const size_t comma = rest.find(',');
                    float v;
                    // When no comma is left, substr(0, npos) gives the whole rest, so the last
                    // number needs no case of its own.
                    if (!parseFloat(rest.substr(0, comma), v))
                        return bad(fmt::format("frame {}", r.count_));
                    vals.push_back(v);
                    if (comma == std::string_view::npos) break;
                    rest = rest.substr(comma + 1);
                }
                // write reads exactly width floats through a bare pointer, so a token with fewer
                // or more cannot be accepted.
                if (vals.size() != cs[c].width) return bad(fmt::format("frame {}", r.count_));
                state[c] = std::move(vals);
            }
            // Only the first line can fail here; once it has passed, each channel keeps values for
            // good.
            for (const auto& s : state)
                if (s.empty()) return bad("first frame");
            // Frames are stored in full and not as changes, so play can go straight to frame i at
            // i * width.
            for (const auto& s : state)
                r.values_.insert(r.values_.end(), s.begin(), s.end());
            ++r.count_;
        }
        if (r.count_ != n) return bad(fmt::format("{} frames of {}", r.count_, n));
        // The time the bot and scripts saw, on the run's own clock.
        r.clock_.resize(n);
        double elapsed = 0;
        const bool fixed = H["fixed_step"].get<bool>();
        for (size_t i = 0; i < n; ++i) {
            // The frame time is the first channel.
            const float dt = r.values_[i * width];
            if (!(dt >= 0 && dt <= 1)) return bad("frame time");
            if (fixed) {
                // Multiplied, not summed, so rounding does not build up: with a first frame time
                // of 0.25, frame 6 is at 1.5.
                r.clock_[i] = double(i) * double(r.values_[0]);
            } else {
                // Stored before dt is added, so a frame gets the time at its start: steps of 0.5,
                // 0.25 and 0.25 give 0, 0.5 and 0.75.
                r.clock_[i] = elapsed;
                elapsed += double(dt);
            }
        }
    } catch (const std::exception&) {
        return bad("header");
    }
    return r;
}

// A file has to be read within 256 MiB, decode, and match this build and content, in that order;
// why tells which step refused it.
std::optional<Replay> Replay::load(const fs::path& file, const fs::path& contentDir,
                                   const fs::path& assetDir, std::string& why) {
    std::string readWhy;
    std::optional<std::string> bytes = storage::readRegularFile(file, size_t(256) << 20, &readWhy);
    if (!bytes) {
        why = readWhy;
        return std::nullopt;
    }
    std::optional<Replay> r = decode(*bytes, why);
    if (!r) return std::nullopt;
    why = r->foreignness(contentDir, assetDir);
    if (!why.empty()) return std::nullopt;
    return r;
}

// Describes the first difference found, or returns an empty string when the replay fits. The first
// loop over the files finds those changed or gone; the second finds new ones, which the recorded
// list cannot show.
std::string Replay::foreignness(const fs::path& contentDir, const fs::path& assetDir) const {
    const std::string build = header_["build"].get<std::string>();
    if (build != buildId())
        return fmt::format("made by another build of the game (build {}; this is build {}); "
                           "play it with the game that made it",
                           build, buildId());
    const nlohmann::ordered_json now = contentHashes(contentDir, assetDir);
    const auto& then = header_["content"];
    for (auto it = then.begin(); it != then.end(); ++it)
        if (!now.contains(it.key()))
            return fmt::format("the content differs from the run's: {} is missing", it.key());
        else if (now[it.key()] != it.value())
            return fmt::format("the content differs from the run's: {} has changed", it.key());
    for (auto it = now.begin(); it != now.end(); ++it)
        if (!then.contains(it.key()))
            return fmt::format("the content differs from the run's: {} is new", it.key());
    return {};
}

// Replaces the options that steer the game with the recorded ones. The time limit, frame rate and
// input file are cleared, because the frames already bring their own length, times and input.
// Options not touched here stay as the caller gave them.
void Replay::applyTo(RunOptions& o) const {
    const auto& O = header_["options"];
    o.level.reset();
    if (O.contains("level")) o.level = O["level"].get<int>();
    o.continueRun = O.value("continue", false);
    o.scene = O.value("scene", std::string());
    o.bot = O.value("bot", false);
    o.sets = O["set"].get<std::vector<std::string>>();
    o.watches = O["watch"].get<std::vector<std::string>>();
    o.seed = header_["seed"].get<uint64_t>();
    o.frames = frames();
    o.seconds.reset();
    o.fps.reset();
    o.inputFile.clear();
    if (!o.windowGiven) {
        const auto sc = header_["screen"].get<std::vector<int>>();
        // A recorded screen may measure from 1 to 16384 a side, but the window is kept within
        // these bounds: a run at 320 by 200 opens at 640 by 480.
        o.windowWidth = std::clamp(sc[0], 640, 7680);
        o.windowHeight = std::clamp(sc[1], 480, 4320);
        o.windowGiven = true; // the run's screen, not the stored resolution
    }
}

// Writes the recorded data files to a scratch folder and points storage there, so the game finds
// the saves of that run and leaves the player's own folder alone. It then sets the screen and a
// display backend that answers from the recording. Call cleanup afterwards, also on failure, since
// the folder may already exist by then.
bool Replay::prepare(std::string& why) {
    std::error_code ec;
    scratch_ = fs::temp_directory_path(ec) / fmt::format("stragglers-replay-{}", ::getpid());
    // An earlier process with the same id may have left files that would mix with the recorded
    // ones. create_directories also returns false for a folder that already exists, which the next
    // test would take for a failure.
    fs::remove_all(scratch_, ec);
    if (!fs::create_directories(scratch_, ec)) {
        why = fmt::format("cannot make the scratch data folder {}", scratch_.string());
        return false;
    }
    for (auto it = header_["data"].begin(); it != header_["data"].end(); ++it)
        if (!storage::writeFileAtomic(scratch_ / it.key(),
                                      *storage::base64Decode(it.value().get<std::string>()))) {
            why = fmt::format("cannot write {}", (scratch_ / it.key()).string());
            return false;
        }
    // Switched only once all files are written, so a failure above leaves storage on its former
    // folder.
    storage::setDataDir(scratch_);
    ModesSeen& m = modesSeen();
    m.supported.clear();
    for (const auto& v : header_["modes"]) {
        const auto x = v.get<std::vector<int>>();
        // decode checks only that each mode is a list of numbers, so one without exactly three is
        // passed over here.
        if (x.size() == 3) m.supported.push_back({x[0], x[1], x[2]});
    }
    m.refresh = header_["refresh"].get<int>();
    m.fullScreen = header_["full_screen"].get<bool>();
    const auto sc = header_["screen"].get<std::vector<int>>();
    Screen::setSize(sc[0], sc[1]);
    DisplayModes::Backend b;
    b.supported = [] { return modesSeen().supported; };
    b.current = [] { return DisplayMode{Screen::width(), Screen::height(), modesSeen().refresh}; };
    b.fullScreen = [] { return modesSeen().fullScreen; };
    // A mode the game chooses while playing changes only these remembered answers; the next play
    // call sets the recorded size and full-screen state again.
    b.apply = [](DisplayMode mode, bool fullScreen) {
        modesSeen().fullScreen = fullScreen;
        Screen::setSize(mode.width, mode.height);
    };
    DisplayModes::setBackend(std::move(b));
    return true;
}

// An empty scratch_ means there is nothing to remove, so a second call does nothing. Storage is
// still pointed at the removed folder, so call this once the game has finished reading and saving.
void Replay::cleanup() {
    if (scratch_.empty()) return;
    std::error_code ec;
    fs::remove_all(scratch_, ec);
    scratch_.clear();
}

// Puts frame i into the global input and screen state, and returns the frame time and lost focus,
// which have no place there. i must be from 0 to one less than the frame count.
ReplayFrame Replay::play(long long i) const {
    ReplayFrame f;
    const auto& cs = channels();
    const float* v = values_.data() + size_t(i) * stateWidth();
    for (const Channel& c : cs) {
        c.write(f, v);
        v += c.width;
    }
    return f;
}

// The time at the start of frame i, from the clock that decode built; i has the same range as in
// play.
double Replay::inputTime(long long i) const {
    return clock_[size_t(i)];
}

} // namespace sg
