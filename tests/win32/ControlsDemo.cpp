// SPDX-License-Identifier: GPL-3.0-or-later
// The board's picture and its thirty checkers as the Linux build's board window places them,
// read from the board's definition, each a control of the layer drawn by its window's layer on
// a form's window of the Win32 backend, full screen over black. Prints "shown" once the window
// has painted, and runs until closed or until the given number of seconds has passed.
// Usage: win32_controls_demo.exe [SECONDS]
#include "backend/Assets.h"
#include "controls/ControlLayer.h"
#include "controls/TImage.h"
#include "definitions/DefinitionTree.h"
#include "win32/Win32Backend.h"
#include "win32/Win32FormWindow.h"

#include "BareForm.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

namespace {

const TDefProperty* Find(const TDefObject& object, const std::string& name) {
  for (const TDefProperty& p : object.properties)
    if (p.name == name) return &p;
  return nullptr;
}

int IntOf(const TDefObject& object, const std::string& name, int otherwise) {
  const TDefProperty* p = Find(object, name);
  return p ? int(p->value.integer) : otherwise;
}

bool BoolOf(const TDefObject& object, const std::string& name) {
  const TDefProperty* p = Find(object, name);
  return p && p->value.text == "True";
}

// Every picture of the board's definition, in the order the definition makes them.
std::vector<std::unique_ptr<TImage>> BoardImages() {
  const std::optional<TAssetBytes> form = ReadAsset("Unit1.form");
  if (!form) return {};
  std::vector<std::unique_ptr<TImage>> images;
  for (const TDefObject& child : ParseDefinition("Unit1.form", form->bytes).children) {
    if (child.className != "TImage") continue;
    auto image = std::make_unique<TImage>(nullptr);
    image->SetBounds(IntOf(child, "Left", 0), IntOf(child, "Top", 0), IntOf(child, "Width", 105),
                     IntOf(child, "Height", 105));
    image->SetCenter(BoolOf(child, "Center"));
    image->SetTransparent(BoolOf(child, "Transparent"));
    image->SetAutoSize(BoolOf(child, "AutoSize"));
    if (const TDefProperty* picture = Find(child, "Picture")) image->SetPicture(picture->value.text);
    images.push_back(std::move(image));
  }
  return images;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
  Win32Backend backend;
  const int seconds = argc > 1 ? int(std::wcstol(argv[1], nullptr, 10)) : 30;
  BareForm form([&backend] { backend.Quit(0); });
  TWin32FormWindow window(backend, form, form);
  TControlLayer layer(window.Surface());
  window.SetSurfaceClient(&layer);
  window.SetColor(clBlack);
  const std::vector<std::unique_ptr<TImage>> images = BoardImages();
  for (const auto& image : images) layer.Add(image.get());
  window.SetFullScreen(true);
  window.AfterNextPaint([] {
    std::puts("shown");
    std::fflush(stdout);
  });
  window.Show(nullptr);
  const auto timer = backend.NewTimer([&] { backend.Quit(0); });
  timer->Start(seconds * 1000);
  return backend.Run();
}
