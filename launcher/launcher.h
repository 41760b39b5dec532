// The real-mode launcher in front of the game's 32-bit part: finds the IPX driver, sets up the
// shared service block in conventional memory with its handler, opens the socket, posts the
// receives, then starts the 32-bit part with "-i <block address>" and hands back its exit code.
#pragma once
#include <cstdint>

#include "launcher/ipxblock.h"

// The 32-bit part of the program, started with the words of the command line it was given.
typedef int (*ProgramEntry)(int argc, char** argv);

int launcher_main(int argc, char** argv, ProgramEntry program);

// The steps of launcher_main, for tests.
constexpr uint32_t LAUNCHER_TEXT_SIZE = 128;  // the joined words and the command line, with their NUL
constexpr uint16_t IPX_SOCKET = 0x4747;
constexpr uint32_t ECB_BUFFER_SIZE = 618;  // 48 bytes of ECB, 30 of IPX header, 540 of data
constexpr uint32_t ECB_BUFFERS = 21;       // 0: sends; 1-19: receives; 20: unused

// Joins the words, each followed by one blank; false (and nothing built) when they do not fit.
bool join_words(int argc, char** argv, char out[LAUNCHER_TEXT_SIZE]);
// "DOS4GW %s -i %lu" with the block, or "DOS4GW %s" without (blockLinear 0); false when too long.
bool build_command(const char* words, uint32_t blockLinear, char out[LAUNCHER_TEXT_SIZE]);
// "NET ADDRESS = " and the four bytes of the network number as signed decimals.
void format_net_address(const uint8_t network[4], char* out, uint32_t size);

// Driver search, handler installation and socket set-up; true with the block ready.
bool ipx_detect();
// Puts the hooked vector back; nothing when none was hooked.
void restore_vector();
// The block while the launcher holds one (nullptr otherwise), and its linear address.
IPXServiceBlock* launcher_block();
uint32_t launcher_block_linear();
// Frees the launcher's conventional memory (after the program ended).
void launcher_release();
// The handler's work for one call, as the interrupt runs it.
void ipx_handler_command(IPXServiceBlock* b);
