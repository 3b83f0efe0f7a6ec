#!/usr/bin/env python3
"""The installer under Wine's msiexec, in a Wine prefix of its own, as a
user's Windows gets it: a lower version (built from the same sources with
the version lowered) is installed, started from its Start-menu shortcut,
upgraded in place by this one, which is started too; the lower one over it
is refused with the installer's message; uninstalling removes every file,
the shortcut and the registry entries, and leaves the user's data folder.
Files, shortcut and registry are checked after each step.

Usage: windows_msi.py <msi> <source root> <toolchain file> <work folder>
                      <installed.exe> <wine-run.sh> <prefix>
"""
import os
import re
import shutil
import subprocess
import sys

DOWNGRADE = "A newer version of Ralvesto is already installed."
FILES = ["Ralvesto.exe", "README.txt", "LICENSE.txt"]
INSTALLER_KEY = r"HKCU\Software\Tolvik Project\Ralvesto\Installer"
UNINSTALL_KEYS = [root + r"\Software\Microsoft\Windows\CurrentVersion\Uninstall"
                  for root in ("HKCU", "HKLM")]

msi, source, toolchain, work, tool, wine_run, prefix = sys.argv[1:]
faults = []


def fault(text):
    print(f"FAIL: {text}", file=sys.stderr)
    faults.append(text)


def windows_path(path):
    """Wine shows the Linux root as drive Z:."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def wine(*args, check=True):
    run = subprocess.run([wine_run, prefix, *args], capture_output=True, text=True,
                         encoding="utf-8", errors="replace", check=False)
    if check and run.returncode:
        sys.exit(f"{' '.join(args)} ended with {run.returncode}: {run.stdout}{run.stderr}")
    return run


def table(path, name):
    """A table of the installer, as msitools reads it: its rows by first column."""
    text = subprocess.run(["msiinfo", "export", path, name], capture_output=True,
                          text=True, check=True).stdout
    return dict(line.split("\t", 1) for line in text.splitlines()[3:])


def properties(path):
    return table(path, "Property")


def lower_version(version):
    """One step down in the last place that is not zero."""
    parts = [int(part) for part in version.split(".")]
    place = max(i for i, part in enumerate(parts) if part > 0)
    parts[place] -= 1
    return ".".join(str(part) for part in parts[:place + 1] + [0] * (len(parts) - place - 1))


def build_lower(version):
    """The same sources under a lower version: their installer."""
    tree = os.path.join(work, "source")
    shutil.copytree(source, tree, dirs_exist_ok=True, ignore=shutil.ignore_patterns(
        ".git", "build*", "dist", "__pycache__"))
    lists = os.path.join(tree, "CMakeLists.txt")
    with open(lists, encoding="utf-8") as file:
        text = re.sub(r"(project\(Ralvesto VERSION )[0-9.]+", rf"\g<1>{version}", file.read())
    with open(lists, "w", encoding="utf-8") as file:
        file.write(text)
    build = os.path.join(work, "build")
    for command in (["cmake", "-S", tree, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                     f"-DCMAKE_TOOLCHAIN_FILE={toolchain}", "-DRALVESTO_TESTS=OFF",
                     "-DRALVESTO_BENCH=OFF"],
                    ["cmake", "--build", build, "--target", "ralvesto_msi"]):
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    return os.path.join(build, f"Ralvesto-{version}-win64.msi")


def user_folder():
    users = os.path.join(prefix, "drive_c", "users")
    return os.path.join(users, next(name for name in sorted(os.listdir(users))
                                    if name != "Public"))


def check_installed(package, stage):
    """The files, the shortcut and what Windows lists for the product."""
    home = user_folder()
    folder = os.path.join(home, "AppData", "Local", "Programs", "Ralvesto")
    for name in FILES:
        path = os.path.join(folder, name)
        if not os.path.isfile(path):
            fault(f"{package['ProductVersion']}: {path} is not installed")
        elif open(path, "rb").read() != open(os.path.join(stage, name), "rb").read():
            fault(f"{package['ProductVersion']}: {name} is not the one of this version")
    shortcut = os.path.join(home, "AppData", "Roaming", "Microsoft", "Windows", "Start Menu",
                            "Programs", "Ralvesto.lnk")
    if not os.path.isfile(shortcut):
        fault(f"{package['ProductVersion']}: no Start-menu shortcut {shortcut}")
    listed = wine(tool, "product", package["ProductCode"]).stdout.splitlines()
    expected = {"name": "Ralvesto", "version": package["ProductVersion"],
                "publisher": "Tolvik Project", "icon": "ralvesto.ico"}
    values = dict(line.split("=", 1) for line in listed if "=" in line)
    for key, value in expected.items():
        got = values.get(key, "")
        # Windows Installer gives the icon as the path of its copy.
        if not (got.endswith(value) if key == "icon" else got == value):
            fault(f"{package['ProductVersion']}: the installed program's {key} is {got!r}, "
                  f"not {value!r}")
    if wine("reg", "query", INSTALLER_KEY, check=False).returncode:
        fault(f"{package['ProductVersion']}: no {INSTALLER_KEY}")
    entries = [key for key in UNINSTALL_KEYS
               if not wine("reg", "query", key + "\\" + package["ProductCode"],
                           check=False).returncode]
    if len(entries) != 1:
        fault(f"{package['ProductVersion']}: {len(entries)} entries in the list of installed "
              f"programs, not one")
    return shortcut


def check_start(shortcut, version):
    run = wine(tool, "start", windows_path(shortcut), check=False)
    if "window=Ralvesto" not in run.stdout.splitlines():
        fault(f"{version}: the shortcut started no window titled Ralvesto: {run.stdout.strip()}")


def check_absent(package):
    listed = wine(tool, "product", package["ProductCode"]).stdout.strip()
    if listed != "absent":
        fault(f"{package['ProductVersion']} is still installed: {listed}")
    for key in UNINSTALL_KEYS:
        if not wine("reg", "query", key + "\\" + package["ProductCode"], check=False).returncode:
            fault(f"{package['ProductVersion']}: {key} still lists it")


def msiexec(action, path, log):
    """msiexec's exit status; its log goes into the work folder."""
    print(f"msiexec {action} {os.path.basename(path)}")
    return wine("msiexec", action, windows_path(path), "/qn", "/l*v",
                windows_path(os.path.join(work, log)), check=False).returncode


def main():
    os.makedirs(work, exist_ok=True)
    shutil.rmtree(prefix, ignore_errors=True)
    current = properties(msi)
    lower_msi = build_lower(lower_version(current["ProductVersion"]))
    lower = properties(lower_msi)
    stages = {package["ProductVersion"]: os.path.join(os.path.dirname(path), "app", "stage")
              for package, path in ((current, msi), (lower, lower_msi))}
    # Per user, without elevation: no ALLUSERS, and the summary's word count
    # says that no elevated rights are needed (Wine runs everyone as an
    # administrator, so only the package can show it).
    if "ALLUSERS" in current:
        fault(f"the installer sets ALLUSERS={current['ALLUSERS']}: not per user")
    summary = subprocess.run(["msiinfo", "suminfo", msi], capture_output=True, text=True,
                             check=True).stdout
    word_count = re.search(r"^Source: (\d+)", summary, flags=re.M)
    if not word_count or not int(word_count.group(1)) & 8:
        fault(f"the installer asks for elevated rights: {summary}")
    if lower["UpgradeCode"] != current["UpgradeCode"]:
        fault("the two versions have different upgrade codes")
    if lower["ProductCode"] == current["ProductCode"]:
        fault("the two versions have the same product code")

    status = msiexec("/i", lower_msi, "install-lower.log")
    if status:
        sys.exit(f"installing {lower['ProductVersion']} ended with {status}")
    shortcut = check_installed(lower, stages[lower["ProductVersion"]])
    check_start(shortcut, lower["ProductVersion"])
    data = os.path.join(user_folder(), "AppData", "Roaming", "Tolvik Project", "Ralvesto")
    if not os.path.isdir(data):
        fault(f"the program made no data folder {data}")
    os.makedirs(data, exist_ok=True)
    log = os.path.join(data, "Ralvesto.log")
    with open(log, "wb") as file:
        file.write(b"a log\r\n")

    status = msiexec("/i", msi, "upgrade.log")
    if status:
        sys.exit(f"upgrading to {current['ProductVersion']} ended with {status}")
    check_absent(lower)
    shortcut = check_installed(current, stages[current["ProductVersion"]])
    check_start(shortcut, current["ProductVersion"])

    # The message is the launch condition's, which Windows shows and logs;
    # Wine's msiexec refuses the same way but logs no message in quiet mode.
    message = table(lower_msi, "LaunchCondition").get("NOT WIX_DOWNGRADE_DETECTED", "")
    if not message.startswith(DOWNGRADE):
        fault(f"no launch condition refuses a downgrade with {DOWNGRADE!r}: {message!r}")
    status_down = msiexec("/i", lower_msi, "downgrade.log")
    if status_down == 0:
        fault(f"{lower['ProductVersion']} was installed over {current['ProductVersion']}")
    check_absent(lower)
    check_installed(current, stages[current["ProductVersion"]])

    status = msiexec("/x", msi, "uninstall.log")
    if status:
        fault(f"uninstalling ended with {status}")
    check_absent(current)
    folder = os.path.join(user_folder(), "AppData", "Local", "Programs", "Ralvesto")
    if os.path.exists(folder):
        fault(f"after uninstalling {folder} is left: {os.listdir(folder)}")
    if os.path.exists(shortcut):
        fault("after uninstalling the shortcut is left")
    if not wine("reg", "query", INSTALLER_KEY, check=False).returncode:
        fault(f"after uninstalling {INSTALLER_KEY} is left")
    if not os.path.isfile(log) or open(log, "rb").read() != b"a log\r\n":
        fault(f"uninstalling touched the user's data folder {data}")
    if not faults:
        print(f"passed: {lower['ProductVersion']} installed and started, upgraded to "
              f"{current['ProductVersion']} and started, the downgrade refused ({status_down}), "
              "uninstalled")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
