#pragma once
// The bus showroom of the menu scene. Pages through the buses one at a time; a locked bus can
// be bought with cash, an owned one chosen, which stores it as the selected bus and moves on
// to the city selection. Seeds the cash, the bus ownership keys and the selected bus on a
// fresh install. Sits beside MenuManager on the menu controller object.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/engine.h"

namespace eng {
class Text;
class Image;
class Button;
}  // namespace eng

namespace game {

class MenuManager;

/// One bus of the showroom.
struct _StoreElementProperties {
  /// The bus's name (no code reads it).
  std::string _Name;
  /// Cash needed to buy the bus.
  float _Price = 0.f;
  /// The bus model shown in the showroom.
  eng::Handle<eng::SceneObject> _Element;
  /// Bar fills, 0 to 1.
  float speed = 0.f;
  float breaking = 0.f;
  float handling = 0.f;
};

class StoreManager : public eng::ComponentOf<StoreManager> {
 public:
  /// Cash on a fresh install.
  static constexpr std::int32_t kStartingCash = 100;
  /// Cash granted for a watched video.
  static constexpr std::int32_t kVideoReward = 200;
  /// Scaled seconds a message stays up.
  static constexpr double kMessageSeconds = 3.0;

  static constexpr const char* kNotEnoughCash = "Not Enough Cash!";
  static constexpr const char* kPurchased = "Purchased!";
  static constexpr const char* kWatchToGetCash = "Watch to Get Cash";

  // Scene references.
  /// Stat bars (filled images).
  eng::Handle<eng::Image> Speed;
  eng::Handle<eng::Image> Breaking;
  eng::Handle<eng::Image> Handling;
  /// The store's cash label; only the video reward writes it.
  eng::Handle<eng::Text> TotalCash;
  /// Price of the shown bus.
  eng::Handle<eng::Text> _PriceText;
  /// Buy-or-choose button; its image shows BuyImage or NextImage.
  eng::Handle<eng::Button> btnBuy;
  /// Lock icon over a locked bus.
  eng::Handle<eng::Image> LockImage;
  /// Sprite names: buy (locked bus), choose and go on (owned bus).
  std::string BuyImage;
  std::string NextImage;
  /// Message panel; the first text label on it or its children shows the message.
  eng::Handle<eng::SceneObject> _DialoguePanel;
  /// The buses, at least one, in showroom order: position n is bus n everywhere.
  std::vector<_StoreElementProperties> StoreElements;

  /// Following bus, wrapping from the last to the first.
  void Next();
  /// Preceding bus, wrapping from the first to the last.
  void Previous();
  /// Owned bus: city selection, then "SelectedPlayer". Locked bus: buys it if the cash covers
  /// the price (the price rounded half to even is taken), else says so.
  void Buy();
  /// Main menu, then an interstitial.
  void BackToMenu();
  /// Shows "Watch to Get Cash".
  void AddCashWatchVideo();
  /// Grants kVideoReward cash and closes the watch-video panel.
  void RewardForWatchVideo();
  /// Shows the bus at Index: price, model, bars, lock state.
  void ShowStoreElement();
  /// Hides the model of the bus at OldIndex and empties the price.
  void HideStoreElement();
  /// Button picture, lock icon and isBuy for the bus at Index.
  void CheckBuyStatus();
  /// Timed message: panel shown with `msg`, hidden kMessageSeconds later. Callers stop their
  /// running sequences first, then run it.
  eng::Sequence ShowDialogue(std::string msg);

  /// Position of the bus shown now.
  int shownIndex() const { return Index; }
  /// The shown bus is locked.
  bool shownIsLocked() const { return isBuy; }

  void start() override;

 private:
  MenuManager* menu() const;
  /// Stops running messages and shows `msg`.
  void say(std::string msg);
  int count() const { return static_cast<int>(StoreElements.size()); }

  float _TotalCash = 0.f;
  int Index = 0;
  int OldIndex = 0;
  bool isBuy = false;
};

}  // namespace game
