/*
 * Plays the game frame by frame, mixing self-driving play with random interference. runMonkey()
 * loops over step(), which acts, ticks the engine once, looks at the result and hands it to the
 * rules with what was pressed. act() tries its sources in a fixed order: a pending panel choice, a
 * running stretch of pedals, the way out of reverse, a random press, and last the self-driving
 * player. The tester's own draws share rng_, so an added or reordered draw changes the rest of a
 * seed's session.
 */
#include "autopilot/monkey/monkey.h"

#include <algorithm>

#include "autopilot/screen.h"
#include "passengers/passenger_random.h"
#include "platform/scene/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"

namespace autopilot {

namespace {

constexpr std::size_t kRecentSteps = 30;
// Buttons the tester leaves alone: quitting the game and pages outside it.
const Names kNeverPressed{"Yes", "RateUs", "OnClickRateUs", "MoreGames"};
// How long a stretch of random pedals and steering lasts, and how long the tester may wait on
// a panel before choosing, in steps.
constexpr int kMischiefMin = 30, kMischiefMax = 150;
constexpr int kPanelWaitMax = 120;

AutopilotOptions playerOptions(const MonkeyOptions& o, Mischief mischief) {
  AutopilotOptions a;
  a.seed = o.seed;
  a.mischief = mischief;
  a.trips = 1 << 30;  // it never finishes: the tester decides when the session ends
  a.unlockRoutes = true;
  a.words = o.words;
  return a;
}

}  // namespace

// options_ is declared before the players, so playerOptions() reads the filled member, not the
// moved-from parameter. The generator's seed wraps at 32 bits and differs from the plain one: seed
// 1 gives 2654435762.
Monkey::Monkey(const content::World& map, MonkeyOptions options)
    : options_(std::move(options)),
      player_(map, playerOptions(options_, Mischief::None)),
      wrecker_(map, playerOptions(options_, Mischief::RamAfterBoarding)),
      rng_(options_.seed * 2654435761u + 1u) {}

Pressed Monkey::pressedBy(const std::string& name) const {
  const TripWords& w = options_.words.trip;
  if (calledAny(name, w.restart)) return Pressed::Restart;
  if (calledAny(name, w.home)) return Pressed::Home;
  if (calledAny(name, w.next)) return Pressed::Next;
  if (calledAny(name, w.continueTrip)) return Pressed::Continue;
  if (calledAny(name, w.resume)) return Pressed::Resume;
  return Pressed::Other;
}

// An empty `within` opens the whole screen to the draw. Buttons that are gone, not interactable or
// on the forbidden list are struck out first, so those left are equally likely.
Monkey::Did Monkey::tapAny(eng::Engine& engine, const Names& within) {
  auto* ui = engine.findService<eng::UiSystem>();
  if (!ui) return {};
  const Screen screen = Screen::capture(*ui);
  std::vector<const SeenButton*> choices;
  if (within.empty()) {
    for (const SeenButton& b : screen.buttons()) choices.push_back(&b);
  } else {
    choices = screen.buttonsWithin(within);
  }
  std::erase_if(choices, [](const SeenButton* b) {
    return !b->button || !b->interactable || calledAny(b->name, kNeverPressed);
  });
  // between() needs low <= high; with no choices the range would run from 0 to -1. The empty
  // result lets act() go on to another source.
  if (choices.empty()) return {};
  const SeenButton& b = *choices[static_cast<std::size_t>(between(0, static_cast<int>(choices.size()) - 1))];
  eng::Button* button = b.button.get();
  const eng::PressResult r = ui->pressButton(*button);
  // A press the UI refuses is still logged, with its outcome, but reaches the rules as Nothing.
  Did did{"tapped " + b.name + (b.label.empty() ? "" : " \"" + b.label + "\"") +
              (r == eng::PressResult::Pressed ? "" : std::string(" (") + eng::toString(r) + ")"),
          r == eng::PressResult::Pressed ? pressedBy(b.name) : Pressed::Nothing};
  return did;
}

// The key stays down through the coming frame; the next act() finds it in release_ and lets it go
// before anything else.
Monkey::Did Monkey::pressKey(eng::Engine& engine, eng::Key key, const char* what) {
  engine.service<eng::Input>().pressKey(key);
  release_.push_back(key);
  return {std::string("pressed ") + what, Pressed::Other};
}

void Monkey::mischief(eng::Engine& engine, Did& did) {
  auto& input = engine.service<eng::Input>();
  // The count drops before the pedals are set, so a stretch of 30 holds them for 29 steps and lets
  // go in the 30th.
  if (--mischiefLeft_ <= 0) {
    input.clearAxis(eng::kAxisVertical);
    input.clearAxis(eng::kAxisHorizontal);
    did.what = "let go of the pedals";
    return;
  }
  // Now and then another foot or hand.
  if (chance() < 0.05f) throttle_ = std::uniform_real_distribution<float>(-1.f, 1.f)(rng_);
  if (chance() < 0.08f) steer_ = static_cast<float>(between(-1, 1));
  input.setAxis(eng::kAxisVertical, throttle_);
  input.setAxis(eng::kAxisHorizontal, steer_);
  did.what = "pedals " + std::to_string(throttle_).substr(0, 5) + " steer " + std::to_string(static_cast<int>(steer_));
  if (chance() < 0.01f) did = pressKey(engine, eng::Key::G, "the gear key");
}

Monkey::Did Monkey::act(eng::Engine& engine) {
  auto& input = engine.service<eng::Input>();
  for (eng::Key k : release_) input.releaseKey(k);
  release_.clear();

  // A panel that has just come up: the tester may choose on it itself.
  const Sight now = look(engine, options_.words);
  const std::string panel = now.panels.empty() ? std::string() : now.panels.front();
  // The choice is drawn once per change of panel, not in each step. When the panel goes, the empty
  // name makes choosing_ false, which cancels a wait still running.
  if (panel != panel_) {
    panel_ = panel;
    const bool pause = calledAny(panel, options_.words.trip.pause);
    choosing_ = !panel.empty() && chance() < (pause ? options_.pausePanelChance : options_.panelChance);
    // Who plays the trip is settled as its route is chosen.
    if (calledAny(panel, options_.words.trip.routeList)) wrecking_ = chance() < options_.wreckChance;
    panelWait_ = between(0, kPanelWaitMax);
    // "At once" is the moment the buttons misbehave most often.
    if (chance() < 0.3f) panelWait_ = 0;
  }
  // The self-driving player does not step during the wait, so it cannot take the panel first. A
  // wait of 2 passes two steps and taps in the third; if nothing can be tapped, the step goes on
  // below.
  if (choosing_) {
    if (panelWait_-- > 0) return {"waits on " + panel};
    choosing_ = false;
    Did did = tapAny(engine, {panel});
    if (!did.what.empty()) return did;
  }
  if (mischiefLeft_ > 0) {
    Did did;
    mischief(engine, did);
    return did;
  }
  // Left in reverse on the driving screen for a while, the bus goes back in forward.
  reverseFor_ = now.hud && now.drivable && now.gear < 0 ? reverseFor_ + 1 : 0;
  if (reverseFor_ > options_.reverseSteps) {
    reverseFor_ = 0;
    return pressKey(engine, eng::Key::G, "the gear key, back to forward");
  }
  if (Did did = atRandom(engine, now); !did.what.empty()) return did;
  return playerStep(engine);
}

Monkey::Did Monkey::atRandom(eng::Engine& engine, const Sight& now) {
  float roll = chance();
  if ((roll -= options_.pressChance) < 0.f) return tapAny(engine, {});
  if ((roll -= options_.backChance) < 0.f) return pressKey(engine, eng::Key::Escape, "the back key");
  if ((roll -= options_.gearChance) < 0.f) return pressKey(engine, eng::Key::G, "the gear key");
  if ((roll -= options_.mischiefChance) < 0.f && now.inTrip()) {
    mischiefLeft_ = between(kMischiefMin, kMischiefMax);
    throttle_ = 1.f;
    steer_ = static_cast<float>(between(-1, 1));
    return {"takes the pedals"};
  }
  return {};
}

Monkey::Did Monkey::playerStep(eng::Engine& engine) {
  Autopilot& player = wrecking_ ? wrecker_ : player_;
  player.step(engine, static_cast<float>(options_.frameSeconds));
  Did did;
  const std::string& doing = player.doing();
  // Only a change of text is reported, so an activity lasting many steps gives one log entry, and
  // a tap is not handed to the rules again while its text stands.
  if (doing != lastDoing_) {
    did.what = "player: " + doing;
    constexpr std::string_view kTapped = "tapped ";
    if (doing.rfind(kTapped, 0) == 0) did.pressed = pressedBy(doing.substr(kTapped.size()));
  }
  lastDoing_ = doing;
  return did;
}

std::vector<std::string> Monkey::step(eng::Engine& engine) {
  const Did did = act(engine);
  engine.tick(options_.frameSeconds);
  ++steps_;
  const Sight now = look(engine, options_.words);
  for (const std::string& p : now.allPanels) panels_.insert(p);
  std::vector<std::string> broken = rules_.check(now, did.pressed);
  // Added before returning, so the steps runMonkey() prints end with the one that broke the rule.
  recent_.push_back("step " + std::to_string(steps_) + " " + now.summary() + (did.what.empty() ? "" : ": " + did.what));
  while (recent_.size() > kRecentSteps) recent_.pop_front();
  return broken;
}

MonkeyResult runMonkey(eng::Engine& engine, const content::World& map, const MonkeyOptions& options, std::ostream& out) {
  // The stops' passengers pick their looks and places at random: the same seed, the same run.
  game::seedPassengerRandom(options.seed);
  Monkey monkey(map, options);
  MonkeyResult result;
  for (int i = 0; i < options.steps; ++i) {
    for (const std::string& rule : monkey.step(engine)) {
      ++result.broken;
      const std::string where = "seed " + std::to_string(options.seed) + " step " + std::to_string(monkey.stepsTaken());
      result.breaks.push_back(where + ": " + rule);
      out << "monkey: broken at " << where << ": " << rule << "\n";
      // The step number doubles as the replay's length: a break at step 412 needs 412 steps with
      // the same seed and otherwise equal options. Later breaks are still counted and listed.
      if (result.broken <= options.reportsInFull) {
        out << "  replay: citybus --headless --monkey " << monkey.stepsTaken() << " --seed " << options.seed
            << "\n  last steps:\n";
        for (const std::string& line : monkey.recent()) out << "    " << line << "\n";
      }
    }
  }
  result.steps = monkey.stepsTaken();
  result.panels = monkey.panelsSeen();
  result.panelsReached = static_cast<int>(result.panels.size());
  out.flush();
  return result;
}

std::string formatMonkey(const MonkeyResult& r) {
  return "monkey: " + std::to_string(r.steps) + " steps, " + std::to_string(r.panelsReached) + " panels reached, " +
         std::to_string(r.broken) + " invariants broken";
}

}  // namespace autopilot
