// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/TForm.h"

#include "controls/TControl.h"
#include "core/Dispatch.h"
#include "definitions/DefinitionError.h"
#include "definitions/DefinitionLoader.h"
#include "drawing/Colors.h"
#include "drawing/TPicture.h"
#include "forms/Kinds.h"
#include "qt/FirstFrame.h"
#include "qt/WindowSystem.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

// The toolkit's scroll area works out its preferred size from its font's height, which loads a
// font at a window's first layout. A window here always has the size its definition or its state
// gives it, so the preference is never used: the plain scrolling area's fixed one does.
class TClientScrollArea : public QScrollArea {
public:
  using QScrollArea::QScrollArea;
  QSize sizeHint() const override { return QAbstractScrollArea::sizeHint(); }
};

// Every window stands in the task bar and the window switcher under the program's name; what
// its definition calls it is its role.
const QString kProgramName = QStringLiteral("Tabula");

// The windows shown, the one shown last at the end, so that they can be stacked again when a
// window manager goes or another one takes over.
std::vector<QPointer<TForm>>& ShownOrder() {
  static std::vector<QPointer<TForm>> order;
  return order;
}

} // namespace

TForm::TForm(TComponent* owner, const char* kind, const char* definition)
    : QWidget(nullptr), TComponent(owner), kind_(kind), definition_(definition) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  scroll_ = new TClientScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setFocusPolicy(Qt::NoFocus);
  client_ = new QWidget;
  client_->setAutoFillBackground(true);
  client_->installEventFilter(this);
  scroll_->setWidget(client_);
  scroll_->viewport()->setAutoFillBackground(true);
  layout->addWidget(scroll_);
  SetColor(clBtnFace);
  setWindowTitle(kProgramName);
  WindowSystem().OnScreenChange(this, [this] { FollowScreen(); });
  // The windows are stacked again together, once for all of them.
  static QPointer<QObject> restacking;
  if (restacking != qApp) {
    restacking = qApp;
    WindowSystem().OnWindowManagerChange(qApp, [] { RestackAll(); });
  }
}

TForm::~TForm() {
  // The children go first, while the window they belong to is still whole.
  DestroyComponents();
}

void TForm::Build() {
  QFile file(AssetPath(definition_));
  if (!file.open(QIODevice::ReadOnly))
    throw EDefinitionError(std::string("the window definition ") + definition_ + " is missing");
  BuildFrom(definition_, file.readAll());
}

void TForm::BuildFrom(const std::string& definitionName, const QByteArray& text) {
  TFormMembers members;
  DeclareMembers(members);
  // The loader takes back the objects it made when the definition fails; what it set on the
  // window itself is put back here, so a window is built whole or not at all.
  struct OwnState {
    TBorderStyle borderStyle;
    TWindowState windowState;
    TPosition position;
    TColor color;
    TCursor cursor;
    String caption;
    QRect restored;
    QSize size;
    TFont font;
    bool visibleOnBuild;
    Qt::ScrollBarPolicy scrollBars;
  };
  const OwnState before{borderStyle_,
                        windowState_,
                        position_,
                        color_,
                        cursor_,
                        caption_,
                        restored_,
                        size(),
                        font_,
                        visibleOnBuild_,
                        scroll_->horizontalScrollBarPolicy()};
  try {
    LoadDefinition(this, kind_, definitionName, text, members, Kinds());
  } catch (...) {
    SetBorderStyle(before.borderStyle);
    windowState_ = before.windowState;
    position_ = before.position;
    SetColor(before.color);
    SetCursor(before.cursor);
    SetCaption(before.caption);
    restored_ = before.restored;
    resize(before.size);
    font_ = before.font;
    visibleOnBuild_ = before.visibleOnBuild;
    SetAutoScroll(before.scrollBars != Qt::ScrollBarAlwaysOff);
    throw;
  }
  if (visibleOnBuild_) ShowWhenBuilt();
}

bool TForm::AcceptsChild(TComponent*) const { return true; }

void TForm::InsertChild(TComponent* child) {
  if (auto* control = dynamic_cast<TControl*>(child)) {
    control->setParent(client_);
    control->setVisible(control->Visible());
  }
}

void TForm::Loaded() {
  for (TComponent* c : Components())
    if (auto* control = dynamic_cast<TControl*>(c); control && control->Align() == alClient)
      control->setGeometry(client_->rect());
  UpdateExtent();
}

void TForm::UpdateExtent() {
  QSize extent(0, 0);
  for (QObject* o : client_->children())
    if (auto* w = qobject_cast<QWidget*>(o); w && !w->isHidden()) {
      auto* control = dynamic_cast<TControl*>(w);
      if (control && control->Align() == alClient) continue;
      extent = extent.expandedTo(QSize(w->geometry().right() + 1, w->geometry().bottom() + 1));
    }
  client_->setMinimumSize(extent);
}

bool TForm::eventFilter(QObject* watched, QEvent* event) {
  if (confirmingFullScreen_ && watched == windowHandle() && event->type() == QEvent::Expose &&
      windowHandle()->isExposed()) {
    confirmingFullScreen_ = false;
    watched->removeEventFilter(this);
    fullScreenReminders_ = kFullScreenReminders;
    ConfirmFullScreen();
  }
  if (watched == client_ && event->type() == QEvent::Resize)
    for (TComponent* c : Components())
      if (auto* control = dynamic_cast<TControl*>(c); control && control->Align() == alClient)
        control->setGeometry(client_->rect());
  return QWidget::eventFilter(watched, event);
}

void TForm::SetBorderStyle(TBorderStyle style) {
  borderStyle_ = style;
  setWindowFlag(Qt::FramelessWindowHint, style == bsNone);
}

void TForm::SetSeeThrough() {
  setAttribute(Qt::WA_TranslucentBackground);
  client_->setAutoFillBackground(false);
  scroll_->viewport()->setAutoFillBackground(false);
}

void TForm::SetColor(TColor color) {
  color_ = color;
  for (QWidget* w : {static_cast<QWidget*>(this), client_, scroll_->viewport()}) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ToQColor(color));
    w->setPalette(p);
  }
}

void TForm::SetCursor(TCursor cursor) {
  cursor_ = cursor;
  // Children whose cursor is crDefault take this one, as the platform shows it.
  if (cursor == crDefault) {
    unsetCursor();
    client_->unsetCursor();
  } else {
    const QCursor shown = TControl::ToQCursor(cursor);
    setCursor(shown);
    client_->setCursor(shown);
  }
}

void TForm::SetCaption(const String& caption) {
  caption_ = caption;
  setWindowRole(QString::fromStdString(caption));
}

void TForm::SetClientWidth(int width) {
  restored_.setWidth(width);
  resize(width, height());
}

void TForm::SetClientHeight(int height) {
  restored_.setHeight(height);
  resize(width(), height);
}

void TForm::SetAutoScroll(bool autoScroll) {
  const auto policy = autoScroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
  scroll_->setHorizontalScrollBarPolicy(policy);
  scroll_->setVerticalScrollBarPolicy(policy);
}

void TForm::PlaceOnFirstShow() {
  if (placed_) return;
  placed_ = true;
  const QRect area = ScreenArea();
  resize(restored_.size());
  if (position_ == poScreenCenter)
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
  else if (position_ == poDesigned)
    move(restored_.topLeft());
}

QRect TForm::ScreenArea() {
  const QScreen* s = WindowSystem().ScreenForNewWindow();
  return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

void TForm::FollowScreen() {
  // A full-screen window covers the screen as it is now, with or without a window manager to
  // resize it; a window of its own size keeps its place.
  if (windowState_ != wsMaximized || !isVisible()) return;
  const QRect area = ScreenArea();
  if (geometry() != area) setGeometry(area);
}

void TForm::RestackAll() {
  // A window manager that goes leaves the windows in any order, and one that takes over may
  // stack them as it likes: they are put back as they were, each window shown last on top and
  // those kept beneath below them all.
  TWindowSystem& system = WindowSystem();
  std::vector<QPointer<TForm>>& order = ShownOrder();
  std::erase_if(order, [](const QPointer<TForm>& f) { return !f; });
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* form = dynamic_cast<TForm*>(w); form && form->keptBelow_ && form->isVisible()) {
      system.KeepBelow(form->windowHandle());
      form->lower();
    }
  TForm* top = nullptr;
  for (const QPointer<TForm>& form : order)
    if (form && form->isVisible() && !form->keptBelow_) {
      form->raise();
      top = form;
    }
  // A window manager that takes over lifts the window it makes active.
  if (top) top->activateWindow();
}

void TForm::TakeTaskBar() {
  // The window switcher offers one window of the program: the one last brought to the front,
  // not a window it owns.
  if (windowModality() != Qt::NonModal) return;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* form = dynamic_cast<TForm*>(w); form && form != this) form->SetInTaskBar(false);
  SetInTaskBar(true);
}

void TForm::SetInTaskBar(bool shown) {
  // Each change costs the window system's round trips, and start-up shows the main window while
  // nothing has changed yet.
  if (shown == inTaskBar_ || !windowHandle()) return;
  inTaskBar_ = shown;
  WindowSystem().SetInTaskBar(windowHandle(), shown);
}

TForm* TForm::Topmost() {
  const std::vector<QPointer<TForm>>& order = ShownOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    if (*it && (*it)->isVisible() && !(*it)->keptBelow_) return *it;
  return nullptr;
}

void TForm::SetCloaked(bool cloaked) {
  if (cloaked == cloaked_ || !windowHandle()) return;
  if (WindowSystem().Cloak(windowHandle(), cloaked)) cloaked_ = cloaked;
}

void TForm::KeepBackdrop() {
  // A window manager that comes or goes takes the windows off the screen and puts them back, and
  // what was under them shows until the program draws them again. The window system is given the
  // window's look to show by itself meanwhile: its first one as soon as it is drawn, and later
  // ones once the window has stopped changing, so that a roll or a drag costs nothing more.
  if (windowState_ != wsMaximized || backdropRefused_ || !WindowSystem().KeepsBackdrops()) return;
  if (!backdrop_) {
    backdrop_ = new QTimer(this);
    backdrop_->setSingleShot(true);
    connect(backdrop_, &QTimer::timeout, this, [this] {
      if (!isVisible() || cloaked_ || !windowHandle() || !windowHandle()->isExposed()) return;
      hasBackdrop_ = WindowSystem().SetBackdrop(windowHandle(), grab().toImage());
      // A window whose pixels the server cannot take as they are is drawn as before, and its
      // look is not taken again at every paint.
      backdropRefused_ = !hasBackdrop_;
    });
  }
  backdrop_->start(hasBackdrop_ ? kBackdropStillMs : 0);
}

void TForm::CameOnScreen() {
  // A full-screen window in front hides every other full-screen window of the program, which it
  // covers: those are left out of the screen's picture once it is seen itself, so that no window
  // manager that comes, goes or takes over can bring one of them up in front of it, not even for
  // the moment before the program stacks them again. Its own paint for this expose goes out
  // first.
  if (windowState_ != wsMaximized || Topmost() != this) return;
  QTimer::singleShot(0, this, [this] {
    if (Topmost() != this || !windowHandle() || !windowHandle()->isExposed()) return;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* form = dynamic_cast<TForm*>(w);
          form && form != this && form->isVisible() && form->windowState_ == wsMaximized)
        form->SetCloaked(true);
  });
}

void TForm::ConfirmFullScreen() {
  if (fullScreenReminders_ <= 0) return;
  --fullScreenReminders_;
  WindowSystem().ConfirmFullScreen(windowHandle(), geometry() != ScreenArea());
}

void TForm::RemindFullScreenUnlessCovering() {
  // A window manager that missed the state may miss the first reminder as well, and shows so by
  // placing the window as an ordinary one: each such answer of its own is met with the request
  // again, until the window covers its screen. No clock is involved, so a busy machine that
  // delays the window manager delays the reminder with it.
  if (fullScreenReminders_ <= 0 || !isVisible() || windowState_ != wsMaximized) return;
  if (geometry() == ScreenArea())
    fullScreenReminders_ = 0;
  else
    ConfirmFullScreen();
}

void TForm::MapWindow() {
  if (windowState_ == wsMaximized) {
    // Without a window manager the full-screen state alone places nothing.
    setGeometry(ScreenArea());
    // Not showFullScreen(), which activates the window as well: Show() does so itself.
    setWindowState((windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized)) | Qt::WindowFullScreen);
    show();
    if (QWindow* handle = windowHandle(); handle && !confirmingFullScreen_) {
      confirmingFullScreen_ = true;
      handle->installEventFilter(this);
    }
  } else {
    PlaceOnFirstShow();
    show();
  }
}

void TForm::ShowWhenBuilt() {
  // A window built visible at start-up lies under the main window, which is shown after it.
  // Where the window manager can map a window beneath the others, this one is mapped once the
  // main window's first frame is on screen, so that the first frame waits for one window, not
  // two. To the program it is visible from now on.
  // Where a window mapped later need not lie above it, it waits unmapped until it is next shown:
  // mapped now and taken away again before the main window comes, it may stay on screen.
  if (!endProgram_ && HoldingWorkUntilFirstFrame()) {
    if (!WindowSystem().ShowsLaterWindowsAbove()) {
      visible_ = true;
      return;
    }
    if (WindowSystem().CanKeepBelow()) {
      visible_ = true;
      DeferUntilFirstFrame([self = QPointer<TForm>(this)] {
        if (self && self->visible_ && !self->isVisible()) self->MapBeneath();
      });
      return;
    }
  }
  Show();
}

void TForm::MapBeneath() {
  // Left unfocused, which the toolkit settles when it makes the native window: keys meant for
  // the window on top must not reach one hidden under it, and a window manager lifts a focused
  // full-screen window over all others. Showing the window later activates it in so many words.
  setAttribute(Qt::WA_ShowWithoutActivating);
  winId();
  // It lies under the main window from the start, and nothing of it is to be seen until then.
  SetCloaked(true);
  WindowSystem().KeepBelow(windowHandle());
  SetInTaskBar(false);
  keptBelow_ = true;
  MapWindow();
}

void TForm::Show() {
  visible_ = true;
  winId();
  SetCloaked(false);
  if (keptBelow_) {
    keptBelow_ = false;
    WindowSystem().StopKeepingBelow(windowHandle());
  }
  TakeTaskBar();
  MapWindow();
  // Under a window manager raising alone leaves a full-screen window below the active one.
  activateWindow();
  raise();
  std::vector<QPointer<TForm>>& order = ShownOrder();
  std::erase_if(order, [this](const QPointer<TForm>& f) { return !f || f == this; });
  order.emplace_back(this);
  UncoverFromMainForm();
}

namespace {

constexpr int kStackingPollMs = 100;
// How long a window manager may take to carry out a raise before it counts as refused.
constexpr int kStackingPolls = 6;

void HideCovered(QWidget* main) { main->hide(); }

// Waits for the window to reach the screen before the one below goes, so that nothing behind
// both shows in between.
void HideWhenExposed(QPointer<QWidget> shown, QPointer<QWidget> main, int polls) {
  if (!shown || !main || !shown->isVisible() || !main->isVisible()) return;
  if ((shown->windowHandle() && shown->windowHandle()->isExposed()) || polls <= 0) {
    HideCovered(main);
    return;
  }
  QTimer::singleShot(kStackingPollMs / 2, shown, [shown, main, polls] { HideWhenExposed(shown, main, polls - 1); });
}

void HideUnlessRaised(QPointer<QWidget> shown, QPointer<QWidget> main, int polls) {
  if (!shown || !main || !shown->isVisible() || !main->isVisible()) return;
  // Without an answer the raise is trusted.
  if (WindowSystem().RaiseHeld(shown->windowHandle(), main->windowHandle()) != TRaise::Refused) return;
  if (polls <= 0) {
    HideCovered(main);
    return;
  }
  QTimer::singleShot(kStackingPollMs, shown, [shown, main, polls] { HideUnlessRaised(shown, main, polls - 1); });
}

} // namespace

void TForm::UncoverFromMainForm() {
  // A window shown over the main window must be seen. Where the window system leaves it below,
  // the main window, which it covers, is hidden instead: to the eye nothing else
  // changes, and the program still ends only when the main window is closed.
  TForm* main = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* form = dynamic_cast<TForm*>(w); form && form->endProgram_) main = form;
  if (!main || main == this || !main->isVisible() || !mask().isEmpty()) return;
  // A full-screen window covers the main window as meant, wherever the window manager put that.
  if (!isFullScreen() && !frameGeometry().contains(main->frameGeometry())) return;
  if (!WindowSystem().CanRaiseOwnWindows())
    HideWhenExposed(this, main, 2 * kStackingPolls);
  else
    QTimer::singleShot(kStackingPollMs, this, [shown = QPointer<QWidget>(this), main = QPointer<QWidget>(main)] {
      HideUnlessRaised(shown, main, kStackingPolls);
    });
}

void TForm::Hide() {
  visible_ = false;
  hide();
  // What this window covered is seen again.
  if (TForm* shown = Topmost()) shown->SetCloaked(false);
}

TModalResult TForm::ShowModal() {
  if (modalLoop_ || isVisible()) throw Exception("Cannot make a visible window modal");
  QWidget* owner = QApplication::activeWindow();
  setWindowModality(Qt::ApplicationModal);
  if (owner && owner != this) {
    // Owned by the window it was opened from, so a click through one of its holes cannot
    // bring that window over it.
    winId();
    if (windowHandle() && owner->windowHandle()) windowHandle()->setTransientParent(owner->windowHandle());
  }
  modalResult_ = mrNone;
  QEventLoop loop;
  modalLoop_ = &loop;
  Show();
  loop.exec(QEventLoop::DialogExec);
  modalLoop_ = nullptr;
  Hide();
  return modalResult_;
}

void TForm::SetModalResult(TModalResult result) {
  modalResult_ = result;
  if (modalLoop_ && result != mrNone) modalLoop_->exit();
}

void TForm::Close() {
  if (endProgram_) {
    endProgram_();
  } else if (modalLoop_) {
    SetModalResult(mrCancel);
  } else {
    Hide();
  }
}

namespace {

bool IsInput(QEvent::Type type) {
  switch (type) {
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease:
  case QEvent::MouseButtonDblClick:
  case QEvent::MouseMove:
  case QEvent::Wheel:
  case QEvent::KeyPress:
  case QEvent::KeyRelease:
  case QEvent::TouchBegin:
  case QEvent::TouchUpdate:
  case QEvent::TouchEnd:
  case QEvent::TouchCancel:
  case QEvent::TabletPress:
  case QEvent::TabletMove:
  case QEvent::TabletRelease:
  case QEvent::Enter:
  case QEvent::Leave:
  // What the window system uncovered it needs at once, whatever the frame clock says.
  case QEvent::Expose: return true;
  default: return false;
  }
}

} // namespace

// Sees every input event on its way to the window's controls, and every expose.
class TForm::TInputWatch : public QObject {
public:
  explicit TInputWatch(TForm* form) : QObject(form), form_(form) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (IsInput(event->type())) form_->InputCame();
    if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) form_->CameOnScreen();
    return false;
  }

private:
  TForm* form_;
};

// When to draw. What the player does is drawn at once: a dragged piece or a pressed button is
// on screen as soon as the X server has the image, the way a plain toolkit program draws it. The
// toolkit's own image transfer already waits for the window system before it draws over an
// image still being read, and every input event that came meanwhile is handled before the next
// repaint, so changes gather there by themselves. What a timer changes with no input behind it
// (a roll's 1 ms ticks) is paced by the display: the first change after a pause is drawn at once,
// and the ones after it go out together as the display begins its next frame, so a roll draws no
// more often than the screen shows. No clock of the program's own is involved; where the window
// system has no frame clock to offer, every change is drawn at once.
bool TForm::event(QEvent* event) {
  switch (event->type()) {
  case QEvent::UpdateRequest: {
    if (!inputSinceFrame_ && frameClockRunning_) {
      frameHeld_ = true;
      return true;
    }
    const bool paced = !inputSinceFrame_;
    inputSinceFrame_ = false;
    const bool handled = QWidget::event(event);
    if (paced) AskForNextFrame();
    KeepBackdrop();
    return handled;
  }
  case QEvent::Show:
  case QEvent::WinIdChange:
    if (QWindow* window = windowHandle()) {
      if (!inputWatch_) inputWatch_ = new TInputWatch(this);
      window->installEventFilter(inputWatch_);
    }
    [[fallthrough]];
  case QEvent::Hide:
    // A window shown again or made anew waits for no frame.
    ++frameSerial_;
    NextFrameBegan();
    break;
  case QEvent::Move:
  case QEvent::Resize:
  case QEvent::WindowStateChange: RemindFullScreenUnlessCovering(); break;
  default: break;
  }
  return QWidget::event(event);
}

void TForm::AskForNextFrame() {
  const unsigned serial = ++frameSerial_;
  frameClockRunning_ = WindowSystem().AtNextFrame(windowHandle(), [form = QPointer<TForm>(this), serial] {
    if (form && form->frameSerial_ == serial) form->NextFrameBegan();
  });
}

void TForm::NextFrameBegan() {
  frameClockRunning_ = false;
  ReleaseHeldFrame();
}

void TForm::InputCame() {
  inputSinceFrame_ = true;
  ReleaseHeldFrame();
}

void TForm::ReleaseHeldFrame() {
  if (!frameHeld_) return;
  // The toolkit sends no further request while it takes the held one for pending.
  frameHeld_ = false;
  QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

void TForm::closeEvent(QCloseEvent* event) {
  // A close from the window manager takes the same road as the program's own.
  event->ignore();
  Dispatch([this] { Close(); });
}
