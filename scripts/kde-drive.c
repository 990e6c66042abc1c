// The hands and eyes of scripts/kde-recorded-run on headless KWin: pointer and keys through
// org_kde_kwin_fake_input, screenshots through org.kde.KWin.ScreenShot2. KWin grants both only to
// an executable named by its absolute path in a .desktop file, so this is one small program.
// One command a line on standard input, one answer a line ("ok ..." or "error ..."):
//   move X Y          the pointer to X,Y (logical pixels)
//   click left|right  press and release a button where the pointer is
//   key CHORD         e.g. ctrl+e, f2, escape: press in order, release in reverse
//   shot FILE [X Y]...  the whole screen without the pointer into FILE (binary PPM); prints
//                     the time taken, the size and the colour at each point as X,Y=rrggbb
//   pshot FILE [X Y]... the same with the pointer drawn in
//   area X Y W H      the colour that fills the area, or "mixed"
//   colourful X Y W H the bounding box of the area's strongly coloured pixels, or "none"
//   mark              remembers the whole screen as it is now
//   changed X Y W H   the bounding box (X Y W H) of what changed in the area since mark, or "none"
//   quit
// Build: wayland-scanner client-header/private-code on fake-input.xml, then
//   cc kde-drive.c fake-input-protocol.c $(pkg-config --cflags --libs wayland-client gio-unix-2.0)
#define _GNU_SOURCE  // pipe2
#include <errno.h>
#include <fcntl.h>
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>

#include "fake-input-client-protocol.h"

struct Shot {
  guint width, height, stride, format;
  guchar* pixels;
};

static struct org_kde_kwin_fake_input* fakeInput;
static GDBusConnection* bus;
static struct Shot marked;  // the screen at the last mark

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
  (void)data;
  if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
    fakeInput = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
}
static void globalRemove(void* data, struct wl_registry* registry, uint32_t name) {
  (void)data, (void)registry, (void)name;
}
static const struct wl_registry_listener registryListener = {global, globalRemove};

static void pause_ms(long ms) {
  struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&t, NULL);
}

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Linux input codes of the keys the run presses.
static int keyCode(const char* name) {
  static const struct {
    const char* name;
    int code;
  } keys[] = {{"ctrl", 29},   {"alt", 56},   {"shift", 42}, {"escape", 1}, {"return", 28},
              {"tab", 15},    {"space", 57}, {"up", 103},   {"down", 108}, {"left", 105},
              {"right", 106}, {"f2", 60},    {"f4", 62},    {"a", 30},     {"b", 48},
              {"e", 18},      {"g", 34},     {"r", 19},     {"s", 31},     {"q", 16}};
  for (size_t i = 0; i < sizeof keys / sizeof keys[0]; ++i)
    if (g_ascii_strcasecmp(keys[i].name, name) == 0) return keys[i].code;
  return -1;
}

// Reads the colour of a pixel as 0xrrggbb from QImage's 32-bit formats.
static guint32 pixelAt(const struct Shot* shot, guint x, guint y) {
  const guchar* p = shot->pixels + (gsize)y * shot->stride + (gsize)x * 4;
  // QImage::Format_RGBX8888, RGBA8888 and its premultiplied form lie in memory as R, G, B, A;
  // RGB32 and the ARGB32 forms are 0xAARRGGBB words, B first on this little-endian machine.
  if (shot->format >= 16 && shot->format <= 18) return (guint32)p[0] << 16 | p[1] << 8 | p[2];
  return (guint32)p[2] << 16 | p[1] << 8 | p[0];
}

struct Answer {
  gboolean done;
  GVariant* results;
  GError* error;
};

static void answered(GObject* source, GAsyncResult* result, gpointer data) {
  struct Answer* answer = data;
  answer->results = g_dbus_connection_call_with_unix_fd_list_finish(G_DBUS_CONNECTION(source), NULL,
                                                                    result, &answer->error);
  answer->done = TRUE;
}

static guint lookUp(GVariant* results, const char* key) {
  guint value = 0;
  g_variant_lookup(results, key, "u", &value);
  return value;
}

// The area's pixels at the screen's own resolution.
static gboolean capture(int x, int y, guint w, guint h, gboolean pointer, struct Shot* shot,
                        GString* error) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    g_string_printf(error, "pipe: %s", strerror(errno));
    return FALSE;
  }
  GUnixFDList* fds = g_unix_fd_list_new_from_array(&ends[1], 1);  // takes the write end
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&options, "{sv}", "include-cursor", g_variant_new_boolean(pointer));
  g_variant_builder_add(&options, "{sv}", "native-resolution", g_variant_new_boolean(TRUE));
  struct Answer answer = {FALSE, NULL, NULL};
  g_dbus_connection_call_with_unix_fd_list(
      bus, "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureArea",
      g_variant_new("(iiuua{sv}h)", x, y, w, h, &options, 0), G_VARIANT_TYPE("(a{sv})"),
      G_DBUS_CALL_FLAGS_NONE, 10000, fds, NULL, answered, &answer);
  g_object_unref(fds);
  // The list, and with it our write end, goes with the sent message: the end of KWin's writing
  // (or its refusal) ends the read.
  GMainContext* context = g_main_context_default();
  GByteArray* data = g_byte_array_new();
  guchar buffer[65536];
  ssize_t n = 1;
  struct pollfd readable = {ends[0], POLLIN, 0};
  while (n > 0 && poll(&readable, 1, 10000) == 1)
    if ((n = read(ends[0], buffer, sizeof buffer)) > 0) g_byte_array_append(data, buffer, n);
  close(ends[0]);
  while (!answer.done) g_main_context_iteration(context, TRUE);
  if (!answer.results) {
    g_string_printf(error, "%s", answer.error->message);
    g_error_free(answer.error);
    g_byte_array_free(data, TRUE);
    return FALSE;
  }
  GVariant* results = g_variant_get_child_value(answer.results, 0);
  shot->width = lookUp(results, "width");
  shot->height = lookUp(results, "height");
  shot->stride = lookUp(results, "stride");
  shot->format = lookUp(results, "format");
  g_variant_unref(results);
  g_variant_unref(answer.results);
  if (shot->width == 0 || data->len < (gsize)shot->stride * shot->height) {
    g_string_printf(error, "%u bytes for %ux%u, stride %u", data->len, shot->width, shot->height,
                    shot->stride);
    g_byte_array_free(data, TRUE);
    return FALSE;
  }
  shot->pixels = g_byte_array_free(data, FALSE);
  return TRUE;
}

static gboolean writePpm(const struct Shot* shot, const char* path) {
  FILE* file = fopen(path, "wb");
  if (!file) return FALSE;
  fprintf(file, "P6\n%u %u\n255\n", shot->width, shot->height);
  for (guint y = 0; y < shot->height; ++y)
    for (guint x = 0; x < shot->width; ++x) {
      const guint32 c = pixelAt(shot, x, y);
      const unsigned char rgb[3] = {c >> 16, c >> 8 & 0xff, c & 0xff};
      fwrite(rgb, 1, 3, file);
    }
  return fclose(file) == 0;
}

// The smallest box around some pixels.
struct Box {
  guint left, top, right, bottom;
};

static void grow(struct Box* box, guint x, guint y) {
  box->left = MIN(box->left, x), box->right = MAX(box->right, x);
  box->top = MIN(box->top, y), box->bottom = MAX(box->bottom, y);
}

// The box as "ok X Y W H", moved by dx,dy, or "ok none" for a box around nothing.
static void printBox(GString* out, const struct Box* box, guint dx, guint dy) {
  if (box->left > box->right)
    g_string_printf(out, "ok none");
  else
    g_string_printf(out, "ok %u %u %u %u", dx + box->left, dy + box->top,
                    box->right - box->left + 1, box->bottom - box->top + 1);
}

// The area that a command's words 1 to 4 name.
static gboolean captureArea(char** words, struct Shot* shot, GString* out) {
  return capture(atoi(words[1]), atoi(words[2]), atoi(words[3]), atoi(words[4]), FALSE, shot, out);
}

// Runs one command; the answer goes into out.
static gboolean run(struct wl_display* display, char** words, int count, guint screenW,
                    guint screenH, GString* out) {
  const char* verb = words[0];
  if (strcmp(verb, "move") == 0 && count == 3) {
    org_kde_kwin_fake_input_pointer_motion_absolute(fakeInput, wl_fixed_from_int(atoi(words[1])),
                                                    wl_fixed_from_int(atoi(words[2])));
  } else if (strcmp(verb, "click") == 0 && count == 2) {
    const int button = strcmp(words[1], "right") == 0 ? 0x111 : 0x110;  // BTN_RIGHT, BTN_LEFT
    org_kde_kwin_fake_input_button(fakeInput, button, 1);
    wl_display_roundtrip(display);
    pause_ms(60);
    org_kde_kwin_fake_input_button(fakeInput, button, 0);
  } else if (strcmp(verb, "key") == 0 && count == 2) {
    char** names = g_strsplit(words[1], "+", -1);
    int codes[8], n = 0;
    for (; names[n] && n < 8; ++n)
      if ((codes[n] = keyCode(names[n])) < 0) {
        g_string_printf(out, "error unknown key %s", names[n]);
        g_strfreev(names);
        return FALSE;
      }
    g_strfreev(names);
    for (int i = 0; i < n; ++i) {
      org_kde_kwin_fake_input_keyboard_key(fakeInput, codes[i], 1);
      wl_display_roundtrip(display);
      pause_ms(40);
    }
    for (int i = n - 1; i >= 0; --i) {
      org_kde_kwin_fake_input_keyboard_key(fakeInput, codes[i], 0);
      wl_display_roundtrip(display);
      pause_ms(40);
    }
  } else if ((strcmp(verb, "shot") == 0 || strcmp(verb, "pshot") == 0) && count % 2 == 0) {
    struct Shot shot;
    const double begin = now_ms();
    if (!capture(0, 0, screenW, screenH, verb[0] == 'p', &shot, out)) return FALSE;
    const double took = now_ms() - begin;
    if (!writePpm(&shot, words[1])) {
      g_string_printf(out, "cannot write %s", words[1]);
      g_free(shot.pixels);
      return FALSE;
    }
    g_string_printf(out, "ok %.0f ms %ux%u", took, shot.width, shot.height);
    for (int i = 2; i + 1 < count; i += 2) {
      const guint x = atoi(words[i]), y = atoi(words[i + 1]);
      if (x < shot.width && y < shot.height)
        g_string_append_printf(out, " %u,%u=%06x", x, y, pixelAt(&shot, x, y));
    }
    g_free(shot.pixels);
    return TRUE;
  } else if (strcmp(verb, "area") == 0 && count == 5) {
    struct Shot shot;
    if (!captureArea(words, &shot, out)) return FALSE;
    const guint32 first = pixelAt(&shot, 0, 0);
    gboolean plain = TRUE;
    for (guint y = 0; y < shot.height && plain; ++y)
      for (guint x = 0; x < shot.width && plain; ++x) plain = pixelAt(&shot, x, y) == first;
    if (plain)
      g_string_printf(out, "ok %06x", first);
    else
      g_string_printf(out, "ok mixed");
    g_free(shot.pixels);
    return TRUE;
  } else if (strcmp(verb, "colourful") == 0 && count == 5) {
    struct Shot shot;
    if (!captureArea(words, &shot, out)) return FALSE;
    struct Box box = {G_MAXUINT, G_MAXUINT, 0, 0};
    for (guint y = 0; y < shot.height; ++y)
      for (guint x = 0; x < shot.width; ++x) {
        const guint32 c = pixelAt(&shot, x, y);
        const int r = c >> 16, g = c >> 8 & 0xff, b = c & 0xff;
        // Far from grey: a panel's greys and its monochrome icons stay below this.
        if (MAX(r, MAX(g, b)) - MIN(r, MIN(g, b)) > 96) grow(&box, x, y);
      }
    g_free(shot.pixels);
    printBox(out, &box, atoi(words[1]), atoi(words[2]));
    return TRUE;
  } else if (strcmp(verb, "mark") == 0 && count == 1) {
    g_free(marked.pixels);
    marked.pixels = NULL;
    if (!capture(0, 0, screenW, screenH, FALSE, &marked, out)) return FALSE;
  } else if (strcmp(verb, "changed") == 0 && count == 5 && marked.pixels) {
    struct Shot now;
    if (!capture(0, 0, screenW, screenH, FALSE, &now, out)) return FALSE;
    const guint x0 = atoi(words[1]), y0 = atoi(words[2]);
    const guint x1 = MIN(x0 + atoi(words[3]), now.width), y1 = MIN(y0 + atoi(words[4]), now.height);
    struct Box box = {G_MAXUINT, G_MAXUINT, 0, 0};
    for (guint y = y0; y < y1; ++y)
      for (guint x = x0; x < x1; ++x)
        if (pixelAt(&now, x, y) != pixelAt(&marked, x, y)) grow(&box, x, y);
    g_free(now.pixels);
    printBox(out, &box, 0, 0);
    return TRUE;
  } else if (strcmp(verb, "quit") == 0) {
    g_string_assign(out, "ok bye");
    return TRUE;
  } else {
    g_string_assign(out, "unknown command");
    return FALSE;
  }
  wl_display_roundtrip(display);
  g_string_assign(out, "ok");
  return TRUE;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s SCREEN-WIDTH SCREEN-HEIGHT\n", argv[0]);
    return 2;
  }
  const guint screenW = atoi(argv[1]), screenH = atoi(argv[2]);
  struct wl_display* display = wl_display_connect(NULL);
  if (!display) {
    printf("error no Wayland display\n");
    return 1;
  }
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registryListener, NULL);
  wl_display_roundtrip(display);
  if (!fakeInput) {
    printf("error no org_kde_kwin_fake_input 4 (not granted to this executable?)\n");
    return 1;
  }
  org_kde_kwin_fake_input_authenticate(fakeInput, "Tintora recorded run", "drives the picker");
  wl_display_roundtrip(display);
  GError* failure = NULL;
  bus = g_bus_get_sync(G_BUS_TYPE_SESSION, NULL, &failure);
  if (!bus) {
    printf("error session bus: %s\n", failure->message);
    return 1;
  }
  printf("ok ready\n");
  fflush(stdout);
  char line[4096];
  GString* out = g_string_new(NULL);
  while (fgets(line, sizeof line, stdin)) {
    char** words = g_strsplit_set(g_strstrip(line), " ", -1);
    const int count = (int)g_strv_length(words);
    if (count == 0 || words[0][0] == '\0') {
      g_strfreev(words);
      continue;
    }
    g_string_truncate(out, 0);
    const gboolean ok = run(display, words, count, screenW, screenH, out);
    printf("%s%s\n", ok ? "" : "error ", out->str);
    fflush(stdout);
    const gboolean quit = strcmp(words[0], "quit") == 0;
    g_strfreev(words);
    if (quit) break;
  }
  g_string_free(out, TRUE);
  wl_display_disconnect(display);
  return 0;
}
