/*
 * Takes a snapshot of the dry, daytime scene at start and from then on derives every look and grip
 * value from that snapshot, so that changes never build up from frame to frame or trip to trip.
 * Each frame first checks the trip flow's counters, which may begin new conditions, then turns the
 * clock into a daylight share that drives the lighting and the headlights. Destruction writes the
 * saved look back.
 */
#include "city/city_conditions.h"

#include <cmath>

#include "platform/scene/scene_object.h"
#include "trip/game_manager.h"
#include "trip/trip_flow.h"
#include "platform/ui/text.h"
#include "platform/vehicle/vehicle_controller.h"

namespace game {

namespace {
eng::Color scaled(const eng::Color& c, glm::vec3 by) { return {c.r * by.x, c.g * by.y, c.b * by.z, c.a}; }
glm::vec3 mixed(glm::vec3 a, glm::vec3 b, float t) { return a + (b - a) * t; }
}  // namespace

// The flow's counters are read before begin(), because begin() runs update(), which would
// otherwise take a count that is already above zero for a new trip.
void CityConditions::start() {
  if (GameManager* gm = trip.get()) flow_ = gm->flow();
  if (const TripFlow* f = flow_.get()) {
    tripsSeen_ = f->tripsBefore();
    restartsSeen_ = f->restarts();
  }
  if (auto* look = engine().findService<eng::RenderSettings>()) {
    dayLook_ = *look;
    if (look->skybox) skyColour_ = look->skybox->color();
    looked_ = true;
  }
  // A null material still gets an entry, which keeps both lists aligned by index.
  for (const auto& m : dimmed) dimmedColours_.push_back(m ? m->color() : eng::Color::white());
  dryGrip_.clear();
  for (const auto& b : buses) {
    const eng::VehicleController* v = b.get();
    dryGrip_.push_back(v ? Grip{v->settings.tyreGrip, v->settings.brakeDeceleration} : Grip{});
  }
  auto* run = engine().findService<TripConditions>();
  begin(run ? conditionsFor(run->choice, run->trips++) : Conditions{});
}

void CityConditions::begin(const Conditions& conditions) {
  conditions_ = conditions;
  startedAt_ = time().time();
  const RoadGrip grip = roadGrip(conditions_.weather);
  for (std::size_t i = 0; i < buses.size() && i < dryGrip_.size(); ++i) {
    if (eng::VehicleController* v = buses[i].get()) {
      // Scaled from the saved dry value: two rainy trips in a row both give 0.65 of the dry tyre
      // grip, not 0.65 * 0.65.
      v->settings.tyreGrip = dryGrip_[i].tyres * grip.tyres;
      v->settings.brakeDeceleration = dryGrip_[i].brakes * grip.brakes;
    }
  }
  const bool wet = conditions_.weather == Weather::Rain;
  if (eng::SceneObject* r = rain.get()) r->setActive(wet);
  for (const auto& w : wipers) {
    if (eng::SceneObject* o = w.get()) o->setActive(wet);
  }
  // No real minute is -1, so the update below rewrites the clock text even if the minute is
  // unchanged.
  shownMinute_ = -1;
  update();
}

void CityConditions::followTrips() {
  const TripFlow* f = flow_.get();
  if (!f) return;
  // Both counters are stored before begin(), so its nested update() finds nothing new and does not
  // recurse. A restart counted along with a new trip is absorbed here.
  if (f->tripsBefore() != tripsSeen_) {
    tripsSeen_ = f->tripsBefore();
    restartsSeen_ = f->restarts();
    auto* run = engine().findService<TripConditions>();
    begin(run ? conditionsFor(run->choice, run->trips++) : conditions_);
  } else if (f->restarts() != restartsSeen_) {
    restartsSeen_ = f->restarts();
    begin(conditions_);
  }
}

double CityConditions::clockMinutes() const { return conditions_.startMinutes + (time().time() - startedAt_) / 60.0; }

void CityConditions::update() {
  followTrips();
  const double minutes = clockMinutes();
  const float day = daylight(minutes);
  light(day);
  show(day);
  if (eng::Text* t = clock.get(); t && static_cast<int>(minutes) != shownMinute_) {
    shownMinute_ = static_cast<int>(minutes);
    t->setText(clockText(minutes));
  }
}

void CityConditions::light(float day) {
  auto* look = engine().findService<eng::RenderSettings>();
  if (!look || !looked_) return;
  const bool wet = conditions_.weather == Weather::Rain;
  // Night: a faint blue moonlight and a low, cool ambient; rain dims and greys both.
  const glm::vec3 sun = mixed({0.1f, 0.12f, 0.2f}, glm::vec3(1.f), day) * (wet ? 0.5f : 1.f);
  const glm::vec3 ambient = mixed({0.2f, 0.22f, 0.32f}, glm::vec3(1.f), day) * (wet ? 0.8f : 1.f);
  look->sunColor = scaled(dayLook_.sunColor, sun);
  look->ambientLight = scaled(dayLook_.ambientLight, ambient);
  look->fogReach = wet ? kRainFogReach : dayLook_.fogReach;
  // The sky keeps 0.12 of its colour on a dry night and 0.62 at a rainy noon.
  const float sky = (0.12f + 0.88f * day) * (wet ? 0.62f : 1.f);
  if (look->skybox) look->skybox->setColor(scaled(skyColour_, glm::vec3(sky)));
  for (std::size_t i = 0; i < dimmed.size() && i < dimmedColours_.size(); ++i) {
    if (dimmed[i]) dimmed[i]->setColor(scaled(dimmedColours_[i], glm::vec3(sky)));
  }
}

void CityConditions::show(float day) {
  const int on = day < kHeadlightsBelow ? 1 : 0;
  // Objects are switched only when the state flips: at 19:30 daylight is 0.5 and the lights are
  // off, by 19:40 it is about 0.38 and they are on.
  if (on == headlightsOn_) return;
  headlightsOn_ = on;
  for (const auto& h : headlights) {
    if (eng::SceneObject* o = h.get()) o->setActive(on == 1);
  }
}

void CityConditions::onDestroy() {
  auto* look = engine().findService<eng::RenderSettings>();
  // Without a snapshot, dayLook_ holds only defaults, which must not overwrite the scene's look.
  if (!look || !looked_) return;
  look->sunColor = dayLook_.sunColor;
  look->ambientLight = dayLook_.ambientLight;
  look->fogReach = dayLook_.fogReach;
  if (look->skybox) look->skybox->setColor(skyColour_);
  for (std::size_t i = 0; i < dimmed.size() && i < dimmedColours_.size(); ++i) {
    if (dimmed[i]) dimmed[i]->setColor(dimmedColours_[i]);
  }
}

}  // namespace game
