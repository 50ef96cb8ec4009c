#pragma once
// Engine layer only: the pairs that overlap or touch from step to step, and the events their
// changes make.
//
// Needs: after each step, the events in the order physics_world.h states (trigger exits,
// enters, stays, then collision exits, enters, stays), each group in order of pair key. A
// contact that Bullet drops for a few steps (a box scraping along a wall) is not a new one.
//
// Assumption: a few hundred pairs, most of them the same from one step to the next.
//
// Algorithm (gather):
//   1. The trigger pairs overlapping now come sorted from TriggerSweep.
//   2. Merge them with the kept trigger pairs: a kept pair not seen now exits (if its enter was
//      told), a new one enters, every pair seen now stays.
//   3. The step's contacts: the closest point of each of Bullet's manifolds that is touching
//      (or near, for a contact under way), sorted by key, the deepest of a pair kept.
//   4. Merge them with the kept contacts likewise, but a kept contact may be missing for a
//      few steps before it exits, unless it can no longer touch at all.
// deliver() then reads the events. A callback may switch a collider off: its exits go out at
// once (endPairsOf) and its pairs leave the arrays, so an event is told only while both sides
// are alive and, for an enter or stay, while its pair is still kept.
//
// Data structures: the kept trigger pairs and contacts, each an array sorted by key; the
// step's events in one array, in order of delivery.
#include <vector>

#include "platform/physics/records.h"

namespace eng::detail {

/// A solid contact as the step found it.
struct ContactData {
  glm::vec3 point{0.f};                          ///< world space, on b
  glm::vec3 normalOnB{0.f};                      ///< unit, from b towards a
  glm::vec3 velocityOfA{0.f}, velocityOfB{0.f};  ///< m/s at the contact point as the step began
  float depth = 0.f;                             ///< metres apart (negative: into each other)
};

class PairEvents {
 public:
  /// Lists the events of the step: `overlapping` are the trigger pairs overlapping now (sorted
  /// by key), `dispatcher` holds the step's contact manifolds.
  void gather(const std::vector<ColliderPair>& overlapping, btCollisionDispatcher& dispatcher);
  /// Tells the listed events to both sides of each pair, in the listed order.
  void deliver();

  /// `r` is going away: its pairs end, and the other side of each one whose enter was told
  /// hears its exit now.
  void endPairsOf(const ColliderRecord& r);
  /// `r` vanished without being switched off: its pairs end unheard.
  void forgetPairsOf(const ColliderRecord& r);

 private:
  struct PairState {
    PairKey key;
    ColliderRecord* a = nullptr;  ///< lower order
    ColliderRecord* b = nullptr;
    bool delivered = false;       ///< its enter has been told
    int missing = 0;              ///< steps in a row the contact was not seen
    ContactData contact;
  };
  /// Sorted by key, each pair once.
  using Pairs = std::vector<PairState>;
  struct KeyLess {
    bool operator()(const PairState& x, const PairState& y) const { return x.key < y.key; }
    bool operator()(const PairState& x, const PairKey& key) const { return x.key < key; }
    bool operator()(const PairKey& key, const PairState& y) const { return key < y.key; }
  };
  enum class Kind { TriggerExit, TriggerEnter, TriggerStay, CollisionExit, CollisionEnter, CollisionStay };
  struct Event {
    Kind kind;
    PairKey key;
    ColliderRecord* a;
    ColliderRecord* b;
    ContactData contact;
  };

  /// The step's solid contacts into now_, one per pair, sorted by key.
  void collectContacts(btCollisionDispatcher& dispatcher);
  /// The closest point of a manifold into now_, when it touches (or is near, for a contact
  /// under way) and both sides are solids.
  void addContact(const btPersistentManifold& m);
  /// Sorts now_ and keeps one contact per pair: the deepest, the first found of equals.
  void keepDeepestOfEachPair();
  /// Merges now_ into `kept`, listing their exits, enters and stays. A contact may be missing
  /// for `graceSteps` steps before it ends.
  void listChanges(Pairs& kept, int graceSteps, Kind exitKind, Kind enterKind, Kind stayKind);
  void tell(const Event& e);

  Pairs triggers_;             ///< overlapping trigger pairs
  Pairs contacts_;             ///< touching solid pairs
  std::vector<Event> events_;  ///< the last step's, in order of delivery
  // Scratch, kept to spare the allocations.
  Pairs now_;                  ///< the pairs of this step
  Pairs merged_;
  std::vector<std::size_t> entered_;  ///< indices into now_
};

}  // namespace eng::detail
