/*
 * Parses JSON text, with comments allowed, into a tree of SceneValue in one forward pass by
 * recursive descent. ParseValue looks at the first character and picks the parser for that kind;
 * the object and array parsers call it back for what they hold, one level deeper. All of them
 * share one cursor of offset, line and column: each starts on the first character of its piece of
 * text and leaves the cursor just past the last. The first fault ends the parse as a thrown
 * ParseFault, which ParseSceneJson turns into a SceneLoadFailure naming the file.
 */
#include "platform/scene/json_reader.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <unordered_set>

#include "platform/core/file_text.h"
#include "platform/core/portable.h"
#include "platform/scene/scene_file_error.h"

namespace platform {

namespace {

// Deep enough for any scene; shallow enough that a hostile file cannot run
// the parser off the end of the stack.
constexpr int kMaxDepth = 256;

// Carries a fault out of the recursion; it has no file name, since the parser does not know one.
struct ParseFault {
  int line;
  int column;
  std::string message;
};

class JsonParser {
 public:
  explicit JsonParser(std::string_view text) : text_(text) {
    // The offset moves without Advance, so the first visible character is still column 1.
    if (text_.starts_with("\xEF\xBB\xBF")) pos_ = 3;  // a byte-order mark some editors write
  }

  SceneValue ParseDocument() {
    SkipSpace();
    SceneValue root = ParseValue(0);
    SkipSpace();
    // One document is one value: in "{} {}" the second brace is a fault.
    if (!AtEnd()) Fail("unexpected " + Describe() + " after the end of the document");
    return root;
  }

 private:
  bool AtEnd() const { return pos_ >= text_.size(); }
  // The '\0' at the end matches no character the grammar looks for, so callers compare without a
  // bounds check. A real zero byte in the text looks the same here; AtEnd tells the two apart.
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

  // Columns count characters, not bytes, as editors show them.
  void Advance() {
    // The index is not checked, so callers make sure there is a character left.
    const char c = text_[pos_++];
    if (c == '\n') {
      ++line_;
      column_ = 1;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      // UTF-8 continuation bytes have the form 10xxxxxx and do not count: an é, bytes C3 A9, moves
      // the column by one.
      ++column_;
    }
  }

  [[noreturn]] void Fail(std::string message) const { throw ParseFault{line_, column_, std::move(message)}; }
  [[noreturn]] static void FailAt(int line, int column, std::string message) {
    throw ParseFault{line, column, std::move(message)};
  }

  std::string Describe() const {
    if (AtEnd()) return "end of file";
    const unsigned char c = static_cast<unsigned char>(Peek());
    // A byte that is not printable ASCII is given as its number, so a message never holds a
    // control character or half of a UTF-8 sequence.
    if (c < 0x20 || c >= 0x7F) return "character " + std::to_string(c);
    return std::string("'") + static_cast<char>(c) + "'";
  }

  void SkipSpace() {
    while (!AtEnd()) {
      const char c = Peek();
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        Advance();
      } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
        while (!AtEnd() && Peek() != '\n') Advance();
      } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '*') {
        // The opening position is kept, because at the end of the file the cursor says nothing
        // about which comment was left open.
        const int line = line_, column = column_;
        Advance();
        Advance();
        while (true) {
          if (AtEnd()) FailAt(line, column, "comment never closed with */");
          if (Peek() == '*' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
            Advance();
            Advance();
            break;
          }
          Advance();
        }
      } else {
        return;
      }
    }
  }

  SceneValue ParseValue(int depth) {
    // The root is at depth 0, so a value at depth 256 is still read and one at 257 is refused.
    if (depth > kMaxDepth) Fail("nested deeper than " + std::to_string(kMaxDepth) + " levels");
    SceneValue v;
    // Taken before the value is parsed, as parsing moves the cursor to its end.
    v.line = line_;
    v.column = column_;
    switch (Peek()) {
      case '{': ParseObject(v, depth); break;
      case '[': ParseArray(v, depth); break;
      case '"':
        v.kind = SceneValue::Kind::String;
        v.text = ParseString();
        break;
      case 't': ParseWord("true", v, SceneValue::Kind::Bool, true); break;
      case 'f': ParseWord("false", v, SceneValue::Kind::Bool, false); break;
      case 'n': ParseWord("null", v, SceneValue::Kind::Null, false); break;
      default:
        if (Peek() == '-' || (Peek() >= '0' && Peek() <= '9')) {
          ParseNumber(v);
        } else {
          Fail("expected a value, found " + Describe());
        }
    }
    return v;
  }

  void ParseWord(std::string_view word, SceneValue& v, SceneValue::Kind kind, bool boolean) {
    // substr stops at the end of the text, so a cut-off "tru" compares unequal instead of reading
    // past it. Letters after a full word, as in "trueish", are left for the caller, which finds
    // them where it expects a comma, a closing bracket or the end.
    if (text_.substr(pos_, word.size()) != word) Fail("expected a value, found " + Describe());
    for (size_t i = 0; i < word.size(); ++i) Advance();
    v.kind = kind;
    v.boolean = boolean;
  }

  void ParseObject(SceneValue& v, int depth) {
    v.kind = SceneValue::Kind::Object;
    Advance();  // {
    SkipSpace();
    if (Peek() == '}') {
      Advance();
      return;
    }
    std::unordered_set<std::string> keys;
    while (true) {
      SkipSpace();
      if (Peek() != '"') Fail("expected a key in double quotes, found " + Describe());
      const int key_line = line_, key_column = column_;
      std::string key = ParseString();
      // The fault points at the second key; the cursor itself is already past it.
      if (!keys.insert(key).second) FailAt(key_line, key_column, "key \"" + key + "\" appears twice");
      SkipSpace();
      if (Peek() != ':') Fail("expected ':' after the key \"" + key + "\", found " + Describe());
      Advance();
      SkipSpace();
      SceneValue item = ParseValue(depth + 1);
      v.members.push_back({std::move(key), std::move(item)});
      SkipSpace();
      if (Peek() == ',') {
        Advance();
        // Back at the top a key is required, so a comma before the closing brace is a fault.
        continue;
      }
      if (Peek() == '}') {
        Advance();
        return;
      }
      Fail("expected ',' or '}', found " + Describe());
    }
  }

  void ParseArray(SceneValue& v, int depth) {
    v.kind = SceneValue::Kind::Array;
    Advance();  // [
    SkipSpace();
    if (Peek() == ']') {
      Advance();
      return;
    }
    while (true) {
      SkipSpace();
      v.items.push_back(ParseValue(depth + 1));
      SkipSpace();
      if (Peek() == ',') {
        Advance();
        // A value must follow, so "[1, ]" fails in ParseValue on the bracket.
        continue;
      }
      if (Peek() == ']') {
        Advance();
        return;
      }
      Fail("expected ',' or ']', found " + Describe());
    }
  }

  // Writes the code point as one to four bytes, six bits to each byte after the first. U+20AC
  // takes the three-byte branch: 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C give E2 82 AC.
  static void AppendUtf8(std::string& out, uint32_t cp) {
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

  uint32_t ParseHex4() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = Peek();
      uint32_t digit;
      if (c >= '0' && c <= '9') {
        digit = static_cast<uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        digit = static_cast<uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        digit = static_cast<uint32_t>(c - 'A' + 10);
      } else {
        Fail("expected four hex digits after \\u");
      }
      // Each digit shifts the earlier ones up by four bits, so "00e9" gives 14 * 16 + 9 = 233.
      value = value * 16 + digit;
      Advance();
    }
    return value;
  }

  std::string ParseString() {
    const int line = line_, column = column_;
    Advance();  // opening quote
    std::string out;
    while (true) {
      // A string cannot run over a line break, so a forgotten quote is reported where the string
      // opened and not somewhere far below.
      if (AtEnd() || Peek() == '\n') FailAt(line, column, "string never closed with '\"'");
      const char c = Peek();
      if (c == '"') {
        Advance();
        return out;
      }
      if (static_cast<unsigned char>(c) < 0x20) Fail("control character in a string (write it as an escape)");
      if (c != '\\') {
        // Bytes of 0x80 and above pass through unchanged; UTF-8 in the file is not checked here.
        out += c;
        Advance();
        continue;
      }
      Advance();  // backslash
      const char e = Peek();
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
          Advance();
          uint32_t cp = ParseHex4();
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (Peek() != '\\' || pos_ + 1 >= text_.size() || text_[pos_ + 1] != 'u')
              Fail("a \\u surrogate pair is missing its second half");
            Advance();
            Advance();
            const uint32_t low = ParseHex4();
            if (low < 0xDC00 || low > 0xDFFF) Fail("a \\u surrogate pair is missing its second half");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            Fail("a \\u surrogate pair is missing its first half");
          }
          AppendUtf8(out, cp);
          // ParseHex4 has already passed the last digit, so the Advance shared by the one-letter
          // escapes must be skipped, or the next character would be lost.
          continue;
        }
        default: Fail("unknown escape \\" + std::string(1, e) + " in a string");
      }
      Advance();
    }
  }

  // Walks the number by the JSON grammar first and converts the whole span afterwards, so forms
  // the grammar lacks, such as "+1", ".5" or "1.", are refused whatever the conversion would take.
  void ParseNumber(SceneValue& v) {
    const size_t start = pos_;
    // Tells how the number was written, not what it is worth: 3.0 and 1e3 are not integral.
    bool integral = true;
    auto digits = [&] {
      size_t n = 0;
      while (Peek() >= '0' && Peek() <= '9') {
        Advance();
        ++n;
      }
      return n;
    };
    if (Peek() == '-') Advance();
    if (Peek() == '0') {
      Advance();
      if (Peek() >= '0' && Peek() <= '9') Fail("a number does not start with 0");
    } else if (digits() == 0) {
      Fail("expected a digit, found " + Describe());
    }
    if (Peek() == '.') {
      integral = false;
      Advance();
      if (digits() == 0) Fail("expected a digit after '.', found " + Describe());
    }
    if (Peek() == 'e' || Peek() == 'E') {
      integral = false;
      Advance();
      if (Peek() == '+' || Peek() == '-') Advance();
      if (digits() == 0) Fail("expected a digit in the exponent, found " + Describe());
    }
    const char* first = text_.data() + start;
    const char* last = text_.data() + pos_;
    double number = 0.0;
    const auto [end, error] = platform::portable::FromChars(first, last, number);
    // The grammar has already been checked, so a failure here is put down to the size of the
    // number and reported at its first character.
    if (error != std::errc() || end != last) FailAt(v.line, v.column, "number out of range");
    v.kind = SceneValue::Kind::Number;
    v.number = number;
    v.integral = integral;
  }

  // A view only: the caller's text must outlive the parser.
  std::string_view text_;
  size_t pos_ = 0;
  int line_ = 1;
  int column_ = 1;
};

}  // namespace

SceneValue ParseSceneJson(std::string_view text, const std::string& file_name) {
  try {
    // The parser stops at its first fault, so the failure holds exactly one error.
    return JsonParser(text).ParseDocument();
  } catch (const ParseFault& fault) {
    SceneFileError e;
    e.file = file_name;
    e.line = fault.line;
    e.column = fault.column;
    e.message = fault.message;
    throw SceneLoadFailure({std::move(e)});
  }
}

SceneValue ReadSceneJsonFile(const std::filesystem::path& path, const std::string& file_name) {
  return ParseSceneJson(ReadSceneFileText(path, file_name), file_name);
}

std::string ReadSceneFileText(const std::filesystem::path& path, const std::string& file_name) {
  std::string text;
  std::string reason;
  if (!ReadFileText(path.string(), kSceneInput, text, reason)) {
    // The line stays 0, which makes SceneFileError::ToString leave the position out.
    SceneFileError e;
    e.file = file_name;
    std::error_code ec;
    // The disk is asked again only to choose the message. With an error_code, exists does not
    // throw, and a path it cannot look up counts as missing.
    e.message = std::filesystem::exists(path, ec) ? "cannot be read: " + reason : "no such file";
    throw SceneLoadFailure({std::move(e)});
  }
  return text;
}

}  // namespace platform
