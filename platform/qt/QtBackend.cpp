// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/QtBackend.h"

#include "qt/Convert.h"
#include "qt/FirstFrame.h"
#include "qt/QtCanvas.h"
#include "qt/QtWindow.h"
#include "qt/Tile.h"
#include "qt/Touch.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace {

// Supplies the program's timers, posted calls, menus, error boxes, windows, tiles, text measuring
// and assets from the toolkit. One factory object hands out wrappers as owning pointers to
// abstract types, so callers need not know the toolkit. Ticks, posted calls and menu choices
// arrive through the event loop, while an error box reports its closing from inside its own
// signal. Menus and boxes watch their widget through a QPointer, since the widget may go before
// the wrapper does.
class TQtTimer : public TNativeTimer {
public:
  explicit TQtTimer(std::function<void()> tick) {
    // Coarse timers wander by several percent; the clock and the handover need whole seconds.
    timer_.setTimerType(Qt::PreciseTimer);
    // With no receiver object given, the connection lasts as long as timer_, so destroying the
    // wrapper ends the ticks.
    QObject::connect(&timer_, &QTimer::timeout, std::move(tick));
  }
  void Start(int intervalMs) override { timer_.start(intervalMs); }
  void Stop() override { timer_.stop(); }
  bool Active() const override { return timer_.isActive(); }
  // -1 means stopped, which keeps it apart from 0, a running timer whose tick is due.
  int RemainingMs() const override { return timer_.isActive() ? timer_.remainingTime() : -1; }

private:
  QTimer timer_;
};

// What the menu does with a finger. A tap on an item chooses it on every window system: on
// some the toolkit's menu closes on it without choosing anything. The lift of the finger whose
// hold opened the menu chooses nothing, wherever it lands.
class TFingerOnMenu : public QObject {
public:
  // The menu is the parent and deletes this filter, so menu_ cannot outlive its target here.
  TFingerOnMenu(QMenu* menu, bool heldOpen) : QObject(menu), menu_(menu), heldOpen_(heldOpen) {
    menu->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* e = static_cast<QMouseEvent*>(event);
      // A new press shows that the opening hold is over, even if its lift never reached the menu.
      // Without this the next tap's release would be swallowed.
      heldOpen_ = false;
      tapped_ = nullptr;
      if (FromFinger(*e) && e->button() == Qt::LeftButton) tapped_ = menu_->actionAt(e->position().toPoint());
      return false;
    }
    case QEvent::MouseButtonRelease: {
      auto* e = static_cast<QMouseEvent*>(event);
      // This lift is consumed before any item is looked up, so the menu stays open under it.
      if (heldOpen_) {
        heldOpen_ = false;
        return true;
      }
      if (!FromFinger(*e) || e->button() != Qt::LeftButton || !tapped_) return false;
      QAction* action = menu_->actionAt(e->position().toPoint());
      // tapped_ is known to be set here, so the comparison also rules out a null action before it
      // is dereferenced. A finger that slid from one item to another chooses neither here.
      const bool chosen = action == tapped_ && action->isEnabled() && !action->isSeparator();
      tapped_ = nullptr;
      if (!chosen) return false;
      // Hidden first, so the menu is already closed when the queued choice runs. Returning true
      // then keeps the menu from handling the same release and triggering the item again.
      menu_->hide();
      action->trigger();
      return true;
    }
    default: return false;
    }
  }

private:
  QMenu* menu_;
  bool heldOpen_;
  QAction* tapped_ = nullptr;
};

class TQtMenu : public TNativeMenu {
public:
  // The number reported is the index into lines, separators included: for Open, a separator and
  // Quit, choosing Quit reports 2. The constructor returns with the menu showing, as popup does
  // not wait.
  TQtMenu(const std::vector<TMenuLine>& lines, TPoint at, TMenuOpenedBy by, std::function<void(int)> chosen)
      : menu_(new QMenu()) {
    // Closing only hides the menu; the destructor deletes it.
    menu_->setAttribute(Qt::WA_DeleteOnClose, false);
    for (int i = 0; i < int(lines.size()); ++i) {
      if (lines[i].separator) {
        menu_->addSeparator();
        continue;
      }
      QAction* action = menu_->addAction(QString::fromStdString(lines[i].caption));
      // Queued on the action, so that a menu destroyed before the loop comes round runs nothing.
      QObject::connect(
          action, &QAction::triggered, action, [chosen, i] { chosen(i); }, Qt::QueuedConnection);
    }
    new TFingerOnMenu(menu_, by == TMenuOpenedBy::Finger);
    menu_->popup(QPoint(at.x, at.y));
  }
  ~TQtMenu() override { delete menu_; }

  bool IsOpen() const override { return menu_ && menu_->isVisible(); }
  void Close() override {
    if (menu_) menu_->close();
  }
  QMenu* Menu() const { return IsOpen() ? menu_.data() : nullptr; }

private:
  QPointer<QMenu> menu_;
};

class TQtMessageBox : public TNativeMessageBox {
public:
  TQtMessageBox(const std::string& title, const std::string& message, const std::string& detail,
                std::function<void()> closed)
      : box_(new QMessageBox(QMessageBox::Critical, QString::fromStdString(title), QString::fromStdString(message),
                             QMessageBox::Ok, QApplication::activeWindow())) {
    // Unlike the menu, the box frees itself once closed, and box_ then turns null.
    box_->setAttribute(Qt::WA_DeleteOnClose);
    box_->setWindowFlag(Qt::WindowStaysOnTopHint);
    box_->setWindowModality(Qt::ApplicationModal);
    QObject::connect(box_, &QDialog::finished, box_, [this, closed = std::move(closed)] {
      // The box deletes itself later; the one who asked may forget it now.
      finished_ = true;
      // Comes last because the callback may destroy this wrapper; no member is touched after it.
      closed();
    });
    SetDetail(detail);
    box_->show();
  }
  ~TQtMessageBox() override {
    // An unanswered box is taken down with its wrapper. A finished one is left to its own deferred
    // deletion, since this may be running inside its signal.
    if (!finished_) delete box_;
  }
  void SetDetail(const std::string& detail) override {
    if (box_) box_->setInformativeText(QString::fromStdString(detail));
  }

private:
  QPointer<QMessageBox> box_;
  bool finished_ = false;
};

class TQtBackend : public TBackend {
public:
  std::unique_ptr<TNativeTimer> NewTimer(std::function<void()> tick) override {
    return std::make_unique<TQtTimer>(std::move(tick));
  }
  // Runs on a later turn of the event loop, never inside Post itself, and in the application
  // object's thread.
  void Post(std::function<void()> call) override { QTimer::singleShot(0, qApp, std::move(call)); }
  std::unique_ptr<TNativeMessageBox> ShowError(const std::string& title, const std::string& message,
                                               const std::string& detail, std::function<void()> closed) override {
    return std::make_unique<TQtMessageBox>(title, message, detail, std::move(closed));
  }
  std::unique_ptr<TNativeMenu> OpenMenu(const std::vector<TMenuLine>& lines, TPoint at, TMenuOpenedBy by,
                                        std::function<void(int)> chosen) override {
    return std::make_unique<TQtMenu>(lines, at, by, std::move(chosen));
  }
  TTextExtent MeasureText(const TFont& font, std::string_view text) override { return MeasureQtText(font, text); }
  std::unique_ptr<TNativeTile> NewTile(TLayerSurface& surface, std::function<void()> moved) override {
    // moved is not given away here, because the base class's tile still needs it when no toolkit
    // tile is made.
    if (auto tile = NewQtTile(surface, moved)) return tile;
    return TBackend::NewTile(surface, std::move(moved));
  }
  std::unique_ptr<TFormWindow> NewFormWindow(TFormWindowClient& client, TWindowFrame& frame) override {
    return std::make_unique<TQtWindow>(client, frame);
  }
  std::optional<std::string> ReadAsset(const std::string& name) override {
    QFile file(QStringLiteral(":/assets/") + QString::fromStdString(name));
    // A missing asset gives nullopt, whereas an empty one gives an empty string.
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return std::string(BytesOf(file.readAll()));
  }
  // The leading :: picks the free function; without it the method would call itself.
  void DeferUntilFirstFrame(std::function<void()> work) override { ::DeferUntilFirstFrame(std::move(work)); }
  // This is the state as of the last mouse event the toolkit handled, not a fresh query of the
  // device.
  bool LeftButtonHeld() const override { return QGuiApplication::mouseButtons() & Qt::LeftButton; }
  int HoldIntervalMs() const override { return ::HoldIntervalMs(); }
  int HoldTolerance() const override { return ::HoldTolerance(); }
};

} // namespace

QMenu* QtMenuOf(const TNativeMenu* menu) {
  const auto* qt = dynamic_cast<const TQtMenu*>(menu);
  return qt ? qt->Menu() : nullptr;
}

std::unique_ptr<TBackend> NewNativeBackend() { return std::make_unique<TQtBackend>(); }
