#include "nick.h"

#include <algorithm>
#include <iterator>

namespace corvexa::relay {
namespace {

struct DecompRow {
  char32_t cp;
  unsigned offset;
  unsigned length;
};
struct CombiningRow {
  char32_t cp;
  unsigned rank;  // order of the combining class; 0 (absent) for starters
};
struct ComposeRow {
  char32_t first;
  char32_t second;
  char32_t composite;
};

#include "unicode_tables.inc"

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kNone = 0xFFFFFFFF;

// Hangul syllables decompose and compose by arithmetic.
constexpr char32_t kSBase = 0xAC00, kLBase = 0x1100, kVBase = 0x1161, kTBase = 0x11A7;
constexpr char32_t kLCount = 19, kVCount = 21, kTCount = 28;
constexpr char32_t kNCount = kVCount * kTCount, kSCount = kLCount * kNCount;

unsigned combiningRank(char32_t c) {
  auto it = std::lower_bound(std::begin(kCombining), std::end(kCombining), c,
                             [](const CombiningRow& r, char32_t v) { return r.cp < v; });
  return it != std::end(kCombining) && it->cp == c ? it->rank : 0;
}

void decompose(char32_t c, std::u32string& out) {
  if (c >= kSBase && c < kSBase + kSCount) {
    const char32_t s = c - kSBase;
    out += kLBase + s / kNCount;
    out += kVBase + (s % kNCount) / kTCount;
    if (s % kTCount) out += kTBase + s % kTCount;
    return;
  }
  auto it = std::lower_bound(std::begin(kDecomp), std::end(kDecomp), c,
                             [](const DecompRow& r, char32_t v) { return r.cp < v; });
  if (it != std::end(kDecomp) && it->cp == c)
    out.append(kDecompData + it->offset, it->length);
  else
    out += c;
}

char32_t compose(char32_t a, char32_t b) {
  if (a >= kLBase && a < kLBase + kLCount && b >= kVBase && b < kVBase + kVCount)
    return kSBase + ((a - kLBase) * kVCount + (b - kVBase)) * kTCount;
  if (a >= kSBase && a < kSBase + kSCount && (a - kSBase) % kTCount == 0 && b > kTBase &&
      b < kTBase + kTCount)
    return a + (b - kTBase);
  auto it =
      std::lower_bound(std::begin(kCompose), std::end(kCompose), std::pair(a, b),
                       [](const ComposeRow& r, std::pair<char32_t, char32_t> v) {
                         return r.first < v.first || (r.first == v.first && r.second < v.second);
                       });
  return it != std::end(kCompose) && it->first == a && it->second == b ? it->composite : kNone;
}

bool kept(char32_t c) {
  if (c == ' ' || c == '_' || c == '-' || c == '.' || c == '\'') return true;
  auto it = std::upper_bound(std::begin(kKeepRanges), std::end(kKeepRanges), c,
                             [](char32_t v, const char32_t(&r)[2]) { return v < r[0]; });
  if (it == std::begin(kKeepRanges)) return false;
  --it;
  return c >= (*it)[0] && c <= (*it)[1];
}

std::size_t utf16Units(char32_t c) { return c > 0xFFFF ? 2 : 1; }

}  // namespace

std::u32string fromUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    char32_t c = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
    bool good = n != 0 && i + n <= s.size();
    for (std::size_t k = 1; good && k < n; ++k) {
      const unsigned char t = static_cast<unsigned char>(s[i + k]);
      good = (t >> 6) == 2;
      c = (c << 6) | (t & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are ill-formed too.
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    good = good && c >= kMin[n] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
    out += good ? c : kReplacement;
    i += good ? n : 1;
  }
  return out;
}

std::string toUtf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::u32string nfc(std::u32string_view text) {
  // Full canonical decomposition, then marks sorted by combining class (stable), then the
  // canonical composition of each starter with the marks and starters that follow it.
  std::u32string d;
  d.reserve(text.size() * 2);
  for (char32_t c : text) decompose(c, d);
  for (std::size_t i = 0; i < d.size();) {
    if (combiningRank(d[i]) == 0) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < d.size() && combiningRank(d[j]) != 0) ++j;
    std::stable_sort(d.begin() + i, d.begin() + j,
                     [](char32_t a, char32_t b) { return combiningRank(a) < combiningRank(b); });
    i = j;
  }
  if (d.empty()) return d;
  std::size_t starter = 0, out = 1;
  bool haveStarter = combiningRank(d[0]) == 0;  // a leading mark composes with nothing
  unsigned lastRank = 0;
  for (std::size_t i = 1; i < d.size(); ++i) {
    const char32_t c = d[i];
    const unsigned rank = combiningRank(c);
    const char32_t composite = haveStarter ? compose(d[starter], c) : kNone;
    if (composite != kNone && (lastRank < rank || lastRank == 0)) {
      d[starter] = composite;
      continue;
    }
    if (rank == 0) {
      starter = out;
      haveStarter = true;
    }
    lastRank = rank;
    d[out++] = c;
  }
  d.resize(out);
  return d;
}

std::string cleanNick(std::string_view utf8) {
  std::u32string kept32;
  for (char32_t c : nfc(fromUtf8(utf8))) {
    if (!kept(c)) continue;
    if (c == ' ' && (kept32.empty() || kept32.back() == ' ')) continue;  // collapse, trim front
    kept32 += c;
  }
  if (!kept32.empty() && kept32.back() == ' ') kept32.pop_back();  // trim back
  std::u32string cut;
  std::size_t units = 0;
  for (char32_t c : kept32) {
    if (units + utf16Units(c) > 16) break;  // a pair that does not fit is left out whole
    units += utf16Units(c);
    cut += c;
  }
  return units < 3 ? std::string(kDefaultNick) : toUtf8(cut);
}

}  // namespace corvexa::relay
