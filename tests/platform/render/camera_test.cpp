/*
 * Checks how a camera maps world points to viewport, screen and clip space, which way mesh faces
 * wind once projected, the order cameras draw in, and what the view frustum keeps. The fixture
 * gives the tests a fresh engine with an empty scene and one camera, and a test then sets the lens
 * and pose it needs. Expected values are worked out by hand from easy angles and sizes, or reached
 * by a second route through the same camera, such as its matrices or the inverse mapping.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/camera.h"
#include "platform/render/frustum.h"
#include "platform/render/mesh.h"
#include "platform/render/screen.h"

namespace {

// The tolerance is absolute and applies to each axis alone, so pixel values in the hundreds need a
// looser one: floats near 720 are already about 6e-5 apart.
void expectNear(glm::vec3 got, glm::vec3 want, float tol = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

class CameraTest : public ::testing::Test {
 protected:
  // The camera is created after loadScene because a load replaces the scene and drops the objects
  // in it that were not kept.
  void SetUp() override {
    engine.emplaceService<eng::Screen>();  // 1280 x 720
    engine.registerScene("T", [](eng::Scene&) {});
    engine.loadScene("T");
    cam = &engine.scene().createObject("Cam").addComponent<eng::Camera>();
  }
  eng::Engine engine;
  // Borrowed: the scene inside engine owns the component, so the pointer must not outlive it.
  eng::Camera* cam = nullptr;
};

TEST_F(CameraTest, PerspectiveWorldToViewport) {
  cam->setFieldOfView(90.f);  // tan(45) = 1: at 10 m the view is 20 m high, 20 x 16/9 wide
  // The viewport's z is the distance along the view in metres, not a 0 to 1 depth. In the last
  // case the half width at 20 m is 20 * 16/9 = 35.56, so x = 5 lands at 0.5 + 0.5 * 5 / 35.56,
  // about 0.57.
  const struct {
    glm::vec3 world, viewport;
  } cases[] = {
      {{0, 0, 10}, {0.5f, 0.5f, 10}},
      {{0, 10, 10}, {0.5f, 1.f, 10}},
      {{-10.f * 16.f / 9.f, -10, 10}, {0.f, 0.f, 10}},
      {{5, 0, 20}, {0.5f + 0.5f * 5.f / (20.f * 16.f / 9.f), 0.5f, 20}},
  };
  for (const auto& c : cases) expectNear(cam->worldToViewportPoint(c.world), c.viewport);
  // Screen points are pixels from the bottom-left.
  expectNear(cam->worldToScreenPoint({0, 10, 10}), {640, 720, 10}, 1e-2f);
  // Turned to face +X: a point ahead on +X is centred.
  cam->transform().setEulerAngles({0, 90, 0});
  expectNear(cam->worldToViewportPoint({10, 0, 0}), {0.5f, 0.5f, 10});
}

TEST_F(CameraTest, TopDownOrthographicIsHeadingUp) {
  cam->setProjection(eng::Projection::Orthographic);
  // The orthographic size is half the height of the view: 100 m are visible, so a point 25 m ahead
  // sits at 0.5 + 25/100 = 0.75.
  cam->setOrthographicSize(50.f);
  // The square target makes the aspect 1, so 25 m to the right gives the same 0.75. With the 16:9
  // screen it would come out near 0.64.
  cam->setTargetTexture(std::make_shared<eng::RenderTarget>(256, 256, "minimap"));
  cam->transform().setPosition({100, 80, 200});
  for (float yaw : {0.f, 90.f, 215.f}) {
    // Pitch 90 looks straight down, which leaves yaw to decide which ground direction is up in the
    // picture. The ground at y = 0 is 80 m below the camera, hence the depth of 80.
    cam->transform().setEulerAngles({90, yaw, 0});
    const glm::vec3 ahead = glm::vec3(100, 0, 200) + eng::Transform::quatFromEuler({0, yaw, 0}) * glm::vec3(0, 0, 25);
    const glm::vec3 right = glm::vec3(100, 0, 200) + eng::Transform::quatFromEuler({0, yaw, 0}) * glm::vec3(25, 0, 0);
    expectNear(cam->worldToViewportPoint(ahead), {0.5f, 0.75f, 80});
    expectNear(cam->worldToViewportPoint(right), {0.75f, 0.5f, 80});
    expectNear(cam->worldToViewportPoint({100, 0, 200}), {0.5f, 0.5f, 80});
  }
  EXPECT_EQ(cam->pixelRect(), (eng::Rect{0, 0, 256, 256}));
}

TEST_F(CameraTest, ViewportRoundTripsAndMatchesTheGlMatrices) {
  cam->transform().setPosition({3, 4, -5});
  cam->transform().setEulerAngles({20, 30, 0});
  // Viewport points are relative to this rectangle and not to the whole screen, so they can be
  // compared with clip space below without an offset. The narrower rectangle still changes the
  // aspect.
  cam->setViewport({0.25f, 0.f, 0.5f, 1.f});
  for (auto projection : {eng::Projection::Perspective, eng::Projection::Orthographic}) {
    cam->setProjection(projection);
    const glm::mat4 clipFromWorld = cam->projectionMatrix() * cam->viewMatrix();
    for (glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(10, 2, 30), glm::vec3(-4, 8, 12)}) {
      const glm::vec3 v = cam->worldToViewportPoint(p);
      expectNear(cam->viewportToWorldPoint(v), p, 1e-3f);
      const glm::vec4 clip = clipFromWorld * glm::vec4(p, 1.f);
      // The three points lie in front of the camera, so w is positive. The divide matters for
      // perspective; in orthographic projection w stays 1.
      const glm::vec3 ndc = glm::vec3(clip) / clip.w;
      EXPECT_NEAR(0.5f + 0.5f * ndc.x, v.x, 1e-4f);
      EXPECT_NEAR(0.5f + 0.5f * ndc.y, v.y, 1e-4f);
    }
  }
}

// The renderer draws with glFrontFace(GL_CW): a face seen from outside must come out clockwise.
TEST_F(CameraTest, OutwardFacesAreClockwiseOnScreen) {
  cam->transform().setPosition({0.3f, 1.5f, -6});
  cam->transform().lookAt({0, 0, 0});
  const eng::MeshPtr box = eng::meshes::box();
  const glm::mat4 clipFromWorld = cam->projectionMatrix() * cam->viewMatrix();
  int facing = 0;
  for (std::size_t t = 0; t < box->triangleCount(); ++t) {
    glm::vec2 s[3];
    glm::vec3 w[3];
    for (int k = 0; k < 3; ++k) {
      w[k] = box->vertices()[box->indices()[t * 3 + static_cast<std::size_t>(k)]].position;
      const glm::vec4 clip = clipFromWorld * glm::vec4(w[k], 1.f);
      s[k] = glm::vec2(clip) / clip.w;
    }
    const glm::vec3 n = box->vertices()[box->indices()[t * 3]].normal;
    const bool seenFromOutside = glm::dot(n, cam->transform().position() - w[0]) > 0.f;
    // Twice the signed area, with y pointing up. Corners (0,0), (0,1), (1,0) run clockwise and
    // give 0 * 0 - 1 * 1 = -1, so negative means clockwise.
    const float area = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[2].x - s[0].x) * (s[1].y - s[0].y);
    if (seenFromOutside) {
      ++facing;
      EXPECT_LT(area, 0.f) << "triangle " << t;
    }
  }
  // Without this count the test would pass even if no triangle had been taken as facing the
  // camera.
  EXPECT_GE(facing, 4);  // front, top and a side are visible
}

TEST_F(CameraTest, DrawOrderFollowsDepthAndSkipsDisabled) {
  auto& map = engine.scene().createObject("Map").addComponent<eng::Camera>();
  map.setDepth(5);
  auto& off = engine.scene().createObject("Off").addComponent<eng::Camera>();
  // The lowest depth would put this camera first, so its absence from the list shows that disabled
  // cameras are left out and not just sorted last.
  off.setDepth(-1);
  off.setEnabled(false);
  cam->setDepth(1);
  EXPECT_EQ(eng::camerasInDrawOrder(engine.scene()), (std::vector<eng::Camera*>{cam, &map}));
}

}  // namespace

// The camera's view volume keeps what may show and drops only what is wholly outside it.
TEST_F(CameraTest, FrustumDropsOnlyWhatIsWhollyOutsideTheView) {
  cam->setFieldOfView(90.f);
  cam->setClipPlanes(0.3f, 100.f);
  cam->transform().setPosition({0, 0, 0});
  // The frustum is built from a finished matrix, so field of view, clip planes and position have
  // to be set before this line.
  const eng::Frustum frustum(cam->projectionMatrix() * cam->viewMatrix());
  // At 10 m the view reaches 10 up and 17.78 sideways. The sphere at y = 12 is 2 / sqrt(2) = 1.41
  // from the slanted top plane, more than its radius of 1, so it is dropped.
  const struct {
    const char* what;
    glm::vec3 center;
    float radius;
    bool kept;
  } cases[] = {
      {"straight ahead", {0, 0, 10}, 1.f, true},
      {"behind", {0, 0, -10}, 1.f, false},
      {"behind but reaching past the eye", {0, 0, -1}, 2.f, true},
      {"far to the side", {40, 0, 10}, 1.f, false},
      {"just over the side edge", {10.f * 16.f / 9.f + 0.5f, 0, 10}, 1.f, true},
      {"above the top edge", {0, 12, 10}, 1.f, false},
      {"past the far plane", {0, 0, 102}, 1.f, false},
      {"straddling the far plane", {0, 0, 100.5f}, 1.f, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(frustum.mayContain({c.center, c.radius}), c.kept);
  }
  // A mesh's sphere goes with its renderer's scale and place.
  const auto box = eng::meshes::box({2, 2, 2});
  const eng::BoundingSphere local = eng::BoundingSphere::of(*box);
  // The corners of a 2 m cube are sqrt(1 + 1 + 1) from its centre.
  EXPECT_NEAR(local.radius, std::sqrt(3.f), 1e-5f);
  const glm::mat4 model = glm::scale(glm::translate(glm::mat4(1.f), {0, 0, -4}), {1, 1, 3});
  const eng::BoundingSphere moved = local.transformed(model);
  expectNear(moved.center, {0, 0, -4});
  // The largest axis scale, 3, is applied to the whole radius, so the sphere still encloses the
  // stretched mesh. It now reaches z = -4 + 5.196 = 1.196, past the near plane at 0.3.
  EXPECT_NEAR(moved.radius, 3.f * std::sqrt(3.f), 1e-4f);
  EXPECT_TRUE(frustum.mayContain(moved));  // a long box behind the eye still pokes in front
}
