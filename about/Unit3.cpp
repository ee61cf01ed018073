// SPDX-License-Identifier: GPL-3.0-or-later
#include "about/Unit3.h"

// Registers the card's controls and click handlers by name for the form definition given to the
// constructor, then closes the card on either click.
TForm3* Form3 = nullptr;

TForm3::TForm3(TComponent* owner) : TForm(owner, "TForm3", "Unit3.form") {}

void TForm3::DeclareMembers(TFormMembers& m) {
  m.Field("CoolForm1", CoolForm1);
  m.Field("Label1", Label1);
  m.Field("BmpAnimator1", BmpAnimator1);
  m.Field("HemisphereButton1", HemisphereButton1);
  m.Field("HemisphereButton2", HemisphereButton2);
  m.Handler("HemisphereButton1Click", this, &TForm3::HemisphereButton1Click);
  m.Handler("HemisphereButton2Click", this, &TForm3::HemisphereButton2Click);
}

// Closing goes through the global, so Form3 must point to this card.
void TForm3::HemisphereButton1Click(TObject*) { Form3->Close(); }

void TForm3::HemisphereButton2Click(TObject*) { Form3->Close(); }
