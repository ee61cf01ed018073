// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/TWindowFrame.h"
#include "core/TComponent.h"
#include "core/Types.h"
#include "definitions/PropertyTable.h"
#include "drawing/TFont.h"

#include <QWidget>

#include <functional>
#include <string_view>

class QEventLoop;
class QScrollArea;
class QTimer;
class TFormMembers;

enum class TWindowState { wsNormal, wsMaximized, wsMinimized };
using enum TWindowState;
enum class TPosition { poDesigned, poDefault, poScreenCenter };
using enum TPosition;

// A top-level window built from its embedded definition. Its children live in a client area
// that scrolls when the window is smaller than what they cover.
class TForm : public QWidget, public TComponent, public TWindowFrame {
public:
  TForm(TComponent* owner, const char* kind, const char* definition);
  ~TForm() override;

  // Builds the children from the definition; shows the window if the definition says so.
  void Build();
  // The same from a given text, for tests of broken definitions.
  void BuildFrom(const std::string& definitionName, std::string_view text);

  void Show();
  void Hide();
  // Shows the window and runs events until it is closed; input to other windows is blocked
  // meanwhile and every timer keeps ticking.
  TModalResult ShowModal();
  // The main window ends the program; a modal window ends its run with mrCancel; any other
  // window hides.
  void Close();
  bool Visible() const { return visible_; }
  bool Modal() const { return modalLoop_ != nullptr; }
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult result);
  // Makes Close end the program; the application object does this for its main window.
  void SetEndsProgram(std::function<void()> endProgram) { endProgram_ = std::move(endProgram); }

  TBorderStyle BorderStyle() const override { return borderStyle_; }
  void SetBorderStyle(TBorderStyle style) override;
  void SetSeeThrough() override;
  TColor WindowColor() const override { return color_; }
  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState state) { windowState_ = state; }
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor);
  // What the definition calls the window. Every window is titled with the program's name; the
  // caption is its role.
  const String& Caption() const { return caption_; }
  void SetCaption(const String& caption);
  void SetPosition(TPosition position) { position_ = position; }
  void SetVisibleProperty(bool visible) { visibleOnBuild_ = visible; }
  void SetLeft(int left) { restored_.moveLeft(left); }
  void SetTop(int top) { restored_.moveTop(top); }
  void SetClientWidth(int width);
  void SetClientHeight(int height);
  void SetAutoScroll(bool autoScroll);
  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font) { font_ = font; }

  // The widget the children are placed in, and the part of it on screen.
  QWidget* ClientArea() const { return client_; }
  QScrollArea* ScrollArea() const { return scroll_; }

  bool AcceptsChild(TComponent* child) const override;
  void InsertChild(TComponent* child) override;
  void Loaded() override;

  template <class T> static void DefineProperties(TPropertyTable<T>& t) {
    t.Enum("BorderStyle", &TForm::SetBorderStyle,
           TEnumNames<TBorderStyle>{
               {"bsNone", bsNone}, {"bsSingle", bsSingle}, {"bsSizeable", bsSizeable}, {"bsDialog", bsDialog}});
    t.Enum(
        "WindowState", &TForm::SetWindowState,
        TEnumNames<TWindowState>{{"wsNormal", wsNormal}, {"wsMaximized", wsMaximized}, {"wsMinimized", wsMinimized}});
    t.Enum("Position", &TForm::SetPosition,
           TEnumNames<TPosition>{
               {"poDesigned", poDesigned}, {"poDefault", poDefault}, {"poScreenCenter", poScreenCenter}});
    t.Bool("Visible", &TForm::SetVisibleProperty);
    t.Bool("AutoScroll", &TForm::SetAutoScroll);
    t.Color("Color", &TForm::SetColor);
    t.Text("Caption", &TForm::SetCaption);
    t.Enum("Cursor", &TForm::SetCursor, CursorNames());
    t.Int("Left", &TForm::SetLeft, kMinCoordinate, kMaxCoordinate);
    t.Int("Top", &TForm::SetTop, kMinCoordinate, kMaxCoordinate);
    t.Int("ClientWidth", &TForm::SetClientWidth, 0, kMaxExtent);
    t.Int("ClientHeight", &TForm::SetClientHeight, 0, kMaxExtent);
    t.Font(&TForm::Font, &TForm::SetFont);
  }

protected:
  // The window class lists the fields and handlers its definition may name.
  virtual void DeclareMembers(TFormMembers& members) = 0;

  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;

private:
  void UpdateExtent();
  void ShowWhenBuilt();
  void MapWindow();
  void MapBeneath();
  void PlaceOnFirstShow();
  void UncoverFromMainForm();
  void AskForNextFrame();
  void NextFrameBegan();
  void InputCame();
  void ReleaseHeldFrame();
  void FollowScreen();
  void ConfirmFullScreen();
  void RemindFullScreenUnlessCovering();
  void TakeTaskBar();
  void SetInTaskBar(bool shown);
  void SetCloaked(bool cloaked);
  void KeepBackdrop();
  void CameOnScreen();
  static TForm* Topmost();
  static QRect ScreenArea();
  static void RestackAll();

  std::function<void()> endProgram_;
  const char* kind_;
  const char* definition_;
  QScrollArea* scroll_ = nullptr;
  QWidget* client_ = nullptr;
  QEventLoop* modalLoop_ = nullptr;
  TModalResult modalResult_ = mrNone;
  TBorderStyle borderStyle_ = bsSizeable;
  TWindowState windowState_ = wsNormal;
  TPosition position_ = poDesigned;
  TColor color_ = clBtnFace;
  TCursor cursor_ = crDefault;
  TFont font_;
  String caption_;
  QRect restored_{0, 0, 320, 240};
  bool visible_ = false;
  bool visibleOnBuild_ = false;
  bool placed_ = false;
  // Mapped beneath the other windows at start-up, until it is next shown.
  bool keptBelow_ = false;
  // Whether the window stands in the task bar, as every window does until told otherwise.
  bool inTaskBar_ = true;
  // Left out of what the screen shows while another full-screen window of the program covers it.
  bool cloaked_ = false;
  // What the window system shows of a full-screen window by itself, taken once the window has
  // been still for a while after it was drawn.
  QTimer* backdrop_ = nullptr;
  bool hasBackdrop_ = false;
  bool backdropRefused_ = false;
  static constexpr int kBackdropStillMs = 500;
  // Shown full screen, until it is first on screen; then asked again each time the window manager
  // answers with a place that does not cover the screen, a few times at most.
  bool confirmingFullScreen_ = false;
  int fullScreenReminders_ = 0;
  static constexpr int kFullScreenReminders = 8;
  // When to draw: whether input has come since the last frame, whether a frame of the display
  // is awaited and which, and whether a repaint waits for it.
  class TInputWatch;
  TInputWatch* inputWatch_ = nullptr;
  bool inputSinceFrame_ = false;
  bool frameClockRunning_ = false;
  bool frameHeld_ = false;
  unsigned frameSerial_ = 0;
};
