// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Kinds.h"

#include "components/TMenuItem.h"
#include "components/TPopupMenu.h"
#include "components/TTimer.h"
#include "controls/TBmpAnimator.h"
#include "controls/TCoolForm.h"
#include "controls/TDigitsPanel.h"
#include "controls/TGauge.h"
#include "controls/THemisphereButton.h"
#include "controls/TImage.h"
#include "controls/TLabel.h"
#include "controls/TMultiShape.h"
#include "controls/TSpeedButton.h"
#include "forms/TForm.h"

// Builds, on the first call, the registry that ties the kind names a window definition may use to
// the classes behind them, and returns that same constant object on later calls. TForm::BuildFrom
// hands it to the definition loader.
const TKindRegistry& Kinds() {
  // A function-local static is initialised once, even with several threads calling, so no caller
  // sees a half-filled registry.
  static const TKindRegistry kinds = [] {
    TKindRegistry r;
    r.RegisterForm<TForm>("TForm");
    r.Register<TImage>("TImage");
    r.Register<TLabel>("TLabel");
    r.Register<TSpeedButton>("TSpeedButton");
    r.Register<TDigitsPanel>("TDigitsPanel");
    r.Register<TGauge>("TGauge");
    r.Register<TMultiShape>("TMultiShape");
    r.Register<TCoolForm>("TCoolForm");
    r.Register<TBmpAnimator>("TBmpAnimator");
    r.Register<THemisphereButton>("THemisphereButton");
    r.Register<TTimer>("TTimer");
    r.Register<TPopupMenu>("TPopupMenu");
    r.Register<TMenuItem>("TMenuItem");
    return r;
  }();
  return kinds;
}
