// Thousands of damaged files, from a fixed seed: every loader answers with the data or a
// message naming the file, and never crashes. Whatever still loads is run through the checks
// and the road graph too.
#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "data/content_set.h"
#include "data/road_graph.h"
#include "data_fixtures.h"
#include "passengers/walk_limits.h"

namespace content {
namespace {

using nlohmann::json;

// Makes the damaged documents. All choices come from one generator, so a seed and the same order
// of calls repeat the same run; an extra draw anywhere changes what comes after it.
class Mutator {
 public:
  explicit Mutator(std::uint32_t seed, const json& base) : rng_(seed) { collectStrings(base); }

  // A number from 0 to n - 1. Zero is handled apart because n - 1 would wrap round to the largest
  // size_t.
  std::size_t below(std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }

  // Byte damage: flips, cuts, insertions, repeats and truncations.
  std::string damageText(std::string text) {
    const int edits = 1 + static_cast<int>(below(4));
    // An edit can leave the text empty, and then there is no position left to damage.
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const std::size_t at = below(text.size());
      switch (below(5)) {
        case 0: text[at] = static_cast<char>(below(256)); break;
        // erase and substr stop at the end of the text, so the drawn lengths need no clamping.
        case 1: text.erase(at, 1 + below(64)); break;
        case 2: text.insert(at, std::string(1 + below(8), "{}[]\",:0-e\\"[below(11)])); break;
        case 3: text.insert(at, text.substr(at, below(200))); break;
        default: text.resize(at); break;
      }
    }
    return text;
  }

  // Structural damage: a value somewhere in the tree becomes something it should not be.
  json damageTree(json doc) {
    const int edits = 1 + static_cast<int>(below(3));
    for (int e = 0; e < edits; ++e) mutate(doc, 0);
    return doc;
  }

  std::string garbage() {
    std::string s(below(300), ' ');
    // About half the bytes come from characters JSON uses, so that some of the noise gets past the
    // parser's first byte. The alphabet has 34 characters; index 34 is the literal's closing zero
    // byte.
    for (char& c : s) c = static_cast<char>(below(2) ? "{}[]\",:0123456789.eE-+ truefalsnul"[below(35)] : below(256));
    return s;
  }

 private:
  void collectStrings(const json& j) {
    if (j.is_string()) strings_.push_back(j.get<std::string>());
    if (j.is_structured()) {
      for (const auto& v : j) collectStrings(v);
    }
  }

  json nasty() {
    switch (below(16)) {
      case 0: return nullptr;
      case 1: return true;
      case 2: return -1;
      case 3: return 0;
      case 4: return 1e308;
      case 5: return -1e308;
      case 6: return std::numeric_limits<std::uint64_t>::max();
      case 7: return std::numeric_limits<std::int64_t>::min();
      case 8: return "NaN";
      case 9: return "";
      case 10: return std::string(500, 'x');
      case 11: return json::array();
      case 12: return json::object();
      case 13: {
        json deep = json::array();
        // Starts from an empty array and wraps it 40 times, which makes 41 nested arrays.
        for (int i = 0; i < 40; ++i) deep = json::array({deep});
        return deep;
      }
      // A string from the same document is a believable value in the wrong place, such as a name
      // that then occurs twice.
      case 14: return strings_.empty() ? json("x") : json(strings_[below(strings_.size())]);
      default: return std::uniform_real_distribution<double>(-2000, 2000)(rng_);
    }
  }

  // Walks down a random branch and damages one spot. A filled container at depth 0 or 1 is not
  // replaced whole; from depth 2 on that happens one time in four, and otherwise the walk goes on
  // inside it.
  void mutate(json& node, int depth) {
    if (node.is_structured() && !node.empty() && (depth < 2 || below(4) != 0)) {
      // Sometimes change the container itself rather than a member.
      if (below(6) == 0) {
        if (node.is_array()) {
          switch (below(3)) {
            case 0: node.erase(below(node.size())); return;
            case 1: node.push_back(node[below(node.size())]); return;
            default: std::swap(node[below(node.size())], node[below(node.size())]); return;
          }
        }
        auto it = node.begin();
        std::advance(it, static_cast<long>(below(node.size())));
        if (below(2)) {
          node.erase(it);
        } else {
          node["extra"] = nasty();
        }
        return;
      }
      auto it = node.begin();
      std::advance(it, static_cast<long>(below(node.size())));
      mutate(*it, depth + 1);
      return;
    }
    // Keeping the type half the time gets past the type checks into the checks behind them.
    if (node.is_string() && !strings_.empty() && below(2)) {
      node = strings_[below(strings_.size())];
      return;
    }
    if (node.is_number() && below(2)) {
      const double scale[] = {-1, 0, 0.5, 10, 1e6};
      // A 40 becomes -40, 0, 20, 400 or 40000000, held as floating point even if it was an
      // integer. A result beyond double's range is infinity, which dump() writes as null.
      node = node.get<double>() * scale[below(5)];
      return;
    }
    node = nasty();
  }

  std::mt19937 rng_;
  std::vector<std::string> strings_;
};

struct Tally {
  int loaded = 0;
  int refused = 0;
};

// A refusal must begin with the file's name and stay on one line; rfind from position 0 can match
// only at the start. A failed ASSERT leaves just this function, so the run goes on with the next
// document.
template <class Result>
void expectAnswer(const Result& r, const std::string& source, Tally& tally) {
  if (r.ok()) {
    ++tally.loaded;
    return;
  }
  ++tally.refused;
  ASSERT_EQ(r.error().rfind(source + ": ", 0), 0u) << r.error();
  ASSERT_EQ(r.error().find('\n'), std::string::npos) << r.error();
}

class Fuzz : public ::testing::Test {
 protected:
  // The shipped files are loaded once for the suite. Loading may fail, so a test asserts ok() on
  // the ones it uses before dereferencing twice, through the pointer and then the result.
  static void SetUpTestSuite() {
    catalogue_ = new LoadResult<Catalogue>(loadCatalogue(CITYBUS_SOURCE_DIR "/assets/catalogue.json"));
    store_ = new LoadResult<Store>(loadStore(CITYBUS_SOURCE_DIR "/assets/store.json", game::boardingWalkLimits()));
    world_ = new LoadResult<World>(loadWorld(CITYBUS_SOURCE_DIR "/assets/world.json"));
  }
  static void TearDownTestSuite() {
    delete catalogue_;
    delete store_;
    delete world_;
  }

  // Runs whatever loaded through the cross checks and the road graph.
  static void exercise(const Catalogue& c, const Store& s, const World& w) {
    (void)crossCheck(c, s, w);
    // Results are dropped: what counts is that these calls return on data that passed its own
    // loader.
    const RoadGraph g(w);
    // Writing i + 1 < size() keeps an empty list from wrapping round. Five stops give the pairs 0
    // to 1 and 3 to 4.
    for (std::size_t i = 0; i + 1 < w.stops.size(); i += 3) (void)g.findPath(w.stops[i].place, w.stops[i + 1].place);
    for (const TrafficLoop& loop : w.traffic) (void)g.loopPath(loop);
    for (const RoutePath& p : w.routePaths) (void)g.alongNodes(p.nodes, 0, 0);
    (void)w.roadTiles();
  }

  template <class Parse, class Use>
  static Tally run(const std::string& text, const std::string& source, std::uint32_t seed, int trees, int texts, Parse parse,
                   Use use) {
    // The flags let a broken base throw and allow comments in it.
    const json base = json::parse(text, nullptr, true, true);
    Mutator m(seed, base);
    Tally tally;
    const auto check = [&](const std::string& doc) {
      const auto r = parse(doc, source);
      expectAnswer(r, source, tally);
      if (r.ok()) use(r.value());
    };
    // With 750 trees and 250 texts the four loops make 750 + 250 + 62 + 62 = 1124 documents, as
    // the quarters are rounded down.
    for (int i = 0; i < trees; ++i) check(m.damageTree(base).dump());
    for (int i = 0; i < texts; ++i) check(m.damageText(text));
    for (int i = 0; i < texts / 4; ++i) check(text.substr(0, m.below(text.size())));
    for (int i = 0; i < texts / 4; ++i) check(m.garbage());
    return tally;
  }

  // Single-line text: half the bytes to parse, and every byte change lands in real data.
  static std::string compact(const char* file) { return test::assetJson(file).dump(); }

  static LoadResult<Catalogue>* catalogue_;
  static LoadResult<Store>* store_;
  static LoadResult<World>* world_;
};

LoadResult<Catalogue>* Fuzz::catalogue_ = nullptr;
LoadResult<Store>* Fuzz::store_ = nullptr;
LoadResult<World>* Fuzz::world_ = nullptr;

TEST_F(Fuzz, Catalogue) {
  ASSERT_TRUE(catalogue_->ok() && store_->ok() && world_->ok());
  const Tally t = run(compact(kCatalogueFile), "catalogue.json", 1, 750, 250, parseCatalogue,
                      [](const Catalogue& c) { exercise(c, **store_, **world_); });
  EXPECT_GT(t.refused, 800);
  EXPECT_GT(t.loaded, 10);  // damage that keeps the file valid still reaches the cross checks
}

TEST_F(Fuzz, Store) {
  ASSERT_TRUE(catalogue_->ok() && store_->ok() && world_->ok());
  // run() calls the parser with two arguments, so the walk limits are bound here.
  const auto parse = [](std::string_view text, std::string_view source) {
    return parseStore(text, source, game::boardingWalkLimits());
  };
  const Tally t = run(compact(kStoreFile), "store.json", 2, 750, 250, parse,
                      [](const Store& s) { exercise(**catalogue_, s, **world_); });
  EXPECT_GT(t.refused, 800);
  EXPECT_GT(t.loaded, 10);
}

TEST_F(Fuzz, SmallWorld) {
  ASSERT_TRUE(catalogue_->ok() && store_->ok());
  const Tally t = run(test::smallWorld().dump(), "world.json", 3, 900, 300, parseWorld,
                      [](const World& w) { exercise(**catalogue_, **store_, w); });
  EXPECT_GT(t.refused, 900);
  EXPECT_GT(t.loaded, 10);
}

TEST_F(Fuzz, ShippedWorld) {
  ASSERT_TRUE(catalogue_->ok() && store_->ok() && world_->ok());
  // The shipped world is large; a few dozen damaged copies reach the checks it alone has.
  const Tally t = run(compact(kWorldFile), "world.json", 4, 28, 8, parseWorld,
                      [](const World& w) { exercise(**catalogue_, **store_, w); });
  // 28 + 8 + 2 + 2 makes 40 documents, too few to also ask for a number that still load.
  EXPECT_GT(t.refused, 20);
}

}  // namespace
}  // namespace content
