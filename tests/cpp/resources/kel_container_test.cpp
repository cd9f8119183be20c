// The resource container: the byte cases shared with the Python reader, the reader's messages,
// the key written into the generated Fun.py, and Fun.py reading what the tool writes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "kelo/codegen/generator.hpp"
#include "kelo/codegen/kel_container.hpp"
#include "kelo/common/crc32.hpp"
#include "kelo/common/json.hpp"
#include "kelo/project/document.hpp"
#include "files/temp_dir.hpp"

namespace kelo::codegen {
namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string FromHex(std::string_view hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

uint32_t TailU32(std::string_view data) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(data[data.size() - 4 + i]);
  return v;
}

TEST(KelContainer, SharedByteCases) {
  const Json cases = Json::parse(ReadFile(KELO_SOURCE_DIR "/tests/cases/kel1_bytes.json"))["containers"];
  ASSERT_FALSE(cases.empty());
  for (const Json& c : cases) {
    SCOPED_TRACE(c["case"].get<std::string>());
    const std::string plain = c["plain"];
    const std::string stored = c.value("stored", c["name"].get<std::string>());
    const std::string packed = PackKel(c["name"].get<std::string>(), plain);
    if (c.contains("hex")) EXPECT_EQ(packed, FromHex(c["hex"].get<std::string>()));
    EXPECT_EQ(packed.size(), kKelHeaderBytes + stored.size() + plain.size());
    EXPECT_EQ(TailU32(packed), c["crc"].get<uint32_t>());
    if (!plain.empty()) EXPECT_EQ(packed.find(plain), std::string::npos) << "payload stored in clear";
    auto read = ReadKel(packed);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->name, stored);
    EXPECT_EQ(read->bytes, plain);
    EXPECT_TRUE(read->valid);
  }
}

TEST(KelContainer, CrcMatchesZlibAcrossPieces) {
  EXPECT_EQ(Crc32("hello"), 0x3610a686u);
  EXPECT_EQ(Crc32(""), 0u);
  EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);  // the standard check value
  // long input (the eight-byte loop) split anywhere continues to the same checksum
  std::string text;
  for (int i = 0; i < 1000; ++i) text.push_back(static_cast<char>(i * 7 + 3));
  for (size_t cut : {0u, 1u, 7u, 8u, 13u, 999u}) {
    EXPECT_EQ(Crc32(text.substr(cut), Crc32(text.substr(0, cut))), Crc32(text)) << cut;
  }
  // The fast checksum and the table one agree at every length around the widths the fast
  // code works in (16, 64, 256 bytes and more), whatever the alignment of the start.
  std::string big;
  for (int i = 0; i < 5000; ++i) big.push_back(static_cast<char>((i * 2654435761u) >> 13));
  for (size_t start : {0u, 1u, 3u, 8u}) {
    for (size_t len : {0u, 1u, 15u, 16u, 17u, 63u, 64u, 65u, 255u, 256u, 257u, 1024u, 4095u, 4992u}) {
      const std::string_view piece = std::string_view(big).substr(start, len);
      EXPECT_EQ(Crc32(piece, 0x12345678u), Crc32Tables(piece, 0x12345678u)) << start << "+" << len;
    }
  }
}

TEST(KelContainer, XorKeepsItsPhaseAtEveryOffset) {
  // the block-wide loop must agree with byte-by-byte key (offset + i) mod 16, wherever it starts
  // and whether the run ends inside the first block, on a block's end or in a tail after blocks
  for (size_t length : {37u, 64u, 200u}) {
    for (size_t offset = 0; offset < 17; ++offset) {
      std::string copy(length + offset, '\0');
      KelXor(copy, offset);
      for (size_t i = 0; i < copy.size(); ++i) {
        ASSERT_EQ(copy[i], kKelKey[(offset + i) % 16]) << length << " " << offset << " " << i;
      }
      std::string other(copy.size(), 'x');
      KelXorCopy(std::string(copy.size(), '\0').data(), other.data(), other.size(), offset);
      ASSERT_EQ(other, copy) << length << " " << offset;
    }
  }
}

TEST(KelContainer, WrittenPayloadCheckCatchesAnyChangedByte) {
  // the check after writing a container compares decrypted bytes with the plain ones; a byte it
  // skipped would let a damaged container replace the plain file
  std::string plain(203, '\0');
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<char>(i * 7 + 3);
  for (size_t offset : {0u, 5u, 16u}) {
    std::string stored = plain;
    KelXor(stored, offset);
    ASSERT_TRUE(KelXorMatches(stored.data(), plain.data(), plain.size(), offset)) << offset;
    EXPECT_FALSE(KelXorMatches(stored.data(), plain.data(), plain.size(), offset + 1)) << offset;
    for (size_t at = 0; at < stored.size(); ++at) {
      std::string damaged = stored;
      damaged[at] = static_cast<char>(damaged[at] ^ 0x10);
      ASSERT_FALSE(KelXorMatches(damaged.data(), plain.data(), plain.size(), offset)) << offset << " " << at;
    }
  }
}

TEST(KelContainer, ReaderMessages) {
  const std::string good = PackKel("Resources/a.txt", "hello");
  auto with_u32 = [&](size_t at, uint32_t v) {
    std::string s = good;
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
  };
  const struct {
    std::string data;
    std::string message;
  } cases[] = {
      {good.substr(0, 23), "不是有效的加密资源文件（太短）"},
      {"PK\x03\x04" + good.substr(4), "不是 Kelo 加密资源（magic=PK\\x03\\x04）"},
      {with_u32(4, 2), "不支持的加密资源版本 2"},
      {with_u32(8, 0xFFFFFFFF), "加密资源文件名损坏"},
      {with_u32(8, static_cast<uint32_t>(good.size() - 14)), "加密资源文件名损坏"},
      {with_u32(12 + 15, 0xFFFFFFF0), "加密资源数据损坏"},
      {with_u32(12 + 15, 6), "加密资源数据损坏"},
  };
  for (const auto& c : cases) {
    auto read = ReadKel(c.data);
    ASSERT_FALSE(read) << c.message;
    EXPECT_EQ(read.error(), c.message);
  }
  // one flipped payload byte reads, but is marked invalid
  std::string flipped = good;
  flipped[12 + 15 + 4] ^= 0x01;
  auto read = ReadKel(flipped);
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->valid);
}

TEST(KelContainer, MimeFollowsTheStoredName) {
  EXPECT_EQ(KelMimeType("Resources/logo.PNG"), "image/png");
  EXPECT_EQ(KelMimeType("a\\b.jpg"), "image/jpeg");
  EXPECT_EQ(KelMimeType("x.svg"), "image/svg+xml");
  EXPECT_EQ(KelMimeType("x.png/noext"), "application/octet-stream");
}

// The generated Fun.py holds the tool's key, so it reads what the tool writes; a Fun.py left
// with the placeholder would fail every container's checksum.
TEST(KelContainer, GeneratedFunPyReadsTheToolsContainers) {
  auto project = project::Load(R"({"name":"Demo","forms":[{"id":"f1","name":"Form1","widgets":[]}]})");
  ASSERT_TRUE(project) << project.error();
  auto files = GenerateProject(*project, GenerateOptions{});
  ASSERT_TRUE(files) << files.error();
  std::string fun, fun_more;
  for (const auto& f : *files) {
    if (f.rel == "Fun.py") fun = f.content;
    if (f.rel == "kelo_fun_more.py") fun_more = f.content;  // read_res lives in Fun's later part
  }
  ASSERT_NE(fun.find("_KEL_KEY = b\"" + std::string(kKelKey) + "\""), std::string::npos);
  EXPECT_EQ(fun.find(kKelKeyPlaceholder), std::string::npos);

  kelo::testing::TempDir dir;
  dir.Write("Fun.py", fun);
  dir.Write("kelo_fun_more.py", fun_more);
  dir.Write("Resources/图.png.kel", PackKel("Resources/图.png", std::string("\x89PNG\0data", 9)));
  dir.Write("check.py",
            "import Fun, sys\n"
            "data = Fun.read_res('图.png')\n"
            "sys.stdout.write(data.hex())\n");
  const std::string command = "cd '" + dir.path().string() + "' && /usr/bin/python3 check.py > out.txt 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << dir.Read("out.txt");
  EXPECT_EQ(dir.Read("out.txt"), "89504e47006461746" "1");
}

}  // namespace
}  // namespace kelo::codegen
