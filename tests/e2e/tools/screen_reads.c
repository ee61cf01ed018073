/* SPDX-License-Identifier: GPL-3.0-or-later */
/* Reads the whole screen again and again for a while, as fast as the X server hands it over, and
 * writes every read to standard output: a header of the CLOCK_MONOTONIC seconds at which the
 * read was asked for (a double), the width and the height (two 32-bit integers), then the
 * pixels, four bytes each in the server's own order, row after row.
 * Usage: screen_reads <seconds>   (the display comes from DISPLAY) */
#include <xcb/xcb.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double now_s(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: screen_reads <seconds>\n");
    return 2;
  }
  const double seconds = atof(argv[1]);
  xcb_connection_t* c = xcb_connect(NULL, NULL);
  if (xcb_connection_has_error(c)) {
    fprintf(stderr, "screen_reads: cannot open the display\n");
    return 1;
  }
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const uint32_t size[2] = {screen->width_in_pixels, screen->height_in_pixels};
  const double end = now_s() + seconds;
  int status = 0;
  while (now_s() < end) {
    const double at = now_s();
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, (uint16_t)size[0], (uint16_t)size[1], ~0u),
        NULL);
    if (!image) {
      status = 1;
      break;
    }
    const int length = xcb_get_image_data_length(image);
    if (image->depth < 24 || (uint64_t)length != (uint64_t)size[0] * size[1] * 4) {
      fprintf(stderr, "screen_reads: expected 32-bit pixels\n");
      free(image);
      status = 1;
      break;
    }
    const int ok = fwrite(&at, sizeof at, 1, stdout) == 1 && fwrite(size, sizeof size, 1, stdout) == 1 &&
                   fwrite(xcb_get_image_data(image), 1, (size_t)length, stdout) == (size_t)length;
    free(image);
    if (!ok) {
      status = 1;
      break;
    }
  }
  xcb_disconnect(c);
  return fclose(stdout) == 0 ? status : 1;
}
