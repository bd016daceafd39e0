#pragma once
// Our particle library: the particle calls the engine and the game make, over
// a simulation of our own and the text file format described in README.md.
//
// Handles are positive integers; 0 or a negative value is never a valid handle,
// and every call given an invalid handle or a null record fails harmlessly
// (MAGIC_ERROR, false, 0 or null). Main thread only.
#include <cstdint>

using HM_FILE = int;
using HM_EMITTER = int;

constexpr int MAGIC_SUCCESS = -1;
constexpr int MAGIC_ERROR = -2;

// Find modes (bits) and the kinds a find record reports.
constexpr int MAGIC_FOLDER = 1;
constexpr int MAGIC_EMITTER = 2;

// Loop modes.
constexpr int MAGIC_NOLOOP = 0;   // emits until interval 2, ends when the last particle dies
constexpr int MAGIC_LOOP = 1;     // at interval 2 the timeline jumps back to interval 1
constexpr int MAGIC_FOREVER = 2;  // the timeline stops at interval 2 and emission goes on

// Emitter position modes: how a later move treats the particles already alive.
constexpr int MAGIC_POSITION_ATTACHED = 0;  // they move with the emitter
constexpr int MAGIC_POSITION_ABSOLUTE = 1;  // they stay where they are; only new ones start at the new point

struct MAGIC_FIND_DATA {
    int type;          // MAGIC_FOLDER or MAGIC_EMITTER
    const char* name;  // valid while the file is open
    int animate;       // 0 for a folder, 1 for an emitter
    int mode;          // the mode given to Magic_FindFirst
    // Where the search stands; the search is bound to the folder that was
    // current at Magic_FindFirst, so nested searches do not disturb it.
    HM_FILE file;
    int folder;
    int next;
};

struct MAGIC_STATIC_ATLAS {
    const char* file;  // image file name, relative to the particle file's folder
    int width;
    int height;
};

struct MAGIC_POSITION {
    float x;
    float y;
};

struct MAGIC_RENDERING {
    int count;       // particles in this list; 0 = no further list
    int texture_id;  // index of a static atlas of the emitter's file, always in range
    bool intense;    // draw additive
};

// One particle's quad, corners clockwise on screen from the top left of its
// frame (before rotation); colour 0xAARRGGBB.
struct MAGIC_PARTICLE_VERTEXES {
    float x1, y1, u1, v1;
    float x2, y2, u2, v2;
    float x3, y3, u3, v3;
    float x4, y4, u4, v4;
    std::uint32_t color;
};

// Files. The data is copied; it may be freed after the call. The text ends at
// `size` bytes or at the first zero byte. A bad file gives MAGIC_ERROR (logged).
HM_FILE Magic_OpenFileInMemory(const char* data, std::uint32_t size);
// "" or "/" is the root, ".." the parent, other paths are relative unless they
// start with "/". An unknown folder fails and leaves the current folder.
int Magic_SetCurrentFolder(HM_FILE file, const char* path);
// Entries of the current folder in file order; null at the end.
const char* Magic_FindFirst(HM_FILE file, MAGIC_FIND_DATA* data, int mode);
const char* Magic_FindNext(HM_FILE file, MAGIC_FIND_DATA* data);
// An emitter of the current folder (or a path from it); 0 when there is none.
HM_EMITTER Magic_LoadEmitter(HM_FILE file, const char* name);
// Files opened from memory have no name: null.
const char* Magic_GetFileName(HM_FILE file);
bool Magic_HasTextures(HM_FILE file);
int Magic_GetStaticAtlasCount(HM_FILE file);
int Magic_GetStaticAtlas(HM_FILE file, int index, MAGIC_STATIC_ATLAS* atlas);

// Emitters.
// The copy has the whole state of the original but its own random sequence,
// so copies of one emitter do not move in lockstep.
HM_EMITTER Magic_DuplicateEmitter(HM_EMITTER emitter);
int Magic_UnloadEmitter(HM_EMITTER emitter);
int Magic_SetInterpolationMode(HM_EMITTER emitter, bool on);
bool Magic_IsInterpolationMode(HM_EMITTER emitter);
// MAGIC_NOLOOP, MAGIC_LOOP or MAGIC_FOREVER; anything else fails.
int Magic_SetLoopMode(HM_EMITTER emitter, int mode);
// While interrupted the emitter emits nothing; live particles finish.
bool Magic_IsInterrupt(HM_EMITTER emitter);
int Magic_SetInterrupt(HM_EMITTER emitter, bool interrupt);
// The timeline is at or beyond interval 1 (time before it is warm-up).
bool Magic_InInterval(HM_EMITTER emitter);
// The emitter has a warm-up (interval 1 later than the start).
bool Magic_IsInterval1(HM_EMITTER emitter);
// Starts again from the beginning and simulates the warm-up, so the emitter
// stands at interval 1 with the particles it has made by then. The speed
// factor must be positive; saved states (`file`) are not supported: null.
// The interrupt flag is kept.
int Magic_EmitterToInterval1(HM_EMITTER emitter, float speed_factor, const char* file);
// Starts again from the beginning without warm-up. The interrupt flag is kept.
int Magic_Restart(HM_EMITTER emitter);
// The emitter's own step in milliseconds.
double Magic_GetUpdateTime(HM_EMITTER emitter);
// Advances by `time` milliseconds (at most 1000 per call). With interpolation
// off the emitter moves only in whole steps of its update time. False when the
// effect has ended: no live particle and nothing more to emit (interrupted, or
// past interval 2 without looping), or stopped.
bool Magic_Update(HM_EMITTER emitter, double time);
// Removes every particle; updates return false until a restart.
int Magic_Stop(HM_EMITTER emitter);
int Magic_SetEmitterPositionMode(HM_EMITTER emitter, int mode);
int Magic_SetEmitterPosition(HM_EMITTER emitter, const MAGIC_POSITION* position);
int Magic_GetEmitterPosition(HM_EMITTER emitter, MAGIC_POSITION* position);
// Turns every emission direction by `angle` degrees, counter-clockwise on screen.
int Magic_SetEmitterDirection(HM_EMITTER emitter, float angle);

// Rendering. The first call takes a snapshot of the emitter's particles, one
// list per particle kind that has live particles; the vertex calls walk the
// current list. A record with count 0 ends the lists.
int Magic_CreateFirstRenderedParticlesList(HM_EMITTER emitter, MAGIC_RENDERING* rendering);
int Magic_CreateNextRenderedParticlesList(MAGIC_RENDERING* rendering);
int Magic_GetNextParticleVertexes(MAGIC_PARTICLE_VERTEXES* vertexes);
