// The audio kit's MIDI half: XMIDI images taken or refused, their lengths in ticks, the driver's
// kind, and a sequence that ends after its passes at the virtual time its length gives.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dos/files.h"
#include "platform/drivers/ail.h"
#include "platform/test_machine.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds an IFF chunk: the four-byte id, the body's size as four big-endian bytes, then the body.
// A zero pad byte follows an odd body so the next chunk starts at an even offset, but the size
// counts the body alone; a 3-byte body gives 4+4+3+1 = 12 bytes with size 3.
Bytes chunk(const char* id, const Bytes& body) {
  Bytes v(id, id + 4);
  const uint32_t n = uint32_t(body.size());
  // i runs from 3 down to 0, so the highest byte comes first: a size of 258 is written 00 00 01
  // 02.
  for (int i = 3; i >= 0; --i) v.push_back(uint8_t(n >> (8 * i)));
  v.insert(v.end(), body.begin(), body.end());
  if (n & 1) v.push_back(0);
  return v;
}
Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes v;
  for (const Bytes& p : parts) v.insert(v.end(), p.begin(), p.end());
  return v;
}
Bytes id(const char* s) { return Bytes(s, s + 4); }
// A lone sequence is a FORM whose type is XMID and whose only chunk is the EVNT holding the
// events.
Bytes xmid(const Bytes& evnt) { return chunk("FORM", cat({id("XMID"), chunk("EVNT", evnt)})); }
// Builds a FORM XDIR with an INFO chunk holding the sequence count as its first byte and a zero
// after it. A CAT chunk of type XMID follows, holding one FORM XMID for each sequence in the order
// given, which is the order the sequence number of AIL_init_sequence counts from 0.
Bytes xdir(std::initializer_list<Bytes> sequences) {
  Bytes forms = id("XMID");
  for (const Bytes& s : sequences) forms = cat({forms, xmid(s)});
  return cat({chunk("FORM", cat({id("XDIR"), chunk("INFO", {uint8_t(sequences.size()), 0})})), chunk("CAT ", forms)});
}

// A program change; a note of 60 ticks at 0; a delay of 7Fh + 7Fh + 0Ah = 264 ticks; a note of
// 128 ticks (VLQ 81h 00h) at 264, ending at 392; the end event.
const Bytes kTwoNotes = {0xC0, 0x00, 0x90, 0x3C, 0x64, 0x3C, 0x7F, 0x7F, 0x0A,
                         0x90, 0x40, 0x50, 0x81, 0x00, 0xFF, 0x2F, 0x00};
// One note of 30 ticks after a delay of 10: 40 ticks.
const Bytes kShort = {0x0A, 0x91, 0x30, 0x40, 0x1E, 0xFF, 0x2F, 0x00};

class MidiTest : public pctest::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    // Both variables are set before AIL_startup, so they are already in place when it runs.
    setenv("SOLTARIX_AUDIO", "null", 1);
    setenv("SOLTARIX_SOUNDFONT", "/nonexistent.sf2", 1);
    AIL_startup();
  }
  void TearDown() override {
    // The kit is shut down before the driver files it opened are removed.
    AIL_shutdown();
    unsetenv("SOLTARIX_SOUNDFONT");
    for (const auto& f : written_) std::filesystem::remove(f);
    MachineTest::TearDown();
  }
  // A driver file on drive C: (the machine's root) with the given text; installs it.
  HMDIDRIVER install(const std::string& name, const std::string& text) {
    std::string host;
    // The host path is recorded before anything can fail, so TearDown removes the file even when
    // the install is refused.
    EXPECT_TRUE(pc::dos::resolve(name.c_str(), host, true));
    written_.push_back(host);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the install reads the file.
    std::ofstream(host, std::ios::binary) << text;
    AIL_set_driver_directory(".");
    return AIL_install_MDI_driver_file(name.c_str(), nullptr);
  }
  // Host paths of every driver file written by install, removed in TearDown.
  std::vector<std::string> written_;
};

TEST_F(MidiTest, XmidiImagesAreTakenWithTheirLengthsOrRefused) {
  HMDIDRIVER d = install("GM.MDI", "KIND=GM\r\n");
  ASSERT_NE(d, nullptr);
  HSEQUENCE s = AIL_allocate_sequence_handle(d);
  ASSERT_NE(s, nullptr);
  struct Case {
    const char* what;
    Bytes image;
    int32_t number, taken, length;
  };
  // The lengths are where the last note ends: 264 + 128 = 392 for kTwoNotes and 10 + 30 = 40 for
  // kShort. Of the refused images, the FORM that runs past the image declares 256 bytes but has
  // only 4. In the bad data byte, a second 90h stands where the velocity belongs. In the bad
  // duration, 81h promises another VLQ byte that never comes. In the bad meta event, the event
  // claims 7Fh bytes but only one follows.
  const Case cases[] = {
      {"a lone FORM XMID", xmid(kTwoNotes), 0, 1, 392},
      {"the first of an XDIR", xdir({kTwoNotes, kShort}), 0, 1, 392},
      {"the second of an XDIR", xdir({kTwoNotes, kShort}), 1, 1, 40},
      {"a sequence the XDIR lacks", xdir({kTwoNotes, kShort}), 2, 0, 0},
      {"a second sequence of a lone XMID", xmid(kTwoNotes), 1, 0, 0},
      {"not an IFF form", cat({id("RIFF"), Bytes{0, 0, 0, 4}, id("XMID")}), 0, 0, 0},
      {"a chunk running past the image", Bytes{'F', 'O', 'R', 'M', 0, 0, 1, 0, 'X', 'M', 'I', 'D'}, 0, 0, 0},
      {"an XDIR without its CAT", chunk("FORM", cat({id("XDIR"), chunk("INFO", {1, 0})})), 0, 0, 0},
      {"no EVNT chunk", chunk("FORM", cat({id("XMID"), chunk("TIMB", {0, 0})})), 0, 0, 0},
      {"a data byte with its top bit", xmid({0x90, 0x3C, 0x90, 0x10}), 0, 0, 0},
      {"a duration running off the end", xmid({0x90, 0x3C, 0x40, 0x81}), 0, 0, 0},
      {"a system status that is not a message", xmid({0xF4, 0x00}), 0, 0, 0},
      {"a meta event longer than the chunk", xmid({0xFF, 0x01, 0x7F, 0x41}), 0, 0, 0},
      {"an empty image", Bytes{}, 0, 0, 0},
  };
  // All cases share the one handle s. A refusal right after an accepted image must therefore still
  // report length 0, not the previous 40. The status is SEQ_DONE whether or not the image was
  // taken, since nothing is started.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(AIL_init_sequence(s, c.image.data(), c.number, uint32_t(c.image.size())), c.taken);
    EXPECT_EQ(AIL_sequence_length(s), c.length);
    EXPECT_EQ(AIL_sequence_status(s), SEQ_DONE);
  }
}

TEST_F(MidiTest, DriverKindsComeFromTheFileOrItsName) {
  struct Case {
    const char* name;
    const char* text;
    int32_t kind;
  };
  const Case cases[] = {{"A.MDI", "KIND=GM\r\n", MDI_GENERAL_MIDI}, {"B.MDI", "x\r\nkind=fm\r\n", MDI_FM_OPL2},
                        {"C.MDI", "KIND=OPL3", MDI_FM_OPL3},         {"D.MDI", "KIND=beeper\r\n", MDI_OTHER},
                        {"ADLIB.MDI", "driver", MDI_FM_OPL2},        {"OPL3.MDI", "driver", MDI_FM_OPL3},
                        {"MPU401.MDI", "driver", MDI_GENERAL_MIDI}};
  // The kind comes from a KIND= line anywhere in the file, in either case, with or without a line
  // end, and an unknown value gives MDI_OTHER. Without such a line the file name decides.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HMDIDRIVER d = install(c.name, c.text);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(AIL_MDI_driver_type(d), c.kind);
    EXPECT_EQ(AIL_install_MDI_driver_file(c.name, nullptr), nullptr) << "one MIDI driver at a time";
    // Each driver is uninstalled so the next case's install is not refused as a second driver.
    AIL_uninstall_MDI_driver(d);
  }
  EXPECT_EQ(AIL_install_MDI_driver_file("MISSING.MDI", nullptr), nullptr);
}

TEST_F(MidiTest, ASequencePlaysItsPassesAndEnds) {
  HMDIDRIVER d = install("GM.MDI", "KIND=GM\r\n");
  HSEQUENCE s = AIL_allocate_sequence_handle(d);
  const Bytes image = xmid(kShort);  // 40 ticks: a third of a second
  ASSERT_EQ(AIL_init_sequence(s, image.data(), 0, uint32_t(image.size())), 1);
  AIL_set_sequence_loop_count(s, 2);
  AIL_start_sequence(s);
  EXPECT_EQ(AIL_sequence_status(s), SEQ_PLAYING);
  // Each step moves the virtual clock one hundredth of a second and then serves the audio kit, and
  // the status is read between serves.
  auto advance = [&](int hundredths) {
    for (int i = 0; i < hundredths; ++i) {
      host->ticks += 1;
      pc::audio::serve();
    }
  };
  // 40 ticks taking a third of a second puts two passes at about 67 hundredths: still playing at
  // 60, done by 70.
  advance(60);  // two passes take 80 ticks, 0.67 s
  EXPECT_EQ(AIL_sequence_status(s), SEQ_PLAYING);
  advance(10);
  EXPECT_EQ(AIL_sequence_status(s), SEQ_DONE);
  // Started and at once stopped; the 100 hundredths that follow must not finish or restart it.
  AIL_start_sequence(s);
  AIL_stop_sequence(s);
  EXPECT_EQ(AIL_sequence_status(s), SEQ_STOPPED);
  advance(100);
  EXPECT_EQ(AIL_sequence_status(s), SEQ_STOPPED) << "a stopped sequence keeps its place";
  AIL_resume_sequence(s);
  EXPECT_EQ(AIL_sequence_status(s), SEQ_PLAYING);
  AIL_end_sequence(s);
  EXPECT_EQ(AIL_sequence_status(s), SEQ_DONE);
  // A sequence without length (one note of no duration at tick 0) plays once even when asked to
  // loop for ever.
  const Bytes none = xmid({0x90, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00});
  ASSERT_EQ(AIL_init_sequence(s, none.data(), 0, uint32_t(none.size())), 1);
  EXPECT_EQ(AIL_sequence_length(s), 0);
  // A loop count of 0 asks for endless passes, yet with length 0 a single serve ends the sequence.
  AIL_set_sequence_loop_count(s, 0);
  AIL_start_sequence(s);
  advance(1);
  EXPECT_EQ(AIL_sequence_status(s), SEQ_DONE);
}

}  // namespace
