/*
 * Checks that Fingerprint gives equal 64-bit values for equal JSON and different values for inputs
 * that differ only in type, key order, string boundaries, nesting or one character. It also checks
 * that FingerprintHex writes a fixed 16 hex digits. Each check builds a fresh Fingerprint, feeds
 * it with Add and reads value().
 */
#include "kelo/common/fingerprint.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelo {
namespace {

// A new Fingerprint per call, so no state from an earlier value leaks into this one.
uint64_t Of(const Json& value) { return Fingerprint().Add(value).value(); }

TEST(Fingerprint, EqualInputsGiveEqualValues) {
  const Json doc = Json::parse(R"({"forms":[{"id":"f1","widgets":[{"x":1,"text":"你好"}]}],"w":1.5})");
  // A dump and reparse must keep the value, so the fingerprint follows the content (non-ASCII text
  // and a double included) and not the object instance.
  EXPECT_EQ(Of(doc), Of(Json::parse(doc.dump())));
  EXPECT_EQ(FingerprintOf("abc"), Fingerprint().Add(std::string_view("abc")).value());
  // Leading zeros are kept, so the text is always 16 digits.
  EXPECT_EQ(FingerprintHex(0x0123456789abcdefULL), "0123456789abcdef");
  EXPECT_EQ(FingerprintHex(FingerprintOf("")).size(), 16u);
}

// Each pair differs in one way a careless fingerprint would miss.
TEST(Fingerprint, TellsApartWhatDiffers) {
  // 37 characters, with one copy changed at the end and one at index 9, catches a fingerprint that
  // reads only part of a long string.
  const std::string long_text(37, 'x');
  std::string long_other = long_text;
  long_other.back() = 'y';
  std::string mid_other = long_text;
  mid_other[9] = 'y';
  const std::vector<std::pair<Json, Json>> pairs = {
      {Json(1), Json(1.0)},
      {Json(1), Json("1")},
      {Json(1), Json(true)},
      {Json(0), Json(nullptr)},
      {Json(false), Json(nullptr)},
      {Json(-1), Json(static_cast<uint64_t>(-1))},
      {Json::array(), Json::object()},
      {Json::array(), Json(nullptr)},
      {Json(""), Json(nullptr)},
      {Json::parse(R"(["ab","c"])"), Json::parse(R"(["a","bc"])")},
      {Json::parse(R"({"a":1,"b":2})"), Json::parse(R"({"b":2,"a":1})")},
      {Json::parse(R"({"a":"b"})"), Json::parse(R"(["a","b"])")},
      {Json::parse(R"([[1],2])"), Json::parse(R"([1,[2]])")},
      {Json::parse(R"({"w":[{"p":{"bg":"#fff"}}]})"), Json::parse(R"({"w":[{"p":{"bg":"#ffe"}}]})")},
      {Json(long_text), Json(long_other)},
      {Json(long_text), Json(mid_other)},
      {Json(std::string("a\0", 2)), Json("a")},
  };
  for (const auto& [a, b] : pairs) {
    // The two dumps in the message show which pair collided.
    EXPECT_NE(Of(a), Of(b)) << a.dump() << " vs " << b.dump();
  }
  // Splitting the same bytes across two Add calls differently must change the value, so each Add
  // has to mark where its string ends.
  EXPECT_NE(Fingerprint().Add(std::string_view("ab")).Add(std::string_view("c")).value(),
            Fingerprint().Add(std::string_view("a")).Add(std::string_view("bc")).value());
  // The order of Add calls must count, not just the set of values.
  EXPECT_NE(Fingerprint().Add(uint64_t{1}).Add(uint64_t{2}).value(),
            Fingerprint().Add(uint64_t{2}).Add(uint64_t{1}).value());
}

}  // namespace
}  // namespace kelo
