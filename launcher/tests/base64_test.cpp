#include "base64.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace corvexa {
namespace {

TEST(Base64, DecodesStandardPaddedTextAndRefusesEverythingElse) {
  struct Case {
    const char* text;
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {"", std::string()},
      {"Zg==", std::string("f")},
      {"Zm8=", std::string("fo")},
      {"Zm9v", std::string("foo")},
      {"Zm9vYmFy", std::string("foobar")},
      {"+/+/", std::string("\xfb\xff\xbf")},
      {"Zg", std::nullopt},        // no padding
      {"Zg=", std::nullopt},       // short
      {"Z===", std::nullopt},      // padding too early
      {"Zg==Zg==", std::nullopt},  // padding inside
      {"Zm=v", std::nullopt},      // data after padding
      {"Zh==", std::nullopt},      // unused bits set
      {"Zm9=", std::nullopt},      // unused bits set
      {"-_8=", std::nullopt},      // URL alphabet
      {"Zm9v\n", std::nullopt},    // white space is the caller's to trim
      {"Zm 9", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(base64Decode(c.text), c.want) << '"' << c.text << '"';
}

TEST(Base64, TrimSpaceOnlyAtTheEnds) {
  EXPECT_EQ(trimSpace(" \t\r\nab c\n\v\f"), "ab c");
  EXPECT_EQ(trimSpace("   "), "");
}

}  // namespace
}  // namespace corvexa
