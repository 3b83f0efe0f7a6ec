#!/usr/bin/env python3
"""Figures of the platform's structure in a checkout, for a change measured
before and after: members of the core's GUI classes that a backend defines,
friends of backend classes in the core, backend accesses to the core's private
fields, call cycles between the files of one backend, backend sources without
a head line, and the lines of each platform folder.

Usage: tools/platform-figures.py [CHECKOUT]   (default: this one)
"""
import itertools
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
platform = root / "platform"
backends = ["posix", "qt", "win32"]
gui_headers = ["controls.h", "forms.h", "stdctrls.h", "application.h", "graphics.h"]
core_classes = {"TControl", "TWinControl", "TCustomForm", "TForm", "TPanel", "TButtonControl",
                "TButton", "TCheckBox", "TListBox", "TListBoxStrings", "TApplication", "TScreen",
                "TCanvas"}


def text_without_comments(path):
    return re.sub(r"//[^\n]*", "", path.read_text())


def sources(folder, pattern="*"):
    return sorted(p for p in (platform / folder).glob(pattern) if p.suffix in (".cpp", ".h"))


def member_definitions(path):
    """(class, member, body) of each member function defined at namespace level."""
    text = text_without_comments(path)
    for match in re.finditer(r"^[^\s#/][^;{}()]*?\b((?:\w+::)+)(~?\w+)\([^;{]*?\)[^;{]*\{",
                             text, re.M):
        depth, at = 1, match.end()
        while depth and at < len(text):
            depth += {"{": 1, "}": -1}.get(text[at], 0)
            at += 1
        yield match.group(1).split("::")[-2], match.group(2), text[match.end():at]


def core_private_fields():
    fields = set()
    for name in gui_headers:
        fields |= set(re.findall(r"\b(F[A-Z]\w*)\b[^;(]*;", text_without_comments(
            platform / "core" / name)))
    return fields


def backend_own_fields(folder):
    fields = set()
    for path in sources(folder):
        fields |= set(re.findall(r"^\s+[\w:<>*&, ]+?\b(F[A-Z]\w*)\b[^;(]*;",
                                 text_without_comments(path), re.M))
    return fields


def gui_members_in_backends():
    found = []
    for folder in backends:
        for path in sources(folder, "*.cpp"):
            for cls, member, _ in member_definitions(path):
                if cls in core_classes:
                    found.append(f"{path.relative_to(root)}: {cls}::{member}")
    return found


def friends_of_backend_classes():
    found = []
    backend_classes = set()
    for folder in backends:
        for path in sources(folder):
            backend_classes |= set(re.findall(r"^class (\w+)", path.read_text(), re.M))
    for path in sources("core"):
        for name in re.findall(r"friend class (\w+);", path.read_text()):
            if name in backend_classes:
                found.append(f"{path.relative_to(root)}: friend class {name}")
    return found


def private_field_accesses():
    private = core_private_fields()
    found = []
    for folder in backends:
        own = backend_own_fields(folder)
        for path in sources(folder):
            text = text_without_comments(path)
            # Through an object of a core class: Control.FHandle, FForm.FFrame.
            for name in re.findall(r"(?:\.|->)(F[A-Z]\w*)\b", text):
                if name in private and not re.search(r"this->" + name, text):
                    found.append(f"{path.relative_to(root)}: .{name}")
            # Inside a member of a core class that the backend defines.
            if path.suffix == ".cpp":
                for cls, member, body in member_definitions(path):
                    if cls not in core_classes:
                        continue
                    for name in re.findall(r"(?<![.>\w])(F[A-Z]\w*)\b", body):
                        if name in private and name not in own:
                            found.append(f"{path.relative_to(root)}: {cls}::{member} {name}")
    return found


def call_cycles():
    """Pairs of files of one backend that call functions of the backend's own
    (not members of the core's classes) defined in each other."""
    found = []
    for folder in backends:
        files = sources(folder, "*.cpp")
        defined = {}
        for path in files:
            text = text_without_comments(path)
            defined[path] = set(re.findall(r"^[\w:<>*& ]+?\b(\w+)\([^;]*?\)\s*(?:const\s*)?\{",
                                           text, re.M)) - {"if", "for", "while", "switch"}
            # A member of a core class is the core's, wherever it is written.
            defined[path] |= {m for c, m, _ in member_definitions(path) if c not in core_classes}
            defined[path] -= {m for c, m, _ in member_definitions(path) if c in core_classes}
        calls = {p: set(re.findall(r"\b(\w+)\(", text_without_comments(p))) for p in files}
        for a, b in itertools.combinations(files, 2):
            if calls[a] & (defined[b] - defined[a]) and calls[b] & (defined[a] - defined[b]):
                found.append(f"{a.relative_to(root)} <-> {b.relative_to(root)}")
    return found


def without_head_line():
    return [str(p.relative_to(root)) for folder in backends for p in sources(folder, "*.cpp")
            if not p.read_text().startswith("//")]


def lines(folder):
    return sum(len(p.read_text().splitlines()) for p in sources(folder))


def distinct(items):
    return len({item.split()[-1] for item in items})


for title, items in [("GUI members of core classes defined in a backend", gui_members_in_backends()),
                     ("friend declarations of backend classes", friends_of_backend_classes()),
                     ("backend accesses to core private fields", private_field_accesses()),
                     ("call cycles inside a backend", call_cycles()),
                     ("backend sources without a head line", without_head_line())]:
    print(f"{title}: {len(items)} ({distinct(items)} distinct names)")
    for item in items:
        print(f"    {item}")
for folder in ["core", "qt", "win32", "posix"]:
    print(f"lines of platform/{folder}: {lines(folder)}")
