/*
 * Builds the panels that cover the driving screen and wires them in both directions. Each builder
 * makes a hidden full-screen object, puts its content on it, and stores the panel and its value
 * labels in the trip flow, which can then fill and show them. Buttons go the other way: they call
 * the flow by operation name, or the route list through a typed member function. The same panels
 * are also returned as plain pointers in TripPanels. The builders don't read each other's results,
 * but the route list is appended to, so it should be built only once.
 */
#include "scenes/trip_panels.h"

#include "art/game_art.h"
#include "frontend/cash_label.h"
#include "frontend/level_selection.h"
#include "frontend/route_button_labels.h"
#include "platform/ui/ui_builder.h"
#include "scenes/ui_style.h"
#include "state/route_catalogue.h"
#include "trip/game_manager.h"

namespace content {

using eng::RectLayout;
using eng::TextAlignment;
namespace st = style;

namespace {

using namespace eng::anchor;

/// A caption on the left and its value on the right, one line of a result card.
eng::Text& line(eng::SceneObject& card, const char* name, const char* caption, float y, float width,
                float valueSize = st::kBodySize, const eng::Color& valueColour = st::kPaper) {
  // The row is 80 narrower than the card, which leaves 40 on each side, and caption and value take
  // half each: a 640 card gives a 560 row with 280 for the value. The row and its value label
  // share one name, so a search by name can meet either.
  eng::SceneObject& row = eng::ui::group(card, name, RectLayout::box(kTop, {0.f, y}, {width - 80.f, 44.f}));
  st::label(row, "Caption", RectLayout{{0.f, 0.f}, {0.5f, 1.f}}, caption, st::kBodySize, st::kMuted, TextAlignment::MiddleLeft);
  // The value starts empty; the caller keeps the returned label in a field of the flow, which
  // supplies the text later.
  return st::label(row, name, RectLayout{{0.5f, 0.f}, {1.f, 1.f}}, "", valueSize, valueColour, TextAlignment::MiddleRight);
}

/// A button along the bottom of a card; `name` is also the trip-flow operation it calls.
struct Choice {
  const char* name;
  const char* word;
  eng::Color face;
};
// Lays the buttons out in equal widths, centred as a group, with 30 free at each side of the card.
// The list must not be empty, because its size is a divisor.
void choices(eng::SceneObject& card, game::GameManager& flow, float width, std::initializer_list<Choice> list) {
  const float gap = 20.f;
  const float n = static_cast<float>(list.size());
  // For a 720 card with three choices, each is (720 - 60 - 40) / 3 = 206.7 wide and the centres
  // fall at -226.7, 0 and 226.7. A single choice on a 640 card is 580 wide and centred at 0.
  const float each = (width - 60.f - gap * (n - 1.f)) / n;
  float x = -(width - 60.f) / 2.f + each / 2.f;
  for (const Choice& c : list) {
    eng::Button& b = st::button(card, c.name, RectLayout::box(kBottom, {x, 28.f}, {each, 72.f}), c.word, c.face);
    // The operation is given as text, so the compiler doesn't check it; renaming it in GameManager
    // means changing the string here too.
    b.addListener(eng::Handle<eng::Component>(&flow), std::string(c.name));
    x += each + gap;
  }
}

void buildPause(eng::SceneObject& root, game::GameManager& flow, TripPanels& out) {
  eng::SceneObject& s = st::screen(root, "PausePanel", false);
  eng::SceneObject& card = st::card(s, "Card", {520.f, 470.f}, "PAUSED");
  const struct {
    const char* name;
    const char* word;
    eng::Color face;
  } buttons[] = {{"OnClickResume", "RESUME", st::kGo},
                 {"OnClickRestart", "RESTART", st::kSecondary},
                 {"OnClickRateUs", "RATE US", st::kSecondary},
                 {"OnClickHome", "MAIN MENU", st::kDanger}};
  // Starts below the 76 high title band. Buttons are 70 high and step by 86, which leaves gaps of
  // 16: they sit at -110, -196, -282 and -368, and the last ends at 438 of the card's 470.
  float y = -110.f;
  for (const auto& b : buttons) {
    eng::Button& button = st::button(card, b.name, RectLayout::box(kTop, {0.f, y}, {380.f, 70.f}), b.word, b.face);
    button.addListener(eng::Handle<eng::Component>(&flow), b.name);
    y -= 86.f;
  }
  flow.PausePanel = s;
  out.pause = &s;
}

void buildMidStop(eng::SceneObject& root, game::GameManager& flow, TripPanels& out) {
  eng::SceneObject& s = st::screen(root, "MidStopPanel", false);
  const float w = 640.f;
  eng::SceneObject& card = st::card(s, "Card", {w, 470.f}, "MID STOP");
  st::label(card, "Note", RectLayout::box(kTop, {0.f, -100.f}, {w - 60.f, 36.f}), "Some passengers got off here.",
            st::kSmallSize, st::kMuted);
  flow.midcurrentCity = line(card, "midcurrentCity", "From", -140.f, w);
  flow.midendCity = line(card, "midendCity", "To", -184.f, w);
  flow.midcash = line(card, "midcash", "Job fee", -228.f, w);
  // The amount paid is set apart from the rows above, which step by their own height of 44: this
  // one drops by 52 and uses the larger type in the main colour.
  flow.midtotalRevenue = line(card, "midtotalRevenue", "Paid now", -280.f, w, st::kHeadingSize, st::kPrimary);
  choices(card, flow, w, {{"OnClickContinue", "CONTINUE", st::kGo}});
  flow.midStopPanel = s;
  out.midStop = &s;
}

void buildComplete(eng::SceneObject& root, game::GameManager& flow, TripPanels& out) {
  eng::SceneObject& s = st::screen(root, "LevelCompletePanel", false);
  const float w = 720.f;
  // Short enough for a 20:9 phone's canvas (about 640 reference pixels tall).
  eng::SceneObject& card = st::card(s, "Card", {w, 560.f}, "TRIP COMPLETE");
  // Seven value rows have to fit between the title band and the buttons. The last starts at 382
  // and ends at 426, while the buttons begin at 560 - 28 - 72 = 460, so only 34 is left for
  // another row.
  flow.currentCity = line(card, "currentCity", "From", -92.f, w);
  flow.endCity = line(card, "endCity", "To", -136.f, w);
  flow.distanceTarvelled = line(card, "distanceTarvelled", "Distance", -180.f, w);
  flow.cash = line(card, "cash", "Job fee", -228.f, w);
  flow.pessengerComfort = line(card, "pessengerComfort", "Comfort bonus", -272.f, w);
  flow.timeBouns = line(card, "timeBouns", "Time bonus", -316.f, w);
  eng::ui::panel(card, "Rule", RectLayout::box(kTop, {0.f, -366.f}, {w - 80.f, 3.f}), st::kMuted);
  flow.totalRevenue = line(card, "totalRevenue", "Total", -382.f, w, st::kHeadingSize, st::kPrimary);
  choices(card, flow, w,
          {{"OnClickNext", "NEXT TRIP", st::kGo},
           {"OnClickRestart", "RESTART", st::kSecondary},
           {"OnClickHome", "MENU", st::kDanger}});
  flow.levelCompletePanel = s;
  out.complete = &s;
}

void buildFailed(eng::SceneObject& root, game::GameManager& flow, TripPanels& out) {
  eng::SceneObject& s = st::screen(root, "LevelFailedPanel", false);
  const float w = 640.f;
  eng::SceneObject& card = st::card(s, "Card", {w, 430.f}, "TRIP FAILED");
  st::label(card, "Note", RectLayout::box(kTop, {0.f, -100.f}, {w - 60.f, 36.f}),
            "Out of time, or the passengers have had enough.", st::kSmallSize, st::kMuted);
  // A failed trip shows where it ran but no money rows, so the flow has only these two labels to
  // fill here.
  flow.failedCurrentCity = line(card, "failedCurrentCity", "From", -150.f, w);
  flow.failedEndCity = line(card, "failedEndCity", "To", -194.f, w);
  choices(card, flow, w,
          {{"OnClickRestart", "TRY AGAIN", st::kGo},
           {"OnClickHome", "MENU", st::kDanger}});
  flow.levelFailedPanel = s;
  out.failed = &s;
}

void buildLoading(eng::SceneObject& root, game::GameManager& flow, TripPanels& out) {
  // The shade is opaque, unlike the default one, so the driving scene doesn't show through while
  // loading.
  eng::SceneObject& s = st::screen(root, "LoadingPanel", false, {0.1f, 0.16f, 0.26f, 1.f});
  st::label(s, "Title", RectLayout::box({0.5f, 0.5f}, {0.f, 30.f}, {1000.f, 90.f}), "CITY BUS", st::kTitleSize, st::kPrimary);
  st::label(s, "Text", RectLayout::box({0.5f, 0.5f}, {0.f, -50.f}, {1000.f, 50.f}), "Loading...", st::kBodySize, st::kPaper);
  flow.loadingPanel = s;
  out.loading = &s;
}

// Fills the route list's parallel vectors (routes, routeDetail) and the button words, one entry
// per row in the same order. Entries are appended, so the list must come in with these vectors
// empty or the indices no longer match the rows.
void buildRoutes(eng::SceneObject& root, game::GameManager& flow, game::LevelSelection& list,
                 const std::vector<std::int32_t>& prices, TripPanels& out) {
  eng::SceneObject& s = st::screen(root, "RouteSelectionPanel", false);
  // Fits a 4:3 tablet's canvas (about 1100 wide) and a 20:9 phone's (about 640 tall).
  const float w = 1060.f;
  eng::SceneObject& card = st::card(s, "Card", {w, 590.f}, "CHOOSE YOUR ROUTE");
  // The city on the left: its picture and the player's cash.
  eng::Image& picture = eng::ui::image(card, "CityPicture", RectLayout::box({0.f, 1.f}, {24.f, -92.f}, {252.f, 126.f}));
  picture.setPreserveAspect(true);
  list.showImage = picture;
  // Cities count from 1 but the vector from 0, so the picture of city 1 lands at index 0.
  for (int c = 1; c <= game::kCityCount; ++c) list.titleImages.push_back(art::cityPicture(c));
  eng::SceneObject& wallet = eng::ui::panel(card, "Wallet", RectLayout::box({0.f, 1.f}, {24.f, -234.f}, {252.f, 60.f}), st::kBand).object();
  eng::ui::image(wallet, "Coin", RectLayout::box({0.f, 0.5f}, {10.f, 0.f}, {40.f, 40.f}), art::kCoin);
  auto& cash = wallet.addComponent<game::CashLabel>();
  cash.label = &st::label(wallet, "Cash", RectLayout{{0.2f, 0.f}, {0.95f, 1.f}}, "", st::kHeadingSize, st::kPrimary,
                          TextAlignment::MiddleRight);
  st::label(card, "Hint", RectLayout::box({0.f, 1.f}, {24.f, -310.f}, {252.f, 240.f}),
            "Pick where this bus goes next. Locked routes open for every city once you pay for them.", st::kSmallSize,
            st::kMuted, TextAlignment::UpperLeft);

  // One row per route position.
  auto& words = card.addComponent<game::RouteButtonLabels>();
  words.list = list;
  list.imageSelect = art::kButtonGo;
  list.imageBuy = art::kButtonBuy;
  // The left column ends at 24 + 252 = 276, so rows start at 300; with 24 kept free on the right
  // they are 1060 - 300 - 24 = 736 wide.
  const float rowsLeft = 300.f, rowWidth = w - rowsLeft - 24.f;
  for (int r = 0; r < game::kRoutesPerCity; ++r) {
    // Rows are 106 high and step by 118, which leaves gaps of 12: Route1 sits at -92, Route2 at
    // -210. More routes or taller rows must still fit the card's height of 590.
    eng::SceneObject& row = eng::ui::panel(card, "Route" + std::to_string(r + 1),
                                           RectLayout::box({0.f, 1.f}, {rowsLeft, -92.f - 118.f * static_cast<float>(r)}, {rowWidth, 106.f}),
                                           {0.16f, 0.2f, 0.28f, 1.f})
                                .object();
    game::RoutesSelection labels;
    labels.currentStation = st::label(row, "currentStation", RectLayout::box({0.f, 1.f}, {20.f, -8.f}, {180.f, 44.f}), "",
                                      st::kBodySize, st::kPaper, TextAlignment::MiddleLeft);
    st::label(row, "Arrow", RectLayout::box({0.f, 1.f}, {196.f, -8.f}, {40.f, 44.f}), "->", st::kBodySize, st::kPrimary);
    labels.nextStation = st::label(row, "nextStation", RectLayout::box({0.f, 1.f}, {240.f, -8.f}, {180.f, 44.f}), "",
                                   st::kBodySize, st::kPaper, TextAlignment::MiddleLeft);
    labels.distance = st::label(row, "distance", RectLayout::box({0.f, 0.f}, {20.f, 8.f}, {150.f, 40.f}), "", st::kSmallSize,
                                st::kMuted, TextAlignment::MiddleLeft);
    labels.time = st::label(row, "time", RectLayout::box({0.f, 0.f}, {170.f, 8.f}, {250.f, 40.f}), "", st::kSmallSize, st::kMuted,
                            TextAlignment::MiddleLeft);
    // The station, distance and time labels hold no text yet; they are only handed to the list
    // here.
    list.routes.push_back(labels);

    eng::Button& select = eng::ui::button(row, "Select", RectLayout::box({1.f, 0.5f}, {-20.f, 0.f}, {220.f, 76.f}));
    select.image()->setSprite(art::kButtonGo);
    select.image()->setColor(eng::Color::white());
    // "DRIVE" on the go sprite is just the starting face. The label is also given to
    // RouteButtonLabels, and the list holds both the go and the buy sprite.
    words.labels.push_back(&st::label(select.object(), "Text", RectLayout::stretch(6.f), "DRIVE", 24.f, st::kInk));
    // The operation takes a route number from 1, while the vectors are indexed by r from 0; the
    // first row passes 1.
    st::onClick(select, list, &game::LevelSelection::OnClickUnlockRoute, r + 1);
    // The button takes the right 20 + 220 = 240 of the row, so an offset of 250 puts the lock just
    // left of it with a gap of 10.
    eng::Image& lock = eng::ui::image(row, "Lock", RectLayout::box({1.f, 0.5f}, {-250.f, 0.f}, {52.f, 52.f}), art::kLock);
    lock.setRaycastTarget(false);
    const std::size_t i = static_cast<std::size_t>(r);
    // A price list shorter than the number of rows doesn't fail: each position past its end gets
    // price 0. With two prices, the third row costs 0.
    list.routeDetail.push_back({select, i < prices.size() ? prices[i] : 0, lock});
  }
  // This hangs on the screen and not on the card, so it can sit at the bottom edge; it still
  // disappears with the route screen.
  out.routeMessage = &st::messagePanel(s, "RouteMessage", RectLayout::box({0.5f, 0.f}, {0.f, 40.f}, {760.f, 90.f}));
  list._DialoguePanel = *out.routeMessage;
  flow.routeSelectionPanael = s;
  out.routes = &s;
}

}  // namespace

// The returned pointers don't own anything; the objects belong to the scene under uiRoot, so the
// pointers are good only while that scene's objects exist.
TripPanels buildTripPanels(eng::SceneObject& uiRoot, game::GameManager& flow, game::LevelSelection& routeList,
                           const std::vector<std::int32_t>& routePrices) {
  TripPanels out;
  buildRoutes(uiRoot, flow, routeList, routePrices, out);
  buildMidStop(uiRoot, flow, out);
  buildComplete(uiRoot, flow, out);
  buildFailed(uiRoot, flow, out);
  buildPause(uiRoot, flow, out);
  buildLoading(uiRoot, flow, out);
  return out;
}

}  // namespace content
