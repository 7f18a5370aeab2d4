// The path requests of the navigation map: queued, searched a slice at a time over frames
// (Detour's sliced search or our copy of its graph), and answered in order.
#include "platform/navigation/NavMapImpl.h"

namespace sg {

// Adds the time since sliceStart to the request at the front of the queue and moves sliceStart on,
// so a second call in the same slice counts nothing twice. sliceStart must be set when a slice
// begins.
void NavMap::Impl::chargeTime() {
    const auto now = std::chrono::steady_clock::now();
    searchMicros += std::chrono::duration<double, std::micro>(now - sliceStart).count();
    sliceStart = now;
}

// Takes the front request off the queue and reports its result. The queue, search flag and
// statistics are settled before the callback runs, so a callback that queues another path finds a
// consistent state.
void NavMap::Impl::answer(PathStatus status, std::vector<Vec2> corners) {
    Request req = std::move(queue.front());
    queue.pop_front();
    searching = false;
    PathResult result;
    result.id = req.id;
    result.status = status;
    result.success = status == PathStatus::Ok;
    result.corners = std::move(corners);
    ++stats.answered;
    if (status == PathStatus::Failed) ++stats.failed;
    if (status == PathStatus::Partial) ++stats.partial;
    chargeTime();
    totalMicros += searchMicros;
    searchMicros = 0;
    // answered was raised above, so the divisor is at least 1.
    stats.queryMicrosMean = totalMicros / double(stats.answered);
    if (req.callback) req.callback(result);
}

// Snaps both ends to the mesh and begins the search for the front request without removing it. On
// false the caller must answer it as failed, which also clears the searching flag set here.
bool NavMap::Impl::startSearch() {
    const Request& req = queue.front();
    searching = true;
    searchVersion = meshVersion;
    std::array<float, 3> s{}, e{};
    const float snap = cfg.pathSnapDistance;
    const dtPolyRef sRef = nearest(req.from, snap, s);
    const dtPolyRef eRef = nearest(req.to, snap, e);
    // An end whose snapped point lies more than snap away in the plane is refused; exactly snap
    // still passes.
    if (!sRef || !eRef || dist2d(s.data(), req.from) > snap || dist2d(e.data(), req.to) > snap)
        return false;
    searchStart = s;
    searchEnd = e;
    searchEndRef = eRef;
    if (cfg.searchWithDetour)
        return !dtStatusFailed(
            pathQuery->initSlicedFindPath(sRef, eRef, s.data(), e.data(), &filter, 0));
    // The graph copy is rebuilt only when a search needs it, so several mesh changes between
    // searches cost one rebuild. The portals are built from the graph and must follow it.
    if (graphVersion != meshVersion) {
        graph.rebuild(*nav, kWalkableFlag);
        if (cfg.pathClusterTiles > 0) portals.rebuild(graph, cfg.pathClusterTiles);
        graphVersion = meshVersion;
    }
    // A route over the portals is complete at once; if none is found, the polygon search below
    // takes over.
    portalFound = cfg.pathClusterTiles > 0 &&
                  portals.find(sRef, eRef, s.data(), e.data(), graphPath, portalWork);
    if (portalFound) return true;
    return graph.start(sRef, eRef, s.data(), e.data(), cfg.pathHeuristicScale,
                       std::max(cfg.maxSearchNodes, 64)) != navsearch::Step::Failed;
}

bool NavMap::Impl::searchOn(int& iterations, bool& failed) {
    int done = 0;
    if (cfg.searchWithDetour) {
        const dtStatus status = pathQuery->updateSlicedFindPath(iterations, &done);
        // Each call costs at least one iteration, even if it did no work, so a run of trivial
        // searches still uses up the frame's budget.
        iterations -= std::max(done, 1);
        failed = dtStatusFailed(status);
        return !dtStatusInProgress(status);
    }
    if (portalFound) { // searched whole when it started
        iterations -= std::max(portalWork, 1);
        failed = false;
        return true;
    }
    const navsearch::Step step = graph.update(iterations, done);
    iterations -= std::max(done, 1);
    failed = step == navsearch::Step::Failed;
    return step != navsearch::Step::Running;
}

// Writes the polygons of the finished search to pathBuf and returns their number, 0 on failure.
// truncated tells that the buffer held only the first part of the path.
int NavMap::Impl::searchPath(bool& truncated) {
    truncated = false;
    if (cfg.searchWithDetour) {
        int n = 0;
        const dtStatus st =
            pathQuery->finalizeSlicedFindPath(pathBuf.data(), &n, int(pathBuf.size()));
        if (dtStatusFailed(st)) return 0;
        truncated = dtStatusDetail(st, DT_BUFFER_TOO_SMALL);
        return n;
    }
    if (portalFound) {
        truncated = graphPath.size() > pathBuf.size();
        if (truncated) graphPath.resize(pathBuf.size());
    } else {
        truncated = !graph.path(graphPath, pathBuf.size());
    }
    std::copy(graphPath.begin(), graphPath.end(), pathBuf.begin());
    return int(graphPath.size());
}

void NavMap::Impl::finishSearch(bool searchFailed) {
    bool truncated = false;
    const int n = searchFailed ? 0 : searchPath(truncated);
    if (n == 0) {
        answer(PathStatus::Failed, {});
        return;
    }
    // The path is partial when it stops at another polygon than the goal's or was cut to fit the
    // buffer.
    const bool partial = pathBuf[std::size_t(n - 1)] != searchEndRef || truncated;
    std::array<float, 3> end = searchEnd;
    if (partial) {
        // Head for the point of the last polygon nearest to the goal.
        bool over = false;
        pathQuery->closestPointOnPoly(pathBuf[std::size_t(n - 1)], searchEnd.data(), end.data(),
                                      &over);
    }
    // Each corner takes three floats, so a buffer of 768 floats holds 256 corners.
    const int maxCorners = int(straightBuf.size() / 3);
    int count = 0;
    const dtStatus ss =
        pathQuery->findStraightPath(searchStart.data(), end.data(), pathBuf.data(), n,
                                    straightBuf.data(), nullptr, nullptr, &count, maxCorners);
    if (dtStatusFailed(ss) || count == 0) {
        answer(PathStatus::Failed, {});
        return;
    }
    std::vector<Vec2> corners;
    corners.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        corners.push_back(fromMesh(&straightBuf[std::size_t(i) * 3]));
    answer(partial ? PathStatus::Partial : PathStatus::Ok, std::move(corners));
}

void NavMap::Impl::process() {
    processDue(frame);
    // Requests made from now on, callbacks included, wait for the next call.
    ++frame;
}

// Answers requests made before frame now, from the front only: a request stamped 5 is first due
// when now is 6. A long search holds back those behind it, which keeps the answers in order.
void NavMap::Impl::processDue(std::uint64_t now) {
    if (!nav) {
        // No mesh at all: everything due fails, still in order and a frame late.
        while (!queue.empty() && queue.front().frame < now) {
            sliceStart = std::chrono::steady_clock::now();
            answer(PathStatus::Failed, {});
        }
        return;
    }
    int answeredNow = 0;
    int iterations = std::max(cfg.maxIterationsPerFrame, 1);
    while (!queue.empty() && queue.front().frame < now &&
           answeredNow < std::max(cfg.maxRequestsPerFrame, 1) && iterations > 0) {
        sliceStart = std::chrono::steady_clock::now();
        // The half-done search refers to polygons of the old mesh. The request is still at the
        // front, so it starts again from scratch.
        if (searching && searchVersion != meshVersion) searching = false; // tiles changed
        if (!searching && !startSearch()) {
            answer(PathStatus::Failed, {});
            ++answeredNow;
            continue;
        }
        bool failed = false;
        if (!searchOn(iterations, failed)) { // out of iterations; go on next frame
            chargeTime();
            break;
        }
        finishSearch(failed);
        ++answeredNow;
    }
}

} // namespace sg
