// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backend/FormWindow.h"
#include "controls/TWindowFrame.h"
#include "core/Font.h"
#include "core/TComponent.h"
#include "core/Types.h"
#include "definitions/PropertyTable.h"

#include <functional>
#include <memory>
#include <string_view>

class TControlLayer;
class TFormMembers;

enum class TWindowState { wsNormal, wsMaximized, wsMinimized };
using enum TWindowState;
enum class TPosition { poDesigned, poDefault, poScreenCenter };
using enum TPosition;

// A top-level window built from its embedded definition. Its children live in a client area
// that scrolls when the window is smaller than what they cover.
class TForm : public TComponent, public TWindowFrame, private TFormWindowClient {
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
  bool Modal() const { return modal_; }
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult result);
  // Makes Close end the program; the application object does this for its main window.
  void SetEndsProgram(std::function<void()> endProgram) { endProgram_ = std::move(endProgram); }
  // Where the forms find the main window: the application object, which holds it, says so.
  static void FindMainFormWith(std::function<TForm*()> source);

  TBorderStyle BorderStyle() const override { return borderStyle_; }
  void SetBorderStyle(TBorderStyle style) override;
  void SetSeeThrough() override;
  TColor WindowColor() const override { return color_; }
  void SetShape(const std::vector<TRect>& rects, const TSharpOutline& sharp) override;
  bool ShapesShowOnScreen() const override;
  void BeginMove(TPoint global) override;
  void MoveTo(TPoint global) override;
  void EndMove() override;
  bool Moving() const override;
  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState state);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor);
  // What the definition calls the window. Every window is titled with the program's name; the
  // caption is its role.
  const String& Caption() const { return caption_; }
  void SetCaption(const String& caption);
  void SetPosition(TPosition position);
  void SetVisibleProperty(bool visible) { visibleOnBuild_ = visible; }
  void SetLeft(int left);
  void SetTop(int top);
  void SetClientWidth(int width);
  void SetClientHeight(int height);
  void SetAutoScroll(bool autoScroll);
  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font) { font_ = font; }

  // The window on screen, whose client area the controls lie on.
  TFormWindow& Window() const { return *window_; }
  // The controls on the client area.
  TControlLayer& Layer() const { return *layer_; }
  // Expires once the form is destroyed.
  std::weak_ptr<bool> Lifetime() const { return alive_; }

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

private:
  void CloseRequested() override;
  void UpdateExtent();
  void UpdatePlacement();
  void ShowWhenBuilt();
  static TForm* MainForm();

  std::function<void()> endProgram_;
  const char* kind_;
  const char* definition_;
  // The layer lies on the window's surface: declared after it, it is destroyed first.
  std::unique_ptr<TFormWindow> window_;
  std::unique_ptr<TControlLayer> layer_;
  // Lets what outlives the form know that it is gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool modal_ = false;
  TModalResult modalResult_ = mrNone;
  TBorderStyle borderStyle_ = bsSizeable;
  TWindowState windowState_ = wsNormal;
  TPosition position_ = poDesigned;
  TColor color_ = clBtnFace;
  TCursor cursor_ = crDefault;
  TFont font_;
  String caption_;
  TRect restored_ = TRect::FromSize(0, 0, 320, 240);
  bool visible_ = false;
  bool visibleOnBuild_ = false;
};
