// The skeleton map lists, the tile tool's options and its corner analysis, and the credits
// program's IFF picture loader.
#include <cstring>
#include <iterator>

#include "QUINTARO/qlibrary.h"
#include "QUINTARO/template.h"
#include "kal/smemory.h"
#include "quintaro_fixture.h"

namespace {

class TemplateTest : public QuintaroTest {};

// New things go to the head of their cell's list, so b, added second, becomes the cell's entry.
// Each thing's Child names the next thing further down the list and its Parent the one nearer the
// head. Index 0 stands for "none" in these links and in mapCells.
TEST_F(TemplateTest, ThingsLinkIntoTheirCellAndMoveBetweenCells) {
  LqMemorySetup();
  ThingsReset();
  SkeletonThing& a = *ThingAllocate<SkeletonThing>();
  SkeletonThing& b = *ThingAllocate<SkeletonThing>();
  // After ThingsReset the first allocation gets index 1 and the next gets 2. This is why 0 is free
  // to mean "no thing".
  ASSERT_EQ(a.Index(), 1u);
  ASSERT_EQ(b.Index(), 2u);
  // The expectations show that a cell is the high byte of each coordinate, stored as
  // mapCells[row][column]. So x 0x0210 and 0x02FF both fall in column 2, and y 0x0305 and 0x0300
  // in row 3.
  EXPECT_EQ(a.MapChildAdd({0x0210, 0x0305, 0}), 1);
  EXPECT_EQ(b.MapChildAdd({0x02FF, 0x0300, 0}), 1);
  EXPECT_EQ(mapCells[3][2], 2u);
  EXPECT_EQ(b.MapChild.Child, 1u);
  EXPECT_EQ(a.MapChild.Parent, 2u);
  // A move inside the same cell keeps a where it is and leaves MapChildModify false. Moving x to
  // 0x0500 crosses into column 5, which relinks a into mapCells[3][5] and unlinks it from b.
  EXPECT_EQ(a.MapChildUpdate({0x0220, 0x0310, 0}), 1);  // same cell
  EXPECT_FALSE(a.MapChildModify);
  EXPECT_EQ(a.MapChildUpdate({0x0500, 0x0310, 0}), 1);
  EXPECT_TRUE(a.MapChildModify);
  EXPECT_EQ(mapCells[3][5], 1u);
  EXPECT_EQ(b.MapChild.Child, 0u);
  // A position whose cell lies beyond the 64 x 64 map is refused.
  SkeletonThing& c = *ThingAllocate<SkeletonThing>();
  // 0x4000 gives column 64, one past the last column (63). MapChildAdd returns 0 and the thing is
  // never marked as on the map.
  EXPECT_EQ(c.MapChildAdd({0x4000, 0x0100, 0}), 0);
  EXPECT_FALSE(c.MapChildOn);
  // A refused update leaves a linked in its old cell (5, 3) instead of taking it off the map.
  EXPECT_EQ(a.MapChildUpdate({0xFF00, 0x0310, 0}), 0);
  EXPECT_EQ(mapCells[3][5], 1u);
  // A thing in the middle of a cell's list leaves it joined: c between b and a in cell (2, 3).
  a.MapChildUpdate({0x0200, 0x0300, 0});
  c.MapChildAdd({0x0201, 0x0301, 0});
  EXPECT_EQ(mapCells[3][2], 3u);
  // The first update stays inside (2, 3) and changes no link. The trip out to (6, 6) and back puts
  // b at the head again, above c and a.
  b.MapChildUpdate({0x0202, 0x0302, 0});
  b.MapChildUpdate({0x0600, 0x0600, 0});
  b.MapChildUpdate({0x0202, 0x0302, 0});  // b, c, a
  EXPECT_EQ(c.MapChild.Parent, 2u);
  // Freeing the middle thing joins its neighbours: b's Child becomes a and a's Parent becomes b.
  // It also clears slot 3 of thingPointers.
  ThingFree(&c);
  EXPECT_EQ(b.MapChild.Child, 1u);
  EXPECT_EQ(a.MapChild.Parent, 2u);
  EXPECT_EQ(thingPointers[3], nullptr);
  a.Remove();
  b.MapChildDelete();
  EXPECT_EQ(mapCells[3][2], 0u);
  ThingsReset();
}

// Initialise copies Position, Angle and ID from the source thing and links the effect into the
// source's cell, here mapCells[0x0B][0x0A]. The source must be on the map: at x 0x4100 (column 65)
// Initialise returns 0.
TEST_F(TemplateTest, EffectsTakeTheirPlaceFromAnotherThingAndPacketsClearTheStatusBit) {
  LqMemorySetup();
  ThingsReset();
  SkeletonThing& source = *ThingAllocate<SkeletonThing>();
  source.Position = {0x0A10, 0x0B20, 7};
  source.Angle = {1, 2, 3};
  source.ID = 44;
  Explosion1& boom = *ThingAllocate<Explosion1>();
  EXPECT_EQ(boom.Initialise(source), 1);
  EXPECT_EQ(mapCells[0x0B][0x0A], boom.Index());
  EXPECT_EQ(boom.ID, 44);
  EXPECT_EQ(boom.Angle.ZY, 2);
  EXPECT_EQ(boom.Position.Z, 7);
  EXPECT_EQ(boom.Process(), 1);
  EXPECT_EQ(boom.Remove(), 1);
  source.Position = {0x4100, 0, 0};  // off the map
  Effect& smoke = *ThingAllocate<Effect>();
  EXPECT_EQ(smoke.Initialise(source), 0);
  // ThingsReset empties every cell that the effects linked into.
  ThingsReset();
  EXPECT_EQ(mapCells[0x0B][0x0A], 0u);

  skeleton_status = 0xFF;
  Packet p;
  p.Data[3].Action = 1;
  // An Action of 1 in Data[3] leaves the status as it was. An Action of 2 in Data[9] gives 0xFD,
  // which is 0xFF with the bit of value 2 cleared.
  EXPECT_EQ(p.Process(), 1);
  EXPECT_EQ(skeleton_status, 0xFF);
  p.Data[9].Action = 2;
  p.Process();
  EXPECT_EQ(skeleton_status, 0xFD);
  Level level;
  // Each of Setup, Process and Reset returns 1.
  EXPECT_EQ(level.Setup() + level.Process() + level.Reset(), 3);
}

TEST_F(TemplateTest, OptionsAreCheckedAndBlocksLargerThanTheWorkBlockRefused) {
  struct Case {
    std::vector<const char*> args;
    SLONG result;
    const char* printed;
  };
  // -s16 is accepted, while -s64 and -s128 are refused with the block-size message. -r8 falls
  // below 16 colours, -b9 is above 8 blocks, and -x is unknown. An argument with no sign in front,
  // such as "plain", passes without an error.
  const Case cases[] = {
      {{"t", "-s16", "/Iblocks.lbm", "-b4"}, 1, ""},
      {{"t", "-s64"}, 0, "ERROR: Block size invalid.( 8, 16, 32, 64, 128)\n"},
      {{"t", "-s128"}, 0, "ERROR: Block size invalid.( 8, 16, 32, 64, 128)\n"},
      {{"t", "-r8"}, 0, "ERROR: Not enough/ too many colors.( 16 - 256)\n"},
      {{"t", "-b9"}, 0, "ERROR: Not enough/ too many blocks.( 4 - 8)\n"},
      {{"t", "-x"}, 0, "ERROR: Invalid command.\n"},
      {{"t", "plain"}, 1, ""},
  };
  // Creates the default and the named picture files, one byte each, before any Setup runs.
  for (const char* f : {"block.lbm", "template.lbm", "blocks.lbm"}) put(f, "x");
  for (const Case& c : cases) {
    Template t;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(t.Setup(int(c.args.size()), c.args.data()), c.result) << c.args[1];
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.printed);
    // Only the first case both succeeds and has four arguments. It checks that /I sets the block
    // file name and that -s and -b are stored.
    if (c.result && c.args.size() == 4) {
      EXPECT_EQ(t.BlockSize, 16);
      EXPECT_EQ(t.BlockAmount, 4);
      EXPECT_STREQ(t.BlockFileName, "blocks.lbm");
    }
  }
}

// Layers returns how many different values the four corners hold and fills kinds with counts. For
// {1, 1, 1, 2} it returns 2, with kinds[0] = 3 for the 1s and kinds[1] = 1 for the 2. For four
// different values it returns 4.
TEST_F(TemplateTest, CornersGiveTheirLayers) {
  SLONG kinds[4];
  const UBYTE solid[4] = {3, 3, 3, 3}, three[4] = {1, 1, 1, 2}, pairs[4] = {1, 2, 2, 1}, all[4] = {0, 1, 2, 3};
  EXPECT_EQ(Template::Layers(solid, kinds), 1);
  EXPECT_EQ(kinds[0], 4);
  EXPECT_EQ(Template::Layers(three, kinds), 2);
  EXPECT_EQ(kinds[0], 3);
  EXPECT_EQ(kinds[1], 1);
  EXPECT_EQ(Template::Layers(pairs, kinds), 2);
  EXPECT_EQ(Template::Layers(all, kinds), 4);
}

// A PBM picture: 40-byte header, optional CMAP, then a BODY.
std::string iff(UWORD w, UWORD h, UBYTE encoding, const std::string& body, size_t cmap = 0) {
  // IFF numbers are big-endian, so the most significant byte comes first.
  auto be32 = [](ULONG v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
  auto be16 = [](UWORD v) { return std::string{char(v >> 8), char(v)}; };
  // The BMHD is 20 bytes: width, height, x and y origin (0), 8 planes, masking 0, the encoding
  // byte with a pad, transparent colour 0, a 1:1 aspect and the page size. With "FORM", its
  // length, "PBM " and "BMHD" plus its length, the header comes to 40 bytes.
  std::string bmhd = be16(w) + be16(h) + be16(0) + be16(0) + std::string{8, 0, char(encoding), 0} + be16(0) +
                     std::string{1, 1} + be16(w) + be16(h);
  std::string chunks;
  // A CMAP of cmap bytes is added only when asked for; 768 bytes is 256 colours of 3 bytes.
  if (cmap) chunks += "CMAP" + be32(ULONG(cmap)) + std::string(cmap, '\x10');
  chunks += "BODY" + be32(ULONG(body.size())) + body;
  // IFF chunks are padded to an even length, so an odd BODY gets one zero byte after it.
  if (body.size() & 1) chunks += '\0';
  const std::string form = "PBM BMHD" + be32(20) + bmhd + chunks;
  return "FORM" + be32(ULONG(form.size())) + form;
}

TEST_F(TemplateTest, PicturesThatDoNotFitTheirBuffersAreRefused) {
  UBYTE pixels[16] = {};
  UBYTE work[32];
  TqIffPalette pal{};
  TqIff info{};
  info.Palette = &pal;
  EXPECT_EQ(QLqIffLoad("none.lbm", pixels, 16, work, 32, &info), -1);
  // A packed 4 x 4 picture: a run of 16 bytes of 5; -128 is no operation.
  put("ok.lbm", iff(4, 4, 1, std::string{char(-128), char(-15), 5}, 768));
  // A run code of -15 repeats the next byte 1 - (-15) = 16 times, which fills all 16 pixels. Pixel
  // 15 is the last one.
  EXPECT_EQ(QLqIffLoad("ok.lbm", pixels, 16, work, 32, &info), 1);
  EXPECT_EQ(pixels[15], 5);
  EXPECT_EQ(pal.Loaded, 1);
  EXPECT_EQ(info.Width, 4);
  // Runs past Width x Height, a CMAP past the palette, a BODY past the work buffer or pixels.
  put("runs.lbm", iff(4, 4, 1, std::string{char(-14), 5, char(-3), 6}));  // 15 then 4 bytes
  // 15 + 4 = 19 bytes would overrun the 16-pixel picture, so the load returns -1.
  EXPECT_EQ(QLqIffLoad("runs.lbm", pixels, 16, work, 32, &info), -1);
  put("cmap.lbm", iff(4, 4, 0, std::string(16, 1), 800));
  // 800 bytes is more than the 768 a palette holds.
  EXPECT_EQ(QLqIffLoad("cmap.lbm", pixels, 16, work, 32, &info), -1);
  put("work.lbm", iff(4, 4, 1, std::string(40, 0)));
  // The packed BODY is 40 bytes, more than the 32-byte work buffer.
  EXPECT_EQ(QLqIffLoad("work.lbm", pixels, 16, work, 32, &info), -1);
  put("big.lbm", iff(8, 8, 0, std::string(64, 1)));
  // 8 x 8 = 64 pixels do not fit the 16-byte pixel buffer, even unpacked.
  EXPECT_EQ(QLqIffLoad("big.lbm", pixels, 16, work, 32, &info), -1);
  put("area.lbm", iff(8, 8, 1, std::string{char(-15), 5}));
  EXPECT_EQ(QLqIffLoad("area.lbm", pixels, 16, work, 32, &info), -1);
  // A file that ends inside a chunk header, or with no chunk after its header at all.
  put("cut.lbm", iff(4, 4, 0, std::string(16, 1)) + "BO");
  EXPECT_EQ(QLqIffLoad("cut.lbm", pixels, 16, work, 32, &info), -1);
  put("bare.lbm", iff(4, 4, 0, std::string(16, 1)).substr(0, 40));
  EXPECT_EQ(QLqIffLoad("bare.lbm", pixels, 16, work, 32, &info), -1);
}

}  // namespace

namespace {

class TemplateToolTest : public QuintaroTest {};

// -s8 and -b4 give 8-pixel blocks and four blocks, and -o names the saved picture.
TEST_F(TemplateToolTest, TheToolMakesItsFirstTwoTilesAndSavesThem) {
  // Block picture: 8-pixel squares of colours 10, 11, ...; template: shape squares of 1s.
  std::string blockBody(64 * 8, 0), templ(32 * 8, 0);
  // Column x of the block picture has colour 10 + x / 8, so its eight squares hold colours 10 to
  // 17.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 64; ++x) blockBody[size_t(y * 64 + x)] = char(10 + x / 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 32; ++x) templ[size_t(y * 32 + x)] = char((x % 8) + y < 8 ? 1 : 0);
  put("block.lbm", iff(64, 8, 0, blockBody, 768));
  put("template.lbm", iff(32, 8, 0, templ, 768));
  Template t;
  const char* args[] = {"t", "-s8", "-b4", "-ooutput.lbm"};
  ::testing::internal::CaptureStdout();
  ASSERT_EQ(t.Setup(4, args), 1);
  EXPECT_EQ(t.Process(), 1);
  const std::string out = ::testing::internal::GetCapturedStdout();
  // The tool prints the block picture's size, then the template's, then the output size it works
  // out.
  EXPECT_NE(out.find("64, 8\n32, 8\nwidth 256, height 72\n"), std::string::npos) << out;
  // Each block's line carries the number of blocks made with it: 1, then 2.
  EXPECT_EQ(out.find("Block 0000\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Block 0001\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Block 0002\ncount 0..2\n"), std::string::npos) << out;
  // Shown on the credits program's 640 x 480 screen (a headless run does not wait for a key),
  // and the display reset after.
  EXPECT_EQ(_lqDisplay.GraphicsScreenWidth, 640);
  ASSERT_NE(_lqDisplay.WScreen, nullptr);
  // The first pixel of the screen shows the output's first pixel, which has colour 10. Pixel 300
  // lies outside it and stays 0. SetupFlag is 0 again after the tool's display reset.
  EXPECT_EQ(_lqDisplay.WScreen[0], 10);
  EXPECT_EQ(_lqDisplay.WScreen[300], 0);
  EXPECT_EQ(Game.Host.SetupFlag, 0);
  // Tile 0 is solid colour 0's square; tile 1 (corners 0, 0, 0, 1) shows colour 1's texture.
  UBYTE pixels[256 * 256];
  UBYTE work[1];
  TqIff info{};
  // The pixel buffer is exactly the 256 x 256 output, so this load only succeeds if the file is no
  // larger. The work buffer is given a size of 0.
  ASSERT_EQ(QLqIffLoad("output.lbm", pixels, sizeof pixels, work, 0, &info), 1);
  EXPECT_EQ(info.Height, 256);
  EXPECT_EQ(pixels[0], 10);
  EXPECT_EQ(pixels[7 * 256 + 7], 10);
  SLONG ones = 0;
  // The test counts colour 11 pixels in columns 64 to 71 of the first eight rows, the place it
  // checks for tile 1.
  for (int y = 0; y < 8; ++y)
    for (int x = 64; x < 72; ++x) ones += pixels[y * 256 + x] == 11;
  EXPECT_GT(ones, 0);
}

// The output picture (256 x 256 bytes for these small blocks) comes from the program's allocator;
// with no room left for it the tool says so and stops.
TEST_F(TemplateToolTest, AnOutputWithoutRoomIsReported) {
  put("block.lbm", iff(64, 8, 0, std::string(64 * 8, 10), 768));
  put("template.lbm", iff(32, 8, 0, std::string(32 * 8, 1), 768));
  // Allocates blocks of 1 MiB, then 16 KiB, then 256 bytes until each size fails. Less than 256
  // bytes are left after that, far too few for the 65536-byte output.
  for (ULONG size : {1u << 20, 1u << 14, 1u << 8})
    while (LqMemoryAlloc(size)) {
    }
  Template t;
  const char* args[] = {"t", "-s8", "-b4"};
  ::testing::internal::CaptureStdout();
  ASSERT_EQ(t.Setup(3, args), 1);
  EXPECT_EQ(t.Process(), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "64, 8\n32, 8\nwidth 256, height 72\nERROR: ( Output) Unable to allocate output data.\n");
  // When the output cannot be allocated, no output.lbm is written.
  EXPECT_FALSE(std::filesystem::exists(root_ / "output.lbm"));
}

TEST_F(TemplateToolTest, MissingPicturesAreReported) {
  Template t;
  ::testing::internal::CaptureStdout();
  // Process without Setup fails at the block picture.
  EXPECT_EQ(t.Process(), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "ERROR: ( Block) Allocating/ Open/ Reading iff header or size of 0.\n");
  // As a program: each missing picture is named, and the tool ends with code 1.
  const char* args[] = {"t"};
  ::testing::internal::CaptureStdout();
  // With no pictures present, template_main prints the same open error twice and returns 1.
  EXPECT_EQ(template_main(1, args), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "ERROR: Unable to open block file\nERROR: Unable to open block file\n");
  const char* helpArgs[] = {"t", "/?"};
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(template_main(2, helpArgs), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout().rfind("I<name>\t:\tBlock file name( default: block.lbm)\n", 0), 0u);
}

}  // namespace

namespace {

class ErrorLogTest : public QuintaroTest {
 protected:
  // Reads the whole file as bytes, so the CR LF line ends can be compared exactly.
  std::string file(const char* name) {
    std::ifstream in(root_ / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
};

TEST_F(ErrorLogTest, TheLogIsCreatedOrAddedToWithItsHeading) {
  // Logging before setup returns -1 and creates no file.
  EXPECT_EQ(QLqErrorLog("early %d", 1), -1);
  EXPECT_FALSE(std::filesystem::exists(root_ / "ERROR.LOG"));
  put("ERROR.LOG", "old\r\n");
  // A third argument of 1 starts a new log, so the old content ("old") is gone. A second setup
  // before reset returns -1.
  ASSERT_EQ(QLqErrorLogSetup(nullptr, nullptr, 1), 1);
  EXPECT_EQ(QLqErrorLogSetup(nullptr, nullptr, 1), -1);
  EXPECT_EQ(QLqErrorLog("ERROR decompressing %s\n", "x.dat"), 1);
  // A 2000-character message is cut to 511 characters. Each entry is written as "Error: " and the
  // message, followed by CR LF, even when the message ends with its own \n.
  EXPECT_EQ(QLqErrorLog("%s", std::string(2000, 'z').c_str()), 1);
  const std::string created = file("ERROR.LOG");
  EXPECT_EQ(created.rfind("        New ErrorLog Created @ ", 0), 0u) << created;
  EXPECT_NE(created.find("\r\n        ------------------------------------------\r\n\r\nError: ERROR decompressing x.dat\n\r\n"),
            std::string::npos)
      << created;
  EXPECT_NE(created.find("Error: " + std::string(511, 'z') + "\r\n"), std::string::npos);
  EXPECT_EQ(created.find("old"), std::string::npos);
  EXPECT_EQ(QLqErrorLogReset(), 1);
  EXPECT_EQ(QLqErrorLogReset(), -1);
  // A third argument of 0 adds to the log. The earlier content stays as a prefix, followed by a
  // blank line and a "Started" heading.
  ASSERT_EQ(QLqErrorLogSetup(nullptr, nullptr, 0), 1);
  EXPECT_EQ(QLqErrorLog("second run"), 1);
  const std::string added = file("ERROR.LOG");
  EXPECT_EQ(added.rfind(created, 0), 0u);
  EXPECT_NE(added.find(created + "\r\n\r\n        New ErrorLog Started @ "), std::string::npos);
  EXPECT_NE(added.find("Error: second run\r\n"), std::string::npos);
  QLqErrorLogReset();
}

}  // namespace
