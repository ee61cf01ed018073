#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <vector>

class QWindow;

// Holds back the painting of windows shown before the loop ran until the main window has
// painted. The main window is shown last and lies on top, but the window system may map it a
// moment after the others; without this the board flashes on screen before the splash. Should
// the main window's first expose never come, the gate opens after a short deadline anyway,
// so the other windows are never left blank. It deletes itself once open.
class TFirstPaintGate : public QObject {
public:
  static constexpr int kDeadlineMs = 1000;

  TFirstPaintGate(QWindow* main, std::vector<QPointer<QWidget>> held);

  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Open();

  std::vector<QPointer<QWidget>> held_;
  bool opening_ = false;
};
