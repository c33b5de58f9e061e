#include "bridge.h"

#include <gtest/gtest.h>

namespace corvexa {
namespace {

TEST(BridgeScript, GoesBeforeTheLastBodyEndOrAtTheEnd) {
  const std::string s(bridgeScript());
  struct Case {
    std::string page, want;
  };
  const Case cases[] = {
      {"<html><body>x</body></html>", "<html><body>x" + s + "</body></html>"},
      {"<body>a</body> b </body>!", "<body>a</body> b " + s + "</body>!"},
      {"<html>no end", "<html>no end" + s},
      {"", s},
      {"</BODY>", "</BODY>" + s},  // the match is exact, byte for byte
  };
  for (const Case& c : cases) EXPECT_EQ(insertBridgeScript(c.page), c.want) << c.page;
}

TEST(BridgeScript, IsOneInlineScriptElement) {
  const std::string_view s = bridgeScript();
  EXPECT_EQ(s.substr(0, 8), "<script>");
  EXPECT_EQ(s.substr(s.size() - 9), "</script>");
  EXPECT_EQ(s.find("</script>"), s.size() - 9);
}

}  // namespace
}  // namespace corvexa
