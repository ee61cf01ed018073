// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ControlLayer.h"

#include "backend/Canvas.h"
#include "controls/TControl.h"

#include <algorithm>

namespace {

// Edges that only touch do not count: with a.right and b.left both 10, 10 < 10 fails.
bool Intersects(const TRect& a, const TRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Masks the Shift, Alt and Ctrl flags out of a shift state, leaving the buttons held.
constexpr TShiftState kButtons = ssLeft | ssRight | ssMiddle;

} // namespace

TControlLayer::~TControlLayer() {
  for (TControl* control : controls_) control->Attach(nullptr);
}

void TControlLayer::Add(TControl* control) {
  if (control->layer_ == this) return;
  if (control->layer_) control->layer_->Remove(control);
  controls_.push_back(control);
  control->Attach(this);
  if (control->Visible()) surface_.Invalidate(control->BoundsRect());
  Notify();
}

void TControlLayer::Remove(TControl* control) {
  const auto found = std::find(controls_.begin(), controls_.end(), control);
  if (found == controls_.end()) return;
  controls_.erase(found);
  // A control being destroyed hears nothing more.
  if (captured_ == control) captured_ = nullptr;
  // Cleared here and not through Hover, which would call MouseLeave on the control.
  if (hovered_ == control) {
    hovered_ = nullptr;
    ShowCursorOf(nullptr);
  }
  if (control->Visible()) surface_.Invalidate(control->BoundsRect());
  control->Attach(nullptr);
  Notify();
}

// Walks the live list, so `paint` must not add or remove controls.
void TControlLayer::ForEachToPaint(const TRect& dirty, const std::function<void(TControl&)>& paint) const {
  for (TControl* control : controls_)
    if (control->Visible() && Intersects(control->BoundsRect(), dirty)) paint(*control);
}

void TControlLayer::PaintControl(TControl& control, TCanvas& canvas) {
  canvas.Save();
  // The origin moves before the clip is set, because ClientRect is in the control's own
  // coordinates. Save and Restore keep both from reaching the next control drawn.
  canvas.Translate(control.Left(), control.Top());
  canvas.ClipTo(control.ClientRect());
  control.PaintOn(canvas);
  canvas.Restore();
}

void TControlLayer::Paint(TCanvas& canvas, const TRect& dirty) {
  ForEachToPaint(dirty, [&canvas](TControl& control) { PaintControl(control, canvas); });
}

// Only controls later in the list can lie over this one, so the search starts just after it. The
// control's own visibility is not asked; one that is not on this layer gives false.
bool TControlLayer::Uncovered(const TControl* control) const {
  const auto found = std::find(controls_.begin(), controls_.end(), control);
  if (found == controls_.end()) return false;
  const TRect bounds = control->BoundsRect();
  const TSize size = surface_.Size();
  // Right and bottom are exclusive: on a surface 100 wide, a right edge of 100 still fits and 101
  // does not.
  if (bounds.left < 0 || bounds.top < 0 || bounds.right > size.width || bounds.bottom > size.height) return false;
  for (auto it = found + 1; it != controls_.end(); ++it)
    if ((*it)->Visible() && Intersects((*it)->BoundsRect(), bounds)) return false;
  return true;
}

TControl* TControlLayer::ControlAt(TPoint at) const {
  const TSize size = surface_.Size();
  // A control may reach past the surface, and a captured drag may report points out there, so
  // points outside are refused before the rectangles are tried.
  if (!TRect::FromSize(0, 0, size.width, size.height).Contains(at)) return nullptr;
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
    if ((*it)->Visible() && (*it)->BoundsRect().Contains(at)) return *it;
  return nullptr;
}

static TShiftState ButtonFlag(TMouseButton button) {
  switch (button) {
  case mbRight: return ssRight;
  case mbMiddle: return ssMiddle;
  default: return ssLeft;
  }
}

// Sends the event to the control holding the capture, or else to the one under the pointer, after
// setting the hover. A press gives its target the capture; the release that leaves no button down
// ends it.
void TControlLayer::Pointer(const TNativeMouseEvent& event) {
  // A press with no other button held, or a move with none, ends a capture whose release never
  // came, as when the window system took the pointer to move a window.
  const TShiftState held = event.shift & kButtons;
  // The shift state of a press already includes its own button. A left press alone gives ssLeft
  // and drops an old capture; with the right button also down it gives ssLeft | ssRight, and the
  // capture stays.
  if ((event.action == TNativeMouseAction::Press && held == ButtonFlag(event.button)) ||
      (event.action == TNativeMouseAction::Move && held == 0)) {
    // The control that missed its release still gets this move, with no buttons in its shift
    // state. The control to hover is looked up only afterwards, since the handler may have changed
    // the layer.
    if (captured_ && event.action == TNativeMouseAction::Move) {
      TControl* stale = captured_;
      captured_ = nullptr;
      stale->Pointer(event, {event.at.x - stale->Left(), event.at.y - stale->Top()});
      Hover(ControlAt(event.at), event.onTouchScreen);
      return;
    }
    captured_ = nullptr;
  }
  TControl* target = captured_;
  if (!target) {
    target = ControlAt(event.at);
    Hover(target, event.onTouchScreen);
    // Set before the handler runs, so that Remove or Changed can clear it if the handler removes
    // or hides the control.
    if (event.action == TNativeMouseAction::Press) captured_ = target;
  }
  // At surface point (50, 30), a control placed at (40, 20) is told (10, 10). Under capture the
  // values can be negative or beyond its size.
  if (target) target->Pointer(event, {event.at.x - target->Left(), event.at.y - target->Top()});
  // The handler may have taken the control away; Remove forgot it then.
  if (event.action == TNativeMouseAction::Release && !(event.shift & kButtons)) {
    // If the right button is lifted while the left is down, ssLeft remains and this is skipped.
    // After the last lift, the hover catches up with wherever the pointer now is.
    captured_ = nullptr;
    Hover(ControlAt(event.at), event.onTouchScreen);
  }
}

void TControlLayer::PointerEntered(TPoint at, bool onTouchScreen) {
  // The hover stays put during a capture; Pointer sets it anew when the capture ends.
  if (!captured_) Hover(ControlAt(at), onTouchScreen);
}

void TControlLayer::PointerLeft() {
  // The control that holds the pointer keeps it until the buttons are up.
  if (!captured_) Hover(nullptr, false);
}

void TControlLayer::Hover(TControl* control, bool onTouchScreen) {
  if (control == hovered_) return;
  TControl* left = hovered_;
  // Changed before either control is told, since their handlers may come back into the layer. If
  // MouseLeave leads to `control` being removed, Remove clears hovered_ and the checks below skip
  // MouseEnter and the cursor.
  hovered_ = control;
  if (left) left->MouseLeave();
  if (hovered_ == control && control) control->MouseEnter(onTouchScreen);
  if (hovered_ == control) ShowCursorOf(control);
}

void TControlLayer::ShowCursorOf(TControl* control) { surface_.ShowCursor(control ? control->Cursor() : crDefault); }

void TControlLayer::CursorChanged(TControl* control) {
  if (control == hovered_) ShowCursorOf(control);
}

void TControlLayer::Changed(TControl* control, const TRect& before, bool wasVisible) {
  if (wasVisible) surface_.Invalidate(before);
  if (control->Visible()) {
    // With the same bounds and visibility as before, the area was already invalidated above.
    if (!wasVisible || before != control->BoundsRect()) surface_.Invalidate(control->BoundsRect());
  } else {
    if (captured_ == control) captured_ = nullptr;
    // Unlike in Remove, the control lives on, so it goes through Hover and gets its MouseLeave.
    if (hovered_ == control) Hover(nullptr, false);
  }
  Notify();
}

void TControlLayer::ShowingChanged() {
  // Walks a copy, so the loop's iterators stay valid if a call adds or removes a control.
  for (TControl* control : std::vector<TControl*>(controls_)) control->UpdateShowing();
  if (!surface_.Showing()) {
    captured_ = nullptr;
    Hover(nullptr, false);
  }
  Notify();
}

void TControlLayer::ScaleChanged() {
  for (TControl* control : std::vector<TControl*>(controls_)) {
    control->ScaleMayHaveChanged();
    control->ScreenChanged();
  }
  Notify();
}

void TControlLayer::Resized() {
  const TSize size = surface_.Size();
  for (TControl* control : controls_)
    if (control->Align() == alClient) control->SetBounds(0, 0, size.width, size.height);
  Notify();
}

int TControlLayer::Watch(std::function<void()> changed) {
  // Keys count up from 1 and are not reused after StopWatching, so an old key cannot stop a newer
  // watcher.
  watchers_.emplace_back(++nextWatch_, std::move(changed));
  return nextWatch_;
}

void TControlLayer::StopWatching(int key) {
  std::erase_if(watchers_, [key](const auto& w) { return w.first == key; });
}

void TControlLayer::Notify() {
  // A watcher may stop watching while it is told.
  const auto watchers = watchers_;
  // The copy also keeps a function alive while it runs, even if it stops its own watch. A watcher
  // stopped by an earlier one is skipped, and one added meanwhile is first told at the next
  // change.
  for (const auto& watcher : watchers) {
    const int key = watcher.first;
    if (std::any_of(watchers_.begin(), watchers_.end(), [key](const auto& w) { return w.first == key; }))
      watcher.second();
  }
}
