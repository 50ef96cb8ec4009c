/*
 * Runs an engine in frames of 1/60 s and checks what the time scale does to the clock, delayed
 * calls, physics steps and sequences. The fixture loads a scene with one recorder, ticks once and
 * then connects the journal, so a test counts pings and steps as journal lines. The tests after it
 * build their own engines: two for sequences that stop and replace one another, and one for how
 * queued work shares frames with a scene change.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/log/log.h"
#include "test_components.h"

using testing_support::Recorder;

namespace {

struct TimeTest : ::testing::Test {
  std::vector<std::string> journal;
  eng::Engine engine;
  eng::Handle<Recorder> rec;

  void SetUp() override {
    // The recorder is added without a name, so its lines start at the dot; the counts below
    // compare whole lines with ".Ping" and ".fixed".
    engine.registerScene("T", [&](eng::Scene& s) { rec = s.createObject("r").addComponent<Recorder>(); });
    engine.loadScene("T");
    engine.tick(1.0 / 60);
    // Connected after the first tick, so the lines of the recorder's first frame never reach the
    // journal.
    rec->journal_ = &journal;
  }
  int pings() const { return static_cast<int>(std::count(journal.begin(), journal.end(), ".Ping")); }
};

TEST_F(TimeTest, TimeScaleSlowsClockDelayedCallsAndPhysicsSteps) {
  struct Case {
    float scale;
    double realSeconds;  // how long we run
    bool pingExpected;   // a call due in 1 scaled second
  };
  // At scale 1, 1.1 s is 66 frames: the call due at 1 s fires and about 55 steps of 0.02 s run. At
  // 0.001, ten seconds give 0.01 scaled seconds, less than one step.
  for (const Case c : {Case{1.f, 1.1, true}, Case{0.001f, 10.0, false}, Case{1e-6f, 10.0, false}, Case{0.f, 10.0, false}}) {
    SCOPED_TRACE(c.scale);
    journal.clear();
    engine.time().setTimeScale(c.scale);
    const double before = engine.time().time();
    rec->invoke("Ping", 1.0);
    const int frames = static_cast<int>(c.realSeconds * 60);
    for (int i = 0; i < frames; ++i) engine.tick(1.0 / 60);
    EXPECT_NEAR(engine.time().time() - before, c.realSeconds * c.scale, 1e-6 + c.realSeconds * c.scale * 1e-3);
    EXPECT_EQ(pings(), c.pingExpected ? 1 : 0);
    const auto fixed = std::count(journal.begin(), journal.end(), ".fixed");
    // One step of slack, because the time left over from earlier frames decides whether a last
    // step still fits.
    EXPECT_NEAR(static_cast<double>(fixed), c.realSeconds * c.scale / 0.02, 1.0);
    // Drops the call that the slow cases leave pending, so each case counts just its own.
    rec->cancelInvoke();
  }
}

TEST_F(TimeTest, TinyTimeScaleStillAdvancesTheClock) {
  engine.time().setTimeScale(1e-6f);
  const double before = engine.time().time();
  // Ten real seconds become about 0.00001 scaled seconds, in steps of roughly 1.7e-8.
  engine.run(600);
  EXPECT_GT(engine.time().time(), before);  // a float clock would lose these steps
}

TEST_F(TimeTest, RealFramesAreCappedAtAThirdOfASecond) {
  const double before = engine.time().time();
  engine.tick(5.0);
  EXPECT_NEAR(engine.time().time() - before, 1.0 / 3.0, 1e-9);
}

TEST_F(TimeTest, SameNameIsNotCancelledAndUnknownNameIsLogged) {
  eng::LogCapture log(engine.log());
  rec->invoke("Ping", 0.2);
  rec->invoke("Ping", 0.4);
  rec->invoke("Pong", 0.1);
  // Checked before any frame runs: the unknown name is reported by invoke() itself, not when the
  // call falls due.
  EXPECT_TRUE(log.contains("'Pong'"));
  // At 0.3 s just the call due at 0.2 has come; by 0.5 s the second has too, so neither replaced
  // the other.
  engine.runFor(0.3);
  EXPECT_EQ(pings(), 1);
  engine.runFor(0.2);
  EXPECT_EQ(pings(), 2);
}

// Never ends by itself. The counter is held by reference, so it must outlive the running sequence.
eng::Sequence countTicks(int& ticks, double every) {
  for (;;) {
    ++ticks;
    co_await eng::waitSeconds(every);
  }
}

TEST_F(TimeTest, SequencesWaitInScaledTimeAndStopAll) {
  int a = 0, b = 0;
  rec->startSequence(countTicks(a, 1.0));
  rec->startSequence(countTicks(b, 1.0));
  EXPECT_EQ(a, 1);  // runs up to its first wait inside the start call
  // Ticks fall at 0, 1 and 2 s; the extra 0.05 s keeps frame rounding from deciding the count.
  engine.runFor(2.05);
  EXPECT_EQ(a, 3);
  engine.time().setTimeScale(0.001f);
  engine.run(120);  // two real seconds, two scaled milliseconds
  EXPECT_EQ(a, 3);
  engine.time().setTimeScale(1.f);
  rec->stopAllSequences();
  EXPECT_EQ(rec->runningSequences(), 0u);
  engine.runFor(3.0);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 3);
}

// A sequence that stops its owner's sequences (itself included) and starts a new one: the
// usual "a new message replaces the old one" pattern.
class Messenger : public eng::ComponentOf<Messenger> {
 public:
  int shown = 0;
  int hidden = 0;
  // When a sequence calls this it stops its own caller, which still has to return from here and
  // run on to its next wait.
  void show() {
    stopAllSequences();
    startSequence(message());
  }
  eng::Sequence message() {
    ++shown;
    co_await eng::waitSeconds(4);
    ++hidden;
  }
  eng::Sequence replaceFromInside() {
    co_await eng::waitSeconds(1);
    show();
    co_await eng::waitSeconds(100);
    ++hidden;  // never reached: show() stopped this sequence
  }
};

TEST(Sequences, StoppingFromInsideASequenceIsSafe) {
  eng::Engine engine;
  auto& m = engine.scene().createObject("m").addComponent<Messenger>();
  m.startSequence(m.replaceFromInside());
  // The replacement starts at 1 s and hides its message 4 s later, so 5.1 s in total is enough to
  // see it end.
  engine.runFor(1.1);
  EXPECT_EQ(m.shown, 1);
  EXPECT_EQ(m.runningSequences(), 1u);
  engine.runFor(4.0);
  EXPECT_EQ(m.hidden, 1);
  EXPECT_EQ(m.runningSequences(), 0u);
}

TEST(Sequences, NewMessageRestartsTheTimer) {
  eng::Engine engine;
  auto& m = engine.scene().createObject("m").addComponent<Messenger>();
  m.show();
  engine.runFor(3.0);
  m.show();
  // The first message would have hidden at 4 s. Restarted at 3 s it hides at 7 s, so nothing shows
  // at 6 s and one count shows at 7.1 s.
  engine.runFor(3.0);
  EXPECT_EQ(m.hidden, 0);
  engine.runFor(1.1);
  EXPECT_EQ(m.hidden, 1);
  EXPECT_EQ(m.shown, 2);
}

/// A job of `slices` slices, each writing one line and longer than a frame's budget for them.
eng::WorkAhead::Step sliced(std::vector<std::string>& log, int slices) {
  // The count lives in the closure, hence mutable. Returning true asks for another call, false
  // ends the job.
  return [&log, slices, done = 0]() mutable {
    // One slice overruns the budget alone, so a frame has no time left for a second.
    std::this_thread::sleep_for(std::chrono::duration<double>(eng::Engine::kWorkAheadBudget * 1.5));
    log.push_back("slice " + std::to_string(++done));
    return done < slices;
  };
}

TEST(WorkAheadInTheFrame, TheEngineGivesEveryFrameASliceButOneThatReplacedTheScene) {
  eng::Engine engine;
  engine.registerScene("Next", [](eng::Scene&) {});
  std::vector<std::string> log;
  engine.workAhead().add(sliced(log, 100));
  engine.tick(1.0 / 60);
  const std::size_t afterOne = log.size();
  EXPECT_EQ(afterOne, 1u);
  // The load is carried out by the next tick, and that frame gives the job no slice.
  engine.loadSceneAsync("Next");
  engine.tick(1.0 / 60);
  EXPECT_EQ(engine.scene().name(), "Next");
  EXPECT_EQ(log.size(), afterOne) << "the frame that built a scene did no more";
  engine.tick(1.0 / 60);
  EXPECT_GT(log.size(), afterOne);
}

}  // namespace
