// One save record read from a file the input fills, twice: with the Base64 of the input (so
// the mutations reach the JSON) and with the input as it is (so they reach the decoder). Either
// way the record read must survive being saved and read back unchanged, and the menu, which
// reads the level record, must still start.
#include "FuzzKit.h"
#include "persistence/SaveRecords.h"
#include "persistence/SaveStore.h"
#include "platform/storage/Base64.h"

#include <cstdio>
#include <cstdlib>

#ifndef SG_FUZZ_RECORD
#define SG_FUZZ_RECORD Save_GameControl
#define SG_FUZZ_ID "GameControl"
#endif

namespace {
using Record = sg::SG_FUZZ_RECORD;

void readBack(std::string_view fileBytes) {
    using namespace sg;
    const auto file = fuzz::kit().data / (std::string(SG_FUZZ_ID) + ".json");
    fuzz::writeAll(file, fileBytes);
    const Record first = SaveStore::Load<Record>(SG_FUZZ_ID);
    SaveStore::Save(&first, SG_FUZZ_ID);
    const Record again = SaveStore::Load<Record>(SG_FUZZ_ID);
    if (!(again == first)) {
        std::fprintf(stderr, "a record read from a file reads differently once saved: %s\n",
                     first.toJson().dump().c_str());
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace sg;
    fuzz::kit();
    std::string_view in(reinterpret_cast<const char*>(data), size);
    readBack(storage::base64Encode(in));
    readBack(in);
    if (std::string_view(SG_FUZZ_ID) == "GameControl") {
        fuzz::fresh();
        fuzz::writeAll(fuzz::kit().data / "GameControl.json", storage::base64Encode(in));
        fuzz::play("MainScene", 2);
        Engine::reset();
    }
    return 0;
}
