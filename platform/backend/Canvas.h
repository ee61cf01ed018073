// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Geometry.h"
#include "core/Types.h"

#include <string_view>

class TPicture;
struct TFont;

// How wide a line of text is in a font, and how tall: the font's whole line and the part of it
// above the baseline.
struct TTextExtent {
  int width = 0;
  int height = 0;
  int ascent = 0;
};

// What the controls draw with, in the logical pixels of the control being drawn; its origin is
// the control's top-left corner and nothing is drawn outside it. A backend draws each operation
// the same way on every screen, so that a control looks the same wherever it is shown.
class TCanvas {
public:
  TCanvas() = default;
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;
  virtual ~TCanvas() = default;

  // The picture at 1x or 2x (TPicture::ScaleFor) with its top-left corner at `at`, whole or the
  // part `source` of it (in the picture's logical pixels). See-through, the picture's
  // see-through colour lets what lies beneath show.
  virtual void DrawPicture(TPoint at, const TPicture& picture, int scale, bool seeThrough) = 0;
  virtual void DrawPicturePart(TPoint at, const TPicture& picture, int scale, bool seeThrough, const TRect& source) = 0;

  virtual void FillRect(const TRect& rect, TColor color) = 0;
  // A one-pixel outline along the inside of the rectangle.
  virtual void FrameRect(const TRect& rect, TColor color) = 0;
  // A three-dimensional frame `width` pixels wide along the inside of the rectangle, one colour
  // on the top and left, the other on the bottom and right; the rectangle shrinks by the width.
  virtual void Frame3D(TRect& rect, TColor topLeft, TColor bottomRight, int width) = 0;
  // One bevel of a panel, raised, lowered or a ring of the fill colour; the rectangle shrinks.
  virtual void Bevel(TRect& rect, TBevelCut cut, int width, TColor fill) = 0;

  // A line of text whose cell's top-left corner is at `at`.
  virtual void DrawText(TPoint at, std::string_view text, const TFont& font, TColor color) = 0;
  // A line of text centred in the rectangle.
  virtual void DrawTextCentred(const TRect& area, std::string_view text, const TFont& font, TColor color) = 0;
  // A button's caption centred in the rectangle, in the system's own font and button text colour.
  virtual void DrawCaption(const TRect& area, std::string_view text) = 0;

  // From here on ellipses and rings are drawn with smooth, antialiased edges.
  virtual void SetSmooth(bool smooth) = 0;
  // An elliptical ring between the ellipse inscribed in `outer` and the one `width` pixels inside
  // it, shaded from one colour at its top-left to the other at its bottom-right.
  virtual void ShadeRing(const TRect& outer, int width, TColor topLeft, TColor bottomRight) = 0;
  // The face of a round button in the rectangle: shaded, lit from the top left, or from the bottom
  // right and a little darker when down; plain, one colour, darker when down.
  virtual void FillButtonFace(const TRect& bounds, TColor face, bool shaded, bool down) = 0;
  // A one-pixel ellipse along the inside of the rectangle.
  virtual void StrokeEllipse(const TRect& bounds, TColor color) = 0;

  // Save and Restore bracket a change of the clip or of the coordinates; Restore undoes every
  // change made since the matching Save.
  virtual void Save() = 0;
  virtual void Restore() = 0;
  virtual void Translate(int dx, int dy) = 0;
  // Turns what follows counter-clockwise by `degrees` about the point.
  virtual void RotateAbout(double x, double y, double degrees) = 0;
  virtual void ClipTo(const TRect& rect) = 0;
};
