// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backend/Canvas.h"

#include <QFont>

class QPainter;

// The canvas on the toolkit's painter: each operation makes the painter calls a control made
// itself before the controls drew through a canvas, so every pixel stays the same.
class TQtCanvas : public TCanvas {
public:
  explicit TQtCanvas(QPainter& painter);

  void DrawPicture(TPoint at, const TPicture& picture, int scale, bool seeThrough) override;
  void DrawPicturePart(TPoint at, const TPicture& picture, int scale, bool seeThrough, const TRect& source) override;
  void FillRect(const TRect& rect, TColor color) override;
  void FrameRect(const TRect& rect, TColor color) override;
  void Frame3D(TRect& rect, TColor topLeft, TColor bottomRight, int width) override;
  void Bevel(TRect& rect, TBevelCut cut, int width, TColor fill) override;
  void DrawText(TPoint at, std::string_view text, const TFont& font, TColor color) override;
  void DrawTextCentred(const TRect& area, std::string_view text, const TFont& font, TColor color) override;
  void DrawCaption(const TRect& area, std::string_view text) override;
  void SetSmooth(bool smooth) override;
  void ShadeRing(const TRect& outer, int width, TColor topLeft, TColor bottomRight) override;
  void FillButtonFace(const TRect& bounds, TColor face, bool shaded, bool down) override;
  void StrokeEllipse(const TRect& bounds, TColor color) override;
  void Save() override;
  void Restore() override;
  void Translate(int dx, int dy) override;
  void RotateAbout(double x, double y, double degrees) override;
  void ClipTo(const TRect& rect) override;

private:
  QPainter& painter_;
  // The painter's own font as it came, which a button's caption is drawn in.
  QFont systemFont_;
};

// The toolkit's font for one of the layer's, made once per font and kept.
const QFont& QFontFor(const TFont& font);
// How wide and tall a line of text is in a font, as the canvas draws it.
TTextExtent MeasureQtText(const TFont& font, std::string_view text);
