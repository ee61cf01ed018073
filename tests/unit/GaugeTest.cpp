// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestApplication.h"

#include "controls/TGauge.h"

#include <gtest/gtest.h>

#include <functional>

TEST(Gauge, KeepsItsProgressInsideTheRangeAsTheRangeChanges) {
  TestApplication();
  struct Step {
    const char* what;
    std::function<void(TGauge&)> apply;
    int progress;
    int percent;
  };
  // The steps build on each other, so their order matters. Progress cut to 50 by the smaller
  // maximum stays 50 when the maximum grows to 200, which makes 25 percent. A minimum of 300 above
  // that maximum pulls progress up to 300, and the empty range reads as 0 percent.
  const Step steps[] = {
      {"progress 80 of 0..100", [](TGauge& g) { g.SetProgress(80); }, 80, 80},
      {"the maximum drops below it", [](TGauge& g) { g.SetMaxValue(50); }, 50, 100},
      {"the maximum grows again", [](TGauge& g) { g.SetMaxValue(200); }, 50, 25},
      {"the minimum rises above it", [](TGauge& g) { g.SetMinValue(60); }, 60, 0},
      {"the minimum passes the maximum", [](TGauge& g) { g.SetMinValue(300); }, 300, 0},
      {"a progress below the minimum", [](TGauge& g) { g.SetProgress(10); }, 300, 0},
  };
  TGauge gauge(nullptr);
  for (const Step& step : steps) {
    step.apply(gauge);
    EXPECT_EQ(gauge.Progress(), step.progress) << step.what;
    EXPECT_EQ(gauge.PercentDone(), step.percent) << step.what;
  }
}
