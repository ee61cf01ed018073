// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backend/FormWindow.h"
#include "controls/TWindowFrame.h"

#include <functional>
#include <utility>
#include <vector>

// What a form is to its window in the Windows tests: a borderless black frame, nothing more,
// whose closes go to `closed`.
class BareForm : public TFormWindowClient, public TWindowFrame {
public:
  explicit BareForm(std::function<void()> closed = {}) : closed_(std::move(closed)) {}
  void CloseRequested() override {
    if (closed_) closed_();
  }
  TBorderStyle BorderStyle() const override { return bsNone; }
  void SetBorderStyle(TBorderStyle) override {}
  void SetSeeThrough() override {}
  TColor WindowColor() const override { return clBlack; }
  void SetShape(const std::vector<TRect>&, const TSharpOutline&) override {}
  bool ShapesShowOnScreen() const override { return true; }
  void BeginMove(TPoint) override {}
  void MoveTo(TPoint) override {}
  void EndMove() override {}
  bool Moving() const override { return false; }

private:
  std::function<void()> closed_;
};
