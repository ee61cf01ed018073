// SPDX-License-Identifier: GPL-3.0-or-later
// The program's hot paths, timed inside the process on Qt's offscreen platform: decoding the
// pictures, building each window from its definition, and one step of each thing that moves
// on screen, from the event to the repaint of what it changed.
// Run: build/bench/hot_paths   (any Google Benchmark flag, e.g. --benchmark_filter=Drag)
#include "about/Unit3.h"
#include "application/TApplication.h"
#include "board/Unit1.h"
#include "qt/ControlSurface.h"
#include "splash/Unit2.h"

#include "drawing/TPicture.h"
#include "graphics/BmpCodec.h"
#include "graphics/JpegCodec.h"
#include "qt/Convert.h"
#include "qt/QtWindow.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>
#include <QWindow>

#include <benchmark/benchmark.h>

namespace {

QByteArray Asset(const char* file) {
  QFile f(AssetPath(file));
  if (!f.open(QIODevice::ReadOnly)) qFatal("no asset %s", file);
  return f.readAll();
}

// Delivers what the step posted, the repaint of the damaged area included.
void Settle() { QCoreApplication::sendPostedEvents(); }

// The offscreen platform cannot say when a frame is drawn, so a window draws each change at once
// there and every step's repaint happens within the step.
constexpr int kSteps = 300;

void BoardJpeg(benchmark::State& state) {
  const QByteArray bytes = Asset("board.jpg");
  for (auto _ : state) benchmark::DoNotOptimize(DecodeJpeg(BytesOf(bytes)));
  state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BoardJpeg)->Unit(benchmark::kMillisecond);

void Bitmap(benchmark::State& state, const char* file) {
  const QByteArray bytes = Asset(file);
  for (auto _ : state) benchmark::DoNotOptimize(DecodeBmp(BytesOf(bytes)));
  state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK_CAPTURE(Bitmap, splash, "splash.bmp")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Bitmap, card, "card.bmp")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Bitmap, credits, "credits.bmp")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Bitmap, checker, "checker-blue.bmp")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Bitmap, digits, "digits.bmp")->Unit(benchmark::kMicrosecond);

void SeeThroughChecker(benchmark::State& state) {
  const QByteArray bytes = Asset("checker-blue.bmp");
  for (auto _ : state) benchmark::DoNotOptimize(TPicture::FromBitmap(DecodeBmp(BytesOf(bytes))).Transparent());
}
BENCHMARK(SeeThroughChecker)->Unit(benchmark::kMicrosecond);

// Each window is built from its definition and taken down again.
template <class Form> void LoadWindow(benchmark::State& state) {
  for (auto _ : state) {
    auto* form = new Form(nullptr);
    form->Build();
    Settle();
    delete form;
  }
}
BENCHMARK_TEMPLATE(LoadWindow, TForm1)->Name("LoadWindow/board")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(LoadWindow, TForm2)->Name("LoadWindow/splash")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(LoadWindow, TForm3)->Name("LoadWindow/about")->Unit(benchmark::kMillisecond);

QPoint OnBoard(int x, int y) { return QtWindowOf(*Form1).ClientArea()->mapTo(&QtWindowOf(*Form1), QPoint(x, y)); }

// One pointer move with the button down, through the handler to the repaint of the old and
// new places of the checker.
void DragStep(benchmark::State& state) {
  QWindow* window = QtWindowOf(*Form1).windowHandle();
  const QPoint start = OnBoard(Form1->Image2->Left() + 30, Form1->Image2->Top() + 30);
  QTest::mousePress(window, Qt::LeftButton, {}, start);
  Settle();
  int step = 0;
  for (auto _ : state) {
    const int dx = (step++ & 64) ? -2 : 2;
    const QPoint at = OnBoard(Form1->Image2->Left() + 30 + dx, Form1->Image2->Top() + 30);
    QTest::mouseMove(window, at);
    Settle();
  }
  QTest::mouseRelease(window, Qt::LeftButton, {}, OnBoard(Form1->Image2->Left() + 30, Form1->Image2->Top() + 30));
  Settle();
}
BENCHMARK(DragStep)->Unit(benchmark::kMicrosecond)->Iterations(kSteps);

// A move with no button held, which is most of what a pointer does over the board.
void HoverStep(benchmark::State& state) {
  QWindow* window = QtWindowOf(*Form1).windowHandle();
  int step = 0;
  for (auto _ : state) {
    QTest::mouseMove(window, OnBoard(Form1->Image3->Left() + 20 + (step++ & 7), Form1->Image3->Top() + 20));
    Settle();
  }
}
BENCHMARK(HoverStep)->Unit(benchmark::kMicrosecond)->Iterations(kSteps);

void DiceTick(benchmark::State& state) {
  for (auto _ : state) {
    Form1->Timer1Timer(Form1->Timer1);
    Settle();
  }
}
BENCHMARK(DiceTick)->Unit(benchmark::kMicrosecond)->Iterations(kSteps);

void ClockTick(benchmark::State& state) {
  for (auto _ : state) {
    Form1->Timer3Timer(Form1->Timer3);
    Settle();
  }
}
BENCHMARK(ClockTick)->Unit(benchmark::kMicrosecond)->Iterations(kSteps);

void AnimatorFrame(benchmark::State& state) {
  Form3->Show();
  Settle();
  for (auto _ : state) {
    Form3->BmpAnimator1->Tick();
    Settle();
  }
  Form3->Hide();
  Settle();
}
BENCHMARK(AnimatorFrame)->Unit(benchmark::kMicrosecond)->Iterations(kSteps);

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_SCALE_FACTOR", "1");
  TApplication application(argc, argv);
  Application->Initialize();
  Application->SetShowErrors(false);
  Application->CreateForm(Form2);
  Application->CreateForm(Form1);
  Application->CreateForm(Form3);
  Form2->Show();
  Form1->Show();
  if (!QTest::qWaitForWindowExposed(&QtWindowOf(*Form1))) qFatal("the board never came up");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
