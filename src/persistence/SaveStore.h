#pragma once
// Stores records in the data folder, one file per identifier: <id>.json holding the Base64 of
// the record's JSON text. Loading never fails: a missing, empty or unreadable file gives a
// fresh record, and the problem only goes to the log.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sg {

class SaveStore {
  public:
    // Picks the data folder (creating it). Safe to call any number of times.
    static void Initialise();

    // Replaces what is stored under id; nothing (nullptr) stores the empty text, which the next
    // Load reads as a fresh record. Write failures are logged and otherwise ignored.
    template <class R> static void Save(const R* recordOrNull, const std::string& id) {
        saveText(id, Text(recordOrNull));
    }
    static void Save(std::nullptr_t, const std::string& id) { saveText(id, std::string()); }

    // What Save stores for a record (or for nothing), for SaveTogether.
    template <class R> static std::string Text(const R* recordOrNull) {
        if (!recordOrNull) return {};
        return recordOrNull->toJson().dump(-1, ' ', false,
                                           nlohmann::json::error_handler_t::replace);
    }
    static std::string Text(std::nullptr_t) { return {}; }

    // Replaces several records as one (the level exit's level and group): a kill or a full
    // disk leaves either all of them new or all of them as they were. When they could not all
    // be written the failure is logged and Load in this process reads the new records from
    // memory, so play goes on with them while the files keep the last whole set.
    static bool SaveTogether(const std::vector<std::pair<std::string, std::string>>& idAndText);

    // The record stored under id. An id never saved gets a fresh record, which is also saved.
    template <class R> static R Load(const std::string& id) {
        nlohmann::json j;
        switch (loadJson(id, j)) {
        case Found::Missing: {
            R fresh{};
            Save(&fresh, id);
            return fresh;
        }
        case Found::Record: {
            R r{};
            std::vector<std::string> refused;
            const bool read = r.fromJson(j, &refused);
            for (const std::string& why : refused)
                rejected(id, why);
            return read ? r : R{};
        }
        case Found::Nothing:
            break;
        }
        return R{};
    }

    // What the file under id holds, without writing anything: none when it holds no record
    // (missing, empty or unreadable). For reports and tools.
    template <class R> static std::optional<R> Peek(const std::string& id) {
        nlohmann::json j;
        if (peekJson(id, j) != Found::Record) return std::nullopt;
        R r{};
        if (!r.fromJson(j)) return std::nullopt;
        return r;
    }

  private:
    enum class Found { Missing, Nothing, Record };
    static void saveText(const std::string& id, const std::string& text);
    // Record: j holds the parsed JSON object. Nothing: empty, unreadable or a refused id.
    static Found loadJson(const std::string& id, nlohmann::json& j, bool fromMemory = true);
    static void rejected(const std::string& id, const std::string& why);
    // The files only: what a report shows as saved.
    static Found peekJson(const std::string& id, nlohmann::json& j) {
        return loadJson(id, j, false);
    }
    static Found parseText(const std::string& id, const std::string& text, nlohmann::json& j);
    // Records a failed SaveTogether meant to write, by file path; a later save of one drops it.
    static inline std::map<std::string, std::string> unsaved_;
};

} // namespace sg
