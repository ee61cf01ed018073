// SPDX-License-Identifier: GPL-3.0-or-later
#include "definitions/DefinitionLoader.h"

#include "definitions/DefinitionError.h"
#include "definitions/DefinitionTree.h"
#include "definitions/KindRegistry.h"

namespace {

// Turns a parsed definition into live components under a root that the caller has already made.
// Load wraps LoadAll and undoes everything on an error; LoadAll sets the root's properties, builds
// the children depth first, runs the postponed fixups and checks that no field was left unbound.
// The list of created objects serves only that undoing, since the root owns them. A Loader is used
// for one load.
class Loader {
public:
  Loader(const std::string& definitionName, TFormMembers& members, const TKindRegistry& kinds)
      : name_(definitionName), members_(members), kinds_(kinds), context_(members) {}

  // A window is built whole or not at all: on the first error every object made so far is
  // destroyed, last made first, and every field is emptied again.
  void Load(TComponent* root, const std::string& rootKind, const TDefObject& tree) {
    try {
      root->SetLoading(true);
      LoadAll(root, rootKind, tree);
    } catch (...) {
      root->SetLoading(false);
      // Drops the pending fixups, which must not run once their objects are gone.
      context_.TakeFixups();
      // Comes before the deletes, so that no field of the window still points at a destroyed
      // object.
      members_.UnbindAll();
      while (!created_.empty()) {
        // The root is not in this list: it belongs to the caller and survives the failure.
        delete created_.back();
        created_.pop_back();
      }
      throw;
    }
  }

private:
  void LoadAll(TComponent* root, const std::string& rootKind, const TDefObject& tree) {
    if (tree.className != rootKind)
      Fail(tree.line, "the window is of kind '" + tree.className + "', expected '" + rootKind + "'");
    const TClassInfo* formInfo = kinds_.Find("TForm");
    if (!formInfo) Fail(tree.line, "the kinds given know no window");
    root->SetName(tree.name);
    context_.SetRoot(root);
    SetProperties(root, *formInfo, tree);
    LoadChildren(root, tree);
    // Fixups wait until every object exists, so they can refer to one defined later. The
    // children's Loaded() has already run by now and cannot rely on what a fixup sets.
    for (auto& fixup : context_.TakeFixups()) {
      try {
        fixup.run();
      } catch (const std::exception& e) {
        Fail(fixup.line, fixup.property + ": " + e.what());
      }
    }
    std::string unbound = members_.FirstUnboundField();
    if (!unbound.empty()) Fail(tree.line, "field '" + unbound + "' has no object in the definition");
    root->SetLoading(false);
    root->Loaded();
  }

  [[noreturn]] void Fail(int line, const std::string& what) const {
    throw EDefinitionError(name_ + ", line " + std::to_string(line) + ": " + what);
  }

  void LoadChildren(TComponent* parent, const TDefObject& object) {
    for (const TDefObject& child : object.children) {
      const TClassInfo* info = kinds_.Find(child.className);
      // A kind without a create function is known but cannot be placed as a child, so it is
      // refused like an unknown one.
      if (!info || !info->create)
        Fail(child.line, "unknown kind '" + child.className + "' of object '" + child.name + "'");
      TComponent* component = info->create(context_.Root());
      // Recorded before anything below can fail, so that the cleanup in Load finds it.
      created_.push_back(component);
      component->SetLoading(true);
      component->SetName(child.name);
      if (!parent->AcceptsChild(component))
        Fail(child.line,
             "'" + child.name + "' (" + child.className + ") cannot be placed inside '" + object.name + "'");
      std::string error = members_.BindField(child.name, component);
      if (!error.empty()) Fail(child.line, error + " for object '" + child.name + "' (" + child.className + ")");
      parent->InsertChild(component);
      // Properties are set after the child is inserted in its parent and before its own children
      // exist. Loaded() thus runs innermost first, and the root's comes last of all.
      SetProperties(component, *info, child);
      LoadChildren(component, child);
      component->SetLoading(false);
      component->Loaded();
    }
  }

  void SetProperties(TComponent* component, const TClassInfo& info, const TDefObject& object) {
    for (const TDefProperty& property : object.properties) {
      auto it = info.properties.find(property.name);
      if (it == info.properties.end())
        Fail(property.line,
             "unknown property '" + property.name + "' of '" + object.name + "' (" + object.className + ")");
      const std::string where = "property '" + property.name + "' of '" + object.name + "'";
      try {
        // The context learns the line and the property before the setter runs; a fixup carries
        // both too, for LoadAll to report if it fails later.
        context_.SetLine(property.line);
        context_.SetProperty(where);
        it->second(component, property.value, context_);
      } catch (const std::exception& e) {
        Fail(property.line, where + ": " + e.what());
      }
    }
  }

  std::string name_;
  TFormMembers& members_;
  const TKindRegistry& kinds_;
  TLoadContext context_;
  std::vector<TComponent*> created_;
};

} // namespace

void LoadDefinition(TComponent* root, const std::string& rootKind, const std::string& definitionName,
                    std::string_view text, TFormMembers& members, const TKindRegistry& kinds) {
  TDefObject tree = ParseDefinition(definitionName, text);
  Loader(definitionName, members, kinds).Load(root, rootKind, tree);
}
