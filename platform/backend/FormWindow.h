// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Geometry.h"
#include "core/Types.h"

#include <functional>
#include <string>
#include <vector>

class TLayerSurface;
class TSurfaceClient;

// Where a window goes the first time it is shown, unless it covers the screen: where its
// definition put it, where the window manager likes, or in the middle of the screen.
enum class TWindowPlacement { Designed, Default, ScreenCentre };

// What a form's window tells its form.
class TFormWindowClient {
public:
  virtual ~TFormWindowClient() = default;
  // The player or the window manager asked to close the window; nothing has been closed.
  virtual void CloseRequested() = 0;
};

// The top-level window of a form, as the backend makes it (TBackend::NewFormWindow). Its client
// area is one surface for the form's controls, which scrolls where the window is smaller than
// the extent they cover. Everything the window manager sees of the window, and when it draws,
// is the backend's business.
class TFormWindow {
public:
  virtual ~TFormWindow() = default;

  // The surface the form's controls lie on, and what draws on it and takes its pointer.
  virtual TLayerSurface& Surface() = 0;
  virtual void SetSurfaceClient(TSurfaceClient* client) = 0;

  // A window without a border has no frame and no title bar from the window manager.
  virtual void SetBorder(bool border) = 0;
  // Lets what lies beneath show wherever the controls leave the client area unpainted.
  virtual void SetSeeThrough() = 0;
  // What fills the client area where no control paints.
  virtual void SetColor(TColor colour) = 0;
  // The cursor of the whole window, which a control showing crDefault shows as well.
  virtual void SetCursor(TCursor cursor) = 0;
  // Every window is titled with the program's name; the role tells the windows apart.
  virtual void SetRole(const std::string& role) = 0;

  virtual TSize ClientSize() const = 0;
  virtual void ResizeClient(TSize size) = 0;
  // Scroll bars where the content extent is larger than the client area, or never.
  virtual void SetAutoScroll(bool autoScroll) = 0;
  virtual bool AutoScroll() const = 0;
  // The smallest size the surface keeps, however small the window.
  virtual void SetContentExtent(TSize extent) = 0;
  // `designed` is the window's size, and its place when placed as designed.
  virtual void SetPlacement(TWindowPlacement placement, const TRect& designed) = 0;
  // Whether the window covers its screen when it is shown, and follows the screen's size.
  virtual void SetFullScreen(bool fullScreen) = 0;

  // For a window its definition shows while the program starts, other than the main one: true
  // when the start-up sequence takes it over, mapping it later, if at all, while `wanted` still
  // says yes; false when it is to be shown now.
  virtual bool LeaveToStartUp(std::function<bool()> wanted) = 0;
  // Brings the window on screen and to the front; `mainWindow` is the program's main window,
  // null when there is none.
  virtual void Show(TFormWindow* mainWindow) = 0;
  virtual void Hide() = 0;
  // Whether the window is on screen, or on its way there.
  virtual bool Visible() const = 0;
  // A modal run: MakeModal before the window is shown, then RunModal runs events until EndModal,
  // with input to the other windows blocked and every timer ticking.
  virtual void MakeModal() = 0;
  virtual void RunModal() = 0;
  virtual void EndModal() = 0;

  // What the controls ask of the window frame (controls/TWindowFrame.h).
  virtual void SetShape(const std::vector<TRect>& rects, const std::function<const std::vector<TRect>&()>& sharp) = 0;
  virtual bool ShapesShowOnScreen() const = 0;
  virtual void BeginMove(TPoint global) = 0;
  virtual void MoveTo(TPoint global) = 0;
  virtual void EndMove() = 0;
  virtual bool Moving() const = 0;
};
