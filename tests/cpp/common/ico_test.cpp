// Icon files made from PNGs: a reader (Windows, tkinter's iconbitmap) trusts the directory entry,
// so each byte of header and entry is checked, and the PNG must follow unchanged.
#include "kelo/common/ico.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace kelo::ico {
namespace {

// A PNG header with the given size (signature, IHDR length and type, width, height) plus a tail.
std::string FakePng(uint32_t w, uint32_t h, std::string tail = "rest-of-png") {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  png += std::string("\0\0\0\x0d", 4) + "IHDR";
  for (uint32_t v : {w, h}) {
    for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((v >> shift) & 0xff);
  }
  return png + tail;
}

uint32_t Le(const std::string& s, size_t at, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return v;
}

TEST(Ico, PngIsWrappedWithOneDirectoryEntry) {
  struct Case {
    uint32_t w, h;
    unsigned char width_byte, height_byte;
  };
  // 256 and more are written as 0; sizes below are written as they are.
  const Case cases[] = {{16, 16, 16, 16}, {48, 32, 48, 32}, {255, 256, 255, 0}, {512, 1024, 0, 0}};
  for (const Case& c : cases) {
    const std::string png = FakePng(c.w, c.h);
    const auto ico = PngToIco(png);
    ASSERT_TRUE(ico) << c.w;
    ASSERT_EQ(ico->size(), 22 + png.size());
    EXPECT_EQ(Le(*ico, 0, 2), 0u);  // reserved
    EXPECT_EQ(Le(*ico, 2, 2), 1u);  // icon
    EXPECT_EQ(Le(*ico, 4, 2), 1u);  // one image
    EXPECT_EQ(static_cast<unsigned char>((*ico)[6]), c.width_byte) << c.w;
    EXPECT_EQ(static_cast<unsigned char>((*ico)[7]), c.height_byte) << c.h;
    EXPECT_EQ((*ico)[8], 0);        // palette
    EXPECT_EQ((*ico)[9], 0);        // reserved
    EXPECT_EQ(Le(*ico, 10, 2), 1u);   // planes
    EXPECT_EQ(Le(*ico, 12, 2), 32u);  // bits
    EXPECT_EQ(Le(*ico, 14, 4), png.size());
    EXPECT_EQ(Le(*ico, 18, 4), 22u);
    EXPECT_EQ(ico->substr(22), png);
    EXPECT_TRUE(LooksLikeIco(*ico));
  }
}

TEST(Ico, WhatIsNotAPngGivesNothing) {
  const std::string not_png[] = {"", "GIF89a...............................", FakePng(1, 1).substr(0, 20),
                                 "\x89PNG\r\n\x1a\n\0\0\0\x0dIDAT\0\0\0\x10\0\0\0\x10"};
  for (const std::string& bytes : not_png) EXPECT_FALSE(PngToIco(bytes)) << bytes.size();
  EXPECT_FALSE(LooksLikeIco(FakePng(16, 16)));
}

}  // namespace
}  // namespace kelo::ico
