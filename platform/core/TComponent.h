// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/TObject.h"
#include "core/Types.h"

#include <vector>

// A named part of a window. The owner destroys what it owns, last created first.
class TComponent : public TObject {
public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;

  const String& Name() const { return name_; }
  void SetName(const String& name) { name_ = name; }
  TComponent* Owner() const { return owner_; }
  const std::vector<TComponent*>& Components() const { return components_; }
  TComponent* FindComponent(const String& name) const;

  // Called by the definition loader for an object nested inside this one; the default refuses.
  virtual bool AcceptsChild(TComponent* child) const;
  virtual void InsertChild(TComponent* child);

  // Called by the loader once every property of this object and its children is set.
  virtual void Loaded() {}
  // True while the loader sets the properties: work that only the final values decide (such as
  // measuring a caption in its font) waits for Loaded().
  bool Loading() const { return loading_; }
  void SetLoading(bool loading) { loading_ = loading; }

protected:
  void DestroyComponents();

private:
  String name_;
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
  bool loading_ = false;
};
