// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/QtWindow.h"

#include "qt/Backdrop.h"
#include "qt/Colors.h"
#include "qt/ControlSurface.h"
#include "qt/FullScreen.h"
#include "qt/MapBeneath.h"
#include "qt/RaiseFallback.h"
#include "qt/RepaintPacer.h"
#include "qt/Stacking.h"
#include "qt/TopLevel.h"
#include "qt/WindowDrag.h"
#include "qt/WindowShape.h"
#include "qt/WindowSystem.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// The toolkit's scroll area works out its preferred size from its font's height, which loads a
// font at a window's first layout. A window here always has the size its definition or its state
// gives it, so the preference is never used: the plain scrolling area's fixed one does.
class TClientScrollArea : public QScrollArea {
public:
  using QScrollArea::QScrollArea;
  QSize sizeHint() const override { return QAbstractScrollArea::sizeHint(); }
};

// While a modal window drawn inside the main window is shown, input for the rest of the main
// window goes nowhere, as the toolkit's own modality keeps it from windows of their own.
class TInputBlock : public QObject {
public:
  TInputBlock(QWidget* host, QWidget* open) : host_(host), open_(open) { qApp->installEventFilter(this); }
  ~TInputBlock() override { qApp->removeEventFilter(this); }

protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::Enter:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    // The window manager's close as well, which the toolkit refuses a window a modal one blocks.
    case QEvent::Close: break;
    default: return false;
    }
    if (!receiver->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(receiver);
    return widget->window() == host_ && widget != open_ && !open_->isAncestorOf(widget);
  }

private:
  QWidget* host_;
  QWidget* open_;
};

// Every window stands in the task bar and the window switcher under the program's name; what
// its definition calls it is its role.
const QString kProgramName = QStringLiteral("Tabula");

} // namespace

TQtWindow::TQtWindow(TFormWindowClient& owner, TWindowFrame& frame)
    : QWidget(nullptr), owner_(owner), top_(std::make_unique<TTopLevel>(this, [this] { return fullScreen_; })),
      confirmation_(std::make_unique<TFullScreenConfirmation>(top_.get())),
      backdrop_(std::make_unique<TBackdrop>(top_.get())),
      pacer_(std::make_unique<TRepaintPacer>(this, [this] { TStacking::CameOnScreen(top_.get()); })),
      shape_(std::make_unique<TWindowShape>()), drag_(std::make_unique<TWindowDrag>()) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  scroll_ = new TClientScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setFocusPolicy(Qt::NoFocus);
  client_ = new TControlSurface;
  client_->SetFrame(&frame);
  client_->setAutoFillBackground(true);
  scroll_->setWidget(client_);
  scroll_->viewport()->setAutoFillBackground(true);
  layout->addWidget(scroll_);
  setWindowTitle(kProgramName);
  WindowSystem().OnScreenChange(this, [this] { FollowScreen(); });
  TStacking::FollowWindowManager();
}

TQtWindow::~TQtWindow() {
  // A window drawn inside this one belongs to its own form, which deletes it.
  for (QObject* child : children())
    if (auto* inner = dynamic_cast<TQtWindow*>(child)) {
      inner->inputBlock_.reset();
      inner->hide();
      inner->setParent(nullptr, inner->ownFlags_);
      inner->nested_ = false;
    }
  client_->SetClient(nullptr);
}

TLayerSurface& TQtWindow::Surface() { return *client_; }

void TQtWindow::SetSurfaceClient(TSurfaceClient* client) { client_->SetClient(client); }

void TQtWindow::SetBorder(bool border) { setWindowFlag(Qt::FramelessWindowHint, !border); }

void TQtWindow::SetSeeThrough() {
  setAttribute(Qt::WA_TranslucentBackground);
  client_->setAutoFillBackground(false);
  scroll_->viewport()->setAutoFillBackground(false);
}

void TQtWindow::SetColor(TColor colour) {
  for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(client_), scroll_->viewport()}) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ToQColor(colour));
    w->setPalette(p);
  }
}

void TQtWindow::SetCursor(TCursor cursor) {
  // Children whose cursor is crDefault take this one, as the platform shows it.
  if (cursor == crDefault)
    unsetCursor();
  else
    setCursor(TControlSurface::ToQCursor(cursor));
  client_->SetWindowCursor(cursor);
}

void TQtWindow::SetRole(const std::string& role) { setWindowRole(QString::fromStdString(role)); }

TSize TQtWindow::ClientSize() const { return {width(), height()}; }

void TQtWindow::ResizeClient(TSize size) { resize(size.width, size.height); }

void TQtWindow::SetAutoScroll(bool autoScroll) {
  const auto policy = autoScroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
  scroll_->setHorizontalScrollBarPolicy(policy);
  scroll_->setVerticalScrollBarPolicy(policy);
}

bool TQtWindow::AutoScroll() const { return scroll_->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff; }

void TQtWindow::SetContentExtent(TSize extent) { client_->setMinimumSize(extent.width, extent.height); }

void TQtWindow::SetPlacement(TWindowPlacement placement, const TRect& designed) {
  placement_ = placement;
  designed_ = QRect(designed.left, designed.top, designed.Width(), designed.Height());
}

void TQtWindow::SetShape(const std::vector<TRect>& rects, const std::function<const std::vector<TRect>&()>& sharp) {
  shape_->Apply(this, rects, sharp);
}

bool TQtWindow::ShapesShowOnScreen() const { return WindowSystem().ShapesShowOnScreen(); }

void TQtWindow::BeginMove(TPoint global) {
  if (nested_) {
    nestedMoving_ = true;
    movePressedAt_ = QPoint(global.x, global.y);
    moveStartedAt_ = pos();
    return;
  }
  drag_->Press(windowHandle(), QPoint(global.x, global.y));
}

void TQtWindow::MoveTo(TPoint global) {
  if (nestedMoving_)
    move(moveStartedAt_ + QPoint(global.x, global.y) - movePressedAt_);
  else
    drag_->Move(QPoint(global.x, global.y));
}

void TQtWindow::EndMove() {
  nestedMoving_ = false;
  drag_->Release();
}

bool TQtWindow::Moving() const { return nestedMoving_ || drag_->Following(); }

void TQtWindow::PlaceOnFirstShow() {
  if (placed_) return;
  placed_ = true;
  const QRect area = ScreenArea();
  resize(designed_.size());
  if (placement_ == TWindowPlacement::ScreenCentre)
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
  else if (placement_ == TWindowPlacement::Designed)
    move(designed_.topLeft());
}

QRect TQtWindow::ScreenArea() { return WindowSystem().ScreenAreaForNewWindow(); }

void TQtWindow::FollowScreen() {
  // A full-screen window covers the screen as it is now, with or without a window manager to
  // resize it; a window of its own size keeps its place.
  if (!fullScreen_ || !isVisible()) return;
  const QRect area = ScreenArea();
  if (geometry() != area) setGeometry(area);
}

void TQtWindow::MapWindow() {
  if (fullScreen_) {
    // Without a window manager the full-screen state alone places nothing.
    setGeometry(ScreenArea());
    // Not showFullScreen(), which activates the window as well: Show() does so itself.
    setWindowState((windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized)) | Qt::WindowFullScreen);
    show();
    confirmation_->Shown();
  } else {
    PlaceOnFirstShow();
    show();
  }
}

bool TQtWindow::LeaveToStartUp(std::function<bool()> wanted) {
  return ::LeaveToStartUp(top_.get(), std::move(wanted), [this] { MapWindow(); });
}

void TQtWindow::Show(TFormWindow* mainWindow) {
  TQtWindow* main = mainWindow ? &QtWindowOf(*mainWindow) : nullptr;
  if (ShowInside(FullScreenInFront())) return;
  if (nested_) {
    // The main window no longer covers the screen: a window of its own again.
    setParent(nullptr, ownFlags_);
    nested_ = false;
  }
  if (modal_ && WindowSystem().DrawsWindowsInsideFullScreenOnes()) MakeOwnWindowModal();
  winId();
  top_->SetCloaked(false);
  top_->StopKeepingBelow();
  TStacking::TakeTaskBar(top_.get());
  MapWindow();
  // Under a window manager raising alone leaves a full-screen window below the active one.
  activateWindow();
  raise();
  TStacking::Shown(top_.get());
  UncoverFromMainWindow(this, main);
}

TQtWindow* TQtWindow::FullScreenInFront() const {
  TTopLevel* front = TStacking::Topmost();
  auto* window = front ? dynamic_cast<TQtWindow*>(front->Window()) : nullptr;
  return window && window != this && window->fullScreen_ && window->isVisible() ? window : nullptr;
}

bool TQtWindow::ShowInside(TQtWindow* main) {
  if (!main || fullScreen_ || !WindowSystem().DrawsWindowsInsideFullScreenOnes()) return false;
  if (parentWidget() != main) {
    if (!nested_) ownFlags_ = windowFlags();
    setParent(main, Qt::Widget);
    nested_ = true;
  }
  if (!placed_) {
    placed_ = true;
    resize(designed_.size());
    // The main window covers the screen, so its middle is the screen's.
    if (placement_ == TWindowPlacement::ScreenCentre)
      move((main->width() - width()) / 2, (main->height() - height()) / 2);
    else if (placement_ == TWindowPlacement::Designed)
      move(designed_.topLeft());
  }
  show();
  raise();
  if (modal_) inputBlock_ = std::make_unique<TInputBlock>(main, this);
  return true;
}

void TQtWindow::Hide() {
  inputBlock_.reset();
  nestedMoving_ = false;
  hide();
  if (!nested_) TStacking::Hidden();
}

void TQtWindow::MakeModal() {
  modal_ = true;
  // Where the window may come to be drawn inside the main window, Show decides how the others
  // are kept from input.
  if (!WindowSystem().DrawsWindowsInsideFullScreenOnes()) MakeOwnWindowModal();
}

void TQtWindow::MakeOwnWindowModal() {
  QWidget* owner = QApplication::activeWindow();
  setWindowModality(Qt::ApplicationModal);
  if (owner && owner != this) {
    // Owned by the window it was opened from, so a click through one of its holes cannot
    // bring that window over it.
    winId();
    if (windowHandle() && owner->windowHandle()) windowHandle()->setTransientParent(owner->windowHandle());
  }
}

void TQtWindow::RunModal() {
  QEventLoop loop;
  modalLoop_ = &loop;
  loop.exec(QEventLoop::DialogExec);
  modalLoop_ = nullptr;
  modal_ = false;
}

void TQtWindow::EndModal() {
  if (modalLoop_) modalLoop_->exit();
}

// The repaint pacer decides when the window draws.
bool TQtWindow::event(QEvent* event) {
  switch (event->type()) {
  case QEvent::UpdateRequest: {
    if (pacer_->HoldUpdate()) return true;
    const bool handled = QWidget::event(event);
    pacer_->Drawn();
    backdrop_->Drawn();
    return handled;
  }
  case QEvent::Show:
  case QEvent::WinIdChange:
    if (QWindow* window = windowHandle()) pacer_->Watch(window);
    [[fallthrough]];
  case QEvent::Hide: pacer_->Restart(); break;
  case QEvent::Move:
  case QEvent::Resize:
  case QEvent::WindowStateChange: confirmation_->Placed(); break;
  default: break;
  }
  return QWidget::event(event);
}

void TQtWindow::closeEvent(QCloseEvent* event) {
  // A close from the window manager takes the same road as the program's own.
  event->ignore();
  owner_.CloseRequested();
}

TQtWindow& QtWindowOf(const TFormWindow& window) {
  return const_cast<TQtWindow&>(dynamic_cast<const TQtWindow&>(window));
}
