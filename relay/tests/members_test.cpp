// Reading the top-level members of a frame: the raw text handed back must be exactly the
// member's value (so a forwarded frame is that value and nothing more), and anything that is
// not a well-formed object must be refused as a whole.
#include <gtest/gtest.h>

#include <string>

#include "members.h"

namespace corvexa::relay {
namespace {

TEST(Members, RawValuesOfTheWantedMembers) {
  struct Case {
    const char* text;
    const char* t;
    const char* v;
    const char* k;
    const char* d;
  } cases[] = {
      {R"({"t":"p","v":{"x":1,"y":[2,3]}})", R"("p")", R"({"x":1,"y":[2,3]})", "", ""},
      {R"({"t":"e","k":"a","d":{"n":1.5e3,"s":"}]\"{"}})", R"("e")", "", R"("a")",
       R"({"n":1.5e3,"s":"}]\"{"})"},
      // spaces around everything, numbers and literals last
      {" \n{ \"d\" : -12.5 , \"t\" :\t\"e\" ,\"k\":\"b\" }\r\n", R"("e")", "", R"("b")", "-12.5"},
      {R"({"v":true,"t":"p"})", R"("p")", "true", "", ""},
      {R"({"v":null})", "", "null", "", ""},
      // names compare decoded; a name given twice keeps its last value
      {R"({"\u0074":"h","t\u0000":1})", R"("h")", "", "", ""},
      {R"({"v":1,"v":{"a":"\"v\":2"}})", "", R"({"a":"\"v\":2"})", "", ""},
      // nested members of the same names are not top-level ones
      {R"({"t":"p","x":{"v":9,"d":[{"k":1}]}})", R"("p")", "", "", ""},
      {R"({"id":"spoofed","t":"e","k":"a"})", R"("e")", "", R"("a")", ""},
      {"{}", "", "", "", ""},
  };
  for (const Case& c : cases) {
    FrameMembers m;
    ASSERT_TRUE(readMembers(c.text, m)) << c.text;
    EXPECT_EQ(m.get(Member::t), c.t) << c.text;
    EXPECT_EQ(m.get(Member::v), c.v) << c.text;
    EXPECT_EQ(m.get(Member::k), c.k) << c.text;
    EXPECT_EQ(m.get(Member::d), c.d) << c.text;
  }
}

TEST(Members, TypeIsAPlainString) {
  struct Case {
    const char* text;
    const char* type;
  } cases[] = {
      {R"({"t":"p"})", "p"},     {R"({"t":"hello"})", "hello"},
      {R"({"t":"\u0070"})", ""},  // escaped: not one of the relay's types
      {R"({"t":1})", ""},        {R"({"t":["p"]})", ""},
      {R"({"t":""})", ""},
  };
  for (const Case& c : cases) {
    FrameMembers m;
    ASSERT_TRUE(readMembers(c.text, m)) << c.text;
    EXPECT_EQ(m.type(), c.type) << c.text;
  }
}

TEST(Members, RefusesWhatIsNotAWellFormedObject) {
  const std::string cases[] = {
      "",
      "   ",
      "[1,2]",
      R"("p")",
      "12",
      "null",
      R"({"t":"p")",
      R"({"t":"p","v":{]})",
      R"({"t":"p","v":1,"id":})",
      R"({"t":"p"} {"t":"e"})",   // two values
      R"({"t":"p",})",            // trailing comma
      R"({"t":"p" /* note */})",  // comments
      R"({'t':'p'})",
      R"({"t":"p","v":NaN})",
      "{\"t\":\"p\",\"v\":\"\x01\"}",      // a raw control character
      "{\"t\":\"p\",\"v\":\"\xc3\x28\"}",  // ill-formed UTF-8
      std::string("{\"t\":\"p\"}\0", 10),
  };
  for (const std::string& text : cases) {
    FrameMembers m;
    m.raw[0] = "stale";
    EXPECT_FALSE(readMembers(text, m)) << text;
    EXPECT_TRUE(m.get(Member::t).empty()) << text;
  }
}

}  // namespace
}  // namespace corvexa::relay
