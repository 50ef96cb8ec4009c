#include "platform/ads/ad_sdk.h"

#include "platform/scene/engine.h"

namespace eng {

// Ads run in real time: a frozen game (time scale 0 on the quit panel) still sees its ad close.
void AdSystem::beginFrame(Engine& engine) { sdk_->pump(engine.time().unscaledDeltaTime()); }

}  // namespace eng
