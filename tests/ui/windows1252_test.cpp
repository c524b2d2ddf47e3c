// Texts of the file shown as the Windows-1252 code page reads them.
#include "windows1252.h"

#include <gtest/gtest.h>

#include "windows1252_reference.h"

namespace qel::test {
namespace {

TEST(Windows1252, EveryByteDecodesAsTheCodePageReadsIt) {
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    EXPECT_EQ(DecodeWindows1252(std::string_view(&byte, 1)), CodePage1252Reads(byte))
        << "byte " << b;
  }
}

TEST(Windows1252, TextBoxesShowLineBreaksForCrLfAndNothingElseChanges) {
  struct Case {
    std::string bytes;
    QString shown;
  } const cases[] = {
      {"a\r\nb", "a\nb"},                                    // CR LF: one line break
      {"a\rb\nc", "a\nb\nc"},                                // a lone CR or LF: one each
      {"\x80\x9F\xA0\xE9", QString::fromUtf8("€Ÿ\u00A0é")},  // no-break space kept
      {std::string("x\0y", 3), QString("x") + QChar(0) + QString("y")},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DisplayText(c.bytes), c.shown) << c.bytes;
}

}  // namespace
}  // namespace qel::test
