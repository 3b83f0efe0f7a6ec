#!/usr/bin/env python3
"""A screen reader hears the window: on its own X server and desktop bus, the
real program is read through AT-SPI. The window reads as a frame, the two lists
carry their names, and after two files pasted from the clipboard and a press of
実行, the result line arrives as a notification that appears, which Orca
speaks wherever the focus is. Exits 77 when this machine has no X server or accessibility bus.

Usage: resultline.py RALVESTO_EXE
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

SKIP = 77
TIMEOUT = 20


def skip(reason):
    print(f"SKIP: {reason}")
    sys.exit(SKIP)


def fail(reason):
    print(f"FAIL: {reason}")
    sys.exit(1)


def start_x_server(stack):
    """Xvfb on a free display; gives the display's name."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
        pass_fds=(write_end,),
        stderr=subprocess.DEVNULL,
    )
    stack.append(server)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        skip("Xvfb did not start")
    return f":{number}"


def start_session_bus(stack, env):
    """A private session bus; the accessibility bus is started on it on demand."""
    bus = subprocess.Popen(
        ["dbus-daemon", "--session", "--nofork", "--print-address"],
        stdout=subprocess.PIPE,
        env=env,
        text=True,
    )
    stack.append(bus)
    address = bus.stdout.readline().strip()
    if not address:
        skip("dbus-daemon did not start")
    return address


def wait_for(context, what, predicate):
    """Runs the event loop until predicate() gives a true value; fails after the timeout."""
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        while context.pending():
            context.iteration(False)
        result = predicate()
        if result:
            return result
        time.sleep(0.05)
    fail(f"timed out waiting for {what}")


def find(node, role, name=None):
    """The first accessible below node (node included) with the role and name."""
    if node.get_role() == role and (name is None or node.get_name() == name):
        return node
    for i in range(node.get_child_count()):
        found = find(node.get_child_at_index(i), role, name)
        if found:
            return found
    return None


def main():
    exe = sys.argv[1]
    for tool in ("Xvfb", "dbus-daemon", "xclip", "xdotool"):
        if not shutil.which(tool):
            skip(f"{tool} is not installed")
    if not Path("/usr/share/dbus-1/services/org.a11y.Bus.service").exists():
        skip("the AT-SPI bus (at-spi2-core) is not installed")
    try:
        import gi

        gi.require_version("Atspi", "2.0")
    except (ImportError, ValueError):
        skip("the AT-SPI bindings (gir1.2-atspi-2.0, python3-gi) are not installed")

    stack = []
    with tempfile.TemporaryDirectory() as temp:
        try:
            run(exe, Path(temp), stack)
        finally:
            for process in reversed(stack):
                process.terminate()
                process.wait()


def run(exe, temp, stack):
    runtime = temp / "runtime"
    runtime.mkdir(mode=0o700)
    (temp / "data").mkdir()
    env = dict(os.environ, HOME=str(temp), XDG_DATA_HOME=str(temp / "data"),
               XDG_RUNTIME_DIR=str(runtime), XDG_CONFIG_HOME=str(temp / "config"))
    env.pop("QT_QPA_PLATFORM", None)
    env["DISPLAY"] = start_x_server(stack)
    env["DBUS_SESSION_BUS_ADDRESS"] = start_session_bus(stack, env)
    os.environ.update(env)

    # The bindings find the accessibility bus through the environment just set.
    from gi.repository import Atspi, GLib

    if Atspi.init() > 1:
        skip("the AT-SPI bus cannot be reached")
    context = GLib.MainContext.default()
    shown = []
    listener = Atspi.EventListener.new(lambda event: shown.append(event))
    listener.register("object:state-changed:showing")

    program = subprocess.Popen(
        [exe], env=dict(env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    )
    stack.append(program)

    desktop = Atspi.get_desktop(0)

    def application():
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app and app.get_process_id() == program.pid and app.get_child_count() > 0:
                return app
        return None

    window = wait_for(context, "the program's window", application).get_child_at_index(0)
    if window.get_role() != Atspi.Role.FRAME:
        fail(f"the window reads as {window.get_role_name()}, not as a frame")
    pair_list = find(window, Atspi.Role.LIST, "入れ替えるファイル")
    preview = find(window, Atspi.Role.LIST, "新しい名前")
    execute = find(window, Atspi.Role.PUSH_BUTTON, "実行")
    if not (pair_list and preview and execute):
        fail("the lists 入れ替えるファイル and 新しい名前 or the button 実行 are missing")

    # Two files copied in a file manager, pasted into the window.
    files = [temp / "a.txt", temp / "b.doc"]
    for path in files:
        path.write_text("x")
    clipboard = subprocess.Popen(
        ["xclip", "-quiet", "-selection", "clipboard", "-target", "text/uri-list"],
        stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env,
    )
    stack.append(clipboard)
    clipboard.stdin.write("".join(p.as_uri() + "\r\n" for p in files).encode())
    clipboard.stdin.close()
    def xdotool(*args):
        return subprocess.run(["xdotool", *args], capture_output=True, text=True, env=env,
                              timeout=TIMEOUT, check=True).stdout

    # Without a window manager the window takes the keys once it has the focus.
    window_id = xdotool("search", "--sync", "--onlyvisible", "--pid", str(program.pid)).split()[0]
    xdotool("windowfocus", "--sync", window_id)
    xdotool("key", "ctrl+v")
    wait_for(context, "the pasted pair", lambda: pair_list.get_child_count() == 2)
    wait_for(context, "実行 to be enabled",
             lambda: execute.get_state_set().contains(Atspi.StateType.SENSITIVE))

    execute.do_action(0)

    def spoken():
        for event in shown:
            if event.detail1 == 1 and event.source.get_role() == Atspi.Role.NOTIFICATION:
                return event.source.get_name()
        return None

    text = wait_for(context, "a notification to appear", spoken)
    rows = [preview.get_child_at_index(i).get_name() for i in range(preview.get_child_count())]
    if not text.startswith("成功しました(") or rows[-1:] != [text]:
        fail(f"the notification reads {text!r}; the preview list holds {rows}")
    print(f"spoken: {text}")


if __name__ == "__main__":
    main()
