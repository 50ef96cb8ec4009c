/*
 * Polls the tagged bus until it is out of its cut scene, has passengers and no intro driver, then
 * calls its "Instruction" entry by name, once.
 */
#include "bus/instruction_cue.h"

#include "bus/driver.h"
#include "bus/player_controller.h"

namespace game {

void InstructionCue::update() {
  if (shown_) return;
  eng::SceneObject* bus = bus_.get(scene());
  auto* pc = bus ? bus->getComponent<PlayerController>() : nullptr;
  if (!pc || pc->iSCutScene || pc->allPessengerList.empty() || pc->introDriver()) return;
  const auto& table = pc->callTable();
  if (auto it = table.find("Instruction"); it != table.end()) it->second(*pc);
  shown_ = true;
}

}  // namespace game
