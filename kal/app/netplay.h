// Scripted network play, a host setting for tests and soak runs: the machine hosts or joins an
// IPX session, the host starts the game once every player is in, then every machine gives a
// random order each turn, writes its game after a set number of turns and all quit together.
//   SOLTARIX_NETPLAY        "host:<players>" (2-4) or "join" over IPX; "host:2:com<n>" or
//                           "join:com<n>" over serial port n (its line set by SOLTARIX_COM<n>);
//                           "custom:host:<players>[:<level>]" or "custom:join[:<level>]": the
//                           session set up at the custom screen by the pointer and keys, the host
//                           choosing the custom level (1-20, default 1) and pressing Go, every
//                           machine landing; a joiner that comes to host the session in place of a
//                           host who left chooses its own level and presses Go likewise
//   SOLTARIX_NETPLAY_DIAL   over a modem: the joiner dials this number, the host answers
//   SOLTARIX_NETPLAY_TURNS  turns of game before the save and the quit (default 2000)
//   SOLTARIX_NETPLAY_SEED   seed of this machine's random orders (default 1)
//   SOLTARIX_NETPLAY_SAVE   DOS file the game is written to at the end (default none)
//   SOLTARIX_NETPLAY_DESYNC a testing aid: at this turn this machine alone changes its game, so
//                           that every machine finds the game out of sync (default never)
//   SOLTARIX_NETPLAY_FORGE  a testing aid: "<turn>:<action>[,...]", at each turn this machine sends
//                           the action with no arguments in place of its player's order
//   SOLTARIX_NETPLAY_LEAVE  a machine at the custom screen, a joiner or the host, clicks Leave once
//                           this many players (2-4) sit in the session, and its run ends there
//                           (exit code 0)
//   SOLTARIX_NETPLAY_SETUP_ORDER a testing aid: "<action>:<X>:<Y>", a joiner at the custom screen
//                           sends this order once, as soon as it is in the session
//   SOLTARIX_NETPLAY_LEAVES "<leaves>[:<joins>]": the host at the custom screen, once its players
//                           are in, waits for this many of them to leave (and then for this many
//                           others to sit in the session) before it picks the level and presses Go
//   SOLTARIX_NETPLAY_JOIN_WHEN "<players>[:<fewer>]": a joiner at the custom screen clicks Join only
//                           once it has heard the session with this many players in it or more
//                           (and then with that many or fewer, a player having left)
// A setting that cannot be used ends the run with exit code 1; a game that does not start ends
// it with exit code 4.
// The session name is the game's own (option -x).
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

// Reads the settings; false when scripted play is off (or its settings are unusable).
bool netplay_setup();
bool netplay_active();
// Called once per frame after the current screen's Update, before the turn is processed.
void netplay_update();
