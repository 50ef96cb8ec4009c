#include "autopilot/guided.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "data/geometry.h"

namespace autopilot {

namespace {

// The line counts as reaching the stop when its last dot is this near the stop's icon, metres.
constexpr float kLineReachesStop = 15.f;
// A stop in the street is the one the icon marks when it stands this near it, metres.
constexpr float kIconToStop = 12.f;
// Mid and final stops: the bus's middle stands this far short of the stop's point, as the
// planned driver does.
constexpr float kStandShort = 2.5f;
// Beyond the map's edge the way is taken to run on straight this far, metres.
constexpr float kRunOn = 200.f;

std::optional<float> metresIn(const std::string& text) {
  // "... · 420 m" or "... · 1.2 km": the last number in the text and its unit.
  const auto dot = text.rfind('\xb7');
  const std::string tail = dot == std::string::npos ? text : text.substr(dot + 1);
  std::size_t i = 0;
  while (i < tail.size() && !(std::isdigit(static_cast<unsigned char>(tail[i])))) ++i;
  if (i == tail.size()) return std::nullopt;
  std::size_t used = 0;
  const float value = std::stof(tail.substr(i), &used);
  const bool km = tail.find("km", i + used) != std::string::npos;
  return km ? value * 1000.f : value;
}

}  // namespace

SeenGuidance readGuidance(const Screen& screen, const BusState& bus, const GuidanceWords& words) {
  SeenGuidance g;
  if (const SeenText* line = screen.text(words.nextStopLine)) g.line = line->text;
  if (!g.shown()) return g;
  g.metresLeft = metresIn(g.line);
  if (const SeenImage* arrow = screen.image(words.turnArrow)) g.turnSprite = arrow->sprite;
  if (const SeenText* turn = screen.text(words.turnDistance); turn && !turn->text.empty()) g.turnMetres = metresIn(turn->text);

  const SeenImage* map = screen.image(words.mapPanel);
  const SeenImage* scale = screen.image(words.scaleBar, words.mapPanel);
  const SeenText* scaleWord = screen.text(words.scaleWord, words.mapPanel);
  if (!map || !scale || !scaleWord || scale->rect.width <= 0.f) return g;
  const auto scaleMetres = numberIn(scaleWord->text);
  if (!scaleMetres) return g;
  // The map is centred on the bus with its top the way the bus faces.
  const float perPixel = static_cast<float>(*scaleMetres) / scale->rect.width;
  const glm::vec2 centre = map->rect.center();
  const glm::vec3 ahead = content::headingVector(bus.heading);
  const glm::vec3 right = content::rightOf(ahead);
  const auto toWorld = [&](glm::vec2 p) {
    const glm::vec2 d = (p - centre) * perPixel;
    return glm::vec3(bus.position.x, 0.f, bus.position.z) + right * d.x + ahead * d.y;
  };
  for (const SeenImage& img : screen.images()) {
    if (calledAny(img.name, words.wayDot)) g.way.push_back(toWorld(img.rect.center()));
  }
  for (const SeenImage& img : screen.images()) {
    if (!calledAny(img.name, words.nextStopIcon)) continue;
    if (screen.under(img.parent, words.legend)) continue;
    // An icon pinned to the map's edge says which way, not where.
    const glm::vec2 c = img.rect.center();
    const eng::Rect& m = map->rect;
    const float inset = 12.f;
    if (c.x > m.x + inset && c.x < m.x + m.width - inset && c.y > m.y + inset && c.y < m.y + m.height - inset) {
      g.nextStop = toWorld(c);
    }
  }
  return g;
}

bool GuidedDriver::steer(const Screen& screen, const BusState& bus, const std::vector<SeenStop>& stops,
                         DriveController& driver, float dt) {
  sinceRead_ += dt;
  if (sinceRead_ < kReadEvery && driver.hasPath()) return true;
  sinceRead_ = 0.f;
  seen_ = readGuidance(screen, bus, words_);
  if (!seen_.shown() || seen_.way.empty()) return driver.hasPath();

  std::vector<glm::vec3> points{glm::vec3(bus.position.x, 0.f, bus.position.z)};
  points.insert(points.end(), seen_.way.begin(), seen_.way.end());
  // Does the line end at the stop's icon? Then stop where that stop in the street says.
  const SeenStop* end = nullptr;
  if (seen_.nextStop && glm::length(seen_.way.back() - *seen_.nextStop) < kLineReachesStop) {
    float best = kIconToStop;
    for (const SeenStop& s : stops) {
      const float d = glm::length(glm::vec3(s.place.position.x, 0.f, s.place.position.z) - *seen_.nextStop);
      if (d < best) {
        best = d;
        end = &s;
      }
    }
  }
  if (end) {
    const glm::vec3 ahead = content::headingVector(end->place.heading);
    glm::vec3 at(end->place.position.x, 0.f, end->place.position.z);
    if (end->kind != StopKind::Start) at -= ahead * kStandShort;
    while (points.size() > 1 && glm::dot(points.back() - at, ahead) > -1.f) points.pop_back();
    points.push_back(at);
  } else if (points.size() >= 2) {
    const glm::vec3 last = points.back(), before = points[points.size() - 2];
    const glm::vec3 d = last - before;
    if (glm::length(d) > 1e-3f) points.push_back(last + glm::normalize(d) * kRunOn);
  }
  const bool changed = seen_.line.substr(0, seen_.line.find('\xb7')) != line_;
  line_ = seen_.line.substr(0, seen_.line.find('\xb7'));
  driver.followPath(Path(points), changed);
  return true;
}

}  // namespace autopilot
