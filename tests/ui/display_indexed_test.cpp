// A pane's bytes decoded and indexed in pieces read exactly as decoded and indexed whole, however
// the pieces fall (inside a CR LF, after a lone CR, on the last byte).
#include "display_indexed.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "windows1252.h"

namespace qel::test {
namespace {

// The text, escaped, and where its lines start.
std::string Described(const LineIndexedText& text) {
  std::string out = "\"" + text.Text().toStdString() + "\" lines at";
  for (int line = 0; line < text.LineCount(); ++line)
    out += " " + std::to_string(text.LineStart(line));
  return out;
}

TEST(DisplayIndexed, AnyPiecesReadAsTheWholeDecodedAndIndexed) {
  std::string mixed;
  std::mt19937 random(7);
  const char alphabet[] = {'a', '\r', '\n', '\x9F', '\xA0', ' '};
  for (int i = 0; i < 300; ++i) mixed += alphabet[random() % sizeof alphabet];
  const std::string cases[] = {
      "",
      "a",
      "\r",
      "\n",
      "\r\n",
      "a\r\nb\r\n",
      "\r\r\n\n",
      "ab\rc\r",
      "\x80\xA0\r\n\xE9",
      std::string("x\0\ry", 4),
      mixed,
  };
  for (const std::string& bytes : cases) {
    const std::string whole = Described(LineIndexedText::OfNewlineText(DisplayText(bytes)));
    for (int pieces = 0; pieces <= 7; ++pieces)
      EXPECT_EQ(Described(DisplayIndexed(bytes, pieces)), whole)
          << "in " << pieces << " pieces, bytes \"" << bytes << "\"";
  }
}

}  // namespace
}  // namespace qel::test
