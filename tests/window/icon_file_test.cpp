// The button icons as files: each a one-image, 32-bit ICO of the stated size, drawn, and
// stored next to the built libraries exactly as committed.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "qxdrm/window/tree_app_definition.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::uint32_t Le(const Bytes& b, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | b.at(at + static_cast<std::size_t>(i));
  return value;
}

struct IconCase {
  std::string_view file;
  std::uint32_t width;
  std::uint32_t height;
};

const IconCase kIcons[] = {
    {"expandir.ico", 20, 20},
    {"contraer.ico", 20, 20},
    {"subir1.ico", 20, 17},
};

constexpr std::size_t kIconDirSize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::size_t kInfoHeaderSize = 40;

TEST(TreeAppIcons, EachIsOneThirtyTwoBitImageOfItsSize) {
  for (const IconCase& c : kIcons) {
    SCOPED_TRACE(c.file);
    const Bytes b = ReadFile(std::filesystem::path(QXDRM_ICON_DIR) / c.file);
    ASSERT_GE(b.size(), kIconDirSize + kEntrySize + kInfoHeaderSize);

    // ICONDIR: reserved, type 1 (icon), one image.
    EXPECT_EQ(Le(b, 0, 2), 0u);
    EXPECT_EQ(Le(b, 2, 2), 1u);
    ASSERT_EQ(Le(b, 4, 2), 1u);

    // ICONDIRENTRY.
    EXPECT_EQ(b[6], c.width);
    EXPECT_EQ(b[7], c.height);
    EXPECT_EQ(b[8], 0u) << "no palette";
    EXPECT_EQ(Le(b, 10, 2), 1u) << "planes";
    EXPECT_EQ(Le(b, 12, 2), 32u) << "bits per pixel";
    const std::uint32_t image_size = Le(b, 14, 4);
    const std::uint32_t offset = Le(b, 18, 4);
    ASSERT_EQ(offset, kIconDirSize + kEntrySize);

    // BITMAPINFOHEADER: the height counts the colour image and the mask.
    EXPECT_EQ(Le(b, offset, 4), kInfoHeaderSize);
    EXPECT_EQ(Le(b, offset + 4, 4), c.width);
    EXPECT_EQ(Le(b, offset + 8, 4), 2 * c.height);
    EXPECT_EQ(Le(b, offset + 12, 2), 1u) << "planes";
    EXPECT_EQ(Le(b, offset + 14, 2), 32u) << "bits per pixel";
    EXPECT_EQ(Le(b, offset + 16, 4), 0u) << "uncompressed";

    const std::size_t pixels_size = std::size_t{c.width} * c.height * 4;
    const std::size_t mask_row = (c.width + 31) / 32 * 4;
    const std::size_t mask_size = mask_row * c.height;
    EXPECT_EQ(image_size, kInfoHeaderSize + pixels_size + mask_size);
    ASSERT_EQ(b.size(), offset + kInfoHeaderSize + pixels_size + mask_size);

    // Something is drawn, and the AND mask agrees with the alpha: a masked pixel is exactly a
    // transparent one (rows bottom-up in both, mask bits high bit first).
    const std::size_t pixels = offset + kInfoHeaderSize;
    const std::size_t mask = pixels + pixels_size;
    std::size_t opaque = 0;
    for (std::size_t row = 0; row < c.height; ++row) {
      for (std::size_t x = 0; x < c.width; ++x) {
        const std::uint8_t alpha = b[pixels + (row * c.width + x) * 4 + 3];
        const bool masked = (b[mask + row * mask_row + x / 8] & (0x80 >> (x % 8))) != 0;
        if (alpha != 0) ++opaque;
        EXPECT_EQ(masked, alpha == 0) << "row " << row << " column " << x;
      }
    }
    EXPECT_GT(opaque, 0u) << "blank icon";
    EXPECT_LT(opaque, std::size_t{c.width} * c.height) << "no transparent background";
  }
}

TEST(TreeAppIcons, StoredNextToTheLibrariesAsCommitted) {
  for (const IconCase& c : kIcons) {
    SCOPED_TRACE(c.file);
    const auto stored = std::filesystem::path(QXDRM_STORED_ICON_DIR) / c.file;
    ASSERT_TRUE(std::filesystem::exists(stored)) << stored;
    EXPECT_EQ(ReadFile(stored), ReadFile(std::filesystem::path(QXDRM_ICON_DIR) / c.file));
  }
}

// Every icon a button names is among the files stored with the module.
TEST(TreeAppIcons, EveryButtonIconIsStored) {
  for (const auto& control : qxdrm::window::TreeAppDefinition().controls) {
    if (control.icon.empty()) continue;
    SCOPED_TRACE(control.name);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(QXDRM_STORED_ICON_DIR) /
                                        std::string(control.icon)));
  }
}

}  // namespace
