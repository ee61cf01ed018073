// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestApplication.h"

#include "definitions/DefinitionError.h"
#include "definitions/FormMembers.h"
#include "forms/TForm.h"
#include "qt/QtWindow.h"
#include "qt/WindowSystem.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class TPlainForm : public TForm {
public:
  TPlainForm() : TForm(nullptr, "TPlainForm", "plain.form") {}

protected:
  void DeclareMembers(TFormMembers&) override {}
};

std::string Definition(const std::string& properties) { return "object Plain: TPlainForm\n" + properties + "end\n"; }

QRect Centred(QSize size) {
  const QRect area = WindowSystem().ScreenAreaForNewWindow();
  return QRect(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2,
               size.width(), size.height());
}

// Where the window manager puts the window, frame and all, and its client area's size.
QRect Placed(const TForm& form) { return QRect(QtWindowOf(form).pos(), QtWindowOf(form).size()); }

struct PlacementCase {
  const char* what;
  const char* properties;
  QRect shown;
};

} // namespace

// Where a window lands the first time it is shown follows its Position, whatever order its
// definition gives the place and the size in.
TEST(FormPlacement, AWindowIsShownWhereItsDefinitionPlacesIt) {
  const PlacementCase cases[] = {
      {"designed, place before size",
       "  Left = 40\n  Top = 30\n  ClientWidth = 200\n  ClientHeight = 100\n  Position = poDesigned\n",
       QRect(40, 30, 200, 100)},
      {"designed, size before place",
       "  ClientWidth = 200\n  ClientHeight = 100\n  Top = 30\n  Left = 40\n  Position = poDesigned\n",
       QRect(40, 30, 200, 100)},
      {"designed, a place alone keeps the default size", "  Left = 7\n  Top = 9\n", QRect(7, 9, 320, 240)},
      {"screen-centred, the designed place ignored",
       "  Left = 40\n  Top = 30\n  ClientWidth = 200\n  ClientHeight = 100\n  Position = poScreenCenter\n",
       Centred(QSize(200, 100))},
  };
  for (const PlacementCase& c : cases) {
    TPlainForm form;
    form.BuildFrom("plain.form", Definition(c.properties));
    form.Show();
    EXPECT_EQ(Placed(form), c.shown) << c.what;
    form.Hide();
  }
}

TEST(FormPlacement, AFullScreenWindowCoversTheScreenOverAnyPlaceAndSize) {
  TPlainForm form;
  form.BuildFrom("plain.form", Definition("  Left = 40\n  Top = 30\n  ClientWidth = 200\n  ClientHeight = 100\n"
                                          "  WindowState = wsMaximized\n"));
  form.Show();
  EXPECT_EQ(QtWindowOf(form).geometry(), WindowSystem().ScreenAreaForNewWindow());
  form.Hide();
}

// A definition that fails after setting the place and size leaves the window placed as before.
TEST(FormPlacement, AFailedDefinitionLeavesThePlaceAndSizeAsTheyWere) {
  TPlainForm form;
  const QSize before = QtWindowOf(form).size();
  EXPECT_THROW(form.BuildFrom("plain.form", Definition("  Left = 40\n  Top = 30\n  ClientWidth = 200\n"
                                                       "  ClientHeight = 100\n  Bogus = 1\n")),
               EDefinitionError);
  EXPECT_EQ(QtWindowOf(form).size(), before);
  form.BuildFrom("plain.form", Definition(""));
  form.Show();
  EXPECT_EQ(Placed(form), QRect(0, 0, 320, 240));
  form.Hide();
}
