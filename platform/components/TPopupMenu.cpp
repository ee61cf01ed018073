#include "components/TPopupMenu.h"

#include "components/TMenuItem.h"

#include <QAction>
#include <QMenu>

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

void TPopupMenu::Popup(int screenX, int screenY) {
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
  menu_->popup(QPoint(screenX, screenY));
}
