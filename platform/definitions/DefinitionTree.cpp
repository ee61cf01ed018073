// SPDX-License-Identifier: GPL-3.0-or-later
#include "definitions/DefinitionTree.h"

#include "definitions/DefinitionError.h"

#include <cctype>

namespace {

// The upper half of Windows-1251; 0 marks the one byte the code page leaves undefined.
constexpr char16_t kCp1251High[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0000, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A,
    0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F};

// A recursive-descent reader making one pass over the text. Each method starts at pos_ and leaves
// it just past what it took. Only SkipSpace moves past a line break and counts it, so any
// construct that may span lines must go through it, or the line numbers in errors drift.
class Parser {
public:
  Parser(const std::string& name, std::string_view text) : name_(name), text_(text) {}

  TDefObject ParseRoot() {
    SkipSpace();
    TDefObject root = ParseObject();
    SkipSpace();
    if (pos_ < text_.size()) Fail("unexpected text after the final 'end'");
    return root;
  }

  // Reads no further than the header, so errors later in the text go unnoticed here: "object Main:
  // TMain" gives "TMain".
  std::string ParseRootKind() {
    SkipSpace();
    if (Identifier("'object'") != "object") Fail("expected 'object'");
    SkipSpace();
    Identifier("an object name");
    Expect(':');
    SkipSpace();
    return Identifier("a kind after ':'");
  }

private:
  [[noreturn]] void Fail(const std::string& what) const { FailAt(line_, what); }
  [[noreturn]] void FailAt(int line, const std::string& what) const {
    throw EDefinitionError(name_ + ", line " + std::to_string(line) + ": " + what);
  }

  bool AtEnd() const { return pos_ >= text_.size(); }
  // The '\0' at the end of the text is neither a digit nor a letter, so loops testing Peek() stop
  // there without a bounds check.
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

  void SkipSpace() {
    while (!AtEnd()) {
      char c = text_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        // Treating '\r' as a blank lets files with CRLF line ends count one line per pair.
        ++pos_;
      } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
        while (!AtEnd() && text_[pos_] != '\n') ++pos_;
      } else {
        break;
      }
    }
  }

  // The cast matters: bytes above 0x7F may be negative as char, which std::isalpha does not allow.
  static bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
  static bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

  std::string Identifier(const char* what) {
    if (!IsIdentStart(Peek())) Fail(std::string("expected ") + what);
    size_t start = pos_;
    while (!AtEnd() && IsIdentChar(text_[pos_])) ++pos_;
    return std::string(text_.substr(start, pos_ - start));
  }

  // A dotted name such as Font.Height.
  std::string PropertyName() {
    // No blanks are skipped around the dots, so Font.Height must be written in one piece.
    std::string name = Identifier("a property name or 'object' or 'end'");
    while (Peek() == '.') {
      ++pos_;
      name += '.';
      name += Identifier("a name after '.'");
    }
    return name;
  }

  void Expect(char c) {
    SkipSpace();
    if (Peek() != c) Fail(std::string("expected '") + c + "'");
    ++pos_;
  }

  // The root is at depth 1; an object at exactly kMaxDefinitionDepth is still accepted and one
  // level deeper is refused.
  TDefObject ParseObject(int depth = 1) {
    TDefObject object;
    // Kept so that a missing 'end' is reported where the object begins, not at the end of the
    // text.
    object.line = line_;
    if (Identifier("'object'") != "object") FailAt(object.line, "expected 'object'");
    // Each level of nesting is a level of the reader's own stack, and of the loader's after it.
    if (depth > kMaxDefinitionDepth)
      FailAt(object.line, "objects nested more than " + std::to_string(kMaxDefinitionDepth) + " levels deep");
    SkipSpace();
    object.name = Identifier("an object name");
    Expect(':');
    SkipSpace();
    object.className = Identifier("a kind after ':'");
    for (;;) {
      SkipSpace();
      if (AtEnd()) FailAt(object.line, "object '" + object.name + "' has no 'end'");
      int line = line_;
      // The nested ParseObject reads the word 'object' itself, so the position is put back. line_
      // needs no restoring, as a name cannot contain a line break.
      size_t save = pos_;
      std::string word = PropertyName();
      // This and the next test make 'end' and 'object' reserved: neither can be the whole name of
      // a property.
      if (word == "end") return object;
      if (word == "object") {
        pos_ = save;
        object.children.push_back(ParseObject(depth + 1));
        continue;
      }
      Expect('=');
      SkipSpace();
      TDefProperty property;
      property.name = word;
      property.line = line;
      property.value = ParseValue();
      object.properties.push_back(std::move(property));
    }
  }

  // The first character alone decides the kind, so no backtracking is needed: -11 is an Integer,
  // 'OK' a String, [fsBold] a Set and clRed an Identifier.
  TDefValue ParseValue() {
    TDefValue value;
    char c = Peek();
    if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
      value.kind = TDefValue::Kind::Integer;
      value.integer = ParseInteger();
    } else if (c == '\'' || c == '#') {
      value.kind = TDefValue::Kind::String;
      value.text = ParseString();
    } else if (c == '[') {
      value.kind = TDefValue::Kind::Set;
      ++pos_;
      SkipSpace();
      // An empty set [] passes, as does a comma before the closing bracket. At the end of the text
      // Identifier fails, so the loop cannot run on.
      while (Peek() != ']') {
        value.items.push_back(Identifier("a set member or ']'"));
        SkipSpace();
        if (Peek() == ',') {
          ++pos_;
          SkipSpace();
        } else if (Peek() != ']') {
          Fail("expected ',' or ']' in a set");
        }
      }
      ++pos_;
    } else if (c == '{') {
      value.kind = TDefValue::Kind::Binary;
      value.binary = ParseBinary();
    } else if (IsIdentStart(c)) {
      value.kind = TDefValue::Kind::Identifier;
      value.text = Identifier("a value");
    } else {
      Fail("expected a value");
    }
    return value;
  }

  long long ParseInteger() {
    bool negative = false;
    if (Peek() == '-') {
      negative = true;
      ++pos_;
    }
    if (!std::isdigit(static_cast<unsigned char>(Peek()))) Fail("expected digits");
    long long v = 0;
    while (std::isdigit(static_cast<unsigned char>(Peek()))) {
      v = v * 10 + (text_[pos_++] - '0');
      // Tested after every digit, so v cannot overflow. The limit is 2147483648, a magnitude
      // allowed only with a minus sign; the check after the loop refuses it without one.
      if (v > 0x7FFFFFFFLL + 1) Fail("number out of range");
    }
    if (!negative && v > 0x7FFFFFFFLL) Fail("number out of range");
    return negative ? -v : v;
  }

  // Quoted runs and # codes join when nothing stands between them: 'It''s'#13#10 gives It's
  // followed by a carriage return and a line feed.
  std::string ParseString() {
    std::string bytes;
    for (;;) {
      char c = Peek();
      if (c == '\'') {
        ++pos_;
        for (;;) {
          if (AtEnd() || Peek() == '\n') Fail("string not closed on its line");
          char s = text_[pos_++];
          if (s == '\'') {
            // A doubled quote stands for one quote within the text; a single one closes the run.
            if (Peek() == '\'') {
              bytes += '\'';
              ++pos_;
              continue;
            }
            break;
          }
          bytes += s;
        }
      } else if (c == '#') {
        ++pos_;
        if (!std::isdigit(static_cast<unsigned char>(Peek()))) Fail("expected a character code after '#'");
        int code = 0;
        while (std::isdigit(static_cast<unsigned char>(Peek()))) {
          code = code * 10 + (text_[pos_++] - '0');
          // Tested per digit, so a long run of digits cannot overflow the int.
          if (code > 255) Fail("character code above 255 after '#'");
        }
        bytes += static_cast<char>(code);
      } else {
        break;
      }
    }
    // Quoted bytes and codes alike are Windows-1251 up to here, so #192 becomes U+0410, stored as
    // the bytes D0 90.
    return Cp1251ToUtf8(bytes);
  }

  std::string ParseBinary() {
    int start = line_;
    ++pos_;
    std::string hex;
    for (;;) {
      // Lets the digits be spread over several lines, even with // comments between them.
      SkipSpace();
      if (AtEnd()) FailAt(start, "binary data not closed with '}'");
      char c = text_[pos_];
      if (c == '}') {
        ++pos_;
        break;
      }
      if (!std::isxdigit(static_cast<unsigned char>(c))) Fail(std::string("unexpected '") + c + "' in binary data");
      hex += c;
      ++pos_;
    }
    if (hex.size() % 2 != 0) FailAt(start, "binary data has an odd number of hex digits");
    std::string bytes(hex.size() / 2, '\0');
    // Two digits make a byte, the high half first: "4A" gives 4 << 4 | 10 = 74.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(HexDigit(hex[2 * i]) << 4 | HexDigit(hex[2 * i + 1]));
    return bytes;
  }

  std::string name_;
  // Expects a digit already checked by isxdigit. The bit 0x20 folds capitals to small letters, so
  // 'F' becomes 'f' and gives 5 + 10 = 15.
  static int HexDigit(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

  // A view, not a copy: the text must outlive the parser.
  std::string_view text_;
  size_t pos_ = 0;
  int line_ = 1;
};

} // namespace

std::string Cp1251ToUtf8(std::string_view bytes) {
  std::string out;
  // Two bytes a character are enough for the Cyrillic letters; signs that need three make the
  // string grow if they exceed this.
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    char16_t u = b < 0x80 ? char16_t(b) : kCp1251High[b - 0x80];
    // The undefined byte 0x98 becomes the Unicode replacement character; a zero byte, as written
    // by #0, takes the same path.
    if (u == 0) u = 0xFFFD;
    if (u < 0x80) {
      out += char(u);
    } else if (u < 0x800) {
      // Two bytes: the top five bits of the character, then the lower six.
      out += char(0xC0 | u >> 6);
      out += char(0x80 | (u & 0x3F));
    } else {
      // Three bytes, of 4, 6 and 6 bits: 0x88 is the euro sign U+20AC and becomes E2 82 AC.
      out += char(0xE0 | u >> 12);
      out += char(0x80 | (u >> 6 & 0x3F));
      out += char(0x80 | (u & 0x3F));
    }
  }
  return out;
}

// Worded to follow "found" in an error message. Sets and binary data are named without their
// contents.
std::string TDefValue::Describe() const {
  switch (kind) {
  case Kind::Integer: return "the number " + std::to_string(integer);
  case Kind::Identifier: return "the name " + text;
  case Kind::String: return "the string '" + text + "'";
  case Kind::Set: return "a set";
  case Kind::Binary: return "binary data";
  }
  return "a value";
}

// The tree holds its own copies of names and values, so the text need not be kept afterwards.
TDefObject ParseDefinition(const std::string& definitionName, std::string_view text) {
  return Parser(definitionName, text).ParseRoot();
}

std::string DefinitionRootKind(const std::string& definitionName, std::string_view text) {
  return Parser(definitionName, text).ParseRootKind();
}
