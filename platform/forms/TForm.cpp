// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/TForm.h"

#include "backend/Backend.h"
#include "backend/Surface.h"
#include "controls/ControlLayer.h"
#include "controls/TControl.h"
#include "core/Dispatch.h"
#include "core/Exception.h"
#include "definitions/DefinitionError.h"
#include "definitions/DefinitionLoader.h"
#include "forms/Kinds.h"

#include <algorithm>

namespace {

// Ties a component tree to a backend window: most setters keep a value in the form and pass it on
// to the window, and a build from a definition works through those setters. The constructor makes
// the window first and then the control layer on its surface; a build fills them in and shows the
// window last, if asked to. Showing, modal runs and closing share visible_, modal_ and
// modalResult_. The main window is found through the one source function held in the static here,
// which has to be set before it can answer.
std::function<TForm*()>& MainFormSource() {
  static std::function<TForm*()> source;
  return source;
}

TWindowPlacement PlacementOf(TPosition position) {
  switch (position) {
  case poDefault: return TWindowPlacement::Default;
  case poScreenCenter: return TWindowPlacement::ScreenCentre;
  case poDesigned: break;
  }
  return TWindowPlacement::Designed;
}

} // namespace

void TForm::FindMainFormWith(std::function<TForm*()> source) { MainFormSource() = std::move(source); }

// The source is asked anew on each call, so the answer is null until one is set and follows
// whatever the source returns later.
TForm* TForm::MainForm() { return MainFormSource() ? MainFormSource()() : nullptr; }

// kind_ and definition_ keep only the pointers, so both strings must outlive the form.
TForm::TForm(TComponent* owner, const char* kind, const char* definition)
    : TComponent(owner), kind_(kind), definition_(definition), window_(Backend().NewFormWindow(*this, *this)) {
  layer_ = std::make_unique<TControlLayer>(window_->Surface());
  window_->SetSurfaceClient(layer_.get());
  // The field defaults do not reach the window by themselves; these two calls push them.
  SetColor(clBtnFace);
  UpdatePlacement();
}

TForm::~TForm() {
  // The children go first, while the window they belong to is still whole.
  DestroyComponents();
  // The layer is destroyed before the window, so the window must let go of its raw pointer to it
  // first.
  window_->SetSurfaceClient(nullptr);
}

void TForm::Build() {
  const std::optional<std::string> text = Backend().ReadAsset(definition_);
  if (!text) throw EDefinitionError(std::string("the window definition ") + definition_ + " is missing");
  BuildFrom(definition_, *text);
}

void TForm::BuildFrom(const std::string& definitionName, std::string_view text) {
  TFormMembers members;
  // This is a virtual call to a pure virtual method of TForm, so a build can start only once the
  // derived class's own constructor is running.
  DeclareMembers(members);
  // The loader takes back the objects it made when the definition fails; what it set on the
  // window itself is put back here, so a window is built whole or not at all.
  struct OwnState {
    TBorderStyle borderStyle;
    TWindowState windowState;
    TPosition position;
    TColor color;
    TCursor cursor;
    String caption;
    TRect restored;
    TSize size;
    TFont font;
    bool visibleOnBuild;
    bool autoScroll;
  };
  const OwnState before{borderStyle_,
                        windowState_,
                        position_,
                        color_,
                        cursor_,
                        caption_,
                        restored_,
                        window_->ClientSize(),
                        font_,
                        visibleOnBuild_,
                        window_->AutoScroll()};
  try {
    LoadDefinition(this, kind_, definitionName, text, members, Kinds());
  } catch (...) {
    SetBorderStyle(before.borderStyle);
    SetWindowState(before.windowState);
    // Position and rectangle are both put back before the single UpdatePlacement, so the window is
    // not given a mix of old and new placement.
    position_ = before.position;
    SetColor(before.color);
    SetCursor(before.cursor);
    SetCaption(before.caption);
    restored_ = before.restored;
    UpdatePlacement();
    window_->ResizeClient(before.size);
    font_ = before.font;
    visibleOnBuild_ = before.visibleOnBuild;
    SetAutoScroll(before.autoScroll);
    throw;
  }
  // The Visible property only records a wish during loading; acting on it here means a failed
  // definition never shows its window.
  if (visibleOnBuild_) ShowWhenBuilt();
}

bool TForm::AcceptsChild(TComponent*) const { return true; }

void TForm::InsertChild(TComponent* child) {
  // Children that are not controls, such as timers, are accepted but get no place on the layer.
  if (auto* control = dynamic_cast<TControl*>(child)) Layer().Add(control);
}

void TForm::Loaded() {
  const TSize client = window_->Surface().Size();
  for (TControl* control : Layer().Controls())
    if (control->Align() == alClient) control->SetBounds(0, 0, client.width, client.height);
  UpdateExtent();
}

// Takes the furthest right and bottom edges separately: controls ending at (100, 40) and (60, 90)
// give 100 x 90. Client-aligned controls are left out because their size comes from the window
// itself.
void TForm::UpdateExtent() {
  TSize extent{0, 0};
  for (const TControl* control : Layer().Controls())
    if (control->Visible() && control->Align() != alClient) {
      extent.width = std::max(extent.width, control->BoundsRect().right);
      extent.height = std::max(extent.height, control->BoundsRect().bottom);
    }
  window_->SetContentExtent(extent);
}

void TForm::SetBorderStyle(TBorderStyle style) {
  borderStyle_ = style;
  window_->SetBorder(style != bsNone);
}

void TForm::SetSeeThrough() { window_->SetSeeThrough(); }

void TForm::SetShape(const std::vector<TRect>& rects, const TSharpOutline& sharp) { window_->SetShape(rects, sharp); }

bool TForm::ShapesShowOnScreen() const { return window_->ShapesShowOnScreen(); }

void TForm::BeginMove(TPoint global) { window_->BeginMove(global); }
void TForm::MoveTo(TPoint global) { window_->MoveTo(global); }
void TForm::EndMove() { window_->EndMove(); }
bool TForm::Moving() const { return window_->Moving(); }

void TForm::SetWindowState(TWindowState state) {
  // Only wsMaximized turns full screen on; the other two states both turn it off.
  windowState_ = state;
  window_->SetFullScreen(state == wsMaximized);
}

void TForm::SetColor(TColor color) {
  color_ = color;
  window_->SetColor(color);
}

void TForm::SetCursor(TCursor cursor) {
  cursor_ = cursor;
  window_->SetCursor(cursor);
}

void TForm::SetCaption(const String& caption) {
  caption_ = caption;
  window_->SetRole(caption);
}

void TForm::SetPosition(TPosition position) {
  position_ = position;
  UpdatePlacement();
}

void TForm::SetLeft(int left) {
  // Rebuilding from the size moves the rectangle instead of stretching it: 0..320 with left set to
  // 50 becomes 50..370.
  restored_ = TRect::FromSize(left, restored_.top, restored_.Width(), restored_.Height());
  UpdatePlacement();
}

void TForm::SetTop(int top) {
  restored_ = TRect::FromSize(restored_.left, top, restored_.Width(), restored_.Height());
  UpdatePlacement();
}

void TForm::SetClientWidth(int width) {
  restored_ = TRect::FromSize(restored_.left, restored_.top, width, restored_.Height());
  UpdatePlacement();
  window_->ResizeClient({width, window_->ClientSize().height});
}

void TForm::SetClientHeight(int height) {
  restored_ = TRect::FromSize(restored_.left, restored_.top, restored_.Width(), height);
  UpdatePlacement();
  window_->ResizeClient({window_->ClientSize().width, height});
}

void TForm::SetAutoScroll(bool autoScroll) { window_->SetAutoScroll(autoScroll); }

void TForm::UpdatePlacement() { window_->SetPlacement(PlacementOf(position_), restored_); }

void TForm::ShowWhenBuilt() {
  // To the program a window left to start-up is visible from now on.
  const auto wanted = [alive = std::weak_ptr<bool>(alive_), this] { return !alive.expired() && visible_; };
  if (this != MainForm() && window_->LeaveToStartUp(wanted)) {
    visible_ = true;
    return;
  }
  Show();
}

void TForm::Show() {
  visible_ = true;
  TForm* main = MainForm();
  // The main form passes its own window here; null goes in while no main form is known.
  window_->Show(main ? main->window_.get() : nullptr);
}

void TForm::Hide() {
  visible_ = false;
  window_->Hide();
}

TModalResult TForm::ShowModal() {
  if (modal_ || window_->Visible()) throw Exception("Cannot make a visible window modal");
  window_->MakeModal();
  // The old result is cleared before the window appears, and modal_ is set before Show, so a
  // result set from then on belongs to this run and can end it.
  modalResult_ = mrNone;
  modal_ = true;
  Show();
  window_->RunModal();
  modal_ = false;
  Hide();
  return modalResult_;
}

void TForm::SetModalResult(TModalResult result) {
  modalResult_ = result;
  // Setting mrNone, or any result outside a modal run, is only stored.
  if (modal_ && result != mrNone) window_->EndModal();
}

void TForm::Close() {
  // Tested first, so a form that ends the program does so even while it is modal.
  if (endProgram_) {
    endProgram_();
  } else if (modal_) {
    SetModalResult(mrCancel);
  } else {
    Hide();
  }
}

void TForm::CloseRequested() {
  // A close from the window manager takes the same road as the program's own.
  Dispatch([this] { Close(); });
}
