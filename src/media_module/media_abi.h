/* SPDX-License-Identifier: GPL-3.0-or-later */
#ifndef TESSAROON_MEDIA_ABI_H
#define TESSAROON_MEDIA_ABI_H
/* The boundary between the player and its sound and movie plugin, tessaroon_media.so:
 * plain C data and functions, nothing of either side's C++ objects. The player hands the
 * plugin a TessMediaHost; the plugin fills a TessMediaPlugin: the devices and, apart from
 * them, the gamepads' input.
 *
 * Text is UTF-8 and ends with a NUL; file paths are the file system's bytes. Every call
 * into the plugin is made on the player's user-interface thread, and the plugin calls
 * back on that thread, except where said. Program and plugin come from one build: the
 * plugin exports its stamp (TESS_MEDIA_STAMP_SYMBOL), which the loader compares with its
 * own before anything of the plugin runs; TESS_MEDIA_OPEN_SYMBOL compares the host's once
 * more, with the version and the sizes of both structs. */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TESS_MEDIA_ABI_VERSION 2u
#define TESS_MEDIA_STAMP_SYMBOL "tessaroon_media_stamp" /* const char[]: the plugin's build */
#define TESS_MEDIA_OPEN_SYMBOL "tessaroon_media_open"   /* TessMediaOpen */

/* ---- what the player gives ---- */

typedef struct TessMediaHost {
    uint32_t struct_size; /* sizeof(TessMediaHost) */
    uint32_t version;     /* TESS_MEDIA_ABI_VERSION */
    const char* stamp;    /* the player's build stamp */
    void* context;        /* handed back to find_file and trace */
    /* The game folder: its root (where the SoundFont search looks first), and the real
     * file a name of the game's own ("C:\\GAME\\BGM\\01.MID") stands for: its path is
     * written into `out` as snprintf would and its length (without the NUL) returned,
     * or -1 when there is no such file. Any thread. */
    const char* game_root;
    int64_t (*find_file)(void* context, const char* name, char* out, size_t out_size);
    /* One line for the player's trace; null while the trace is off. Any thread. */
    void (*trace)(void* context, const char* line);
    /* The SoundFont the player chose; null: the usual search. */
    const char* sound_font;
} TessMediaHost;

/* A window a movie is drawn into (the program's own). */
enum {
    TESS_PIXELS_XRGB32 = 1,   /* 32-bit 0xffRRGGBB words */
    TESS_PIXELS_RGB24 = 2,    /* bytes R, G, B */
    TESS_PIXELS_BGR24 = 3,    /* bytes B, G, R */
    TESS_PIXELS_INDEXED8 = 4, /* one byte, an index into `palette` */
    TESS_PIXELS_RGB555 = 5,   /* 16-bit words, 5 bits each, top bit unused */
    TESS_PIXELS_RGB565 = 6    /* 16-bit words */
};

typedef struct TessMovieFrame {
    int32_t width;
    int32_t height;
    int32_t stride; /* bytes from the start of one row to the next */
    uint32_t format; /* TESS_PIXELS_... */
    const uint8_t* pixels;
    const uint32_t* palette; /* TESS_PIXELS_INDEXED8: 256 colours 0xAARRGGBB, during the call; else null */
    /* The pixels stay as they are until the player calls release(hold), once, on any
     * thread; the player draws from them without copying and never writes into them. */
    void* hold;
    void (*release)(void* hold);
} TessMovieFrame;

typedef struct TessMovieDisplay {
    void* context;
    /* Shows `frame` over what the window holds (the frame's pointer is the plugin's:
     * only its contents count, and its `hold` until released). */
    void (*show_frame)(void* context, const TessMovieFrame* frame);
    /* Takes the movie's picture away again (the movie was closed). */
    void (*clear_frame)(void* context);
} TessMovieDisplay;

/* ---- what the plugin gives ---- */

/* The devices, in the request forms the game itself uses (platform/devices.h says what
 * each one does). `self` is the first argument of each. */
typedef struct TessMediaDevices {
    void* self;
    /* The reply text, the plugin's until its next call (empty: none). */
    const char* (*mci_send)(void* self, const char* command);
    /* `path` null: stop. */
    void (*wave)(void* self, const char* path, int32_t flags);
    void (*movie_command)(void* self, const char* word);
    void (*movie_set)(void* self, const char* property, const char* value);
    int32_t (*movie_mode)(void* self);
    /* `display` is copied; its context must stay valid until destroy. */
    void (*add_display)(void* self, const char* handle, const TessMovieDisplay* display);
    int32_t (*voice_playing)(void* self);
    /* `ended` null: nothing is called any more. */
    void (*set_music_ended)(void* self, void (*ended)(void* context), void* context);
    int32_t (*alert)(void* self);
} TessMediaDevices;

/* The actions of a gamepad (the order of PadAction in platform/input/pad_input.h). */
enum {
    TESS_PAD_ACTIVATE, TESS_PAD_BACK, TESS_PAD_UP, TESS_PAD_DOWN, TESS_PAD_LEFT, TESS_PAD_RIGHT,
    TESS_PAD_MENU, TESS_PAD_AUTO, TESS_PAD_SKIP, TESS_PAD_BACKLOG, TESS_PAD_STEP_BACK, TESS_PAD_HIDE_TEXT,
    TESS_PAD_ACTIONS
};

/* The gamepads' input: input, not a request to the devices. */
typedef struct TessPadInput {
    void* self;
    /* `pad` is called with each action (TESS_PAD_...) and whether it was pressed or let
     * go; null: nothing is called any more. */
    void (*set_pad_handler)(void* self, void (*pad)(void* context, int32_t action, int32_t pressed),
                            void* context);
    /* Nonzero once the pads' background set-up has finished (what it did is seen by
     * whoever reads this). */
    int32_t (*set_up)(void* self);
} TessPadInput;

typedef struct TessMediaPlugin {
    uint32_t struct_size; /* set by the player to sizeof(TessMediaPlugin) */
    uint32_t version;     /* set by the player to TESS_MEDIA_ABI_VERSION */
    TessMediaDevices devices;
    TessPadInput pads;
    /* Ends everything of the plugin (after it nothing is called back). */
    void* self;
    void (*destroy)(void* self);
} TessMediaPlugin;

/* Fills `plugin` with the devices and the pads over `host`'s game folder: 0 when done,
 * nonzero (and `plugin` untouched) for a host of another build, version or size. */
typedef int32_t (*TessMediaOpen)(const TessMediaHost* host, TessMediaPlugin* plugin);

#ifdef __cplusplus
}
#endif

#endif
