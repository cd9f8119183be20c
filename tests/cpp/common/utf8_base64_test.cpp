#include <gtest/gtest.h>

#include "kelo/common/base64.hpp"
#include "kelo/common/utf8.hpp"

namespace kelo {
namespace {

// One U+FFFD per maximal invalid subsequence, as browsers and other lossy decoders do; a wrong
// count would change texts that the UI compares or shows.
TEST(Utf8Lossy, ReplacesEachMaximalInvalidSubpart) {
  const std::string r = "\xEF\xBF\xBD";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain ascii", "plain ascii"},
      {"中文 ✓ 😀", "中文 ✓ 😀"},
      {"a\xFF" "b", "a" + r + "b"},
      {"\xE4\xB8", r},                            // truncated at the end
      {"\xE4\xB8" "x", r + "x"},                  // truncated before ASCII
      {"\xF0\x9F\x98", r},                        // truncated four-byte sequence
      {"\xC0\xAF", r + r},                        // overlong: C0 never starts a sequence
      {"\xE0\x80\xAF", r + r + r},                // overlong three-byte form
      {"\xED\xA0\x80", r + r + r},                // a surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},        // above U+10FFFF
      {"\x80\x80", r + r},                        // lone continuation bytes
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(Utf8Lossy(in), want) << in;
}

TEST(Utf8Prefix, CountsCharactersNotBytes) {
  EXPECT_EQ(Utf8Prefix("错误信息", 2), "错误");
  EXPECT_EQ(Utf8Prefix("ab😀c", 3), "ab😀");
  EXPECT_EQ(Utf8Prefix("ab", 300), "ab");
  EXPECT_EQ(Utf8Prefix("", 1), "");
}

TEST(Base64, KnownVectorsAndRoundTrip) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
      {std::string("\x00\xFF\xFE\x3F", 4), "AP/+Pw=="}};
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(Base64Encode(bytes), text);
    EXPECT_EQ(Base64Decode(text), bytes) << text;
  }
  std::string all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  EXPECT_EQ(Base64Decode(Base64Encode(all)), all);
  for (const char* bad : {"Zg=", "Z", "Zm9v!", "Zm 9v", "===="}) {
    EXPECT_FALSE(Base64Decode(bad)) << bad;
  }
}

}  // namespace
}  // namespace kelo
