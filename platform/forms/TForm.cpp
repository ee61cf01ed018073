// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/TForm.h"

#include "controls/ControlLayer.h"
#include "controls/TControl.h"
#include "core/Dispatch.h"
#include "definitions/DefinitionError.h"
#include "definitions/DefinitionLoader.h"
#include "drawing/TPicture.h"
#include "forms/Kinds.h"
#include "qt/Backdrop.h"
#include "qt/Colors.h"
#include "qt/ControlSurface.h"
#include "qt/Convert.h"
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

std::function<TForm*()>& MainFormSource() {
  static std::function<TForm*()> source;
  return source;
}

} // namespace

void TForm::FindMainFormWith(std::function<TForm*()> source) { MainFormSource() = std::move(source); }

TForm* TForm::MainForm() { return MainFormSource() ? MainFormSource()() : nullptr; }

TForm::TForm(TComponent* owner, const char* kind, const char* definition)
    : QWidget(nullptr), TComponent(owner), kind_(kind), definition_(definition),
      top_(std::make_unique<TTopLevel>(this, [this] { return windowState_ == wsMaximized; })),
      fullScreen_(std::make_unique<TFullScreenConfirmation>(top_.get())),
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
  client_->SetFrame(this);
  layer_ = std::make_unique<TControlLayer>(*client_);
  client_->SetClient(layer_.get());
  client_->setAutoFillBackground(true);
  scroll_->setWidget(client_);
  scroll_->viewport()->setAutoFillBackground(true);
  layout->addWidget(scroll_);
  SetColor(clBtnFace);
  setWindowTitle(kProgramName);
  WindowSystem().OnScreenChange(this, [this] { FollowScreen(); });
  TStacking::FollowWindowManager();
}

TForm::~TForm() {
  // The children go first, while the window they belong to is still whole.
  DestroyComponents();
  client_->SetClient(nullptr);
}

void TForm::Build() {
  QFile file(AssetPath(definition_));
  if (!file.open(QIODevice::ReadOnly))
    throw EDefinitionError(std::string("the window definition ") + definition_ + " is missing");
  BuildFrom(definition_, BytesOf(file.readAll()));
}

void TForm::BuildFrom(const std::string& definitionName, std::string_view text) {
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
  if (auto* control = dynamic_cast<TControl*>(child)) Layer().Add(control);
}

void TForm::Loaded() {
  for (TControl* control : Layer().Controls())
    if (control->Align() == alClient) control->SetBounds(0, 0, client_->width(), client_->height());
  UpdateExtent();
}

void TForm::UpdateExtent() {
  QSize extent(0, 0);
  for (const TControl* control : Layer().Controls())
    if (control->Visible() && control->Align() != alClient)
      extent = extent.expandedTo(QSize(control->BoundsRect().right, control->BoundsRect().bottom));
  client_->setMinimumSize(extent);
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

void TForm::SetShape(const std::vector<TRect>& rects, const TSharpOutline& sharp) { shape_->Apply(this, rects, sharp); }

bool TForm::ShapesShowOnScreen() const { return WindowSystem().ShapesShowOnScreen(); }

void TForm::BeginMove(TPoint global) { drag_->Press(windowHandle(), QPoint(global.x, global.y)); }
void TForm::MoveTo(TPoint global) { drag_->Move(QPoint(global.x, global.y)); }
void TForm::EndMove() { drag_->Release(); }
bool TForm::Moving() const { return drag_->Following(); }

void TForm::SetColor(TColor color) {
  color_ = color;
  for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(client_), scroll_->viewport()}) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ToQColor(color));
    w->setPalette(p);
  }
}

void TForm::SetCursor(TCursor cursor) {
  cursor_ = cursor;
  // Children whose cursor is crDefault take this one, as the platform shows it.
  if (cursor == crDefault)
    unsetCursor();
  else
    setCursor(TControlSurface::ToQCursor(cursor));
  client_->SetWindowCursor(cursor);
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

QRect TForm::ScreenArea() { return WindowSystem().ScreenAreaForNewWindow(); }

void TForm::FollowScreen() {
  // A full-screen window covers the screen as it is now, with or without a window manager to
  // resize it; a window of its own size keeps its place.
  if (windowState_ != wsMaximized || !isVisible()) return;
  const QRect area = ScreenArea();
  if (geometry() != area) setGeometry(area);
}

void TForm::MapWindow() {
  if (windowState_ == wsMaximized) {
    // Without a window manager the full-screen state alone places nothing.
    setGeometry(ScreenArea());
    // Not showFullScreen(), which activates the window as well: Show() does so itself.
    setWindowState((windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized)) | Qt::WindowFullScreen);
    show();
    fullScreen_->Shown();
  } else {
    PlaceOnFirstShow();
    show();
  }
}

void TForm::ShowWhenBuilt() {
  // To the program a window left to start-up is visible from now on.
  const auto wanted = [self = QPointer<TForm>(this)] { return self && self->visible_; };
  if (this != MainForm() && LeaveToStartUp(top_.get(), wanted, [this] { MapWindow(); })) {
    visible_ = true;
    return;
  }
  Show();
}

void TForm::Show() {
  visible_ = true;
  winId();
  top_->SetCloaked(false);
  top_->StopKeepingBelow();
  TStacking::TakeTaskBar(top_.get());
  MapWindow();
  // Under a window manager raising alone leaves a full-screen window below the active one.
  activateWindow();
  raise();
  TStacking::Shown(top_.get());
  UncoverFromMainWindow(this, MainForm());
}

void TForm::Hide() {
  visible_ = false;
  hide();
  TStacking::Hidden();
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

// The repaint pacer decides when the window draws.
bool TForm::event(QEvent* event) {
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
  case QEvent::WindowStateChange: fullScreen_->Placed(); break;
  default: break;
  }
  return QWidget::event(event);
}

void TForm::closeEvent(QCloseEvent* event) {
  // A close from the window manager takes the same road as the program's own.
  event->ignore();
  Dispatch([this] { Close(); });
}
