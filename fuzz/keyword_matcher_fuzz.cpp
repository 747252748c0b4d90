// The keyword search (base/keyword_matcher.h) on arbitrary bytes: invalid
// code page 932, lone lead bytes, trail bytes that are letters or a
// backslash, keywords of 1 to 40 bytes, so that both ways of matching are
// taken (a window that skips when every keyword has three bytes or more,
// every character looked at otherwise).
//
// The input: a count byte (1 + count % 16 keywords); per keyword a length
// byte (1 + length % 40) and that many bytes, fewer where the input ends
// (an empty keyword is left out, as the matcher leaves it out); the rest is
// the content.
//
// Checked against a plain reference of the rule, which shares no code with
// the matcher: every keyword is tried at every character's first byte of
// the content, letter case folded character by character (ASCII A-Z, and
// the full-width Ａ-Ｚ, 0x82 0x60-0x79, to 0x82 0x81-0x9A, never a trail
// byte on its own), and it matches when the folded bytes are the same and
// it ends where a character of the content ends, or where the content
// does. The whole content is checked, then its two halves: a cut may leave
// a lone lead byte at the end of the first and a trail byte at the start
// of the second.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/keyword_matcher.h"
#include "fuzz_check.h"

namespace horone::fuzz {
namespace {

// The first byte of a double-byte character.
bool Lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// `text` with the letters of both widths folded to small, character by
// character from its first byte.
std::string Folded(std::string_view text) {
  std::string out(text);
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (Lead(b)) {
      if (i + 1 < text.size()) {
        const auto trail = static_cast<unsigned char>(text[i + 1]);
        if (b == 0x82 && trail >= 0x60 && trail <= 0x79) out[i + 1] = static_cast<char>(trail + 0x21);
      }
      i += 2;
    } else {
      if (b >= 'A' && b <= 'Z') out[i] = static_cast<char>(b + 0x20);
      i += 1;
    }
  }
  return out;
}

bool MatchesByTheRule(const std::vector<std::string>& keywords, std::string_view content) {
  const std::string folded = Folded(content);
  // The content's character boundaries; its end is one.
  std::vector<bool> boundary(content.size() + 1, false);
  for (size_t i = 0; i < content.size(); i += Lead(static_cast<unsigned char>(content[i])) ? 2 : 1) {
    boundary[i] = true;
  }
  boundary[content.size()] = true;
  for (const std::string& keyword : keywords) {
    if (keyword.empty()) continue;
    const std::string k = Folded(keyword);
    for (size_t at = 0; at + k.size() <= content.size(); ++at) {
      if (boundary[at] && boundary[at + k.size()] && folded.compare(at, k.size(), k) == 0) return true;
    }
  }
  return false;
}

std::string Show(const std::vector<std::string>& keywords, std::string_view content) {
  std::string out = std::to_string(keywords.size()) + " keywords:";
  for (const std::string& k : keywords) out += " [" + Escaped(k, 60) + "]";
  return out + " content [" + Escaped(content) + "]";
}

void Run(const std::uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.empty()) return;
  const size_t count = 1 + static_cast<unsigned char>(input[0]) % 16;
  input.remove_prefix(1);
  std::vector<std::string> keywords;
  for (size_t i = 0; i < count && !input.empty(); ++i) {
    const size_t length = 1 + static_cast<unsigned char>(input[0]) % 40;
    input.remove_prefix(1);
    const std::string_view keyword = input.substr(0, length);
    keywords.emplace_back(keyword);
    input.remove_prefix(keyword.size());
  }
  const std::string_view content = input;

  // Set is dear (tables of 65 536 entries, each loop traced for coverage)
  // and mutations mostly change the content: the matcher of the input
  // before is kept while the keywords stay the same. Set starts afresh each
  // time, so the kept matcher is the one a first Set would make; setting
  // one matcher again and again is what the alerts do too.
  static KeywordMatcher matcher;
  static std::vector<std::string> setWith;
  static bool set = false;
  if (!set || keywords != setWith) {
    matcher.Set(keywords);
    setWith = keywords;
    set = true;
  }
  for (const std::string_view part : {content, content.substr(0, content.size() / 2), content.substr(content.size() / 2)}) {
    const bool expected = MatchesByTheRule(keywords, part);
    CHECK(matcher.Matches(part) == expected, std::string(expected ? "missed: " : "found wrongly: ") + Show(keywords, part));
  }
}

}  // namespace
}  // namespace horone::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  horone::fuzz::Run(data, size);
  return 0;
}
