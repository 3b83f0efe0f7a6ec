#!/usr/bin/env python3
"""Every version that a user or a package manager reads is the project's:
the top of debian/changelog (Debian's flow cannot take it from CMake), the
newest release of NEWS.md, the metainfo's newest release and its notes
(which are NEWS.md's), the manual page, and on Windows the installer's
ProductVersion, the zip's name and its README.txt. The program's own version resource is
read by the version test.

Usage: versions.py <version> [changelog=PATH] [news=PATH] [metainfo=PATH]
                   [manpage=PATH] [msi=PATH] [zip=PATH]
"""
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET
import zipfile


def changelog(path):
    with open(path, encoding="utf-8") as file:
        match = re.match(r"ralvesto \(([^)]*)\)", file.readline())
    return [match.group(1) if match else None]


def news_releases(path):
    """NEWS.md's releases, newest first: (version, date, notes)."""
    with open(path, encoding="utf-8") as file:
        text = file.read()
    releases = []
    for block in re.split(r"^## ", text, flags=re.M)[1:]:
        heading, _, body = block.partition("\n")
        match = re.fullmatch(r"([0-9.]+) \(([0-9-]+)\)", heading.strip())
        items = [" ".join(item.split()) for item in re.split(r"^- ", body, flags=re.M)[1:]]
        releases.append((match.group(1) if match else heading, match and match.group(2), items))
    return releases


def news(path):
    return [release[0] for release in news_releases(path)[:1]]


def metainfo(path):
    releases = ET.parse(path).getroot().findall("./releases/release")
    return [releases[0].get("version")] if releases else [None]


def manpage(path):
    with open(path, encoding="utf-8") as file:
        match = re.search(r'^\.TH \S+ \S+ \S+ "Ralvesto ([^"]*)"', file.read(), flags=re.M)
    return [match.group(1) if match else None]


def msi(path):
    text = subprocess.run(["msiinfo", "export", path, "Property"], capture_output=True,
                          text=True, check=True).stdout
    rows = dict(line.split("\t", 1) for line in text.splitlines()[3:])
    return [rows.get("ProductVersion")]


def zip_file(path):
    """The zip's name and the title of the README.txt in it."""
    match = re.fullmatch(r"Ralvesto-(.*)-win64\.zip", os.path.basename(path))
    with zipfile.ZipFile(path) as archive:
        title = archive.read("README.txt").decode("utf-8-sig").splitlines()[0]
    readme = re.fullmatch(r"Ralvesto (\S+)", title)
    return [match.group(1) if match else None, readme.group(1) if readme else title]


READERS = {"changelog": changelog, "news": news, "metainfo": metainfo, "manpage": manpage,
           "msi": msi, "zip": zip_file}


def same_notes(news_path, metainfo_path):
    """The metainfo's releases are NEWS.md's, with the same notes."""
    faults = []
    releases = ET.parse(metainfo_path).getroot().findall("./releases/release")
    ours = [(r.get("version"), r.get("date"),
             [" ".join("".join(li.itertext()).split()) for li in r.findall("./description/ul/li")])
            for r in releases]
    if ours != news_releases(news_path):
        faults.append(f"the metainfo's releases {ours} are not NEWS.md's")
    return faults


def main():
    version, *sources = sys.argv[1:]
    paths = dict(source.split("=", 1) for source in sources)
    faults = []
    for kind, path in paths.items():
        for found in READERS[kind](path):
            if found != version:
                faults.append(f"{kind} ({path}) says version {found!r}, not {version!r}")
    if "news" in paths and "metainfo" in paths:
        faults += same_notes(paths["news"], paths["metainfo"])
    for fault in faults:
        print(f"FAIL: {fault}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
