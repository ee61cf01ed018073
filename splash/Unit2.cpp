// SPDX-License-Identifier: GPL-3.0-or-later
#include "splash/Unit2.h"

#include "board/Unit1.h"

TForm2* Form2 = nullptr;

TForm2::TForm2(TComponent* owner) : TForm(owner, "TForm2", "Unit2.form") {}

void TForm2::DeclareMembers(TFormMembers& m) {
  m.Field("Image1", Image1);
  m.Field("Gauge1", Gauge1);
  m.Field("MultiShape1", MultiShape1);
  m.Field("Clock", Clock);
  m.Handler("ClockTimer", this, &TForm2::ClockTimer);
}

// Form1 must exist by the time this fires. Switching Clock off keeps the hand-over from repeating,
// and Timer3 starts after Form1 has been shown.
void TForm2::ClockTimer(TObject*) {
  Form1->Show();
  Clock->SetEnabled(false);
  Form1->Timer3->SetEnabled(true);
}
