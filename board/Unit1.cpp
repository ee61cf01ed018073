// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/Unit1.h"

#include "about/Unit3.h"
#include "splash/Unit2.h"
#include "system/Format.h"
#include "system/KeyState.h"
#include "system/Random.h"

// Runs the board window: dragging pieces, rolling dice and counting time. A press stores its point
// in the shared anchor globals, and later moves shift the piece by the pointer's offset from it,
// so one drag is tracked at a time. The roll button enables two timers: Timer1 changes the faces,
// and Timer2 ends the roll. Timer3 separately advances the clock counters.
TForm1* Form1 = nullptr;
int DragAnchorX = 0;
int DragAnchorY = 0;
int SecondsCount = 0;
int MinutesCount = 0;

TForm1::TForm1(TComponent* owner) : TForm(owner, "TForm1", "Unit1.form") {}

void TForm1::DeclareMembers(TFormMembers& m) {
  m.Field("Image1", Image1);
  // Starts at 2 because Image1 is not a checker. Names are paired by position, so entry 0 becomes
  // Image2 and entry 29 Image31; reordering the array would bind the wrong names.
  int number = 2;
  for (TImage* TForm1::*checker : BoardCheckers) {
    const std::string name = "Image" + std::to_string(number++);
    m.Field(name, this->*checker);
    m.Handler(name + "MouseDown", this, &TForm1::PieceMouseDown);
    m.Handler(name + "MouseMove", this, &TForm1::PieceMouseMove);
  }
  m.Field("Label1", Label1);
  m.Field("Label2", Label2);
  m.Handler("Label1MouseDown", this, &TForm1::PieceMouseDown);
  m.Handler("Label1MouseMove", this, &TForm1::PieceMouseMove);
  m.Handler("Label2MouseDown", this, &TForm1::PieceMouseDown);
  m.Handler("Label2MouseMove", this, &TForm1::PieceMouseMove);
  m.Field("SpeedButton1", SpeedButton1);
  m.Field("Ttc", Ttc);
  m.Field("ttc1", ttc1);
  m.Field("Timer1", Timer1);
  m.Field("Timer2", Timer2);
  m.Field("PopupMenu1", PopupMenu1);
  m.Field("N2", N2);
  m.Field("About1", About1);
  m.Field("N3", N3);
  m.Field("N1", N1);
  m.Field("Timer3", Timer3);
  m.Handler("SpeedButton1Click", this, &TForm1::SpeedButton1Click);
  m.Handler("Timer1Timer", this, &TForm1::Timer1Timer);
  m.Handler("Timer2Timer", this, &TForm1::Timer2Timer);
  m.Handler("Timer3Timer", this, &TForm1::Timer3Timer);
  m.Handler("About1Click", this, &TForm1::About1Click);
  m.Handler("N1Click", this, &TForm1::N1Click);
}

void TForm1::PieceMouseDown(TObject*, TMouseButton, TShiftState, int X, int Y) {
  DragAnchorX = X;
  DragAnchorY = Y;
}

void TForm1::PieceMouseMove(TObject* Sender, TShiftState, int X, int Y) {
  // The event's own button state can be stale; only the button as it is now counts.
  if (!(GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return;
  auto* piece = dynamic_cast<TControl*>(Sender);
  if (!piece) return;
  // The offset is added to the current place: with an anchor Y of 10, a Y of 14 moves Top from 100
  // to 104.
  piece->SetTop(piece->Top() + (Y - DragAnchorY));
  piece->SetLeft(piece->Left() + (X - DragAnchorX));
}

void TForm1::SpeedButton1Click(TObject*) {
  Timer1->SetEnabled(true);
  Timer2->SetEnabled(true);
}

void TForm1::Timer1Timer(TObject*) {
  Randomize();
  const int a = static_cast<int>(Random(6)) + 1;
  const int b = static_cast<int>(Random(6)) + 1;
  Label1->SetCaption(IntToStr(a));
  Label2->SetCaption(IntToStr(b));
}

void TForm1::Timer2Timer(TObject*) {
  Timer1->SetEnabled(false);
  // Disabling itself makes this timer fire once per roll.
  Timer2->SetEnabled(false);
}

void TForm1::Timer3Timer(TObject*) {
  SecondsCount = SecondsCount + 1;
  // The minute turns over with the seconds, so every reading is the true elapsed time.
  if (SecondsCount > 59) {
    SecondsCount = 0;
    MinutesCount = MinutesCount + 1;
  }
  // Written after the carry, so 00:59 goes straight to 01:00. Minutes have no wrap here.
  Ttc->SetValue(SecondsCount);
  ttc1->SetValue(MinutesCount);
}

void TForm1::About1Click(TObject*) { Form3->ShowModal(); }

void TForm1::N1Click(TObject*) {
  // Both globals must be set before this runs.
  Form2->Close();
  Form1->Close();
}
