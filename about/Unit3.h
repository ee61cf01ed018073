// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/TBmpAnimator.h"
#include "controls/TCoolForm.h"
#include "controls/THemisphereButton.h"
#include "controls/TLabel.h"
#include "forms/TForm.h"

// The about card: shaped by its picture, dragged by the card, closed by either round button.
class TForm3 : public TForm {
public:
  explicit TForm3(TComponent* owner);

  TCoolForm* CoolForm1 = nullptr;
  TLabel* Label1 = nullptr;
  TBmpAnimator* BmpAnimator1 = nullptr;
  THemisphereButton* HemisphereButton1 = nullptr;
  THemisphereButton* HemisphereButton2 = nullptr;

  void HemisphereButton1Click(TObject* Sender);
  void HemisphereButton2Click(TObject* Sender);

protected:
  void DeclareMembers(TFormMembers& members) override;
};

extern TForm3* Form3;
