/* SPDX-License-Identifier: GPL-3.0-or-later */
/* Prints every area the X server draws on the screen, one line per rectangle:
 *   <CLOCK_MONOTONIC nanoseconds at receipt> <x> <y> <width> <height>
 * It watches the root window, whose damage includes the drawing into every window on it, so it
 * can be started before the program it measures. It prints "ready" once it is listening, and
 * ends on SIGTERM or SIGINT after writing what it holds.
 * Usage: damage_watch [output file]   (the display comes from DISPLAY) */
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static volatile sig_atomic_t stopping = 0;

static void on_signal(int sig) {
  (void)sig;
  stopping = 1;
}

static long long now_ns(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

int main(int argc, char** argv) {
  FILE* out = argc > 1 ? fopen(argv[1], "w") : stdout;
  if (!out) {
    perror("damage_watch");
    return 1;
  }
  xcb_connection_t* c = xcb_connect(NULL, NULL);
  if (xcb_connection_has_error(c)) {
    fprintf(stderr, "damage_watch: cannot open the display\n");
    return 1;
  }
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_damage_id);
  if (!ext || !ext->present) {
    fprintf(stderr, "damage_watch: the X server has no DAMAGE extension\n");
    return 1;
  }
  xcb_damage_query_version_reply_t* version =
      xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), NULL);
  free(version);

  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  xcb_damage_damage_t damage = xcb_generate_id(c);
  xcb_void_cookie_t created = xcb_damage_create_checked(c, damage, screen->root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
  xcb_generic_error_t* error = xcb_request_check(c, created);
  if (error) {
    fprintf(stderr, "damage_watch: cannot watch the root window (error %d)\n", error->error_code);
    return 1;
  }

  struct sigaction sa = {0};
  sa.sa_handler = on_signal;
  sigaction(SIGTERM, &sa, NULL);
  sigaction(SIGINT, &sa, NULL);

  fprintf(stderr, "ready\n");
  fflush(stderr);

  const uint8_t notify = ext->first_event + XCB_DAMAGE_NOTIFY;
  struct pollfd pfd = {xcb_get_file_descriptor(c), POLLIN, 0};
  while (!stopping) {
    xcb_generic_event_t* event = xcb_poll_for_event(c);
    if (!event) {
      if (xcb_connection_has_error(c)) break;
      /* Nothing queued: write what is held, then sleep until the server says more. */
      fflush(out);
      poll(&pfd, 1, 200);
      continue;
    }
    if ((event->response_type & 0x7f) == notify) {
      const xcb_damage_notify_event_t* d = (const xcb_damage_notify_event_t*)event;
      fprintf(out, "%lld %d %d %u %u\n", now_ns(), d->area.x, d->area.y, d->area.width, d->area.height);
    }
    free(event);
  }
  fflush(out);
  xcb_disconnect(c);
  return 0;
}
