// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backend/FormWindow.h"

#include <QRect>
#include <QWidget>

#include <memory>

class QEventLoop;
class QScrollArea;
class TBackdrop;
class TControlSurface;
class TFullScreenConfirmation;
class TRepaintPacer;
class TTopLevel;
class TWindowDrag;
class TWindowFrame;
class TWindowShape;

// A form's window on the toolkit: a top-level widget whose client area is a scroll area holding
// the control surface. It meets the window manager through its top level, and draws when the
// repaint pacer lets it.
class TQtWindow : public QWidget, public TFormWindow {
public:
  TQtWindow(TFormWindowClient& owner, TWindowFrame& frame);
  ~TQtWindow() override;

  TLayerSurface& Surface() override;
  void SetSurfaceClient(TSurfaceClient* client) override;
  void SetBorder(bool border) override;
  void SetSeeThrough() override;
  void SetColor(TColor colour) override;
  void SetCursor(TCursor cursor) override;
  void SetRole(const std::string& role) override;
  TSize ClientSize() const override;
  void ResizeClient(TSize size) override;
  void SetAutoScroll(bool autoScroll) override;
  bool AutoScroll() const override;
  void SetContentExtent(TSize extent) override;
  void SetPlacement(TWindowPlacement placement, const TRect& designed) override;
  void SetFullScreen(bool fullScreen) override { fullScreen_ = fullScreen; }
  bool LeaveToStartUp(std::function<bool()> wanted) override;
  void Show(TFormWindow* mainWindow) override;
  void Hide() override;
  bool Visible() const override { return isVisible(); }
  void MakeModal() override;
  void RunModal() override;
  void EndModal() override;
  void SetShape(const std::vector<TRect>& rects, const std::function<const std::vector<TRect>&()>& sharp) override;
  bool ShapesShowOnScreen() const override;
  void BeginMove(TPoint global) override;
  void MoveTo(TPoint global) override;
  void EndMove() override;
  bool Moving() const override;

  // The widget the controls lie on, and the part of it on screen.
  TControlSurface* ClientArea() const { return client_; }
  QScrollArea* ScrollArea() const { return scroll_; }

protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

private:
  void MapWindow();
  void PlaceOnFirstShow();
  // The full-screen window in front, which a window opened over it may be drawn inside.
  TQtWindow* FullScreenInFront() const;
  bool ShowInside(TQtWindow* main);
  void MakeOwnWindowModal();
  void FollowScreen();
  static QRect ScreenArea();

  TFormWindowClient& owner_;
  QScrollArea* scroll_ = nullptr;
  TControlSurface* client_ = nullptr;
  QEventLoop* modalLoop_ = nullptr;
  TWindowPlacement placement_ = TWindowPlacement::Designed;
  QRect designed_{0, 0, 320, 240};
  bool fullScreen_ = false;
  bool placed_ = false;
  bool modal_ = false;
  // A window drawn inside a full-screen one (TWindowSystem::DrawsWindowsInsideFullScreenOnes): the flags
  // it had as a window of its own, where the pointer and the window were when its move began,
  // and what keeps input from the main window while it is modal.
  bool nested_ = false;
  Qt::WindowFlags ownFlags_;
  bool nestedMoving_ = false;
  QPoint movePressedAt_;
  QPoint moveStartedAt_;
  std::unique_ptr<QObject> inputBlock_;
  // How the window meets the window manager: its state there, the confirmation of its full
  // screen, the look the window system keeps of it, and when it draws.
  std::unique_ptr<TTopLevel> top_;
  std::unique_ptr<TFullScreenConfirmation> confirmation_;
  std::unique_ptr<TBackdrop> backdrop_;
  std::unique_ptr<TRepaintPacer> pacer_;
  std::unique_ptr<TWindowShape> shape_;
  std::unique_ptr<TWindowDrag> drag_;
};

// The toolkit's window behind a form's window, for the tests and benchmarks that drive it.
TQtWindow& QtWindowOf(const TFormWindow& window);
// The same for a form, whose Window() gives its window.
template <class Form>
requires requires(const Form& form) { form.Window(); }
TQtWindow& QtWindowOf(const Form& form) { return QtWindowOf(form.Window()); }
