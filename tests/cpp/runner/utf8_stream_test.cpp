#include "kelo/runner/utf8_stream.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelo::runner {
namespace {

// Each case feeds pieces as separate reads and expects what each read releases, then what the
// end of the stream releases. A decoder that waits for more bytes after an impossible one
// stalls the console; one that emits a cut character early garbles it.
struct Case {
  const char* what;
  std::vector<std::string> pieces;
  std::vector<std::string> released;
  std::string at_end;
};

const std::string kFffd = "\xEF\xBF\xBD";

TEST(Utf8StreamDecoderTest, ReleasesWhatIsDecodableAtEachRead) {
  const std::vector<Case> cases = {
      {"plain", {"abc"}, {"abc"}, ""},
      {"character cut after one byte", {"\xE4", "\xB8\xAD\xE6\x96\x87"}, {"", "中文"}, ""},
      {"character cut after two bytes", {"x\xE4\xB8", "\xAD!"}, {"x", "中!"}, ""},
      {"four-byte character in three reads", {"\xF0\x9F", "\x98", "\x80"}, {"", "", "😀"}, ""},
      {"impossible byte goes out at once", {"ok\xFF!"}, {"ok" + kFffd + "!"}, ""},
      {"cut sequence then ASCII", {"\xE4\xB8", "x"}, {"", kFffd + "x"}, ""},
      {"stream ends inside a character", {"a\xE6\x96"}, {"a"}, kFffd},
      {"surrogate code point", {"\xED\xA0\x80z"}, {kFffd + kFffd + kFffd + "z"}, ""},
      {"overlong form", {"\xC0\xAF"}, {kFffd + kFffd}, ""},
      {"legacy code page text", {"\xD6\xD0\xCE\xC4\n"}, {kFffd + kFffd + kFffd + kFffd + "\n"}, ""},
  };
  for (const auto& c : cases) {
    Utf8StreamDecoder decoder;
    ASSERT_EQ(c.pieces.size(), c.released.size()) << c.what;
    for (size_t i = 0; i < c.pieces.size(); ++i) {
      EXPECT_EQ(decoder.Feed(c.pieces[i]), c.released[i]) << c.what << " read " << i;
    }
    EXPECT_EQ(decoder.Finish(), c.at_end) << c.what;
  }
}

}  // namespace
}  // namespace kelo::runner
