// The end-of-level screens: the win screen with its counted-up results, the lose screen, and the
// statistics screen that ends a network game for a player who was wiped out.
#pragma once
#include "kal/screens/ifcbase.h"

class IFCEndScreen : public IFCBase {
 public:
  using IFCBase::IFCBase;
  void PullOut() override;

 protected:
  // Opens the screen over the background dat (full screen) with palette pal from palName.
  void Open(const CBYTE* palName, const CBYTE* datName);

 public:
  UBYTE pal[768] = {};
};

class IFCWinLevel : public IFCEndScreen {
 public:
  IFCWinLevel() : IFCEndScreen("win") {}
  void PlugIn() override;
  void Update() override;
  void Draw() override;
};

class IFCLoseLevel : public IFCEndScreen {
 public:
  IFCLoseLevel() : IFCEndScreen("lose") {}
  void PlugIn() override;
  void Update() override;
  void Draw() override;
};

class IFCStatScreen : public IFCEndScreen {
 public:
  IFCStatScreen() : IFCEndScreen("statistics") {}
  void PlugIn() override;
  void PullOut() override;
  void Update() override;
  void Draw() override;
};

// The number of campaign levels, and the first text entries of their win and lose messages.
constexpr SLONG CAMPAIGN_LEVELS = 24;
constexpr SLONG WIN_MESSAGES = 476, LOSE_MESSAGES = 507;

// The figure of one line of the win statistics at the given turn: it counts up to final.
ULONG WinCount(ULONG final, ULONG turn, UBYTE line);
