#pragma once
// The city's walkable streets as the scene generator writes them (scenes/streets.json, format
// in docs/streets.md): nodes on the ground plane, undirected edges, the city's bounds.
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace bot {

class StreetGraph {
public:
    struct Edge {
        int to;
        float length;
    };

    // Reads the file; false with `error` set when it is missing or not a version it knows.
    bool Load(const std::string& path, std::string* error);
    bool Empty() const { return nodes_.empty(); }
    size_t NodeCount() const { return nodes_.size(); }
    engine::Vec2 Node(int i) const { return nodes_[size_t(i)]; }

    // The node nearest to a ground point (x, z); -1 when the graph is empty.
    int Nearest(engine::Vec2 p) const;
    // The shortest way from node a to node b as node ids, a first; empty when b cannot be reached.
    std::vector<int> Route(int a, int b) const;
    // The points to walk from `from` to `to`: along the graph between their nearest nodes,
    // then straight to `to`. Near targets, or without a graph, it is `to` alone.
    std::vector<engine::Vec2> Way(engine::Vec2 from, engine::Vec2 to) const;

    void Add(engine::Vec2 node) {
        nodes_.push_back(node);
        adjacent_.emplace_back();
    }
    void Connect(int a, int b);

private:
    std::vector<engine::Vec2> nodes_;
    std::vector<std::vector<Edge>> adjacent_;
};

}  // namespace bot
