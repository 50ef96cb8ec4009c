#include "platform/files/json_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale.h>
#include <stdlib.h>

#include "platform/files/read_double.h"

namespace eng {

namespace {

struct Failure {
  std::size_t at;
  std::string what;
};

class Parser {
 public:
  // Keeps only a view, so the text must outlive the parser. The position is never rewound to the
  // start, so one parser reads one document.
  Parser(std::string_view text, int maxDepth) : s_(text), maxDepth_(maxDepth) {}

  nlohmann::json document() {
    skipSpace();
    nlohmann::json v = value(0);
    skipSpace();
    if (pos_ < s_.size()) fail("unexpected text after the document");
    return v;
  }

 private:
  [[noreturn]] void fail(std::string what) const { throw Failure{pos_, std::move(what)}; }
  bool atEnd() const { return pos_ >= s_.size(); }
  // Gives '\0' at the end, which matches none of the characters callers test for, so lookahead
  // needs no bounds check of its own.
  char peek() const { return atEnd() ? '\0' : s_[pos_]; }

  void skipSpace() {
    while (!atEnd()) {
      const char c = s_[pos_];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        ++pos_;
      } else if (c == '/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '/') {
        while (!atEnd() && s_[pos_] != '\n' && s_[pos_] != '\r') ++pos_;
      } else if (c == '/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '*') {
        const std::size_t end = s_.find("*/", pos_ + 2);
        if (end == std::string_view::npos) fail("a comment is not closed");
        pos_ = end + 2;
      } else {
        return;
      }
    }
  }

  nlohmann::json value(int depth) {
    if (atEnd()) fail("unexpected end of the document");
    switch (s_[pos_]) {
      case '{': return object(depth + 1);
      case '[': return list(depth + 1);
      case '"': return nlohmann::json(string());
      case 't': word("true"); return true;
      case 'f': word("false"); return false;
      case 'n': word("null"); return nullptr;
      // Anything unrecognised lands here too, and number() rejects it as an unexpected character.
      default: return number();
    }
  }

  void enter(int depth) const {
    // Each level of brackets recurses through value(), so this limit bounds the use of the stack.
    // The outermost bracket is depth 1: with a limit of 2, [[1]] passes and [[[1]]] fails at its
    // third bracket.
    if (depth > maxDepth_) fail("nested deeper than " + std::to_string(maxDepth_) + " levels");
  }

  // The members of a list or object up to `close`, one call of `member` each, after the opening
  // bracket at pos_.
  template <class Member>
  void members(int depth, char close, const char* expected, Member&& member) {
    enter(depth);
    ++pos_;
    skipSpace();
    // The closing bracket is accepted here or after a member, but not after a comma, so [] is fine
    // and [1,] fails when a member is looked for.
    if (peek() == close) {
      ++pos_;
      return;
    }
    for (;;) {
      skipSpace();
      member();
      skipSpace();
      if (peek() == ',') {
        ++pos_;
        continue;
      }
      if (peek() == close) {
        ++pos_;
        return;
      }
      fail(expected);
    }
  }

  nlohmann::json object(int depth) {
    nlohmann::json out = nlohmann::json::object();
    members(depth, '}', "expected ',' or '}'", [&] {
      if (peek() != '"') fail("expected a key in quotes");
      std::string key = string();
      skipSpace();
      if (peek() != ':') fail("expected ':' after a key");
      ++pos_;
      skipSpace();
      out[key] = value(depth);  // a repeated key: the last one counts
    });
    return out;
  }

  nlohmann::json list(int depth) {
    nlohmann::json out = nlohmann::json::array();
    members(depth, ']', "expected ',' or ']'", [&] { out.push_back(value(depth)); });
    return out;
  }

  void word(std::string_view w) {
    // Near the end substr gives a shorter piece, which simply compares unequal. Only the word
    // itself is checked: in "truex" the x is left for the caller to reject.
    if (s_.substr(pos_, w.size()) != w) fail("unexpected character");
    pos_ += w.size();
  }

  // Expects a code point up to 0x10FFFF that is not a surrogate, which string() ensures. For
  // example 0xE9 takes the second branch: 0xC0 | 3 and 0x80 | 0x29 give the bytes C3 A9.
  static void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  std::uint32_t hex4() {
    if (pos_ + 4 > s_.size()) fail("a \\u escape needs four hex digits");
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = s_[pos_++];
      v <<= 4;
      if (c >= '0' && c <= '9') v |= static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') v |= static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') v |= static_cast<std::uint32_t>(c - 'A' + 10);
      else fail("a \\u escape needs four hex digits");
    }
    return v;
  }

  // One UTF-8 sequence starting at pos_, checked the way RFC 3629 draws it.
  void utf8(std::string& out) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s_[i]); };
    const unsigned char c = b(pos_);
    std::size_t n = 0;
    // Bounds for the second byte only. The narrowed ones shut out overlong forms (after E0 and
    // F0), surrogates (after ED) and values above 0x10FFFF (after F4).
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) n = 1;
    else if (c == 0xE0) { n = 2; lo = 0xA0; }
    else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) n = 2;
    else if (c == 0xED) { n = 2; hi = 0x9F; }
    else if (c == 0xF0) { n = 3; lo = 0x90; }
    else if (c >= 0xF1 && c <= 0xF3) n = 3;
    else if (c == 0xF4) { n = 3; hi = 0x8F; }
    else fail("text is not valid UTF-8");
    if (pos_ + n >= s_.size()) fail("text is not valid UTF-8");
    for (std::size_t i = 1; i <= n; ++i) {
      const unsigned char lim_lo = i == 1 ? lo : 0x80, lim_hi = i == 1 ? hi : 0xBF;
      if (b(pos_ + i) < lim_lo || b(pos_ + i) > lim_hi) fail("text is not valid UTF-8");
    }
    out.append(s_.substr(pos_, n + 1));
    // The position moves only once the whole sequence has passed, so an error points at its first
    // byte.
    pos_ += n + 1;
  }

  std::string string() {
    ++pos_;  // the opening quote
    std::string out;
    for (;;) {
      if (atEnd()) fail("text is not closed with '\"'");
      const char c = s_[pos_];
      if (c == '"') {
        ++pos_;
        return out;
      }
      if (static_cast<unsigned char>(c) < 0x20) fail("a control character inside text must be escaped");
      if (static_cast<unsigned char>(c) >= 0x80) {
        utf8(out);
        continue;
      }
      ++pos_;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (atEnd()) fail("text is not closed with '\"'");
      const char e = s_[pos_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          std::uint32_t cp = hex4();
          if (cp >= 0xDC00 && cp <= 0xDFFF) fail("a lone low surrogate in a \\u escape");
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (s_.substr(pos_, 2) != "\\u") fail("a high surrogate must be followed by a low one");
            pos_ += 2;
            const std::uint32_t low = hex4();
            if (low < 0xDC00 || low > 0xDFFF) fail("a high surrogate must be followed by a low one");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          appendUtf8(out, cp);
          break;
        }
        // Steps back so that the error points at the unknown letter, not past it.
        default: --pos_; fail("unknown escape in text");
      }
    }
  }

  nlohmann::json number() {
    const std::size_t start = pos_;
    const auto digits = [&] {
      const std::size_t from = pos_;
      while (!atEnd() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
      return pos_ - from;
    };
    if (peek() == '-') ++pos_;
    // A leading zero stands alone: in "01" the number ends after the 0, and the 1 is then refused
    // by whoever called for the value.
    if (peek() == '0') {
      ++pos_;
    } else if (digits() == 0) {
      pos_ = start;
      fail("unexpected character");
    }
    bool integral = true;
    if (peek() == '.') {
      ++pos_;
      integral = false;
      if (digits() == 0) fail("expected a digit after '.'");
    }
    if (peek() == 'e' || peek() == 'E') {
      ++pos_;
      integral = false;
      if (peek() == '+' || peek() == '-') ++pos_;
      if (digits() == 0) fail("expected a digit in the exponent");
    }
    const std::string_view token = s_.substr(start, pos_ - start);
    const char* first = token.data();
    const char* last = token.data() + token.size();
    // Whole numbers stay exact: negative ones as signed 64-bit, the others as unsigned. One that
    // does not fit, such as 18446744073709551616, falls through and becomes a double.
    if (integral) {
      if (token[0] == '-') {
        std::int64_t v = 0;
        if (auto r = std::from_chars(first, last, v); r.ec == std::errc() && r.ptr == last) return v;
      } else {
        std::uint64_t v = 0;
        if (auto r = std::from_chars(first, last, v); r.ec == std::errc() && r.ptr == last) return v;
      }
    }
    double v = 0;
    const auto r = readDouble(first, last, v);
    // Past the double range: strtod tells overflow (infinity, for the reader to name) from
    // underflow (zero). The C locale keeps '.' the decimal point whatever the user's is.
    if (r.ec == std::errc::result_out_of_range) {
      static const locale_t c = ::newlocale(LC_ALL_MASK, "C", nullptr);
      // strtod_l needs a terminating zero, which a view into the text does not have.
      const std::string copy(token);
      v = ::strtod_l(copy.c_str(), nullptr, c);
    }
    return v;
  }

  std::string_view s_;
  int maxDepth_;
  std::size_t pos_ = 0;
};

std::string position(std::string_view text, std::size_t at) {
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < at && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

JsonText parseJsonText(std::string_view text, int maxDepth) {
  JsonText out;
  // Some editors begin a UTF-8 file with a byte-order mark; it is no part of the document.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  try {
    out.value = Parser(text, maxDepth).document();
  } catch (const Failure& f) {
    // The document "null" also gives a null value, so only the error tells failure from success.
    out.value = nullptr;
    out.error = position(text, f.at) + ": " + f.what;
  }
  return out;
}

}  // namespace eng
