// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The common root of everything a handler can receive as its Sender.
class TObject {
public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};
