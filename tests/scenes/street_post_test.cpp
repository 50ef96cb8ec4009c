// The city's lamp posts, struck by the bus in the real gameplay scene: faster than a walking
// pace a post bends over and lets the bus through, slowed and with comfort lost; slower it
// holds the bus like a wall. Either way the bus backs away in reverse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "city/street_post.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh_renderer.h"
#include "scenes/street_run.h"
#include "scenes/trip_steps.h"

namespace content::test {
namespace {

// Drives the one bus of a loaded gameplay scene into a different lamp post for each row of a table
// of strikes. For each row a free lamp is picked, the bus is placed just short of it and given its
// speed directly, and the post, the bus and the street's meshes are checked 0.6 s after the hit.
// The rig and the bus carry over from row to row, so each pass ends by backing off and shifting
// out of reverse.
class StreetPosts : public ::testing::Test {
 protected:
  StreetPosts() : rig({{"CurrentLevel", 1}, {"SelectedPlayer", 0}, {"TotalCash", 100}}) {
    rig.load(game::kGamePlayScene);
  }

  eng::Input& input() { return rig.engine.service<eng::Input>(); }

  GameRig rig;
  // Lamps already struck, compared by address. A bent post stays bent, so each strike needs a
  // fresh one; freeApproach skips these and adds its choice.
  std::vector<const Place*> used;
};

TEST_F(StreetPosts, AStrikeAboveAWalkingPaceBendsThePostAndLetsTheBusThroughSlowerOnesAreHeld) {
  // Columns: speed in km/h, degrees turned towards the road, metres the post stands right of the
  // bus's middle line, and whether it bends. An offset of -1 puts the post at the left corner,
  // still inside the 1.3 m half width.
  const Strike strikes[] = {{"walking pace, square on", 4.f, 0.f, 0.f, false},
                            {"a creep by the corner", 3.f, 0.f, 1.f, false},
                            {"10 km/h, square on", 10.f, 0.f, 0.f, true},
                            {"10 km/h, by the left corner", 10.f, 0.f, -1.f, true},
                            {"10 km/h, turning towards the road", 10.f, 20.f, 0.3f, true},
                            {"25 km/h, square on", 25.f, 0.f, 0.f, true}};
  ASSERT_TRUE(waitForControls(rig));
  eng::SceneObject& bus = *shownBus(rig);
  auto& body = *bus.getComponent<eng::Rigidbody>();
  game::PlayerController& pc = *busController(rig);
  for (const Strike& s : strikes) {
    SCOPED_TRACE(s.what);
    const std::optional<Approach> a = freeApproach(shippedContent()->world, s, used);
    ASSERT_TRUE(a) << "a lamp with a clear pavement run";
    game::StreetPost* post = postAt(rig.scene(), *a->lamp);
    ASSERT_NE(post, nullptr);
    ASSERT_FALSE(post->parts.empty()) << "the post knows its triangles in the street's meshes";
    // Holds the meshes from before the strike, so that the checks below can tell by address
    // whether they were replaced.
    std::vector<eng::MeshPtr> standing;
    for (const auto& part : post->parts) standing.push_back(part.merged->mesh());

    // Rolling at the post along the pavement, in a forward gear, feet off the pedals.
    pc.pessengerComfort = 100.f;
    bus.transform().setPosition(a->centre);
    bus.transform().setEulerAngles({0.f, headingOf(a->way), 0.f});
    body.setVelocity(a->way * (s.kmh / 3.6f));
    // Spin left from the previous strike would turn the bus off its line.
    body.setAngularVelocity(glm::vec3(0.f));
    rig.frames(1);
    const float before = body.speed();
    // The nose starts 0.9 m short of the post: at 3 km/h, or 0.83 m/s, that takes about 1.1 s,
    // inside the limit.
    ASSERT_TRUE(rig.runUntil([&] { return pc.pessengerComfort < 100.f; }, 2.0)) << "the bus reaches the post";
    rig.seconds(0.6);
    const float lost = 100.f - pc.pessengerComfort;
    EXPECT_GT(lost, 0.5f) << "the strike costs comfort";
    // At 10 km/h the bound is 2.78 * 1.75 + 0.5, about 5.4 points.
    EXPECT_LT(lost, s.kmh / 3.6f * 1.75f + 0.5f) << "as any collision does, by the speed";
    // Measured from the starting place, so about 0.9 m is the run up to the post; a held bus may
    // show up to 1.2, one let through must exceed 1.5.
    const float past = glm::dot(bus.transform().position() - a->centre, a->way);
    const bool solid = post->object().getComponent<eng::BoxCollider>()->enabled();
    EXPECT_EQ(post->bent(), s.bends);
    if (s.bends) {
      EXPECT_FALSE(solid) << "a bent post blocks nothing";
      EXPECT_GT(body.speed(), before * 0.45f) << "slowed, not held";
      EXPECT_GT(past, 1.5f) << "and on past where the post stood";
      EXPECT_NEAR(post->lean(), post->leanDegrees, 0.5f) << "it has bent over and stays bent";
      ASSERT_NE(post->bentPost(), nullptr);
      const glm::vec3 top = post->bentPost()->transform().rotation() * glm::vec3(0.f, 1.f, 0.f);
      // The post's up axis along the bus's way: 0.3 means at least some 17 degrees of lean in that
      // direction.
      EXPECT_GT(glm::dot(top, a->way), 0.3f) << "it leans the way it was pushed";
      EXPECT_EQ(post->bentPost()->getComponentsInChildren<eng::MeshRenderer>().size(), post->parts.size())
          << "drawn on its own, lamp head included";
      for (std::size_t i = 0; i < post->parts.size(); ++i) {
        const eng::Mesh& now = *post->parts[i].merged->mesh();
        EXPECT_NE(&now, standing[i].get()) << "the street's meshes are redrawn without it";
        const auto& idx = now.indices();
        const MeshSpan span = post->parts[i].span;
        for (std::uint32_t t = span.firstIndex; t + 2 < span.firstIndex + span.indexCount; t += 3) {
          // Three equal indices make a triangle without area, which draws nothing while the span
          // keeps its place in the index list.
          ASSERT_TRUE(idx[t] == idx[t + 1] && idx[t] == idx[t + 2]) << "no triangle of the standing post is left";
        }
      }
    } else {
      EXPECT_TRUE(solid);
      EXPECT_LT(body.speed(), 0.5f) << "held";
      EXPECT_LT(past, 1.2f) << "not through it";
      EXPECT_EQ(post->bentPost(), nullptr);
      EXPECT_EQ(post->parts.front().merged->mesh(), standing.front()) << "still drawn where it stands";
    }

    // Brought to a stop, reverse (G, then the throttle) backs the bus away.
    input().pressKey(eng::Key::Space);
    EXPECT_TRUE(rig.runUntil([&] { return body.speed() < 0.3f; }, 6.0));
    input().releaseKey(eng::Key::Space);
    // Taken after the stop, so only travel in reverse counts.
    const glm::vec3 stood = bus.transform().position();
    input().pressKey(eng::Key::G);
    rig.frames(1);
    input().releaseKey(eng::Key::G);
    input().pressKey(eng::Key::W);
    rig.seconds(3.0);
    input().releaseKey(eng::Key::W);
    EXPECT_LT(glm::dot(bus.transform().position() - stood, a->way), -2.f) << "backed away";
    // A second G leaves reverse again, as the next strike starts in a forward gear.
    input().pressKey(eng::Key::G);
    rig.frames(1);
    input().releaseKey(eng::Key::G);
    rig.frames(1);
  }
}

}  // namespace
}  // namespace content::test
