// The browser build's store opening: the page has already read IndexedDB (and set a damaged
// store aside); what is left here is telling the player what happened.
#include "platform/storage/open_save_store.h"

#include "platform/storage/browser/browser_save_store.h"

namespace eng {

OpenedSaveStore openSaveStore(const std::filesystem::path& file, Log& log, SaveFileChoice) {
  const std::string name = file.empty() ? defaultSaveFile().string() : file.string();
  auto opened = BrowserSaveStore::open(name);
  if (!opened.store) {
    log.error("Progress will not be kept after this page closes: " + opened.reason);
    return OpenedSaveStore{std::make_unique<MemorySaveStore>(true), {}, opened.reason};
  }
  if (!opened.aside.empty()) {
    log.warning("The browser's save store '" + name + "' was damaged (" + opened.reason + "); kept it as '" +
                opened.aside + "' and started a new store");
  }
  if (!opened.journal) log.warning("The browser refuses local storage: a write may be lost if the tab closes at once");
  log.info("Save store: the browser's store '" + name + "'");
  return OpenedSaveStore{std::move(opened.store), {}, {}};
}

std::optional<std::filesystem::path> moveSaveStoreAside(const std::filesystem::path&, std::string& error) {
  error = "in the browser, start afresh by clearing this site's data";
  return std::nullopt;
}

std::filesystem::path defaultSaveFile() { return "player"; }

}  // namespace eng
