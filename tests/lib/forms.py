"""Reads the program's window definitions (assets/*.form), so that tests take the places of
pieces and the times of timers from where the program itself takes them."""

import os
import re

ASSETS = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                       os.pardir, os.pardir, "assets"))
OBJECT = re.compile(r"^\s*object\s+(\w+)\s*:\s*(\w+)\s*$")
PROPERTY = re.compile(r"^\s*([\w.]+)\s*=\s*(.*?)\s*$")
STRING_PART = re.compile(r"'((?:[^']|'')*)'|#(\d+)")


def text(value):
    """A quoted value as text: runs in quotes and #codes, which stand for bytes of the
    definitions' Cyrillic code page."""
    out = bytearray()
    for quoted, code in STRING_PART.findall(value):
        if code:
            out.append(int(code))
        else:
            out += quoted.replace("''", "'").encode("cp1251")
    return out.decode("cp1251")


def value_of(raw):
    if re.fullmatch(r"-?\d+", raw):
        return int(raw)
    if raw.startswith(("'", "#")):
        return text(raw)
    return raw


class Part:
    """One object of a definition: its kind, its properties and the objects inside it."""

    def __init__(self, name, kind):
        self.name = name
        self.kind = kind
        self.props = {}
        self.children = []

    def __getitem__(self, key):
        return self.props[key]

    def get(self, key, default=None):
        return self.props.get(key, default)

    def rect(self):
        return self["Left"], self["Top"], self["Width"], self["Height"]

    def at(self):
        return self["Left"], self["Top"]

    def size(self):
        return self["Width"], self["Height"]

    def walk(self):
        yield self
        for child in self.children:
            yield from child.walk()


class Form(Part):
    def __init__(self, path):
        self.path = path
        with open(path, encoding="latin-1") as f:
            lines = f.read().splitlines()
        stack = []
        i = 0
        while i < len(lines):
            line = lines[i]
            i += 1
            m = OBJECT.match(line)
            if m:
                if not stack:
                    super().__init__(*m.groups())
                    part = self
                else:
                    part = Part(*m.groups())
                    stack[-1].children.append(part)
                stack.append(part)
                continue
            if line.strip() == "end":
                stack.pop()
                continue
            m = PROPERTY.match(line)
            if m and stack:
                key, raw = m.groups()
                if raw == "{":
                    # Binary data, kept as its hexadecimal digits.
                    block = []
                    while lines[i].strip() != "}":
                        block.append(lines[i].strip())
                        i += 1
                    i += 1
                    raw = "".join(block)
                    stack[-1].props[key] = raw
                else:
                    stack[-1].props[key] = value_of(raw)
        self.parts = {p.name: p for p in self.walk()}

    def __getattr__(self, name):
        parts = self.__dict__.get("parts", {})
        if name in parts:
            return parts[name]
        raise AttributeError(f"{self.path} defines no {name}")

    def of_kind(self, kind):
        """The objects of that kind, in the order of the definition, which is their creation
        order and so their stacking order."""
        return [p for p in self.walk() if p.kind == kind]


_loaded = {}


def form(unit, assets=ASSETS):
    """The definition of the unit's window ("Unit1" the board, "Unit2" the splash, "Unit3"
    the about card), read once."""
    path = os.path.join(assets, f"{unit}.form")
    if path not in _loaded:
        _loaded[path] = Form(path)
    return _loaded[path]


def board(assets=ASSETS):
    return form("Unit1", assets)


def splash(assets=ASSETS):
    return form("Unit2", assets)


def card(assets=ASSETS):
    return form("Unit3", assets)


def splash_seconds(assets=ASSETS):
    """How long the splash stays: the interval of its Clock timer, whose tick hands over."""
    return splash(assets).Clock["Interval"] / 1000
