// The bot's street graph: reading the file (and refusing what it does not know), shortest
// routes round a block, the way from a point off the graph to another, and the shipped graph.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "bot/street_graph.h"

using bot::StreetGraph;
using engine::Vec2;

namespace {

std::string WriteFile(const std::string& name, const std::string& text) {
    const std::string path = ::testing::TempDir() + "/" + name;
    std::ofstream(path) << text;
    return path;
}

// A 40 m block: corners 0 (0,0), 1 (40,0), 2 (40,40), 3 (0,40), and a long detour 0-4-3.
StreetGraph Block() {
    StreetGraph g;
    for (Vec2 p : {Vec2{0, 0}, Vec2{40, 0}, Vec2{40, 40}, Vec2{0, 40}, Vec2{-100, 20}}) g.Add(p);
    g.Connect(0, 1);
    g.Connect(1, 2);
    g.Connect(2, 3);
    g.Connect(0, 4);
    g.Connect(4, 3);
    return g;
}

TEST(StreetGraph, RoutesTakeTheShortestWayAndUnreachableNodesGiveNone) {
    StreetGraph g = Block();
    struct Case {
        int from, to;
        std::vector<int> route;
    } cases[] = {
        {0, 2, {0, 1, 2}},
        {0, 3, {0, 1, 2, 3}},  // 120 m round the block beats 2 x 102 m over the detour
        {2, 0, {2, 1, 0}},
        {1, 1, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        EXPECT_EQ(g.Route(c.from, c.to), c.route);
    }
    g.Add({500, 500});  // an island
    EXPECT_TRUE(g.Route(0, 5).empty());
    EXPECT_TRUE(g.Route(0, 99).empty());
}

TEST(StreetGraph, AWayGoesOverTheNodesNearestBothEndsAndEndsAtTheTarget) {
    StreetGraph g = Block();
    // From beside corner 0 to beside corner 2: round by corner 1, then straight on.
    std::vector<Vec2> way = g.Way({-1, -1}, {41, 41});
    ASSERT_EQ(way.size(), 4u);
    EXPECT_EQ(way[1], (Vec2{40, 0}));
    EXPECT_EQ(way.back(), (Vec2{41, 41}));
    // A walker already along the first edge does not turn back to its start.
    way = g.Way({5, 0.5f}, {41, 41});
    EXPECT_EQ(way.front(), (Vec2{40, 0}));
    // Close by, or without a graph, straight there.
    EXPECT_EQ(g.Way({0, 0}, {5, 5}).size(), 1u);
    EXPECT_EQ(StreetGraph().Way({0, 0}, {300, 300}).size(), 1u);
}

TEST(StreetGraph, LoadRefusesMissingBrokenAndUnknownFiles) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file
        const char* error;
    } cases[] = {
        {"none.json", nullptr, "cannot open"},
        {"broken.json", "{\"version\": 1, \"nodes\": [[0, 0]", "broken.json"},
        {"v2.json", "{\"version\": 2, \"nodes\": [], \"edges\": []}", "version 2"},
        {"edge.json", "{\"version\": 1, \"nodes\": [[0, 0]], \"edges\": [[0, 3, \"pavement\"]]}", "not there"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.text ? WriteFile(c.name, c.text) : ::testing::TempDir() + "/" + c.name;
        StreetGraph g;
        std::string error;
        EXPECT_FALSE(g.Load(path, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(StreetGraph, TheShippedGraphConnectsEveryDaysStart) {
    StreetGraph g;
    std::string error;
    ASSERT_TRUE(g.Load(SKY_SOURCE_ROOT "/scenes/streets.json", &error)) << error;
    ASSERT_GT(g.NodeCount(), 10u);
    const int first = g.Nearest({-120, 67.5f});
    for (size_t i = 0; i < g.NodeCount(); ++i) EXPECT_FALSE(g.Route(first, int(i)).empty()) << "node " << i;
}

}  // namespace
