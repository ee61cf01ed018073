// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "components/TTimer.h"
#include "controls/TGauge.h"
#include "controls/TImage.h"
#include "controls/TMultiShape.h"
#include "forms/TForm.h"

// The splash: the main window, which hands over to the board after seven seconds and then
// stays behind it until the program ends.
class TForm2 : public TForm {
public:
  explicit TForm2(TComponent* owner);

  TImage* Image1 = nullptr;
  TGauge* Gauge1 = nullptr;
  TMultiShape* MultiShape1 = nullptr;
  TTimer* Clock = nullptr;

  void ClockTimer(TObject* Sender);

protected:
  void DeclareMembers(TFormMembers& members) override;
};

extern TForm2* Form2;
