// Pictures of the display as PNG files: a banked VESA picture drawn through the window and the
// BIOS, read back pixel by pixel; the text-mode picture; and the dump the machine makes on request.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <vector>

#include "platform/devices/vga.h"
#include "platform/host/host.h"
#include "platform/interrupts.h"
#include "platform/memory.h"
#include "platform/pc.h"
#include "platform/ports.h"
#include "tests/platform/host/temp_folder.h"

namespace fs = std::filesystem;

namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

bool readPng(const fs::path& path, Picture& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  out.width = int(image.width);
  out.height = int(image.height);
  out.rgb.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  return true;
}

// The test picture: every row and column different, so a misplaced bank or row shows.
uint8_t pixelAt(int x, int y) { return uint8_t((x * 7) ^ (y * 13) ^ (y >> 3)); }
// The test palette, 6 bits a component.
uint8_t dacAt(int index, int component) {
  switch (component) {
    case 0: return uint8_t(index & 63);
    case 1: return uint8_t((index >> 2) & 63);
    default: return uint8_t(63 - ((index * 5) & 63));
  }
}

void setVesaMode(uint16_t mode) {
  pc::Regs r;
  r.eax = 0x4F02;
  r.ebx = mode;
  pc::int386(0x10, r);
  ASSERT_EQ(r.ax(), 0x004F);
}

void selectBank(uint16_t bank) {
  pc::Regs r;
  r.eax = 0x4F05;
  r.ebx = 0;  // set the position of window A
  r.edx = bank;
  pc::int386(0x10, r);
  ASSERT_EQ(r.ax(), 0x004F);
}

void loadPalette() {
  pc::outp(0x3C8, 0);
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) pc::outp(0x3C9, dacAt(i, c));
}

class Png : public ::testing::Test {
 protected:
  void SetUp() override { pc::bootHeadless(folder.str()); }
  void TearDown() override { pc::shutdown(); }
  fs::path file(const char* name) const { return folder.path() / name; }
  testing_host::TempFolder folder;
};

TEST_F(Png, BankedVesaPictureComesBackExactly) {
  ASSERT_NO_FATAL_FAILURE(setVesaMode(0x101));  // 640x480, 256 colours, 64 KB banks
  const int w = 640, h = 480;
  // 307200 bytes: the picture crosses four bank boundaries, one of them inside row 102.
  int bank = -1;
  uint8_t* window = pc::memPtr(pc::kVideoWindow, pc::kVideoWindowSize);
  ASSERT_NE(window, nullptr);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint32_t offset = uint32_t(y) * w + uint32_t(x);
      if (int(offset >> 16) != bank) {
        bank = int(offset >> 16);
        ASSERT_NO_FATAL_FAILURE(selectBank(uint16_t(bank)));
      }
      window[offset & 0xFFFF] = pixelAt(x, y);
    }
  }
  EXPECT_EQ(bank, 4);
  loadPalette();

  ASSERT_TRUE(pc::writePng(file("shot.png").string()));
  EXPECT_FALSE(fs::exists(file("shot.png.tmp")));
  Picture p;
  ASSERT_TRUE(readPng(file("shot.png"), p));
  ASSERT_EQ(p.width, w);
  ASSERT_EQ(p.height, h);
  int wrong = 0;
  for (int y = 0; y < h && wrong < 10; ++y) {
    for (int x = 0; x < w && wrong < 10; ++x) {
      uint8_t v = pixelAt(x, y);
      for (int c = 0; c < 3; ++c) {
        int want = dacAt(v, c) * 255 / 63;
        int got = p.rgb[(size_t(y) * w + x) * 3 + c];
        if (got != want) {
          ++wrong;
          ADD_FAILURE() << "pixel " << x << "," << y << " component " << c << ": " << got
                        << " instead of " << want;
        }
      }
    }
  }
  // Spot checks worked out by hand: pixel (0,0) is 0 -> (0, 0, 63) -> (0, 0, 255);
  // pixel (1,0) is 7 -> DAC (7, 1, 28) -> (28, 4, 113).
  EXPECT_EQ(p.rgb[0], 0);
  EXPECT_EQ(p.rgb[2], 255);
  EXPECT_EQ(p.rgb[3], 28);
  EXPECT_EQ(p.rgb[4], 4);
  EXPECT_EQ(p.rgb[5], 113);
}

TEST_F(Png, TextModeIsABlackPicture) {
  ASSERT_TRUE(pc::writePng(file("text.png").string()));
  Picture p;
  ASSERT_TRUE(readPng(file("text.png"), p));
  EXPECT_EQ(p.width, 640);
  EXPECT_EQ(p.height, 400);
  for (uint8_t b : p.rgb) ASSERT_EQ(b, 0);
}

TEST_F(Png, UnwritablePlaceFailsCleanly) {
  const std::string missing = (folder.path() / "missing" / "x.png").string();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(pc::writePng(missing));
  EXPECT_FALSE(pc::writePng(""));
  pc::vga::Frame empty;
  empty.graphics = true;
  EXPECT_FALSE(pc::writePng(file("empty.png").string(), empty));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "PNG " + missing + ".tmp: No such file or directory\nPNG " + file("empty.png").string() +
                ": no picture to write (0x0)\n");
  EXPECT_FALSE(fs::exists(file("empty.png")));
}

// Mode 13h with every pixel of one colour, for the dump tests.
void fillScreen(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
  pc::Regs regs;
  regs.eax = 0x0013;
  pc::int386(0x10, regs);
  std::fill_n(pc::memPtr(pc::kVideoWindow, 320 * 200), 320 * 200, index);
  pc::outp(0x3C8, index);
  pc::outp(0x3C9, r);
  pc::outp(0x3C9, g);
  pc::outp(0x3C9, b);
}

void expectColour(const fs::path& path, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  Picture p;
  ASSERT_TRUE(readPng(path, p)) << path;
  ASSERT_EQ(p.width, w);
  ASSERT_EQ(p.height, h);
  EXPECT_EQ(p.rgb[0], r);
  EXPECT_EQ(p.rgb[1], g);
  EXPECT_EQ(p.rgb[2], b);
  EXPECT_EQ(p.rgb[p.rgb.size() - 3], r);
}

TEST_F(Png, DumpsTheRequestedFrame) {
  pc::shutdown();
  pc::HostSettings s;
  s.root = folder.str();
  s.headless = true;
  s.dumpPath = file("frame.png").string();
  s.dumpFrame = 2;
  pc::boot(s);
  fillScreen(9, 63, 0, 0);
  pc::endFrame();
  EXPECT_FALSE(fs::exists(s.dumpPath));
  fillScreen(9, 0, 63, 0);
  pc::endFrame();  // frame 2
  fillScreen(9, 0, 0, 63);
  pc::endFrame();
  pc::shutdown();
  expectColour(s.dumpPath, 320, 200, 0, 255, 0);
}

TEST_F(Png, ADumpThatCannotBeWrittenFailsTheRunAndOnePastTheEndWarns) {
  pc::shutdown();
  pc::HostSettings s;
  s.root = folder.str();
  s.headless = true;
  s.dumpPath = (folder.path() / "missing" / "frame.png").string();
  s.dumpFrame = 1;
  pc::boot(s);
  fillScreen(9, 63, 0, 0);
  testing::internal::CaptureStderr();
  pc::endFrame();
  EXPECT_FALSE(pc::shutdown());
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Could not write the picture " + s.dumpPath),
            std::string::npos);
  // The frame asked for never comes: a warning, and the run itself is not failed.
  s.dumpPath = file("late.png").string();
  s.dumpFrame = 5;
  pc::boot(s);
  pc::endFrame();
  pc::endFrame();
  testing::internal::CaptureStderr();
  EXPECT_TRUE(pc::shutdown());
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "warning: SOLTARIX_DUMP_FRAME=5 is past the end of the run (2 frames): " + s.dumpPath +
                " was not written\n");
  EXPECT_FALSE(fs::exists(s.dumpPath));
  pc::bootHeadless(folder.str());
}

TEST_F(Png, DumpsTheLastPresentedFrameAtShutdown) {
  pc::shutdown();
  pc::HostSettings s;
  s.root = folder.str();
  s.headless = true;
  s.dumpPath = file("last.png").string();
  pc::boot(s);
  fillScreen(1, 63, 0, 0);
  pc::endFrame();
  fillScreen(1, 0, 21, 63);
  pc::endFrame();
  // The program goes back to text mode before it ends; the picture is the last frame's.
  pc::Regs regs;
  regs.eax = 0x0003;
  pc::int386(0x10, regs);
  EXPECT_FALSE(fs::exists(s.dumpPath));
  pc::shutdown();
  expectColour(s.dumpPath, 320, 200, 0, 85, 255);
}

}  // namespace
