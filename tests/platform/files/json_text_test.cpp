// The parser every outside file goes through: its depth limit cannot be dodged, and what it
// accepts is what a data reader can use.
#include "platform/files/json_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Feeds literal texts to eng::parseJsonText and checks what comes back: whether it was accepted,
// the parsed value, or the exact error message. The tests cover the nesting limit, the types and
// values a reader receives, a leading byte order mark, and the place named in each refusal. Every
// parse stands alone, so the tests share no state and need no order. The deeply nested inputs are
// built by joining one piece n times.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(JsonText, NestingPastTheLimitIsRefusedWhateverHidesTheBrackets) {
  struct Case {
    const char* name;
    std::string text;
    bool accepted;
  };
  // The innermost {} is a level too, so 31 wrappers around it make 32 and pass, while 32 wrappers
  // make 33. Later rows add brackets that must not count: with 33 open lists, subtracting the four
  // closing ones in the comment would give 29 and let the text through. In the rows with quoted
  // text the outer list is level 1, so the 32 after it reach 33.
  const Case cases[] = {
      {"32 lists", repeat("[", 32) + repeat("]", 32), true},
      {"33 lists", repeat("[", 33) + repeat("]", 33), false},
      {"32 objects", repeat("{\"a\":", 31) + "{}" + repeat("}", 31), true},
      {"33 objects", repeat("{\"a\":", 32) + "{}" + repeat("}", 32), false},
      {"200000 after a comment ended by a carriage return", "//x\r" + repeat("[", 200000), false},
      {"closing brackets inside a block comment", "/*]]]]*/" + repeat("[", 33) + repeat("]", 33), false},
      {"closing brackets inside text", "[\"]]]]\"," + repeat("[", 32) + repeat("]", 33), false},
      {"an escaped quote inside text", "[\"\\\"]]\"," + repeat("[", 32) + repeat("]", 33), false},
      {"a million lists", repeat("[", 1000000), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parsed = eng::parseJsonText(c.text);
    EXPECT_EQ(parsed.ok(), c.accepted) << parsed.error;
    if (!c.accepted) {
      // Two of these texts are never closed either, so the message is checked too: they must fail
      // for their depth, not for ending early.
      EXPECT_NE(parsed.error.find("nested deeper than 32 levels"), std::string::npos) << parsed.error;
    }
  }
}

TEST(JsonText, ValuesComeOutAsTheDataReadersExpect) {
  const auto parsed = eng::parseJsonText(R"(// a comment
    {"i": -12, "u": 7, "f": 0.5, "big": 1e400, "tiny": 1e-400, "neg": -1e400, "t": true, "n": null,
     /* inline */ "s": "a\u00e9\ud83d\ude8c\n", "list": [1, 2], "dup": 1, "dup": 2, "huge": 18446744073709551616})");
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  const auto& v = parsed.value;
  EXPECT_TRUE(v["i"].is_number_integer());
  EXPECT_EQ(v["i"].get<int>(), -12);
  EXPECT_TRUE(v["u"].is_number_unsigned());
  EXPECT_DOUBLE_EQ(v["f"].get<double>(), 0.5);
  EXPECT_TRUE(std::isinf(v["big"].get<double>()));  // kept, for the reader to name
  EXPECT_GT(v["big"].get<double>(), 0);
  EXPECT_EQ(v["tiny"].get<double>(), 0.0);
  EXPECT_LT(v["neg"].get<double>(), 0);
  EXPECT_TRUE(v["t"].get<bool>());
  EXPECT_TRUE(v["n"].is_null());
  EXPECT_EQ(v["s"].get<std::string>(), "a\xc3\xa9\xf0\x9f\x9a\x8c\n");
  EXPECT_EQ(v["list"].size(), 2u);
  EXPECT_EQ(v["dup"].get<int>(), 2);
  // 18446744073709551616 is 2^64, one more than a 64-bit unsigned integer holds, so it becomes a
  // floating-point number instead of wrapping to 0.
  EXPECT_TRUE(v["huge"].is_number_float());
  EXPECT_NO_THROW(v.dump());  // every text is valid UTF-8
}

TEST(JsonText, AByteOrderMarkBeforeTheDocumentIsSkippedAndOnlyThere) {
  const auto marked = eng::parseJsonText("\xEF\xBB\xBF{\"window.width\": 800}");
  ASSERT_TRUE(marked.ok()) << marked.error;
  EXPECT_EQ(marked.value["window.width"].get<int>(), 800);
  EXPECT_EQ(eng::parseJsonText("\xEF\xBB\xBF{\"a\" 1}").error, "line 1, column 6: expected ':' after a key")
      << "places count from after the mark";
  EXPECT_EQ(eng::parseJsonText("{}\xEF\xBB\xBF").error, "line 1, column 3: unexpected text after the document");
  EXPECT_FALSE(eng::parseJsonText("\xEF\xBB\xBF\xEF\xBB\xBF{}").ok()) << "one mark, not any number";
}

TEST(JsonText, BrokenTextIsRefusedWithItsPlace) {
  struct Case {
    std::string text;
    const char* error;
  };
  // Columns start at 1 and mark where reading stopped. In [01] the 0 is already a whole number, so
  // the 1 in column 3 is the surprise; a bad surrogate is reported just after its six-character
  // escape, in column 8.
  const Case cases[] = {
      {"", "line 1, column 1: unexpected end of the document"},
      {"{\"a\": 1,\n  }", "line 2, column 3: expected a key in quotes"},
      {"{\"a\" 1}", "line 1, column 6: expected ':' after a key"},
      {"[1 2]", "line 1, column 4: expected ',' or ']'"},
      {"{} x", "line 1, column 4: unexpected text after the document"},
      {"[01]", "line 1, column 3: expected ',' or ']'"},
      {"[1.]", "line 1, column 4: expected a digit after '.'"},
      {"[-]", "line 1, column 2: unexpected character"},
      {"[tru]", "line 1, column 2: unexpected character"},
      {"\"abc", "line 1, column 5: text is not closed with '\"'"},
      {"\"a\x01\"", "line 1, column 3: a control character inside text must be escaped"},
      {"\"\\x\"", "line 1, column 3: unknown escape in text"},
      {"\"\\ud800\"", "line 1, column 8: a high surrogate must be followed by a low one"},
      {"\"\\udc00\"", "line 1, column 8: a lone low surrogate in a \\u escape"},
      {"\"\xc0\xaf\"", "line 1, column 2: text is not valid UTF-8"},       // overlong '/'
      {"\"\xed\xa0\x80\"", "line 1, column 2: text is not valid UTF-8"},   // a surrogate in UTF-8
      {"\"\xf4\x90\x80\x80\"", "line 1, column 2: text is not valid UTF-8"},  // past U+10FFFF
      {"\"\xe2\x82\"", "line 1, column 2: text is not valid UTF-8"},       // cut short
      {"[1] /* open", "line 1, column 5: a comment is not closed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = eng::parseJsonText(c.text);
    EXPECT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error, c.error);
  }
}

}  // namespace
