#pragma once
// The JSON object a run writes when it ends (--report). Later keys are added, never renamed.
#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

namespace sg {

struct RunTiming {
    std::vector<double> frameMs; // simulation time of each frame
    // Mean milliseconds per frame in each engine stage, in frame order.
    std::vector<std::pair<std::string, double>> stageMs;
    double fpsMean = 0; // windowed runs only
    // From the start of the process (its static set-up) to the end of the first frame.
    double loadMs = 0;
};

// Why a watched value "ENTITY/PATH:Component.Field" cannot be read in the current scene (no
// such entity, component or field); empty when it can.
std::string watchProblem(const std::string& target);

nlohmann::ordered_json buildReport(long long frames, const RunTiming& timing,
                                   const std::vector<std::string>& watches);

} // namespace sg
