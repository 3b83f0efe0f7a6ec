#!/usr/bin/env bash
# The Debian package on a user's machine: in a clean Debian 12 root made by
# mmdebstrap (with this machine's Debian sources), `apt-get install
# ./ralvesto_<version>_amd64.deb` pulls what the package depends on; the
# program, its menu entry, metainfo, icons and manual page land where
# desktops and man look, and pass their validators; the installed program,
# started by a user on Qt's offscreen platform, shows its window; purging
# removes every file that the package installed and leaves the user's data
# folder. Then the same from a package of a lower version, built from the
# same commit, upgraded to this one. Exits 77 where no root can be made.
# RALVESTO_DEB names the package to test (scripts/package.sh's); without it
# the last commit is built.
# Usage: debian_install.sh <source root> <work folder> <expose probe .so> <version>
set -euo pipefail

app_id=io.github.tolvik.ralvesto
user_home=/home/user
data_folder="$user_home/.local/share/Tolvik Project/Ralvesto"

# ---- Inside: run by mmdebstrap on the root it has made ----
inside() {
    local root=$1
    echo started >"$RALVESTO_WORK/status"
    cp "$RALVESTO_WORK/debs/"*.deb "$RALVESTO_PROBE" "$root/tmp/"
    mkdir -p "$root$user_home" "$root/tmp/run-user"
    chown 1000:1000 "$root$user_home" "$root/tmp/run-user"
    chmod 0700 "$root/tmp/run-user"
    faults=0

    fault() {
        echo "FAIL: $*" >&2
        faults=$((faults + 1))
    }
    apt_get() {
        chroot "$root" env DEBIAN_FRONTEND=noninteractive sh -c \
            "cd /tmp && apt-get -q -y --no-install-recommends $*" >"$RALVESTO_WORK/apt.log" 2>&1 || {
            cat "$RALVESTO_WORK/apt.log" >&2
            fault "apt-get $* failed"
            return 1
        }
    }
    installed_version() { chroot "$root" dpkg-query -W -f '${Version}' ralvesto 2>/dev/null || true; }

    # Installed from the file, as a user does: apt pulls the dependencies.
    install() {
        local deb=$1 version=$2
        apt_get install "./$deb" || return 1
        [ "$(installed_version)" = "$version" ] ||
            fault "after installing $deb the installed version is '$(installed_version)', not $version"
    }

    # Where desktops, software centres and man look, valid as they read it.
    check_files() {
        local path
        for path in /usr/bin/ralvesto /usr/share/applications/$app_id.desktop \
            /usr/share/metainfo/$app_id.metainfo.xml /usr/share/man/man1/ralvesto.1.gz \
            /usr/share/icons/hicolor/{16x16,32x32,48x48,256x256}/apps/ralvesto.png; do
            [ -f "$root$path" ] || fault "$path is not installed"
        done
        [ -x "$root/usr/bin/ralvesto" ] || fault "/usr/bin/ralvesto is not executable"
        local report
        report=$(desktop-file-validate "$root/usr/share/applications/$app_id.desktop" 2>&1) &&
            [ -z "$report" ] || fault "the desktop entry: $report"
        report=$(appstreamcli validate --no-net --strict --pedantic \
            "$root/usr/share/metainfo/$app_id.metainfo.xml" 2>&1) ||
            fault "the metainfo: $report"
    }

    # Started by name as the menu entry starts it, by a user, offscreen.
    check_start() {
        local seen
        seen=$(chroot --userspec=1000:1000 "$root" env -i HOME=$user_home PATH=/usr/bin:/bin \
            XDG_RUNTIME_DIR=/tmp/run-user QT_QPA_PLATFORM=offscreen \
            LD_PRELOAD="/tmp/$(basename "$RALVESTO_PROBE")" timeout 60 ralvesto 2>"$RALVESTO_WORK/start.log") || true
        [ "$seen" = "exposed: Ralvesto" ] || {
            cat "$RALVESTO_WORK/start.log" >&2
            fault "the installed program showed no window titled Ralvesto (it printed '$seen')"
        }
        [ -d "$root$data_folder" ] || fault "the program made no data folder $data_folder"
    }

    # Every file the package installed is gone; what stays of its folders
    # belongs to another package; the user's data folder is as it was.
    purge() {
        local listed path
        listed=$(chroot "$root" dpkg-query -L ralvesto)
        local before
        before=$(cd "$root$data_folder" && ls -l --time-style=+%s)
        apt_get purge ralvesto || return 1
        while IFS= read -r path; do
            [ "$path" = /. ] && continue
            if [ -d "$root$path" ] && [ ! -L "$root$path" ]; then
                chroot "$root" dpkg-query -S "$path" >/dev/null 2>&1 ||
                    fault "after the purge $path is left, and no other package has it"
            elif [ -e "$root$path" ] || [ -L "$root$path" ]; then
                fault "after the purge $path is left"
            fi
        done <<<"$listed"
        chroot "$root" dpkg-query -W ralvesto >/dev/null 2>&1 && fault "dpkg still knows the package after the purge"
        [ "$(cd "$root$data_folder" 2>/dev/null && ls -l --time-style=+%s)" = "$before" ] ||
            fault "the purge changed the user's data folder $data_folder"
        echo "$listed"
    }

    local current=ralvesto_${RALVESTO_VERSION}_amd64.deb lower=ralvesto_${RALVESTO_LOWER}_amd64.deb
    echo "== install $current"
    if install "$current" "$RALVESTO_VERSION"; then
        check_files
        check_start
        # A log of the user's, which no removal may touch.
        chroot --userspec=1000:1000 "$root" sh -c "printf 'a log\r\n' >'$data_folder/Ralvesto.log'"
        local fresh
        fresh=$(chroot "$root" dpkg-query -L ralvesto | sort)
        echo "== purge"
        purge >/dev/null || true
        echo "== install $lower, then upgrade to $current"
        if install "$lower" "$RALVESTO_LOWER" && install "$current" "$RALVESTO_VERSION"; then
            [ "$(chroot "$root" dpkg-query -L ralvesto | sort)" = "$fresh" ] ||
                fault "after the upgrade the package lists other files than a fresh install"
            check_files
            check_start
            echo "== purge"
            purge >/dev/null || true
        fi
    fi
    [ $faults -eq 0 ] || exit 1
    echo passed >"$RALVESTO_WORK/status"
}

if [ "${1:-}" = --inside ]; then
    inside "$2"
    exit
fi

# ---- Outside: the packages, then the root ----
source_root=$1
work=$2
probe=$3
version=$4
skip() {
    echo "SKIPPED: $*"
    exit 77
}
command -v mmdebstrap >/dev/null || skip "mmdebstrap is not installed"
# The older version: one step down in the last place that is not zero.
IFS=. read -r major minor patch <<<"$version"
if [ "$patch" -gt 0 ]; then
    lower=$major.$minor.$((patch - 1))
elif [ "$minor" -gt 0 ]; then
    lower=$major.$((minor - 1)).0
else
    lower=$((major - 1)).0.0
fi

rm -rf "$work"
mkdir -p "$work/debs"
if [ -n "${RALVESTO_DEB:-}" ]; then
    cp "$RALVESTO_DEB" "$work/debs/"
else
    "$source_root/scripts/package-debian.sh" "$work/debs"
fi
"$source_root/scripts/package-debian.sh" "$work/debs" --version "$lower"
[ -f "$work/debs/ralvesto_${version}_amd64.deb" ] ||
    { echo "FAIL: no ralvesto_${version}_amd64.deb to test" >&2; exit 1; }

# This machine's Debian sources; on a machine with none, mmdebstrap's own
# (deb.debian.org, with its updates and security).
sources=()
for file in /etc/apt/sources.list.d/debian.sources /etc/apt/sources.list; do
    if [ -f "$file" ] && grep -qs '^[^#]*debian' "$file"; then
        sources=("$file")
        break
    fi
done
export RALVESTO_WORK=$work RALVESTO_PROBE=$probe RALVESTO_VERSION=$version RALVESTO_LOWER=$lower
if mmdebstrap --variant=apt --quiet --customize-hook="\"$0\" --inside \"\$1\"" \
    bookworm /dev/null "${sources[@]}" 2>"$work/mmdebstrap.log"; then
    [ "$(cat "$work/status" 2>/dev/null)" = passed ] || { echo "FAIL: the checks did not finish" >&2; exit 1; }
    echo "passed: install, start, purge; install $lower, upgrade to $version, start, purge"
    exit 0
fi
if [ ! -f "$work/status" ]; then
    skip "no Debian 12 root could be made here: $(grep -v '^$' "$work/mmdebstrap.log" | tail -3)"
fi
cat "$work/mmdebstrap.log" >&2
exit 1
