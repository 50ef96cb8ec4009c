/*
 * Derives the time left from the scaled clock, shows it on two labels as padded minutes and
 * seconds, and reports expiry to the game manager.
 */
#include "trip/timer.h"

#include <algorithm>

#include "platform/ui/text.h"
#include "state/cash_math.h"
#include "trip/game_manager.h"

namespace game {

std::string Timer::TwoDigits(std::int32_t value) {
  // Widened to 64 bits first, because negating the lowest 32-bit value would overflow.
  std::string digits = std::to_string(value < 0 ? -static_cast<std::int64_t>(value) : value);
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}

std::int32_t Timer::Minutes(float remaining) { return cash::floorToInt32(remaining / 60.f); }

std::int32_t Timer::Seconds(float remaining) {
  // For 125.7 s, Minutes gives 2, so 120 comes off and 5.7 rounds down to 5.
  const float wholeMinutes = static_cast<float>(static_cast<std::int64_t>(Minutes(remaining)) * 60);
  return cash::floorToInt32(remaining - wholeMinutes);
}

void Timer::start() { t = static_cast<float>(time().time()); }

void Timer::lateUpdate() {
  if (!isTimeStart) {
    const std::string zero = TwoDigits(0);
    if (mins) mins->setText(zero);
    if (secs) secs->setText(zero);
    return;
  }
  elapsed = static_cast<float>(time().time() - static_cast<double>(t));
  RemainingTime = std::max(gameTime - elapsed, 0.f);
  if (mins) mins->setText(TwoDigits(Minutes(RemainingTime)));
  if (secs) secs->setText(TwoDigits(Seconds(RemainingTime)));
  // Repeats every frame at zero until isTimeStart is cleared, so the callee must tolerate repeated
  // calls.
  if (RemainingTime <= 0.f && gameManager) gameManager->showLevelFailed();
}

}  // namespace game
