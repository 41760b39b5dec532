// The title screen: the hub of the front end, leading to the campaign, the custom game, the
// options, the level editor, or out of the program.
#pragma once
#include "kal/screens/frontend.h"
#include "kal/screens/ifcbase.h"
#include "LIBRARY7/GENERAL/lqdata.h"

struct MyGadget;

enum TitleGadget : SWORD { TITLE_SINGLE_PLAYER = 0, TITLE_MULTI_PLAYER = 1, TITLE_QUIT = 2, TITLE_OPTIONS = 3 };

class IFCTitle : public IFCBase {
 public:
  IFCTitle();
  void PlugIn() override;
  void PullOut() override;
  void Update() override;
  void Draw() override;

  MyGadget* gad;
  FrontBank bank;
  UBYTE pal[768] = {};
  // The rocket's flight over the title, loaded with the screen's pictures and freed with them.
  UBYTE* rocketData = nullptr;

 private:
  void LoadRocket();
  TqLoadFiles rocketFile = {};
};

