/*
 * Keeps records as Base64 files in the data folder and reads them back as JSON objects. An id must
 * pass acceptableId before fileFor makes the path that is read or written. Saving encodes and
 * writes; loadJson goes the other way, decoding the file and handing the text to parseText, which
 * checks it before parsing. The shared unsaved_ map holds the plain texts of a failed
 * SaveTogether, and loadJson prefers them to the files unless asked for the files only.
 */
#include "persistence/SaveStore.h"

#include "platform/Checked.h"
#include "platform/base/Log.h"
#include "platform/storage/Base64.h"
#include "platform/storage/Storage.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace sg {
namespace {

// The id becomes a file name: it must not reach outside the data folder.
bool acceptableId(const std::string& id) {
    // The explicit length 3 keeps the NUL in the set; a plain C string would end before it.
    if (id.empty() || id.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos ||
        id.find("..") != std::string::npos) {
        log::warn("save store: refused save identifier \"{}\"", id);
        return false;
    }
    return true;
}

std::filesystem::path fileFor(const std::string& id) {
    return storage::dataDir() / (id + ".json");
}

// Well-formed UTF-8: no stray continuation bytes, overlong forms, surrogates or values past
// U+10FFFF.
bool isUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<uint8_t>(s[i]);
        size_t len = b < 0x80           ? 1
                     : (b >> 5) == 0x6  ? 2
                     : (b >> 4) == 0xe  ? 3
                     : (b >> 3) == 0x1e ? 4
                                        : 0;
        if (len == 0 || i + len > s.size()) return false;
        uint32_t cp = len == 1 ? b : len == 2 ? (b & 0x1fu) : len == 3 ? (b & 0x0fu) : (b & 0x07u);
        for (size_t k = 1; k < len; ++k) {
            auto c = static_cast<uint8_t>(s[i + k]);
            if ((c & 0xc0) != 0x80) return false;
            cp = cp << 6 | (c & 0x3fu);
        }
        // Smallest code point that needs each length, indexed by len. The bytes C0 80 decode to 0
        // with len 2, below 0x80, so this overlong form is refused.
        static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        i += len;
    }
    return true;
}

} // namespace

void SaveStore::Initialise() {
    storage::dataDir();
}

void SaveStore::saveText(const std::string& id, const std::string& text) {
    if (!acceptableId(id)) return;
    const auto path = fileFor(id);
    // Drop any copy left by a failed SaveTogether, or loadJson would go on returning it instead of
    // the file written here.
    unsaved_.erase(path.string());
    if (!storage::writeFileAtomic(path, storage::base64Encode(text)))
        log::warn("save store: \"{}\" was not saved; the previous file is kept", id);
}

bool SaveStore::SaveTogether(const std::vector<std::pair<std::string, std::string>>& idAndText) {
    std::vector<std::pair<std::filesystem::path, std::string>> files;
    std::string ids;
    for (const auto& [id, text] : idAndText) {
        if (!acceptableId(id)) return false;
        files.emplace_back(fileFor(id), storage::base64Encode(text));
        ids += (ids.empty() ? "\"" : ", \"") + id + "\"";
    }
    if (storage::writeFilesTogether(files)) {
        for (const auto& f : files)
            unsaved_.erase(f.first.string());
        return true;
    }
    // files has one entry per pair in the same order, so i matches both. The text is kept
    // unencoded because loadJson passes it straight to parseText; for a repeated id the last text
    // wins.
    for (size_t i = 0; i < files.size(); ++i)
        unsaved_[files[i].first.string()] = idAndText[i].second;
    log::warn("save store: {} were not saved together; the files keep the last whole set and "
              "this run goes on from memory",
              ids);
    return false;
}

SaveStore::Found SaveStore::parseText(const std::string& id, const std::string& text,
                                      nlohmann::json& j) {
    if (text.empty()) return Found::Nothing;
    if (!isUtf8(text)) {
        log::warn("save store: \"{}\" is not UTF-8 text; using a fresh record", id);
        return Found::Nothing;
    }
    if (std::string deep = checked::nesting(text); !deep.empty()) {
        log::warn("save store: \"{}\" {}; using a fresh record", id, deep);
        return Found::Nothing;
    }
    // With exceptions off, broken JSON comes back as a discarded value. j is overwritten even when
    // the result is Nothing, so callers must go by the result.
    j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        log::warn("save store: \"{}\" does not hold a JSON object; using a fresh record", id);
        return Found::Nothing;
    }
    return Found::Record;
}

SaveStore::Found SaveStore::loadJson(const std::string& id, nlohmann::json& j, bool fromMemory) {
    if (!acceptableId(id)) return Found::Nothing;
    const auto path = fileFor(id);
    if (fromMemory)
        if (auto it = unsaved_.find(path.string()); it != unsaved_.end())
            return parseText(id, it->second, j);
    std::error_code ec;
    // Only a file that is really absent counts as never saved; an unreadable one is kept.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
        // Missing makes Load write a fresh record over this path, so other errors, such as denied
        // access, fall through to the read, which can end only in Nothing or Record.
        if (!ec || ec == std::errc::no_such_file_or_directory) return Found::Missing;
    }
    const auto raw = storage::readFile(path);
    if (!raw) {
        log::warn("save store: cannot read \"{}\"; using a fresh record", id);
        return Found::Nothing;
    }
    const auto text = storage::base64Decode(*raw);
    if (!text) {
        log::warn("save store: \"{}\" is not Base64; using a fresh record", id);
        return Found::Nothing;
    }
    return parseText(id, *text, j);
}

void SaveStore::rejected(const std::string& id, const std::string& why) {
    log::warn("save store: \"{}\" ({}): {}", id, fileFor(id).string(), why);
}

} // namespace sg
