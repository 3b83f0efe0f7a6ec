#!/usr/bin/env python3
"""The zip for Windows users holds exactly Ralvesto.exe, README.txt and
LICENSE.txt. The texts end every line, the last one too, with CR LF, and
have no other CR; the README is UTF-8 with its mark, the licence the
repository's own. The program's version strings are read under Wine, as
Explorer reads them, by the version test.

Usage: windows_zip.py <zip> <LICENSE> <version test .exe> <emulator...>
"""
import os
import subprocess
import sys
import tempfile
import zipfile

ENTRIES = ["Ralvesto.exe", "README.txt", "LICENSE.txt"]
BOM = b"\xef\xbb\xbf"


def line_faults(name, data):
    """Where the text's line ends are not CR LF alone."""
    if not data:
        return [f"{name} is empty"]
    lines = data.split(b"\n")
    faults = []
    if lines[-1]:
        faults.append(f"{name} does not end with a line break")
    checks = (
        ("end with LF alone", lambda line: not line.endswith(b"\r")),
        ("hold a lone CR", lambda line: b"\r" in line[:-1]),
    )
    for what, bad in checks:
        numbers = [number for number, line in enumerate(lines[:-1], 1) if bad(line)]
        if numbers:
            faults.append(f"{name}: {len(numbers)} lines {what}, the first line {numbers[0]}")
    return faults


def main():
    zip_path, license_path, version_test, *emulator = sys.argv[1:]
    faults = []
    with zipfile.ZipFile(zip_path) as archive, tempfile.TemporaryDirectory() as folder:
        names = archive.namelist()
        if names != ENTRIES:
            faults.append(f"the zip holds {names}, not {ENTRIES}")
        texts = {name: archive.read(name) for name in ENTRIES[1:] if name in names}
        for name, data in texts.items():
            faults += line_faults(name, data)
        readme = texts.get("README.txt", b"")
        if not readme.startswith(BOM):
            faults.append("README.txt lacks the UTF-8 mark")
        try:
            readme.decode("utf-8")
        except UnicodeDecodeError as error:
            faults.append(f"README.txt is not UTF-8: {error}")
        with open(license_path, "rb") as license_file:
            license_text = license_file.read().replace(b"\n", b"\r\n")
        if texts.get("LICENSE.txt") != license_text:
            faults.append("LICENSE.txt is not the repository's LICENSE")

        if "Ralvesto.exe" in names:
            exe = os.path.abspath(archive.extract("Ralvesto.exe", folder))
            # Wine's prefixes show the Linux root as drive Z:.
            env = dict(os.environ, RALVESTO_PACKAGED_EXE="Z:" + exe.replace("/", "\\"))
            if subprocess.run([*emulator, version_test], env=env, check=False).returncode:
                faults.append("the program's version strings are wrong (see above)")
    for fault in faults:
        print(f"FAIL: {fault}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
