// The report's "saved": what the run's save files hold when it ends, decoded.
#include "app/ReportSections.h"
#include "persistence/SaveRecords.h"
#include "persistence/SaveStore.h"

namespace sg {

namespace {
template <class R> nlohmann::ordered_json peek(const char* id) {
    auto r = SaveStore::Peek<R>(id);
    return r ? r->toJson() : nlohmann::ordered_json(nullptr);
}
} // namespace

void addSaveReport(nlohmann::ordered_json& r) {
    nlohmann::ordered_json s = nlohmann::ordered_json::object();
    s["GameControl"] = peek<Save_GameControl>("GameControl");
    s["SurvivorGroup"] = peek<Save_SurvivorGroupInfo>("SurvivorGroup");
    r["saved"] = s;
}

} // namespace sg
