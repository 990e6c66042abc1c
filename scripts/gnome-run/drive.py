# The input driver of the GNOME recorded runs (scripts/gnome-recorded-run, scripts/gnome-cast-check):
# a client of org.gnome.Mutter.RemoteDesktop for the keyboard and the pointer, of
# org.gnome.Shell.Screenshot for pictures of the screen and of the run's shell extension
# (org.tintora.RunProbe) for what the shell shows. It takes one command a line and answers one
# line, "ok ..." or "error ...".
import json, sys, time, gi
gi.require_version("GdkPixbuf", "2.0")
from gi.repository import Gio, GLib, GdkPixbuf

bus = Gio.bus_get_sync(Gio.BusType.SESSION)
def call(dest, path, iface, method, args=None, reply=None, timeout_ms=30000):
    return bus.call_sync(dest, path, iface, method, args,
                         GLib.VariantType(reply) if reply else None,
                         Gio.DBusCallFlags.NONE, timeout_ms, None)

# The shell takes pictures for a few names only; this is one of them. Asking the portal instead
# would bring up (or be refused by) the very permission the run is about.
owned = call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
             "RequestName", GLib.Variant("(su)", ("org.gnome.Screenshot", 4)), "(u)")[0]
if owned != 1:
    print("error cannot own org.gnome.Screenshot (%d)" % owned, flush=True)
    sys.exit(1)

rd = "org.gnome.Mutter.RemoteDesktop"
sc = "org.gnome.Mutter.ScreenCast"
session = call(rd, "/org/gnome/Mutter/RemoteDesktop", rd, "CreateSession", None, "(o)")[0]
session_id = call(rd, session, "org.freedesktop.DBus.Properties", "Get",
                  GLib.Variant("(ss)", (rd + ".Session", "SessionId")), "(v)")[0]
cast = call(sc, "/org/gnome/Mutter/ScreenCast", sc, "CreateSession",
            GLib.Variant("(a{sv})", ({"remote-desktop-session-id": GLib.Variant("s", session_id)},)),
            "(o)")[0]
# The empty connector is the primary monitor; absolute motion is in its coordinates.
stream = call(sc, cast, sc + ".Session", "RecordMonitor",
              GLib.Variant("(sa{sv})", ("", {})), "(o)")[0]
call(rd, session, rd + ".Session", "Start")

KEYSYMS = {"ctrl": 0xffe3, "alt": 0xffe9, "shift": 0xffe1, "super": 0xffeb, "escape": 0xff1b,
           "return": 0xff0d, "tab": 0xff09, "down": 0xff54, "f2": 0xffbf, "f4": 0xffc1}
BTN_LEFT = 0x110
def keysym(name):
    name = name.lower()
    return KEYSYMS[name] if name in KEYSYMS else ord(name)

def key(sym, down):
    call(rd, session, rd + ".Session", "NotifyKeyboardKeysym", GLib.Variant("(ub)", (sym, down)))

def pump(seconds):
    end = time.monotonic() + seconds
    ctx = GLib.MainContext.default()
    while time.monotonic() < end:
        while ctx.pending():
            ctx.iteration(False)
        time.sleep(0.01)

def shot(path, points):
    # The shell's own picture of the stage, without the pointer and without a flash.
    begin = time.monotonic()
    done, _ = call("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
                   "org.gnome.Shell.Screenshot", "Screenshot",
                   GLib.Variant("(bbs)", (False, False, path)), "(bs)")
    ms = (time.monotonic() - begin) * 1000
    if not done:
        return "error the shell took no screenshot"
    picture = GdkPixbuf.Pixbuf.new_from_file(path)
    n, stride = picture.get_n_channels(), picture.get_rowstride()
    data = picture.get_pixels()
    pixels = []
    for x, y in points:
        r, g, b = data[y * stride + x * n: y * stride + x * n + 3]
        pixels.append("%d,%d=%02x%02x%02x" % (x, y, r, g, b))
    return "ok %.0f ms %dx%d %s" % (ms, picture.get_width(), picture.get_height(), " ".join(pixels))

def state():
    return json.loads(call("org.tintora.RunProbe", "/org/tintora/RunProbe", "org.tintora.RunProbe",
                           "State", None, "(s)", 5000)[0])

# The program's windows are told apart by its process, the one started as the given process id
# or one of its children (setpriv and env in between may or may not exec); the main window is the
# first one seen.
program = {"pid": None, "main": None}
def started_by(pid, ancestor):
    while pid > 1:
        if pid == ancestor:
            return True
        try:
            with open("/proc/%d/stat" % pid) as stat:
                pid = int(stat.read().rsplit(")", 1)[1].split()[1])
        except OSError:
            return False
    return False

def all_windows(s):
    return [w for w in s["windows"] if started_by(w["pid"], program["pid"])]

def windows(s):
    return [w for w in all_windows(s) if w["shown"]]

def access_dialogs(s):
    return [d for d in s["dialogs"] if any("creenshot" in text for text in d["texts"])]

def still(s):
    return [w for w in windows(s) if w["fullscreen"]]

def main_window(s):
    return [w for w in windows(s) if w["title"] == program["main"] and not w["transient"]
            and not w["fullscreen"]]

def minimized_main(s):
    return [w for w in all_windows(s) if w["title"] == program["main"] and w["minimized"]]

def boxes(s):
    # A message box is a window of the program's own, made for the main window, while no still
    # is up (the picker is a window made for the still).
    return [] if still(s) else [w for w in windows(s) if w["transient"]]

CONDITIONS = {
    "dialog": lambda s: bool(access_dialogs(s)),
    "nodialog": lambda s: not access_dialogs(s),
    "still": lambda s: bool(still(s)),
    "nostill": lambda s: not still(s),
    "main": lambda s: bool(main_window(s)) and not still(s),
    "box": lambda s: bool(boxes(s)),
    "nobox": lambda s: not boxes(s),
    "loupe": lambda s: s["picking"],
    "noloupe": lambda s: not s["picking"],
    "gone": lambda s: not windows(s),
    "minimized": lambda s: bool(minimized_main(s)),
    "hidden": lambda s: not all_windows(s),
    "tray": lambda s: any(item["name"].startswith("appindicator") for item in s["status"]),
    "attention": lambda s: any(w["attention"] for w in all_windows(s)),
}

def summary(s):
    shown = ["%s%s%s%s%s%s %dx%d+%d+%d" % (
                 w["title"] or "?", " fullscreen" if w["fullscreen"] else "",
                 " transient" if w["transient"] else "", " focused" if w["focus"] else "",
                 " minimized" if w["minimized"] else "",
                 " demanding attention" if w.get("attention") else "", w["w"], w["h"], w["x"], w["y"])
             for w in all_windows(s)]
    dialogs = [" / ".join(d["texts"]) for d in s["dialogs"]]
    tray = ["%s at %d,%d" % (item["name"], item["x"], item["y"]) for item in s["status"]
            if item["name"].startswith("appindicator")]
    return "windows [%s] dialogs [%s] focus '%s'%s%s" % (
        "; ".join(shown), "; ".join(dialogs), s["focusLabel"], " loupe" if s["picking"] else "",
        " tray [%s]" % "; ".join(tray) if tray else "")

atspi = None
def box_texts():
    # What the program's dialogs say, through its accessibility tree (the program runs with
    # QT_LINUX_ACCESSIBILITY_ALWAYS_ON): the shell's windows carry titles only.
    global atspi
    if atspi is None:
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi
        Atspi.init()
        atspi = Atspi
        global TEXT_ROLES
        TEXT_ROLES = (Atspi.Role.LABEL, Atspi.Role.PUSH_BUTTON, Atspi.Role.TEXT, Atspi.Role.STATIC)
    def walk(node, out, depth):
        if depth > 12 or len(out) > 40:
            return
        # By the role's number: its name changed ("push button" before at-spi 2.56, "button" since).
        role = node.get_role()
        # One answer is one line: a break in a text is told as \\n.
        name = (node.get_name() or "").replace("\\", "\\\\").replace("\n", "\\n")
        if role in TEXT_ROLES and name:
            out.append("%s '%s'" % ("button" if role == atspi.Role.PUSH_BUTTON else "label", name))
        for i in range(node.get_child_count()):
            child = node.get_child_at_index(i)
            if child is not None:
                walk(child, out, depth + 1)
    desktop = atspi.get_desktop(0)
    found, seen = [], []
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None:
            continue
        seen.append("%s (pid %d)" % (app.get_name(), app.get_process_id()))
        if not started_by(app.get_process_id(), program["pid"]):
            continue
        for j in range(app.get_child_count()):
            window = app.get_child_at_index(j)
            if window is None:
                continue
            seen.append("%s '%s'" % (window.get_role_name(), window.get_name()))
            if window.get_role() in (atspi.Role.DIALOG, atspi.Role.ALERT):
                texts = []
                walk(window, texts, 0)
                found.append("%s '%s' [%s]" % (window.get_role_name(), window.get_name(),
                                               ", ".join(texts)))
    return "; ".join(found) if found else "no dialog among: " + ", ".join(seen)

last_input = time.monotonic()
def wait(condition, seconds, watch, stop):
    # Milliseconds from the last key or click to the first state that meets the condition; a
    # watched condition met on the way is told too, or with stop ends the wait as an error (a
    # dialog that must not come, for one).
    test = CONDITIONS[condition]
    seen = None
    begin = time.monotonic()
    while True:
        s = state()
        if watch and seen is None and CONDITIONS[watch](s):
            seen = (time.monotonic() - last_input) * 1000
            if stop:
                return "error %s at %.0f ms, before %s: %s" % (watch, seen, condition, summary(s))
        if test(s):
            ms = (time.monotonic() - last_input) * 1000
            also = "" if not watch else (" %s at %.0f ms" % (watch, seen) if seen is not None
                                         else " never %s" % watch)
            return "ok %.0f ms%s: %s" % (ms, also, summary(s))
        if time.monotonic() - begin > seconds:
            return "error not %s within %g s: %s" % (condition, seconds, summary(s))
        pump(0.02)

def run(words):
    global last_input
    if words[0] == "move":
        call(rd, session, rd + ".Session", "NotifyPointerMotionAbsolute",
             GLib.Variant("(sdd)", (stream, float(words[1]), float(words[2]))))
    elif words[0] == "click":
        for down in (True, False):
            call(rd, session, rd + ".Session", "NotifyPointerButton",
                 GLib.Variant("(ib)", (BTN_LEFT, down)))
            last_input = time.monotonic()
            pump(0.05)
    elif words[0] == "key":
        # A chord such as ctrl+e: press in order, release in reverse.
        syms = [keysym(part) for part in words[1].split("+")]
        for sym in syms:
            key(sym, True)
            last_input = time.monotonic()
            pump(0.03)
        for sym in reversed(syms):
            key(sym, False); pump(0.03)
    elif words[0] == "clickin":
        # clickin DX DY TITLE: a click at DX, DY from the window's top left (from its right or
        # bottom edge when negative), for windows whose buttons the shell cannot see.
        title = " ".join(words[3:])
        found = [w for w in state()["windows"] if w["shown"] and w["title"] == title]
        if not found:
            return "error no window '%s'" % title
        w = found[0]
        dx, dy = int(words[1]), int(words[2])
        x = w["x"] + (dx if dx >= 0 else w["w"] + dx)
        y = w["y"] + (dy if dy >= 0 else w["h"] + dy)
        call(rd, session, rd + ".Session", "NotifyPointerMotionAbsolute",
             GLib.Variant("(sdd)", (stream, float(x), float(y))))
        pump(0.2)
        return run(["click"]) + " at %d,%d" % (x, y)
    elif words[0] == "clicktray":
        # A click on the first tray icon in the top bar.
        items = [item for item in state()["status"] if item["name"].startswith("appindicator")]
        if not items:
            return "error no tray icon in the top bar"
        call(rd, session, rd + ".Session", "NotifyPointerMotionAbsolute",
             GLib.Variant("(sdd)", (stream, float(items[0]["x"]), float(items[0]["y"]))))
        pump(0.3)
        return run(["click"]) + " at %d,%d" % (items[0]["x"], items[0]["y"])
    elif words[0] == "haswindow":
        # haswindow TITLE: whether a window of any program with this title is shown.
        title = " ".join(words[1:])
        return "ok yes" if any(w["shown"] and w["title"] == title for w in state()["windows"]) \
            else "ok no"
    elif words[0] == "clickfocus":
        # A click on what has the shell's key focus (a menu item reached with the keys).
        at = state()["focusAt"]
        if not at:
            return "error nothing has the key focus"
        call(rd, session, rd + ".Session", "NotifyPointerMotionAbsolute",
             GLib.Variant("(sdd)", (stream, float(at["x"]), float(at["y"]))))
        pump(0.3)
        return run(["click"]) + " at %d,%d" % (at["x"], at["y"])
    elif words[0] == "token":
        return "ok " + call("org.tintora.RunProbe", "/org/tintora/RunProbe", "org.tintora.RunProbe",
                            "LaunchToken", None, "(s)", 5000)[0]
    elif words[0] == "shot":
        numbers = [int(word) for word in words[2:]]
        return shot(words[1], list(zip(numbers[0::2], numbers[1::2])))
    elif words[0] == "program":
        # program PID: waits for its first window and takes its title as the main window's.
        program["pid"] = int(words[1])
        begin = time.monotonic()
        while not windows(state()):
            if time.monotonic() - begin > float(words[2]):
                return "error no window of pid %s within %s s" % (words[1], words[2])
            pump(0.05)
        program["main"] = windows(state())[0]["title"]
        return "ok %.0f ms: %s" % ((time.monotonic() - begin) * 1000, summary(state()))
    elif words[0] == "wait":
        # wait CONDITION SECONDS [WATCHED-CONDITION [stop]]
        return wait(words[1], float(words[2]), words[3] if len(words) > 3 else None,
                    len(words) > 4 and words[4] == "stop")
    elif words[0] == "texts":
        return "ok " + box_texts()
    elif words[0] == "state":
        return "ok " + summary(state())
    elif words[0] == "quit":
        call(rd, session, rd + ".Session", "Stop")
        return "ok bye"
    else:
        return "error unknown command"
    return "ok"

print("ok ready", flush=True)
for line in sys.stdin:
    words = line.split()
    if not words:
        continue
    try:
        print(run(words), flush=True)
    except GLib.Error as error:
        print("error " + error.message.replace("\n", " "), flush=True)
    except (KeyError, ValueError, IndexError) as error:
        print("error bad command: %r" % error, flush=True)
    if words[0] == "quit":
        break
    pump(0.05)
