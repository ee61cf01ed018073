// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "components/TMenuItem.h"
#include "components/TPopupMenu.h"
#include "components/TTimer.h"
#include "controls/TDigitsPanel.h"
#include "controls/TImage.h"
#include "controls/TLabel.h"
#include "controls/TSpeedButton.h"
#include "forms/TForm.h"

// The board: the wooden board, thirty checkers, two dice, the roll button and the clock.
class TForm1 : public TForm {
public:
  explicit TForm1(TComponent* owner);

  TImage* Image1 = nullptr;
  TImage* Image2 = nullptr;
  TImage* Image3 = nullptr;
  TImage* Image4 = nullptr;
  TImage* Image5 = nullptr;
  TImage* Image6 = nullptr;
  TImage* Image7 = nullptr;
  TImage* Image8 = nullptr;
  TImage* Image9 = nullptr;
  TImage* Image10 = nullptr;
  TImage* Image11 = nullptr;
  TImage* Image12 = nullptr;
  TImage* Image13 = nullptr;
  TImage* Image14 = nullptr;
  TImage* Image15 = nullptr;
  TImage* Image16 = nullptr;
  TImage* Image17 = nullptr;
  TImage* Image18 = nullptr;
  TImage* Image19 = nullptr;
  TImage* Image20 = nullptr;
  TImage* Image21 = nullptr;
  TImage* Image22 = nullptr;
  TImage* Image23 = nullptr;
  TImage* Image24 = nullptr;
  TImage* Image25 = nullptr;
  TImage* Image26 = nullptr;
  TImage* Image27 = nullptr;
  TImage* Image28 = nullptr;
  TImage* Image29 = nullptr;
  TImage* Image30 = nullptr;
  TImage* Image31 = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TSpeedButton* SpeedButton1 = nullptr;
  TDigitsPanel* Ttc = nullptr;
  TDigitsPanel* ttc1 = nullptr;
  TTimer* Timer1 = nullptr;
  TTimer* Timer2 = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
  TMenuItem* N2 = nullptr;
  TMenuItem* About1 = nullptr;
  TMenuItem* N3 = nullptr;
  TMenuItem* N1 = nullptr;
  TTimer* Timer3 = nullptr;

  // Every checker and both dice share these two: the press records the anchor, the move
  // follows the cursor while the left button is physically down.
  void PieceMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void PieceMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void SpeedButton1Click(TObject* Sender);
  void Timer1Timer(TObject* Sender);
  void Timer2Timer(TObject* Sender);
  void Timer3Timer(TObject* Sender);
  void About1Click(TObject* Sender);
  void N1Click(TObject* Sender);

protected:
  void DeclareMembers(TFormMembers& members) override;
};

extern TForm1* Form1;

// The thirty checkers, Image2 to Image31 in creation order: fifteen blue, then fifteen orange.
inline constexpr TImage* TForm1::*BoardCheckers[30] = {
    &TForm1::Image2,  &TForm1::Image3,  &TForm1::Image4,  &TForm1::Image5,  &TForm1::Image6,  &TForm1::Image7,
    &TForm1::Image8,  &TForm1::Image9,  &TForm1::Image10, &TForm1::Image11, &TForm1::Image12, &TForm1::Image13,
    &TForm1::Image14, &TForm1::Image15, &TForm1::Image16, &TForm1::Image17, &TForm1::Image18, &TForm1::Image19,
    &TForm1::Image20, &TForm1::Image21, &TForm1::Image22, &TForm1::Image23, &TForm1::Image24, &TForm1::Image25,
    &TForm1::Image26, &TForm1::Image27, &TForm1::Image28, &TForm1::Image29, &TForm1::Image30, &TForm1::Image31};

// The point of the last press on any piece, in that piece's coordinates.
extern int DragAnchorX;
extern int DragAnchorY;

// The game clock, counted in ticks of Timer3 since the handover.
extern int SecondsCount;
extern int MinutesCount;
