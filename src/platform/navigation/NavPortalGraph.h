#pragma once
// Path searches across the map on a graph of portals, built once per state of the mesh over the
// polygon graph (NavMapSearch). Every edge two polygons share is a portal at its middle; the
// tiles are grouped in square clusters, and the portals on a cluster's border are joined by the
// shortest ways through the cluster, found when the graph is built and kept with the polygons
// they cross. A request between clusters that do not touch searches from its start to the
// border of its cluster, across the border portals, and from the border of the goal's cluster
// to the goal; the polygons of those legs are its corridor, which the straight path pulls
// taut as it does any other. A way that leaves a cluster and comes back is found as well: it
// crosses border portals. Nearer requests, and those the portals cannot answer, are left to
// the polygon search.
#include "platform/navigation/NavMapSearch.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace sg::navsearch {

class PortalGraph {
  public:
    // Builds the graph over the polygon graph (which must outlive it); clusters of
    // clusterTiles x clusterTiles tiles.
    void rebuild(const PolySearch& polys, int clusterTiles);
    bool empty() const { return borders_.empty(); }

    // The corridor (polygons, start first) from fromPos on polygon `from` to toPos on `to`
    // (mesh coordinates); false when the ends lie in the same or touching clusters, or no way
    // joins them across the border portals: the polygon search answers those. `work`: portals
    // expanded, as iterations of a search.
    bool find(dtPolyRef from, dtPolyRef to, const float* fromPos, const float* toPos,
              std::vector<dtPolyRef>& out, int& work);

    std::size_t borderCount() const { return borders_.size(); }
    std::size_t edgeCount() const { return edges_.size(); }

  private:
    struct Portal {
        std::uint32_t a, b; // the two polygons, a < b
        float x, y;         // middle of the shared edge
    };
    // Shortest ways over the portals of one cluster, through its polygons only, from seeds.
    struct Spread {
        std::vector<float> dist;
        std::vector<std::uint32_t> pred, via, stamp; // via: the polygon crossed to get there
        std::uint32_t search = 0;
        struct Open {
            float dist;
            std::uint32_t portal;
        };
        std::vector<Open> heap;
        void reset(std::size_t portals);
        void begin();
        bool reached(std::uint32_t p) const { return stamp[p] == search; }
        void offer(std::uint32_t p, float d, std::uint32_t from, std::uint32_t polygon);
    };
    struct Edge {
        std::uint32_t to; // border index
        float cost;
        std::uint32_t pathBegin, pathEnd; // polygons crossed, in edgePolys_
    };

    const PolySearch* polys_ = nullptr;
    std::vector<Portal> portals_;
    std::vector<std::uint32_t> polyFirst_, polyPortals_; // portals of polygon n
    std::vector<std::uint32_t> cluster_;                 // of each polygon
    std::vector<std::int32_t> clusterX_, clusterY_;
    std::vector<std::uint32_t> clusterFirst_, clusterBorders_; // border indices of cluster c
    std::vector<std::uint32_t> borders_;                       // border index -> portal
    std::vector<std::uint32_t> borderOf_;                      // portal -> border index
    std::vector<std::uint32_t> edgeFirst_;                     // edges of border i
    std::vector<Edge> edges_;
    std::vector<std::uint32_t> edgePolys_;

    // The ways from the portals of each cluster's polygons to each border of the cluster, by
    // cluster, portal and border: for the legs of a request at either end.
    struct Way {
        float dist;
        std::uint32_t pred; // the next portal towards the border (local), kNone at the border
        std::uint32_t via;  // the polygon crossed to get there
    };
    std::vector<std::uint32_t> clusterPortalFirst_, clusterPortals_; // sorted by cluster
    std::vector<std::uint32_t> tableFirst_;
    std::vector<Way> table_;
    struct Lead {
        float dist;
        std::uint32_t portal; // local: the end polygon's portal the way leaves by
    };
    std::vector<Lead> foreLead_, backLead_;
    std::uint32_t localPortal(std::uint32_t cluster, std::uint32_t portal) const;
    // The polygons from the end polygon to the border in `slot`, leaving by portal `local`.
    void leg(std::uint32_t poly, std::uint32_t cluster, std::uint32_t local, std::uint32_t slot,
             std::vector<std::uint32_t>& out) const;
    Spread fore_;
    // The shortest ways from one border portal to every other across the graph, found the first
    // time a request starts next to it and kept until the mesh changes: a request then only
    // adds its two legs to the rows of its start's borders.
    struct Row {
        std::vector<float> dist;
        std::vector<std::uint32_t> via; // the last edge on the way, kNone at the source
    };
    std::vector<std::uint32_t> rowOf_; // border -> row, kNone until asked
    std::vector<Row> rows_;
    std::vector<std::uint32_t> edgeFrom_;
    struct Open {
        float dist;
        std::uint32_t border;
    };
    std::vector<Open> heap_;
    std::vector<std::uint8_t> closed_;
    const Row& row(std::uint32_t border, int& work);
    std::vector<std::uint32_t> scratch_, corridor_, legs_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> seen_; // stamp, place in the corridor
    std::uint32_t seenSearch_ = 0;

    void spread(Spread& s, std::uint32_t cluster, int& work) const;
    // The polygons crossed on the way to portal p, seed first (the seed's own one left out).
    void trace(const Spread& s, std::uint32_t p, std::vector<std::uint32_t>& out) const;
};

} // namespace sg::navsearch
