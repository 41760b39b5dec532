// The flight through a solar system behind the level select: up to 512 bodies (a sun, six
// planets, an asteroid belt and a marker point) on circular orbits, a viewer with its own frame,
// the perspective projection with a far-to-near draw order, the bodies' textured squares with
// planet picking, and the two ways the view moves: the autopilot that turns toward a target body
// and flies there, and the keyboard flight. All of it is integer: angles index the 2048-step sine
// table, a frame's vectors are 16384 long, and the wide products go through 64 bits.
#pragma once
#include <vector>

#include "LIBRARY7/GENERAL/lqtypes.h"

// The level select's display phases; the flight reads them for the orbit and for picking.
enum LevelDrawPhase : UBYTE {
  LDP_FADEUP = 0,
  LDP_LINES = 1,
  LDP_SYSTEM = 2,
  LDP_EXPANDBOX = 3,
  LDP_EXPANDBOXLINES = 4,
  LDP_TARGETACQUIRE = 5,
  LDP_TARGETLOCK = 6,
  LDP_EXPANDPLANET = 7,
  LDP_ZOOMIN = 8,
  LDP_ORBIT = 9,
};

enum ViewerMode : UBYTE {
  VIEWER_MODE_NORMAL = 0,
  VIEWER_MODE_HYPERSPACE = 1,
  VIEWER_MODE_MOVING = 2,
  VIEWER_MODE_CONTROL = 3,
  VIEWER_MODE_INFO = 4,
};

enum PlanetType : UBYTE {
  PLANET_TYPE_JUNGLE = 0,
  PLANET_TYPE_DESERT = 1,
  PLANET_TYPE_ARTIC = 2,
  PLANET_TYPE_BARREN = 3,
  PLANET_TYPE_WASTELAND = 4,
  PLANET_TYPE_TEMPERATE = 5,
  PLANET_TYPE_SUN = 6,
  PLANET_TYPE_GAS_GIANT = 7,
  PLANET_TYPE_MOON_1 = 8,
  PLANET_TYPE_MOON_2 = 9,
  PLANET_TYPE_ASTEROID_1 = 10,
  PLANET_TYPE_ASTEROID_4 = 13,
  PLANET_TYPE_POINT = 14,
};

constexpr ULONG MAX_SPACE_BODIES = 512;
constexpr SLONG AXIS_UNIT = 16384;
// The view's start for a system's first planet, and where the marker point stands.
constexpr SLONG SYSTEM_VIEW_X = 16000, SYSTEM_VIEW_Y = 24000, SYSTEM_VIEW_Z = 6000;
constexpr SLONG SUN_POSITION = 16000;
// The texture page: rows of 256 bytes, the large pictures, the small ones from row 512, the
// galaxy from row 640 to its end.
constexpr ULONG PLANET_PAGE_ROWS = 640 + 256;
constexpr ULONG PLANET_PAGE_BYTES = 256 * PLANET_PAGE_ROWS;

struct cPoint {
  SLONG X, Y, Z;
};

struct ScreenPoint {
  SLONG SX, SY;        // relative to the window centre
  SLONG SIZEX, SIZEY;  // half width and half height of the picture
  UBYTE LessThanZeroZ;
  UBYTE OnScreen;
  UBYTE Extra1, Extra2;
};

struct SpaceBody {
  UWORD centreRef;
  UWORD size;  // radius of the picture in steps of 32 world units
  UBYTE type;
  UWORD hostObject;
  UWORD angleToSun;  // 65536 to the turn
  SLONG distanceFromSun;
  SWORD orbitSpeed;
  SWORD zOffset;
  UWORD rotateAngle;
  SWORD freeSpeed;
  cPoint moveVector;
};

struct Axes {
  cPoint vector[3];  // X, Y and Z (the viewing direction), each 16384 long
};

struct Viewer {
  Axes axes[4];
  cPoint velocity;
  cPoint position;
  SLONG speed;
  UBYTE thrust;
};

struct ViewInfo {
  SLONG WindowX1, WindowY1, WindowX2, WindowY2;
  SLONG ClipX1, ClipY1, ClipX2, ClipY2;
  SLONG ScreenClipX1, ScreenClipY1, ScreenClipX2, ScreenClipY2;
  SLONG WindowCentreX, WindowCentreY;
};

struct AutoPilot {
  UBYTE flightstate;  // bit 0 steer toward the target, bit 1 fly to it too
  ULONG currentplanet;
  SLONG targetdistance;
  SLONG relx, rely, relz;
  SLONG retx, rety, retz;
};

struct PlanetBody {
  UBYTE size, type;
  SLONG angle;  // 2048 to the turn
  SLONG distance, speed;
};
constexpr SLONG CAMPAIGN_SYSTEMS = 4;
constexpr SLONG PLANETS_PER_SYSTEM = 6;
extern const PlanetBody planetInfo[CAMPAIGN_SYSTEMS][PLANETS_PER_SYSTEM];

// Autopilot results.
constexpr UBYTE AUTOPILOT_POINTING = 1, AUTOPILOT_ARRIVED = 2;

// Sine and cosine of the 2048-step circle in 16.16.
SLONG FlightSin(SLONG a);
SLONG FlightCos(SLONG a);
// The vector scaled to length 16384 in at most ten halving rounds; a zero vector becomes
// (16384, 0, 0).
void NormaliseVector(SLONG& x, SLONG& y, SLONG& z);

class StarField {
 public:
  StarField();

  void init_view_axes();
  void init_start_points(UBYTE solarSystem);
  void UpdateSystem();
  void keys();
  void damping();
  static void speed_up(SLONG* speed);
  static void slow_down(SLONG* speed);
  UBYTE auto_pilot_MK2();
  SLONG align_vertical(ULONG n);
  static void move_view_position(cPoint* position, cPoint* direction, cPoint* velocity, SLONG* speed);
  static void local_rotate_on_axis(cPoint* axes, cPoint* work, SLONG sin, SLONG cos, UBYTE which);
  static void local_rotate_on_arbitrary_axis(cPoint* axis, cPoint* tmpaxis, SLONG rsin, SLONG rcos, SLONG arbx,
                                             SLONG arby, SLONG arbz);
  static void global_x_rotate_points(const cPoint* src, cPoint* dst, SLONG si, SLONG co, ULONG count);
  static void global_y_rotate_points(const cPoint* src, cPoint* dst, SLONG si, SLONG co, ULONG count);
  static void global_z_rotate_points(const cPoint* src, cPoint* dst, SLONG si, SLONG co, ULONG count);
  static void normalise_axes(cPoint* axes, cPoint* work);
  void calculate_view_to_target_vector_deviation(cPoint* axes, SLONG x, SLONG y, SLONG z);
  void rotate_universe_around_viewpos(const cPoint* position, const cPoint* axes);
  void calculate_clipping_window(SLONG x1, SLONG y1, SLONG x2, SLONG y2);
  void calulate_2d_x_and_y_of_points(ULONG count, const cPoint* in, ScreenPoint* out);
  void SortStars();
  // The draw order's comparison of two bodies by their distance ahead: -1 when the first is
  // farther, 1 when it is nearer, 0 when both are as far.
  SLONG SortCheck(UWORD a, UWORD b) const;
  void draw_points(ULONG count, const ScreenPoint* points);
  // The projection's window settings for the current info window and mag (the per-frame step
  // before the clip window is worked out).
  void SetProjection();
  // The largest mag whose projection factor still fits in 32 bits for this window, and the least
  // that keeps it above 0.
  SLONG MaxMag() const;
  SLONG MinMag() const;

  // Called by no screen of the game, kept with the flight.
  void MoveViewer();
  UBYTE IsAtSystemView() const;
  void DrawGalaxy();
  void MakeOrbitTrack(UWORD planet);
  UBYTE FindPlanet(UWORD x, UWORD y) const;
  void DrawCrossHair();

  // The flight's model.
  std::vector<SpaceBody> spaceBodies;
  std::vector<UWORD> drawOrder;
  std::vector<cPoint> startpoints, workingpoints;
  std::vector<ScreenPoint> outputpoints;
  UWORD pointsThisTurn = 0;
  UWORD currentPlanet = 0;
  UWORD galaxyAngle = 0;
  UBYTE viewerMode = VIEWER_MODE_NORMAL;
  UBYTE phase = LDP_FADEUP;
  struct {
    SLONG x = 0, y = 0;
  } crossHair;
  Viewer viewer[8] = {};
  Axes workingaxes = {};
  ViewInfo info = {};
  AutoPilot autopilot = {};
  ULONG qstars = MAX_SPACE_BODIES;
  SLONG mag = 512;
  SLONG scaledmag = 1024;
  SLONG xyaspectratio = 0;
  SLONG vrx = 0, vry = 0, vrz = 0;
  // The bodies' pictures (PLANET_PAGE_BYTES when loaded).
  std::vector<UBYTE> planetBlocks;

  // The first body of the orbit track: its 64 points fill the last 64 bodies.
  static constexpr UWORD kOrbitTrackFirst = MAX_SPACE_BODIES - 64;

 private:
  void ClampMag();
};
