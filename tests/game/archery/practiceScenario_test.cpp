// The practice range played from an input file by the game binary: walk right, draw for 40 frames, let go.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "support/TestUtil.h"

namespace {

using Json = nlohmann::json;

constexpr int kPracticeScene = 8;
constexpr int kLastDrawFrame = 101;    // the finger lifts in frame 102
constexpr float kDotSpacing = 0.035f;  // the archer template's spaceBetweenPoints
constexpr float kArrowGravity = 9.81f * 2;

Json runTo(int frames, const std::string& name) {
    auto dir = qftest::freshDir("practice_" + name);
    auto dump = dir / "dump.json";
    auto r = qftest::runGame("--headless --scene " + std::to_string(kPracticeScene) + " --frames " +
                             std::to_string(frames) + " --input tests/data/practice_shot.jsonl --prefs " +
                             (dir / "prefs.db").string() + " --dump " + dump.string());
    EXPECT_EQ(r.code, 0) << r.output;
    return Json::parse(qftest::readFile(dump), nullptr, false);
}

std::vector<const Json*> objectsNamed(const Json& dump, const std::string& name) {
    std::vector<const Json*> out;
    for (const Json& o : dump["objects"]) {
        std::string path = o["path"];
        // "Name" or "Name[k]", not their children.
        bool sibling = path.rfind(name + "[", 0) == 0 && path.find('/', name.size()) == std::string::npos;
        if (path == name || sibling) out.push_back(&o);
    }
    return out;
}

struct Point {
    double x, y;
};
Point at(const Json& o) {
    return {o["position"][0].get<double>(), o["position"][1].get<double>()};
}

TEST(PracticeRange, ShotFliesAlongTheDotsAndHitsTheFirstDummy) {
    Json drawn = runTo(kLastDrawFrame, "drawn");
    Json flying = runTo(112, "flying");
    Json after = runTo(170, "after");
    ASSERT_FALSE(drawn.is_discarded() || flying.is_discarded() || after.is_discarded());

    // The preview of the held draw: dot i after i x spacing seconds of flight, lying on one parabola.
    std::vector<Point> dots;
    for (const Json* o : objectsNamed(drawn, "Dot")) dots.push_back(at(*o));
    ASSERT_EQ(dots.size(), 10u);
    std::sort(dots.begin(), dots.end(), [](Point a, Point b) { return a.x < b.x; });
    double s = kDotSpacing;
    Point acc{(dots[2].x - 2 * dots[1].x + dots[0].x) / (2 * s * s),
              (dots[2].y - 2 * dots[1].y + dots[0].y) / (2 * s * s)};
    EXPECT_NEAR(acc.y, -kArrowGravity / 2, 0.05);
    Point v{(dots[1].x - dots[0].x) / s - acc.x * s, (dots[1].y - dots[0].y) / s - acc.y * s};
    auto preview = [&](double t) {
        return Point{dots[0].x + v.x * t + acc.x * t * t, dots[0].y + v.y * t + acc.y * t * t};
    };

    // The loosed arrow, a few physics steps later, is on that curve.
    auto arrows = objectsNamed(flying, "Arrow");
    ASSERT_EQ(arrows.size(), 1u);
    const Json& arrow = *arrows[0];
    double t = arrow["components"]["arrow"]["count"].get<double>() * flying["physicsStep"].get<double>();
    ASSERT_GT(t, 0.05);
    Point p = at(arrow), want = preview(t);
    double drift = kArrowGravity * flying["physicsStep"].get<double>() * t / 2 + 0.01;
    EXPECT_LT(std::hypot(p.x - want.x, p.y - want.y), drift) << "at t = " << t;

    int shoots = 0;
    for (const Json& c : flying["cues"]) shoots += c["name"] == "shoot" ? 1 : 0;
    EXPECT_EQ(shoots, 1);

    // It struck the nearest dummy for 60 and is gone.
    EXPECT_TRUE(objectsNamed(after, "Arrow").empty());
    auto dummies = objectsNamed(after, "Level/Dummy");
    ASSERT_EQ(dummies.size(), 3u);
    EXPECT_EQ((*dummies[0])["components"]["health"]["healthAmount"].get<double>(), 240);
}

}  // namespace
