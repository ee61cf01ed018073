// SPDX-License-Identifier: GPL-3.0-or-later
// Reads the program's window definitions (assets/*.form) for the tests and benchmarks, so that
// they take the places of pieces and the times of timers from where the program takes them.
#pragma once

#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace form_facts {

struct Part {
  std::string name;
  std::string kind;
  std::map<std::string, std::string> properties;

  const std::string& Text(const std::string& key) const {
    const auto found = properties.find(key);
    if (found == properties.end()) throw std::runtime_error(name + " has no " + key);
    return found->second;
  }
  int Int(const std::string& key) const { return std::stoi(Text(key)); }
  bool Has(const std::string& key) const { return properties.count(key) != 0; }
  // A quoted value without its quotes; #codes are left as they stand.
  std::string Quoted(const std::string& key) const {
    const std::string& value = Text(key);
    return value.size() >= 2 && value.front() == '\'' ? value.substr(1, value.size() - 2) : value;
  }
};

// Every object of one definition file, in the order it defines them, which is their creation
// order and so their stacking order.
class Form {
public:
  explicit Form(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::string line;
    std::vector<Part*> open;
    while (std::getline(in, line)) {
      const std::string text = Trim(line);
      if (text.rfind("object ", 0) == 0) {
        auto part = std::make_unique<Part>();
        const auto colon = text.find(':');
        part->name = Trim(text.substr(7, colon - 7));
        part->kind = Trim(text.substr(colon + 1));
        open.push_back(part.get());
        parts_.push_back(std::move(part));
      } else if (text == "end") {
        if (!open.empty()) open.pop_back();
      } else if (const auto equals = text.find(" = "); equals != std::string::npos && !open.empty()) {
        std::string value = text.substr(equals + 3);
        // Binary data runs to its closing brace; it is kept as one string of digits.
        if (value == "{") {
          value.clear();
          while (std::getline(in, line) && Trim(line) != "}") value += Trim(line);
        }
        open.back()->properties[text.substr(0, equals)] = value;
      }
    }
  }

  const Part& operator[](const std::string& name) const {
    for (const auto& part : parts_)
      if (part->name == name) return *part;
    throw std::runtime_error("no object " + name);
  }

  std::vector<const Part*> OfKind(const std::string& kind) const {
    std::vector<const Part*> found;
    for (const auto& part : parts_)
      if (part->kind == kind) found.push_back(part.get());
    return found;
  }

private:
  static std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
  }

  std::vector<std::unique_ptr<Part>> parts_;
};

// The unit's definition in the assets folder: "Unit1" the board, "Unit2" the splash.
inline Form Unit(const std::string& assets, const std::string& unit) { return Form(assets + "/" + unit + ".form"); }

// How long the splash stays, in milliseconds: the interval of its Clock timer, whose tick hands over.
inline int SplashMs(const std::string& assets) { return Unit(assets, "Unit2")["Clock"].Int("Interval"); }

} // namespace form_facts
