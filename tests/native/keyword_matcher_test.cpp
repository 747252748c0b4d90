// The keyword search over code page 932 text: whole characters, letter
// case ignored, by the window's skips and by every character alike.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "base/keyword_matcher.h"
#include "base/text.h"

namespace horone::testing {
namespace {

TEST(KeywordMatcher, FindsWholeCharactersWithLetterCaseIgnored) {
  // "麻雀" is 96 83 90 9D: 83 90 (the trail byte of 麻 and the lead byte of
  // 雀) is the character "ヰ" on its own; "ソ" is 83 5C, "ア" is 83 41.
  struct Case {
    const char* what;
    std::vector<std::string> keywords;
    std::string content;
    bool matches;
  } cases[] = {
      {"at the start", {"riichi"}, "riichi now", true},
      {"in the middle", {"riichi"}, "go riichi go", true},
      {"at the end", {"riichi"}, "call riichi", true},
      {"the whole content", {"riichi"}, "riichi", true},
      {"not there", {"riichi"}, "rii chi", false},
      {"a content shorter than the keyword", {"riichi"}, "rii", false},
      {"ASCII case, both ways", {"RIICHI"}, "Riichi!", true},
      {"full-width case", {"ＲＯＮ"}, "ｒｏｎです", true},
      {"full-width case, the other way", {"ｒｏｎ"}, "ＲｏＮ", true},
      {"widths stay apart", {"ron"}, "ＲＯＮ", false},
      {"double-byte keyword", {"ロン"}, "それロンです", true},
      {"never across a character boundary", {"ヰ"}, "麻雀", false},
      {"the same character on its own", {"ヰ"}, "麻ヰ雀", true},
      {"two characters, never across a boundary", {"ヰ摶"}, "麻雀麻", false},  // 83 90 9D 96 from byte 2
      {"two characters on their own", {"ヰ摶"}, "麻ヰ摶", true},
      {"a trail byte that is a backslash", {"\\"}, "ソ", false},
      {"a backslash of its own", {"\\"}, "a\\b", true},
      {"a trail byte that is a letter", {"a"}, "ア", false},
      {"a keyword ending inside a character", {"\x96"}, "麻", false},
      {"empty keyword lines are ignored", {"", ""}, "anything", false},
      {"beside empty lines", {"", "ron", ""}, "RON!", true},
      {"one of many", {"pon", "chi", "kan", "tsumo"}, "nice TSUMO", true},
      {"none of many", {"pon", "chi", "kan", "tsumo"}, "po n ch i", false},
      {"no keywords", {}, "riichi", false},
      {"an empty content", {"riichi"}, "", false},
      // The window is as long as the shortest keyword: three bytes here.
      {"three bytes, the whole content", {"ron"}, "ron", true},
      {"three bytes at the end", {"ron"}, "a RON", true},
      {"three bytes, not there", {"ron"}, "r o n ro", false},
      {"a longer one beside three bytes", {"ron", "riichi"}, "go RIICHI", true},
      {"a longer one beside three bytes, cut short", {"ron", "riichi"}, "go riich", false},
      // Where a keyword could end, the classes of the window's first two
      // bytes come first: alike classes from other bytes must not match.
      // 'z' and the byte 0x9B are one class, and so are 'a' and 0x82; 0x9B
      // is a lead byte, so "\x9B" "abc" is a character and "bc".
      {"a fingerprint alike from a double-byte character", {"zabc"}, "\x9B" "abc", false},
      {"a fingerprint alike from other characters", {"ａbc"}, "a\x81" "bc", false},  // 'a', then 81 62
      {"a full-width letter in front, capital", {"ａbc"}, "xＡBC", true},
      {"two keywords ending alike, the second matches", {"xxcd", "abcd"}, "zabcd", true},
      {"two keywords ending alike, the first matches", {"abcd", "xxcd"}, "zabcd", true},
      {"two keywords ending alike, neither", {"abcd", "xxcd"}, "zaxcd", false},
      // After a place where no keyword stood, the window moves on by as
      // much as the other places of its last two bytes allow.
      {"one byte on after a miss", {"aaaa"}, "baaaa", true},
      {"two bytes on after a miss", {"abab"}, "xbabab", true},
      // The characters are counted once a fingerprint fits: a window across
      // a boundary is passed, a later one in the same content matches.
      {"across a boundary, then on its own", {"ヰ摶"}, "麻雀麻ヰ摶", true},
      {"on its own after double-byte characters", {"riichi"}, "麻雀麻雀 riichi", true},
      {"after a lone lead byte's character", {"abc"}, "\x96" "abc", false},  // 96 61 is one character
      {"a keyword ending in a lone lead byte, inside a character", {"ab\x96"}, "ab麻", false},
      {"a keyword ending in a lone lead byte, the content's end", {"ab\x96"}, "xab\x96", true},
      {"a keyword ending in a lone lead byte, a trail after it", {"ab\x96"}, "ab\x96x", false},
  };
  // Keywords of three bytes or more move a window over the content; a
  // shorter one (here a control byte that no content has) makes the match
  // look at every character. Both ways give the same answers.
  for (const bool everyCharacter : {false, true}) {
    for (const auto& c : cases) {
      std::vector<std::string> keywords = c.keywords;
      if (everyCharacter) keywords.push_back("\x01");
      KeywordMatcher matcher;
      matcher.Set(keywords);
      EXPECT_EQ(matcher.Matches(c.content), c.matches) << c.what << (everyCharacter ? ", every character" : "");
    }
  }
}

// The rule on its own, slowly: from every character's first byte, each
// keyword lowered against the content lowered, ending where a character
// ends or where the content does.
bool MatchesByTheRule(const std::vector<std::string>& keywords, const std::string& content) {
  std::string lowered;
  LowerLetters(content, lowered);
  std::vector<bool> boundary(content.size() + 1, false);
  std::vector<size_t> starts;
  for (size_t at = 0; at < content.size(); at += IsLeadByte(content[at]) ? 2 : 1) {
    boundary[at] = true;
    starts.push_back(at);
  }
  boundary[content.size()] = true;
  std::string keyword;
  for (const std::string& k : keywords) {
    if (k.empty()) continue;
    LowerLetters(k, keyword);
    for (const size_t at : starts) {
      if (at + keyword.size() <= content.size() && lowered.compare(at, keyword.size(), keyword) == 0 &&
          boundary[at + keyword.size()]) {
        return true;
      }
    }
  }
  return false;
}

TEST(KeywordMatcher, AgreesWithTheRuleOnGeneratedKeywordsAndContents) {
  // Bytes that fall together by class or by case, lead bytes, trail bytes
  // that are letters or a backslash: where the tables' shortcuts could go
  // wrong. Keywords of one to seven bytes, so both ways of matching and
  // windows of three to seven bytes are taken.
  const unsigned char alphabet[] = {'a', 'b', 'A', 'B', 'z', 'Z', ' ', '\\', 0x60, 0x61, 0x7A,
                                    0x81, 0x82, 0x83, 0x90, 0x96, 0x9B, 0x9D, 0xE0, 0xFC};
  std::uint64_t state = 12345;
  auto next = [&] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<unsigned>(state >> 33);
  };
  auto text = [&](unsigned size) {
    std::string t;
    for (unsigned i = 0; i < size; ++i) t += static_cast<char>(alphabet[next() % std::size(alphabet)]);
    return t;
  };
  int matched = 0, checked = 0;
  for (int set = 0; set < 120; ++set) {
    std::vector<std::string> keywords;
    const unsigned shortest = 1 + next() % 5;
    for (unsigned k = 0, count = 1 + next() % 4; k < count; ++k) keywords.push_back(text(shortest + next() % 3));
    KeywordMatcher matcher;
    matcher.Set(keywords);
    for (int c = 0; c < 80; ++c) {
      // Half the contents hold a keyword somewhere, its letters' case
      // changed at random.
      std::string content = text(next() % 16);
      if (c % 2) {
        std::string k = keywords[next() % keywords.size()];
        for (char& b : k) {
          if (next() % 2 && ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z'))) b ^= 0x20;
        }
        content.insert(next() % (content.size() + 1), k);
      }
      const bool expected = MatchesByTheRule(keywords, content);
      matched += expected ? 1 : 0;
      ++checked;
      ASSERT_EQ(matcher.Matches(content), expected) << ::testing::PrintToString(keywords) << " in "
                                                      << ::testing::PrintToString(content);
    }
  }
  // Both answers were asked for, many times.
  EXPECT_GT(matched, checked / 10);
  EXPECT_LT(matched, checked - checked / 10);
}

}  // namespace
}  // namespace horone::testing
