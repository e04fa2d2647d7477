// The video layer's state.
#include "video/video.h"

int32_t dispbuffers = 8;

dddevice* ddobject = nullptr;
ddsurface* primarysurface = nullptr;
ddsurface* backsurface = nullptr;
ddclipperobject* ddclipper = nullptr;
ddpaletteobject* ddpalette = nullptr;
int32_t disptype = 0;
uint8_t* memframe = nullptr;
int32_t memframepitch = 0;
modeinfo displayformat{};
std::array<modeinfo, VIDEO_MAXMODES> modelist{};
int32_t modecount = 0;
std::array<ddpaletteentry, 256> palettetable{};
std::array<uint32_t, 256> palettelut{};
palettelayoutinfo palettelayout{};
ddsurfacedesc surfacedesc{};
dddc* surfacedc = nullptr;
int32_t suspendstate = SUSPEND_NONE;
uint8_t* cliplist = nullptr;
uint32_t cliplistsize = 0;
int32_t framelocked = 0;
int32_t savedacquire = 0;
// Traced through one videostepdither, this start gives 0xFEF8FAFB after the subtraction and
// 0xFF09030E after the carries: the low three bytes borrow from the top byte and the carries give
// it back, so it is 0xFF again.
uint32_t ditherstate = 0xFF000000u;
int32_t ditherphase = 0;
