/*
 * Loads a street network from JSON and turns a start and an end point into a list of points to
 * walk. Way picks the node nearest to each end, has Route search between them with A*, then trims
 * the ends and adds the target itself. Nodes and their edge lists are parallel arrays, so both
 * nodes must exist before an edge can join them.
 */
#include "bot/street_graph.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <queue>

namespace bot {

using engine::Vec2;

namespace {
float Distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }
constexpr float kDirect = 14;  // closer than this, walk straight
}  // namespace

bool StreetGraph::Load(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = "cannot open " + path;
        return false;
    }
    try {
        const nlohmann::json j = nlohmann::json::parse(in);
        // A missing key or a wrong type throws here or below, and the catch turns it into the
        // error text.
        if (j.at("version").get<int>() != 1) {
            *error = path + ": street graph version " + std::to_string(j.at("version").get<int>()) + " is not known";
            return false;
        }
        nodes_.clear();
        adjacent_.clear();
        for (const auto& n : j.at("nodes")) Add({n.at(0).get<float>(), n.at(1).get<float>()});
        for (const auto& e : j.at("edges")) {
            const int a = e.at(0).get<int>(), b = e.at(1).get<int>();
            // Connect indexes the arrays without a check, so bad ids must be stopped here.
            if (a < 0 || b < 0 || size_t(a) >= nodes_.size() || size_t(b) >= nodes_.size()) {
                *error = path + ": an edge names a node that is not there";
                return false;
            }
            Connect(a, b);
        }
    } catch (const std::exception& e) {
        *error = path + ": " + e.what();
        return false;
    }
    return true;
}

void StreetGraph::Connect(int a, int b) {
    const float len = Distance(nodes_[size_t(a)], nodes_[size_t(b)]);
    adjacent_[size_t(a)].push_back({b, len});
    adjacent_[size_t(b)].push_back({a, len});
}

int StreetGraph::Nearest(Vec2 p) const {
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const float d = Distance(p, nodes_[i]);
        if (d < bestDistance) {
            bestDistance = d;
            best = int(i);
        }
    }
    return best;
}

std::vector<int> StreetGraph::Route(int a, int b) const {
    // A* with the straight distance as the estimate.
    const size_t n = nodes_.size();
    // Also catches the -1 that Nearest gives for an empty graph.
    if (a < 0 || b < 0 || size_t(a) >= n || size_t(b) >= n) return {};
    std::vector<float> cost(n, std::numeric_limits<float>::max());
    std::vector<int> from(n, -1);
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    cost[size_t(a)] = 0;
    open.push({Distance(nodes_[size_t(a)], nodes_[size_t(b)]), a});
    while (!open.empty()) {
        const auto [estimate, i] = open.top();
        open.pop();
        // No street is shorter than the straight line, so the first time b is taken out its cost
        // is final.
        if (i == b) break;
        // The queue can't update an entry, so a node found again by a shorter way is pushed twice
        // and the older entry is dropped here. The small margin keeps float rounding from making a
        // current entry look stale.
        if (estimate - Distance(nodes_[size_t(i)], nodes_[size_t(b)]) > cost[size_t(i)] + 1e-3f) continue;
        for (const Edge& e : adjacent_[size_t(i)]) {
            const float c = cost[size_t(i)] + e.length;
            if (c < cost[size_t(e.to)]) {
                cost[size_t(e.to)] = c;
                from[size_t(e.to)] = i;
                open.push({c + Distance(nodes_[size_t(e.to)], nodes_[size_t(b)]), e.to});
            }
        }
    }
    if (a != b && from[size_t(b)] < 0) return {};
    std::vector<int> route;
    // The start's predecessor stays -1, since no cost is below its 0, and that ends the walk back.
    for (int i = b; i != -1; i = from[size_t(i)]) route.push_back(i);
    std::reverse(route.begin(), route.end());
    return route;
}

std::vector<Vec2> StreetGraph::Way(Vec2 from, Vec2 to) const {
    if (Empty() || Distance(from, to) < kDirect) return {to};
    const int a = Nearest(from), b = Nearest(to);
    std::vector<Vec2> way;
    // With nodes at x = 0, 20 and 40 on one street, going from 5 to 36 gives the route 0, 20, 40.
    // The trimming below drops 0 (15 is less than 20) and 40 (16 is less than 20), leaving 20,
    // then 36. An empty route leaves only the target.
    for (int i : Route(a, b)) way.push_back(nodes_[size_t(i)]);
    // Skip the first node when it lies behind: the walker is already past it on its edge.
    if (way.size() >= 2 && Distance(from, way[1]) < Distance(nodes_[size_t(a)], way[1])) way.erase(way.begin());
    // And the last one when the target lies before it.
    if (way.size() >= 2 && Distance(way[way.size() - 2], to) < Distance(way[way.size() - 2], way.back())) way.pop_back();
    way.push_back(to);
    return way;
}

}  // namespace bot
