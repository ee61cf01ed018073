/* SPDX-License-Identifier: GPL-3.0-or-later */
/* Times how long the X server takes to show the answer to a player's input, from the damage the
 * drawing causes on the root window. Input goes in through XTest, from this same client, so the
 * clock that sends and the clock that receives are one (CLOCK_MONOTONIC).
 *
 *   input_latency drag X Y DX MOVES INTERVAL_US EDGE_X ROW
 *     presses the left button at (X, Y), then moves the pointer DX pixels at a time on a fixed
 *     clock. Move k puts the dragged piece's leading edge at EDGE_X + k * DX; it counts as drawn
 *     at the first damage that reaches that column on row ROW. Prints one line per move: the
 *     microseconds from sending the move to that damage (-1 if it never came).
 *   input_latency click X Y RX RY RW RH CLICKS PAUSE_MS
 *     clicks at (X, Y) CLICKS times, PAUSE_MS apart, each held 60 ms, and prints for each the
 *     microseconds from the release to the first damage that touches the rectangle
 *     (RX, RY, RW, RH).
 *
 * Damage reported before a move was sent cannot reach that move's column, so no stale event is
 * taken for a newer move. The display comes from DISPLAY. */
#define _GNU_SOURCE
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static long long now_ns(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

static xcb_connection_t* c;
static xcb_window_t root;
static uint8_t damage_notify;

typedef struct {
  long long at;
  xcb_rectangle_t area;
} drawn_t;

/* Waits until the given time, taking every damage event that arrives meanwhile. Returns as soon
 * as one arrives when stop_on_event is set. */
static int wait_until(long long deadline, drawn_t* out, int stop_on_event) {
  for (;;) {
    xcb_generic_event_t* event;
    while ((event = xcb_poll_for_event(c)) != NULL) {
      const long long at = now_ns();
      int got = 0;
      if ((event->response_type & 0x7f) == damage_notify) {
        const xcb_damage_notify_event_t* d = (const xcb_damage_notify_event_t*)event;
        out->at = at;
        out->area = d->area;
        got = 1;
      }
      free(event);
      if (got && stop_on_event) return 1;
    }
    if (xcb_connection_has_error(c)) {
      fprintf(stderr, "input_latency: lost the display\n");
      exit(1);
    }
    const long long left = deadline - now_ns();
    if (left <= 0) return 0;
    struct pollfd pfd = {xcb_get_file_descriptor(c), POLLIN, 0};
    struct timespec timeout = {left / 1000000000LL, left % 1000000000LL};
    ppoll(&pfd, 1, &timeout, NULL);
  }
}

static void fake(uint8_t type, uint8_t detail, int16_t x, int16_t y) {
  xcb_test_fake_input(c, type, detail, XCB_CURRENT_TIME, root, x, y, 0);
  xcb_flush(c);
}

static void settle(long long ns) {
  drawn_t ignored;
  wait_until(now_ns() + ns, &ignored, 0);
}

static int drag(int x, int y, int dx, int moves, long long interval_ns, int edge, int row) {
  long long* sent = calloc((size_t)moves, sizeof *sent);
  long long* drawn = calloc((size_t)moves, sizeof *drawn);
  fake(XCB_MOTION_NOTIFY, 0, (int16_t)x, (int16_t)y);
  settle(150000000LL);
  fake(XCB_BUTTON_PRESS, 1, 0, 0);
  settle(150000000LL);

  int next = 0;       /* the next move to send */
  int first_open = 0; /* the oldest move not yet drawn */
  long long at = now_ns();
  const long long end_by = at + (long long)moves * interval_ns + 500000000LL;
  while (first_open < moves && now_ns() < end_by) {
    if (next < moves && now_ns() >= at) {
      fake(XCB_MOTION_NOTIFY, 0, (int16_t)(x + dx * (next + 1)), (int16_t)y);
      sent[next++] = now_ns();
      at += interval_ns;
    }
    drawn_t d;
    const long long until = next < moves ? at : end_by;
    if (!wait_until(until, &d, 1)) continue;
    if (d.area.y > row || d.area.y + d.area.height <= row) continue;
    const int left = d.area.x, right = d.area.x + d.area.width - 1;
    /* One damage can show several moves at once: every sent move whose edge it reaches. */
    while (first_open < next) {
      const int column = edge + dx * (first_open + 1);
      const int reached = dx > 0 ? (right >= column && left <= column) : (left <= column && right >= column);
      if (!reached) break;
      drawn[first_open++] = d.at;
    }
  }
  settle(100000000LL);
  fake(XCB_BUTTON_RELEASE, 1, 0, 0);
  settle(200000000LL);
  for (int k = 0; k < moves; ++k)
    printf("%lld\n", drawn[k] ? (drawn[k] - sent[k]) / 1000 : -1LL);
  free(sent);
  free(drawn);
  return 0;
}

static int click(int x, int y, xcb_rectangle_t r, int clicks, long long pause_ns) {
  fake(XCB_MOTION_NOTIFY, 0, (int16_t)x, (int16_t)y);
  settle(300000000LL);
  for (int i = 0; i < clicks; ++i) {
    /* A hand holds a click for some tens of milliseconds; the button acts on the release. */
    fake(XCB_BUTTON_PRESS, 1, 0, 0);
    settle(60000000LL);
    fake(XCB_BUTTON_RELEASE, 1, 0, 0);
    const long long sent = now_ns();
    long long seen = -1;
    drawn_t d;
    while (now_ns() < sent + 1000000000LL) {
      if (!wait_until(sent + 1000000000LL, &d, 1)) break;
      if (d.area.x < r.x + r.width && r.x < d.area.x + d.area.width && d.area.y < r.y + r.height &&
          r.y < d.area.y + d.area.height) {
        seen = (d.at - sent) / 1000;
        break;
      }
    }
    printf("%lld\n", seen);
    fflush(stdout);
    settle(pause_ns - (now_ns() - sent));
  }
  return 0;
}

int main(int argc, char** argv) {
  const int is_drag = argc == 9 && strcmp(argv[1], "drag") == 0;
  const int is_click = argc == 10 && strcmp(argv[1], "click") == 0;
  if (!is_drag && !is_click) {
    fprintf(stderr,
            "usage: input_latency drag X Y DX MOVES INTERVAL_US EDGE_X ROW\n"
            "       input_latency click X Y RX RY RW RH CLICKS PAUSE_MS\n");
    return 2;
  }
  c = xcb_connect(NULL, NULL);
  if (xcb_connection_has_error(c)) {
    fprintf(stderr, "input_latency: cannot open the display\n");
    return 1;
  }
  const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c, &xcb_damage_id);
  const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(c, &xcb_test_id);
  if (!damage || !damage->present || !xtest || !xtest->present) {
    fprintf(stderr, "input_latency: the X server lacks DAMAGE or XTEST\n");
    return 1;
  }
  free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), NULL));
  root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  damage_notify = damage->first_event + XCB_DAMAGE_NOTIFY;
  xcb_damage_damage_t id = xcb_generate_id(c);
  xcb_damage_create(c, id, root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
  xcb_flush(c);

  const int x = atoi(argv[2]), y = atoi(argv[3]);
  int status;
  if (is_drag) {
    status = drag(x, y, atoi(argv[4]), atoi(argv[5]), atoll(argv[6]) * 1000LL, atoi(argv[7]), atoi(argv[8]));
  } else {
    const xcb_rectangle_t r = {(int16_t)atoi(argv[4]), (int16_t)atoi(argv[5]), (uint16_t)atoi(argv[6]),
                               (uint16_t)atoi(argv[7])};
    status = click(x, y, r, atoi(argv[8]), atoll(argv[9]) * 1000000LL);
  }
  xcb_damage_destroy(c, id);
  xcb_disconnect(c);
  return status;
}
