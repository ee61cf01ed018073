// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/x11/ServerPictureX11.h"

#include "qt/x11/XConnection.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <xcb/xcb.h>

namespace {

// Sends what the pictures changed once the event being handled is done with, all in one go: a
// handler that changes two pictures (a clock's minutes and seconds) must not have the screen
// show one changed and the other not, as two separate writes may.
void FlushSoon() {
  static bool pending = false;
  if (pending || !qGuiApp) return;
  pending = true;
  QTimer::singleShot(0, qGuiApp, [] {
    pending = false;
    if (xcb_connection_t* c = XConnection()) xcb_flush(c);
  });
}

} // namespace

TXServerPicture::~TXServerPicture() { Release(); }

bool TXServerPicture::Show(QWindow* window, const QPoint& at, const QImage& picture, const QRect& changed) {
  xcb_connection_t* c = XConnection();
  if (unusable_ || !c || !window || !window->handle() || picture.isNull()) return false;
  const QImage pixels =
      picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
  if (window_ && (window->winId() != parent_ || pixels.size() != size_)) Release();
  if (!window_) {
    if (!Create(window, pixels)) return false;
    at_ = QPoint(-1, -1);
  } else {
    // What changed while the picture was off the screen was not sent: a picture shown again is
    // sent whole.
    const QRect rect = mapped_ ? changed & pixels.rect() : pixels.rect();
    if (!rect.isEmpty()) {
      Upload(pixels, rect);
      xcb_copy_area(c, pixmap_, window_, gc_, int16_t(rect.x()), int16_t(rect.y()), int16_t(rect.x()),
                    int16_t(rect.y()), uint16_t(rect.width()), uint16_t(rect.height()));
      // The protocol leaves open whether a window's background follows later changes to its
      // pixmap; setting it again makes the next exposure show the picture as it is now.
      xcb_change_window_attributes(c, window_, XCB_CW_BACK_PIXMAP, &pixmap_);
    }
  }
  if (at != at_) {
    const uint32_t origin[] = {uint32_t(at.x()), uint32_t(at.y())};
    xcb_configure_window(c, window_, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, origin);
    at_ = at;
  }
  if (!mapped_) {
    xcb_map_window(c, window_);
    mapped_ = true;
  }
  FlushSoon();
  return true;
}

void TXServerPicture::Hide() {
  if (!mapped_) return;
  mapped_ = false;
  if (xcb_connection_t* c = XConnection()) {
    xcb_unmap_window(c, window_);
    xcb_flush(c);
  }
}

bool TXServerPicture::Create(QWindow* window, const QImage& picture) {
  xcb_connection_t* c = XConnection();
  const auto parent = xcb_window_t(window->winId());
  xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, parent), nullptr);
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, parent), nullptr);
  const bool fits = geometry && attributes && TakesRgb32(c, geometry->depth, attributes->visual);
  const std::size_t bytes = std::size_t(picture.sizeInBytes()) + sizeof(xcb_put_image_request_t);
  const bool small = bytes <= std::size_t(xcb_get_maximum_request_length(c)) * 4;
  const bool answered = geometry && attributes;
  if (geometry) depth_ = geometry->depth;
  std::free(geometry);
  std::free(attributes);
  if (!fits || !small) {
    // Once the server has answered, the answer holds for this display: the toolkit draws from here on.
    unusable_ = answered;
    return false;
  }
  parent_ = parent;
  size_ = picture.size();
  pixmap_ = xcb_generate_id(c);
  xcb_create_pixmap(c, depth_, pixmap_, parent, uint16_t(size_.width()), uint16_t(size_.height()));
  gc_ = xcb_generate_id(c);
  const uint32_t noExposures = 0;
  xcb_create_gc(c, gc_, pixmap_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  Upload(picture, picture.rect());
  window_ = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, parent, 0, 0, uint16_t(size_.width()), uint16_t(size_.height()),
                    0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXMAP, &pixmap_);
  return true;
}

void TXServerPicture::Upload(const QImage& picture, const QRect& rect) {
  xcb_connection_t* c = XConnection();
  const int rowBytes = rect.width() * 4;
  std::vector<std::uint8_t> rows(std::size_t(rowBytes) * std::size_t(rect.height()));
  for (int y = 0; y < rect.height(); ++y)
    std::memcpy(rows.data() + std::size_t(y) * std::size_t(rowBytes),
                picture.constScanLine(rect.y() + y) + rect.x() * 4, std::size_t(rowBytes));
  xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap_, gc_, uint16_t(rect.width()), uint16_t(rect.height()),
                int16_t(rect.x()), int16_t(rect.y()), 0, depth_, uint32_t(rows.size()), rows.data());
}

void TXServerPicture::Release() {
  xcb_connection_t* c = XConnection();
  if (c && window_) {
    // The toolkit may have destroyed the top-level window, and this one with it: an error
    // about a window that is gone already is expected, and dropped.
    xcb_discard_reply(c, xcb_destroy_window_checked(c, window_).sequence);
    xcb_free_pixmap(c, pixmap_);
    xcb_free_gc(c, gc_);
    xcb_flush(c);
  }
  window_ = pixmap_ = gc_ = 0;
  parent_ = 0;
  mapped_ = false;
}
