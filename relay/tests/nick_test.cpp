#include "nick.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace corvexa::relay {
namespace {

nlohmann::json readJson(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return nlohmann::json::parse(s.str(), nullptr, false);
}

// The vectors the page's cleaning is checked against too (tests/game/online-vps.test.mjs).
TEST(Nick, SharedVectors) {
  const auto vectors = readJson(NICK_VECTORS);
  ASSERT_TRUE(vectors.is_array() && vectors.size() > 10) << NICK_VECTORS;
  for (const auto& v : vectors)
    EXPECT_EQ(cleanNick(v["input"].get<std::string>()), v["want"].get<std::string>()) << v["why"];
}

// Every decomposing character, and a few reorderings, against the normaliser of the Node
// that generated the tables.
TEST(Nick, CompositionMatchesTheTableSource) {
  const auto pairs = readJson(NFC_CHECK);
  ASSERT_TRUE(pairs.is_array() && pairs.size() > 1000) << NFC_CHECK;
  int failures = 0;
  for (const auto& p : pairs) {
    const std::string in = p[0], want = p[1];
    const std::string got = toUtf8(nfc(fromUtf8(in)));
    if (got != want && ++failures <= 10)
      ADD_FAILURE() << "nfc of " << in << ": " << got << " != " << want;
  }
  EXPECT_EQ(failures, 0);
}

TEST(Nick, IllFormedUtf8IsNotKept) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {"Bob\xff\xfe", "Bob"},
      {"Al\xc3", "Joueur"},    // cut sequence
      {"Zo\xc0\xafz", "Zoz"},  // overlong slash
      {"Ed\xed\xa0\x80"
       "dy",
       "Eddy"},                        // encoded surrogate
      {"Max\xf4\x90\x80\x80", "Max"},  // past U+10FFFF
  };
  for (const auto& c : cases) EXPECT_EQ(cleanNick(c.in), c.want) << c.in;
}

}  // namespace
}  // namespace corvexa::relay
