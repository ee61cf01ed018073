// SPDX-License-Identifier: GPL-3.0-or-later
#include "components/TMenuItem.h"
#include "components/TPopupMenu.h"
#include "qt/QtBackend.h"

#include "Polling.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

#include <memory>

namespace {

// As a window holds them: the items made after the menu, and destroyed before it.
struct Menu {
  // Add, run by the initialisers of first and second, inserts into menu, so menu has to be
  // declared above them.
  TPopupMenu menu{nullptr};
  TMenuItem* first = Add("First");
  TMenuItem* second = Add("Second");
  int clicks = 0;

  TMenuItem* Add(const char* caption) {
    auto* item = new TMenuItem(nullptr);
    item->SetCaption(caption);
    item->OnClick = [this](TObject*) { ++clicks; };
    menu.InsertChild(item);
    return item;
  }
  // This body runs before the members are destroyed, so second goes while the menu still exists.
  // The tests using this struct delete first themselves; deleting it here as well would free it
  // twice.
  ~Menu() { delete second; }
};

QStringList Captions(QMenu* menu) {
  QStringList captions;
  for (QAction* action : menu->actions()) captions << action->text();
  return captions;
}

} // namespace

TEST(PopupMenu, AnItemDestroyedBeforeTheMenuLeavesIt) {
  Menu m;
  delete m.first;
  ASSERT_EQ(m.menu.Items().size(), 1u);
  EXPECT_EQ(m.menu.Items()[0], m.second);
  m.menu.Popup(10, 10);
  ASSERT_NE(m.menu.OpenMenu(), nullptr);
  EXPECT_EQ(Captions(QtMenuOf(m.menu.OpenMenu())), QStringList{"Second"});
}

TEST(PopupMenu, AClickOnItsWayToAnItemDestroyedMeanwhileIsDropped) {
  Menu m;
  m.menu.Popup(10, 10);
  ASSERT_NE(m.menu.OpenMenu(), nullptr);
  // The click runs from the loop once the menu has closed; the item goes before that.
  QtMenuOf(m.menu.OpenMenu())->actions().front()->trigger();
  delete m.first;
  EXPECT_EQ(m.menu.OpenMenu(), nullptr) << "the menu whose commands changed is closed";
  // Gives the pending click its chance to run. Its item is gone, so the count has to stay at 0.
  QCoreApplication::processEvents();
  EXPECT_EQ(m.clicks, 0);
  // Only second is left, so front() is now its action; the count reaching 1 shows that a click on
  // a living item does arrive.
  m.menu.Popup(10, 10);
  QtMenuOf(m.menu.OpenMenu())->actions().front()->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(m.clicks, 1);
}

TEST(PopupMenu, AMenuDestroyedBeforeItsItemsLetsThemGo) {
  auto menu = std::make_unique<TPopupMenu>(nullptr);
  auto item = std::make_unique<TMenuItem>(nullptr);
  menu->InsertChild(item.get());
  // The menu goes first, so the item's destructor runs without it and must not reach back into it.
  // There is nothing to compare: the test passes by getting to its end.
  menu.reset();
  item.reset();
}
