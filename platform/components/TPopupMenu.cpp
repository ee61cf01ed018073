// SPDX-License-Identifier: GPL-3.0-or-later
#include "components/TPopupMenu.h"

#include "components/TMenuItem.h"

#include "qt/Touch.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>

namespace {

// What the menu does with a finger. A tap on an item chooses it on every window system: on
// some the toolkit's menu closes on it without choosing anything. The lift of the finger whose
// hold opened the menu chooses nothing, wherever it lands.
class TFingerOnMenu : public QObject {
public:
  TFingerOnMenu(QMenu* menu, bool heldOpen) : QObject(menu), menu_(menu), heldOpen_(heldOpen) {
    menu->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* e = static_cast<QMouseEvent*>(event);
      heldOpen_ = false;
      tapped_ = nullptr;
      if (FromFinger(*e) && e->button() == Qt::LeftButton) tapped_ = menu_->actionAt(e->position().toPoint());
      return false;
    }
    case QEvent::MouseButtonRelease: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (heldOpen_) {
        heldOpen_ = false;
        return true;
      }
      if (!FromFinger(*e) || e->button() != Qt::LeftButton || !tapped_) return false;
      QAction* action = menu_->actionAt(e->position().toPoint());
      const bool chosen = action == tapped_ && action->isEnabled() && !action->isSeparator();
      tapped_ = nullptr;
      if (!chosen) return false;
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

} // namespace

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner) {}

TPopupMenu::~TPopupMenu() {
  for (TMenuItem* item : items_) item->menu_ = nullptr;
  delete menu_;
}

void TPopupMenu::RemoveItem(TMenuItem* item) {
  std::erase(items_, item);
  item->menu_ = nullptr;
  // The menu's commands refer to the item, a click already on its way included.
  delete menu_;
}

bool TPopupMenu::AcceptsChild(TComponent* child) const { return dynamic_cast<TMenuItem*>(child) != nullptr; }

void TPopupMenu::InsertChild(TComponent* child) {
  auto* item = static_cast<TMenuItem*>(child);
  items_.push_back(item);
  item->menu_ = this;
}

QMenu* TPopupMenu::OpenMenu() const { return menu_ && menu_->isVisible() ? menu_.data() : nullptr; }

void TPopupMenu::Popup(int screenX, int screenY, TOpenedBy by) {
  // The menu is built afresh each time, so captions changed in between are shown as they are.
  delete menu_;
  menu_ = new QMenu();
  menu_->setAttribute(Qt::WA_DeleteOnClose, false);
  for (TMenuItem* item : items_) {
    if (item->IsSeparator()) {
      menu_->addSeparator();
      continue;
    }
    QAction* action = menu_->addAction(QString::fromStdString(item->Caption()));
    // The item runs once the menu has closed, so a modal window it opens is not under the menu.
    QObject::connect(
        action, &QAction::triggered, action, [item] { item->Click(); }, Qt::QueuedConnection);
  }
  new TFingerOnMenu(menu_, by == ByFinger);
  menu_->popup(QPoint(screenX, screenY));
}
