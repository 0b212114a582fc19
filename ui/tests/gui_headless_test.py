#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Drives the three dialog programs on a virtual X display.

Usage: gui_headless_test.py GUI_DIR BRELLIN_CLI SOURCE_DIR ARTIFACT_DIR

The programs run with BRELLIN_GUI_TEST_LOG set, so each one records where its
controls are and every message box, conversion, About box and help request it
shows. The test clicks and types with xdotool like a user (Xvfb has no window
manager: keyboard input goes to the window under the pointer, so the pointer
is moved over a window before typing), reads the record, and saves a
screenshot of every edition's dialog and of the boxes it opened into
ARTIFACT_DIR. Exit 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
"""
import errno
import os
import pwd
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
MARK = "BRELLIN_GUI_UNDER_XVFB"
# The drag source runs with Debian's python3, whose GTK bindings it needs.
DRAG_PYTHON = "/usr/bin/python3"


def need_tools():
    missing = [t for t in ("xvfb-run", "xdotool", "import", "convert", "compare", "identify") if shutil.which(t) is None]
    gtk = subprocess.run([DRAG_PYTHON, "-c", "import gi; gi.require_version('Gtk', '3.0'); from gi.repository import Gtk"],
                         capture_output=True) if os.path.exists(DRAG_PYTHON) else None
    if gtk is None or gtk.returncode != 0:
        missing.append("GTK 3 for Python (python3-gi, gir1.2-gtk-3.0)")
    if missing:
        print("gui test skipped: missing " + ", ".join(missing))
        sys.exit(SKIP)


def rerun_under_xvfb():
    env = dict(os.environ, **{MARK: "1"})
    cmd = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24 -nolisten tcp", sys.executable] + sys.argv
    sys.exit(subprocess.call(cmd, env=env))


def xdo(*args):
    return subprocess.run(["xdotool"] + [str(a) for a in args], check=True, capture_output=True,
                          text=True).stdout


def unescape(field):
    out, i = [], 0
    while i < len(field):
        if field[i] == "\\" and i + 1 < len(field):
            out.append({"n": "\n", "t": "\t", "\\": "\\"}.get(field[i + 1], field[i + 1]))
            i += 2
        else:
            out.append(field[i])
            i += 1
    return "".join(out)


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


class Dialog:
    """One running edition of the dialog."""

    def __init__(self, program, edition, workdir, artifacts, env, prefix=(), record_dir=None):
        self.edition = edition
        self.artifacts = artifacts
        # `prefix` runs the program as another user; its record is then kept
        # in a folder that user can write.
        self.log = os.path.join(record_dir or artifacts, f"record-{edition}.log")
        if os.path.exists(self.log):
            os.remove(self.log)
        self.seen = 0
        # GTK's warnings go to a file: a pipe nobody reads could fill and stop the program.
        self.stderr_path = os.path.join(artifacts, f"stderr-{edition}.log")
        with open(self.stderr_path, "wb") as err:
            self.proc = subprocess.Popen(list(prefix) + [program], cwd=workdir, env=dict(env, BRELLIN_GUI_TEST_LOG=self.log),
                                         stdout=subprocess.DEVNULL, stderr=err)
        self.places = {}
        self.wait("ready")
        for fields in self.records():
            if fields[0] == "control":
                self.places[fields[1]] = tuple(int(v) for v in fields[2:6])
        check("dialog" in self.places, "no dialog place recorded")
        self.shift = (0, 0)
        self.settle()

    def settle(self):
        """The window may be moved after its places were recorded (mapping,
        centring): the places are taken relative to where it is now."""
        time.sleep(0.5)
        x, y, w, h = self.places["dialog"]
        for wid in xdo("search", "--onlyvisible", "--pid", self.proc.pid).split():
            g = dict(line.split("=", 1) for line in xdo("getwindowgeometry", "--shell", wid).split())
            if (int(g["WIDTH"]), int(g["HEIGHT"])) == (w, h):
                dx, dy = int(g["X"]) - x, int(g["Y"]) - y
                if (dx, dy) != (0, 0):
                    self.shift = (self.shift[0] + dx, self.shift[1] + dy)
                    self.places = {k: (v[0] + dx, v[1] + dy, v[2], v[3]) for k, v in self.places.items()}
                return

    def records(self):
        if not os.path.exists(self.log):
            return []
        with open(self.log, encoding="utf-8") as f:
            return [[unescape(x) for x in line.rstrip("\n").split("\t")] for line in f]

    def wait(self, kind, timeout=20):
        """The next record of the kind after the ones already taken."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            lines = self.records()
            for i in range(self.seen, len(lines)):
                if lines[i][0] == kind:
                    self.seen = i + 1
                    return lines[i][1:]
            if self.proc.poll() is not None:
                with open(self.stderr_path, errors="replace") as err:
                    raise Failure(f"{self.edition}: program ended ({self.proc.returncode}) waiting for {kind}: "
                                  + err.read()[-2000:])
            time.sleep(0.1)
        raise Failure(f"{self.edition}: no '{kind}' record within {timeout}s")

    def refresh_places(self):
        """Places of controls shown later (recorded where they are)."""
        for fields in self.records():
            if fields[0] == "control" and fields[1] not in self.places:
                self.places[fields[1]] = tuple(int(v) for v in fields[2:6])

    def last(self, kind):
        found = [r[1:] for r in self.records() if r[0] == kind]
        return found[-1] if found else None

    def centre(self, name):
        x, y, w, h = self.places[name]
        return x + w // 2, y + h // 2

    def click(self, name, button=1):
        x, y = self.centre(name)
        xdo("mousemove", "--sync", x, y)
        time.sleep(0.2)
        xdo("click", button)
        time.sleep(0.3)

    def select(self, name, index):
        # A click opens the list; in the open list Home, Down and Return
        # choose the item, as a user does with the keyboard.
        self.click(name)
        time.sleep(0.4)
        xdo("key", "Home")
        for _ in range(index):
            xdo("key", "Down")
        xdo("key", "Return")
        time.sleep(0.4)

    def type_into(self, name, text):
        self.click(name)
        xdo("key", "ctrl+a")
        xdo("type", "--delay", 10, text)
        time.sleep(0.2)

    def screenshot(self, rect, name):
        x, y, w, h = rect
        path = os.path.join(self.artifacts, name)
        subprocess.run(["import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "+repage", path], check=True)
        return path

    def box(self):
        """Place of the topmost window of the program other than the dialog."""
        time.sleep(0.6)
        ids = xdo("search", "--onlyvisible", "--pid", self.proc.pid).split()
        dialog = self.places["dialog"]
        boxes = []
        for wid in ids:
            out = xdo("getwindowgeometry", "--shell", wid)
            g = dict(line.split("=", 1) for line in out.split())
            rect = (int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"]))
            if rect[2:] != dialog[2:] and rect[2] > 50 and rect[3] > 40:
                boxes.append(rect)
        check(boxes, f"{self.edition}: no box on screen")
        return min(boxes, key=lambda r: r[2] * r[3])

    def press_in(self, rect, key):
        x, y, w, h = rect
        xdo("mousemove", "--sync", x + w // 2, y + h // 2)
        time.sleep(0.2)
        xdo("key", key)
        time.sleep(0.4)

    def close(self):
        x, y = self.centre("banner")
        xdo("mousemove", "--sync", x, y)
        time.sleep(0.2)
        xdo("key", "Escape")
        try:
            rc = self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            raise Failure(f"{self.edition}: Escape did not end the program")
        check(rc == 0, f"{self.edition}: program ended with {rc}")


FIRST_CHECK = {
    "en": "      Need source encoding!         ",
    "zh": "请指定源文件的编码或字体名！ ",
    "bo": "  མ་ཡིག་གི་ཡིག་གཟུགས་འང་ཨང་རྟགས་དགོས་འདུག   ",
}

# Positions in the English lists.
ENGLISH_ENCODINGS = ["ACIP", "ALA-LC Wylie", "Bandrida", "Beida Founder", "Huaguang", "Jamyang", "LTibetan",
                     "National Standard Extended", "Sambhota 1.0 (Sama)", "Sambhota 2.0 (Dedris)", "TCRC Bod-Yig",
                     "THDL Wylie", "Tibetan Machine", "Tibetan Machine Web", "Tongyuan", "Unicode", "Wylie"]


def select_format(d, name, label):
    # The format lists hold what the chosen encoding allows: the item's place
    # is read from the list the dialog last showed on that side.
    side = "target" if name == "target-format" else "source"
    shown = [r for r in d.records() if r[0] == "format-list" and r[1] == side]
    check(bool(shown), f"no {side} format list shown")
    items = shown[-1][3].split("|")
    check(label in items, f"{label!r} not in the {side} list {items}")
    d.select(name, items.index(label))


def unicode_text(s):
    return b"\xff\xfe" + s.encode("utf-16-le")


def convert_with_nothing_chosen(d):
    d.click("convert")
    caption, text = d.wait("message")
    check(text == FIRST_CHECK[d.edition], f"{d.edition}: first check shows {text!r}")
    box = d.box()
    d.screenshot(box, f"message-{d.edition}.png")
    d.press_in(box, "Return")
    return caption


def english_session(program, cli, workdir, artifacts, env):
    d = Dialog(program, "en", workdir, artifacts, env)
    d.screenshot(d.places["dialog"], "dialog-en.png")
    layout(d)

    caption = convert_with_nothing_chosen(d)
    check(caption == "Converting...", f"caption {caption!r}")
    check(not [r for r in d.records() if r[0] == "convert"], "a check failed but a conversion ran")

    source = os.path.join(workdir, "source.txt")
    with open(source, "wb") as f:
        f.write(unicode_text("བཀྲ་ཤིས་བདེ་ལེགས། Tashi Delek\r\n"))

    # A conversion whose refusal is fixed: Unicode text to a Unicode RTF document.
    refused = os.path.join(workdir, "refused.rtf")
    d.select("source-encoding", ENGLISH_ENCODINGS.index("Unicode"))
    d.select("target-encoding", ENGLISH_ENCODINGS.index("Unicode"))
    select_format(d, "target-format", "Rich Text Format")
    d.type_into("source-name", source)
    d.type_into("target-name", refused)
    d.click("convert")
    request = d.wait("convert")
    check(request == [source, refused, "Unicode", "Unicode", "rtf", "null", "39"], f"request {request}")
    caption, text = d.wait("message")
    check(caption == "Converting...              ", f"result caption {caption!r}")
    check(text == "MS Office Can Do This! Please use it to do this!", f"result {text!r}")
    check(not os.path.exists(refused), "a refused conversion created its target")
    d.press_in(d.box(), "Return")

    # A full conversion, Unicode text to Wylie text: done, and the same
    # message and bytes as the command line gives for the same request.
    target = os.path.join(workdir, "wylie.txt")
    d.select("target-encoding", ENGLISH_ENCODINGS.index("Wylie"))
    select_format(d, "target-format", "Text Document")
    d.type_into("target-name", target)
    d.click("convert")
    request = d.wait("convert")
    check(request[:6] == [source, target, "Unicode", "Wylie", "txt", "null"], f"request {request}")
    caption, text = d.wait("message")
    box = d.box()
    d.screenshot(box, "result-en.png")
    d.press_in(box, "Return")
    reference = os.path.join(workdir, "wylie-cli.txt")
    run = subprocess.run([cli, "convert", "-v", source, reference, "--from", "Unicode", "--to", "Wylie", "--format",
                          "txt"], env=env, capture_output=True, text=True)
    # The command is silent on success; -v prints "SOURCE: message" (first line) and figures.
    first = (run.stdout or run.stderr).splitlines()[0] if (run.stdout or run.stderr) else ""
    expected = first[len(source) + 2:].strip() if first.startswith(source + ": ") else first.strip()
    check(text.strip() == expected, f"dialog shows {text!r}, command line {expected!r}")
    with open(target, "rb") as a, open(reference, "rb") as b:
        produced = a.read()
        check(produced == b.read(), "dialog and command line wrote different targets")
    check(text == "      Conversion Is Done!", f"Unicode text to Wylie text: {text!r}")
    check(b"bkra shis bde legs" in produced, "the Tibetan text is not in the Wylie target")
    print(f"Unicode text -> Wylie text through the dialog: {text.strip()!r}, {len(produced)} bytes")

    # About from the dialog's own menu (right button on the banner).
    x, y = d.centre("banner")
    xdo("mousemove", "--sync", x, y)
    xdo("click", 3)
    time.sleep(0.6)
    xdo("mousemove", "--sync", x + 50, y + 14)
    time.sleep(0.2)
    xdo("click", 1)
    d.wait("about")
    box = d.box()
    d.screenshot(box, "about-en.png")
    d.press_in(box, "Return")

    # Help opens the document of the current directory with xdg-open.
    d.click("help")
    opened = d.wait("open-document")
    check(opened == [os.path.join(workdir, "ReadMeEn.doc")], f"help opened {opened}")
    handed = os.path.join(workdir, "xdg-open.args")
    deadline = time.time() + 10
    while not os.path.exists(handed) and time.time() < deadline:
        time.sleep(0.1)
    with open(handed) as f:
        check(f.read().split("\n")[:-1] == [os.path.join(workdir, "ReadMeEn.doc")], "xdg-open got other arguments")

    # Open and Show in Folder hand the result and its folder to xdg-open.
    d.click("open")
    check(d.wait("open-document") == [target], "Open did not open the target")
    d.click("show-folder")
    check(d.wait("open-document") == [workdir], "Show in Folder did not open the target's folder")

    lists_follow_the_encoding(d)
    detected_source(d, workdir)
    many_files(d, workdir)
    dropped_files(d, workdir)
    d.close()

    # The choices come back at the next start.
    d = Dialog(program, "en", workdir, artifacts, env)
    restored = d.last("restored")
    check(restored[:4] == ["Unicode", "Rich Text Format", "Wylie", "Text Document"], f"restored {restored}")
    d.close()


def lists_follow_the_encoding(d):
    # Text Document is chosen; Tibetan Machine Web cannot be written as text.
    d.select("target-encoding", ENGLISH_ENCODINGS.index("Tibetan Machine Web"))
    side, encoding, items, selection = d.last("format-list")
    check(side == "target" and items == "OpenDocument Text|Rich Text Format|Web Page|Word 97-2003 Document|Word Document" and selection == "",
          f"target list for TMW: {items!r}, chosen {selection!r}")
    status = d.last("status")[0]
    check(status == "Tibetan Machine Web cannot be written as Text Document; choose one of the formats listed.",
          f"status {status!r}")
    d.screenshot(d.places["dialog"], "lists-en.png")
    d.select("target-encoding", ENGLISH_ENCODINGS.index("Wylie"))
    select_format(d, "target-format", "Text Document")


def detected_source(d, workdir):
    # A TMW RTF document chosen in the file dialog fills in its format and encoding.
    rtf = os.path.join(workdir, "tmw.rtf")
    with open(rtf, "w") as f:
        f.write("{\\rtf1\\ansi{\\fonttbl{\\f0 TibetanMachineWeb;}}\\f0 \\'a4}")
    d.click("source-browse")
    d.wait("open-dialog")
    chooser = d.box()
    x, y, w, h = chooser
    xdo("mousemove", "--sync", x + w // 2, y + h // 2)
    time.sleep(0.5)
    xdo("type", "--delay", 20, rtf)
    time.sleep(0.8)
    xdo("key", "Return")
    found = d.wait("detected")
    check(found == [rtf, "Rich Text Format", "Tibetan Machine Web"], f"detected {found}")


def unicode_documents(folder, count, lines, line="བཀྲ་ཤིས་བདེ་ལེགས། Tashi Delek\r\n"):
    os.makedirs(folder)
    for i in range(count):
        with open(os.path.join(folder, f"doc{i:02}.txt"), "wb") as f:
            f.write(unicode_text(line * lines))


def drag_onto(d, paths, target):
    """Drags the paths with the mouse, as a user does from a file manager:
    a drag source window offers them as text/uri-list, the pointer presses on
    it, moves in steps onto `target` (a control of the dialog) and lets go."""
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "drag_source.py")
    said = os.path.join(d.artifacts, "drag-source.out")
    with open(said, "w") as out, open(os.path.join(d.artifacts, "stderr-drag-source.log"), "ab") as err:
        source = subprocess.Popen([DRAG_PYTHON, script, "10", "10"] + paths, stdout=out, stderr=err)

    def wait_for(word, timeout=15):
        deadline = time.time() + timeout
        while time.time() < deadline:
            with open(said) as f:
                words = f.read().split()
            if word in words or "not-dropped" in words:
                return words
            check(source.poll() is None, f"the drag source ended ({source.returncode})")
            time.sleep(0.1)
        raise Failure(f"the drag source did not say {word!r}")

    try:
        wait_for("ready")
        time.sleep(0.3)
        windows = [dict(line.split("=", 1) for line in xdo("getwindowgeometry", "--shell", w).split())
                   for w in xdo("search", "--onlyvisible", "--pid", source.pid).split()]
        check(bool(windows), "the drag source has no window")
        g = max(windows, key=lambda g: int(g["WIDTH"]) * int(g["HEIGHT"]))
        x, y = int(g["X"]) + int(g["WIDTH"]) // 2, int(g["Y"]) + int(g["HEIGHT"]) // 2
        tx, ty = d.centre(target)
        xdo("mousemove", "--sync", x, y)
        time.sleep(0.3)
        xdo("mousedown", 1)
        time.sleep(0.2)
        steps = 25
        for i in range(1, steps + 1):
            xdo("mousemove", "--sync", x + (tx - x) * i // steps, y + (ty - y) * i // steps)
            time.sleep(0.04)
        time.sleep(0.5)
        xdo("mouseup", 1)
        check("dropped" in wait_for("dropped"), f"the drag onto {target} found no drop target")
    finally:
        source.terminate()
        source.wait()
    time.sleep(0.3)


def dropped_files(d, workdir):
    # A folder dropped on the dialog becomes the source.
    folder = os.path.join(workdir, "many")
    drag_onto(d, [folder], "banner")
    check(d.wait("sources") == ["1", folder], "the dropped folder is not the source")

    # Twenty files dropped on the dialog: converted with progress, and
    # Cancel stops after the file being converted; no partial target. The
    # files are large enough for Cancel to land while files remain.
    dropped = os.path.join(workdir, "dropped")
    unicode_documents(dropped, 20, 150000, "བཀྲ་ཤིས་བདེ་ལེགས། སྒྲུབ་པ་ཀློང་ཆེན་རབ་འབྱམས་པ། Tashi Delek\r\n")
    names = [f"doc{i:02}.txt" for i in range(20)]
    drag_onto(d, [os.path.join(dropped, n) for n in names], "source-encoding-label")
    check(d.wait("sources") == ["20", os.path.join(dropped, names[0])], "the 20 dropped files are not the source")
    d.screenshot(d.places["dialog"], "dropped-en.png")
    out = os.path.join(workdir, "dropped-out")
    d.type_into("target-name", out)
    before = len(d.records())
    d.click("convert")
    first = d.wait("progress", timeout=30)
    check(first == ["1", "20", os.path.join(dropped, names[0])], f"first progress {first}")
    d.refresh_places()
    d.click("cancel")
    d.wait("cancel")
    d.screenshot(d.places["dialog"], "during-drop-en.png")
    done = d.wait("many-done", timeout=120)
    converted, failed, not_started, how = int(done[0]), int(done[1]), int(done[2]), done[3]
    check(how == "cancelled" and not_started > 0 and failed == 0 and converted + not_started == 20,
          f"cancel of the dropped files: {done}")
    shown = [r[1] for r in d.records()[before:] if r[0] == "progress"]
    check(shown == [str(i) for i in range(1, converted + 1)], f"progress counted {shown}")
    written = sorted(os.listdir(out))
    check(written == names[:converted], f"after cancel: {written}")
    for name in written:
        with open(os.path.join(out, name), "rb") as f:
            body = f.read()
        check(body.count(b"bkra shis bde legs") == 150000, f"{name} is not whole")
    caption, text = d.wait("message")
    check(text.startswith(f"Converted {converted} of 20 files.") and "Cancelled" in text,
          f"summary after cancel {text!r}")
    d.press_in(d.box(), "Return")
    shutil.rmtree(dropped)
    shutil.rmtree(out)
    print(f"dropped files: 20 taken by drag and drop; Cancel stopped after {converted} of 20")


def many_files(d, workdir):
    # Twenty files of a folder, one of them without Tibetan: nineteen converted,
    # the failure named in the summary, nothing written for it.
    small = os.path.join(workdir, "many")
    unicode_documents(small, 19, 3)
    with open(os.path.join(small, "latin.txt"), "wb") as f:
        f.write(unicode_text("no Tibetan here\r\n"))
    out = os.path.join(workdir, "many-out")
    d.select("source-encoding", ENGLISH_ENCODINGS.index("Unicode"))
    d.type_into("source-name", small)
    d.type_into("target-name", out)
    d.click("convert")
    done = d.wait("many-done", timeout=60)
    check(done == ["19", "1", "0", "finished"], f"many files: {done}")
    caption, text = d.wait("message")
    check(text.startswith("Converted 19 of 20 files; 1 failed:"), f"summary {text!r}")
    check(os.path.join(small, "latin.txt") + ": " in text, f"the failure is not listed: {text!r}")
    check(sorted(os.listdir(out)) == [f"doc{i:02}.txt" for i in range(19)], f"targets {sorted(os.listdir(out))}")
    box = d.box()
    d.screenshot(box, "summary-en.png")
    d.press_in(box, "Return")

    # Cancel stops after the file being converted; no partial target.
    big = os.path.join(workdir, "big")
    unicode_documents(big, 60, 100000)
    out2 = os.path.join(workdir, "big-out")
    d.type_into("source-name", big)
    d.type_into("target-name", out2)
    d.click("convert")
    d.wait("progress", timeout=30)
    d.refresh_places()
    d.click("cancel")
    d.wait("cancel")
    d.screenshot(d.places["dialog"], "during-en.png")
    done = d.wait("many-done", timeout=120)
    converted, failed, not_started, how = int(done[0]), int(done[1]), int(done[2]), done[3]
    check(how == "cancelled" and not_started > 0 and failed == 0, f"cancel: {done}")
    written = sorted(os.listdir(out2))
    check(written == [f"doc{i:02}.txt" for i in range(converted)], f"after cancel: {written}")
    expected = os.path.getsize(os.path.join(out, "doc00.txt")) * 100000 // 3
    for name in written:
        check(os.path.getsize(os.path.join(out2, name)) == expected, f"{name} is not whole")
    caption, text = d.wait("message")
    check(text.startswith(f"Converted {converted} of 60 files.") and "Cancelled" in text,
          f"summary after cancel {text!r}")
    box = d.box()
    d.screenshot(d.places["dialog"], "after-en.png")
    d.press_in(box, "Return")
    shutil.rmtree(big)
    shutil.rmtree(out2)
    print(f"many files: 19 of 20 converted; Cancel stopped after {converted} of 20")


def ink(shot, origin, rect, inset=0):
    """The box (x, y, w, h) on screen that the ink inside `rect` covers, in a
    screenshot whose top left corner is at `origin`."""
    x, y, w, h = rect[0] + inset, rect[1] + inset, rect[2] - 2 * inset, rect[3] - 2 * inset
    out = subprocess.run(["convert", shot, "-crop", f"{w}x{h}+{x - origin[0]}+{y - origin[1]}", "+repage", "-fuzz",
                          "20%", "-format", "%@", "info:"], capture_output=True, text=True, check=True).stdout
    size, ox, oy = out.split("+")[0], int(out.split("+")[1]), int(out.split("+")[2])
    iw, ih = (int(v) for v in size.split("x"))
    return x + ox, y + oy, iw, ih


def pixels(shot, origin, rect):
    """The colours of a rectangle of a screenshot, row by row, as hex strings."""
    x, y, w, h = rect
    out = subprocess.run(["convert", shot, "-crop", f"{w}x{h}+{x - origin[0]}+{y - origin[1]}", "+repage",
                          "-depth", "8", "txt:-"], capture_output=True, text=True, check=True).stdout
    rows = [[""] * w for _ in range(h)]
    for line in out.splitlines()[1:]:
        at, rest = line.split(":", 1)
        px, py = (int(v) for v in at.split(","))
        rows[py][px] = rest.split("#")[1].split()[0][:6]
    return rows


def layout(d):
    """The dialog fits 1024x768; all encodings fit a 900-pixel screen; the row
    labels' ink is centred on their controls and the buttons' on the buttons;
    a title drawn on its frame stands on the frame's line, which stops short
    of its letters."""
    _, _, w, h = d.places["dialog"]
    check(w <= 1024 and h <= 768, f"{d.edition}: dialog is {w}x{h}")
    item, count = (int(v) for v in d.last("list-item-height"))
    check(count == 17 and item * count + 4 <= 900, f"{d.edition}: {count} items of {item} px")
    shot = d.screenshot(d.places["dialog"], f"layout-{d.edition}.png")
    origin = d.places["dialog"][:2]
    for row in ("encoding", "format", "name"):
        _, iy, _, ih = ink(shot, origin, d.places[f"source-{row}-label"])
        cx, cy, cw, ch = d.places[f"source-{row}" if row != "name" else "source-name"]
        check(abs(iy + ih / 2 - (cy + ch / 2)) <= 4,
              f"{d.edition}: {row} label ink centred at {iy + ih / 2}, its control at {cy + ch / 2}")
    for button in ("source-browse", "target-browse", "about", "help", "open", "show-folder", "convert"):
        bx, by, bw, bh = d.places[button]
        _, iy, _, ih = ink(shot, origin, d.places[button], inset=4)
        check(abs(iy + ih / 2 - (by + bh / 2)) <= 3,
              f"{d.edition}: {button} text ink centred at {iy + ih / 2}, the button at {by + bh / 2}")
    for side in ("source", "target"):
        frame, title = d.places[f"{side}-frame"], d.places[f"{side}-title"]
        if frame == title:
            continue    # the desktop's own frame title
        # The line is found right of the title; it passes within the title's ink band.
        fx, fy, fw, fh = frame
        tx, ty, tw, th = title
        column = [row[0] for row in pixels(shot, origin, (tx + tw + 12, fy, 1, th + 8))]
        line = [i for i, c in enumerate(column) if c.upper() != column[0].upper()]
        check(bool(line), f"{d.edition}: no {side} frame line beside its title")
        line_y = fy + line[0]
        _, iy, _, ih = ink(shot, origin, title)
        check(iy + ih // 4 <= line_y <= iy + ih - ih // 4,
              f"{d.edition}: {side} title ink from {iy} to {iy + ih}, its frame line at {line_y}")
        line_colour = column[line[0]].upper()
        runs = [r for r in pixels(shot, origin, (tx - 1, line_y, tw + 2, 1))[0]]
        longest, current = 0, 0
        for c in runs:
            current = current + 1 if c.upper() == line_colour else 0
            longest = max(longest, current)
        check(longest < 6, f"{d.edition}: the {side} frame line runs {longest} px through its title")
    print(f"{d.edition}: dialog {w}x{h}, list items {item} px")


def as_unprivileged_user(program, source_dir, env):
    """A copy of the program, its tables, a home and a work folder that the
    user nobody can use, the display's key for it, and the command prefix that
    runs a program as nobody (tests run as root, whom no permission stops).
    Returns (base folder, program, prefix, environment, work folder)."""
    base = tempfile.mkdtemp(prefix="brellin-gui-nobody-")
    os.chmod(base, 0o755)
    user = pwd.getpwnam("nobody")
    # Copies, so that nobody need not reach into the build tree.
    copied = os.path.join(base, os.path.basename(program))
    shutil.copy(program, copied)
    os.chmod(copied, 0o755)
    tables = os.path.join(base, "tables")
    shutil.copytree(os.path.join(source_dir, "tables"), tables)
    for root, dirs, files in os.walk(tables):
        for name in dirs:
            os.chmod(os.path.join(root, name), 0o755)
        for name in files:
            os.chmod(os.path.join(root, name), 0o644)
    home, work, records = (os.path.join(base, n) for n in ("home", "work", "records"))
    for folder in (home, work, records):
        os.makedirs(folder)
        os.chown(folder, user.pw_uid, user.pw_gid)
    os.chmod(home, 0o700)
    env = dict(env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"), XDG_RUNTIME_DIR=home,
               XDG_CACHE_HOME=os.path.join(home, ".cache"), BRELLIN_TABLES=tables, USER="nobody", LOGNAME="nobody")
    if env.get("XAUTHORITY"):
        key = os.path.join(home, ".Xauthority")
        shutil.copy(env["XAUTHORITY"], key)
        os.chown(key, user.pw_uid, user.pw_gid)
        os.chmod(key, 0o600)
        env["XAUTHORITY"] = key
    prefix = []
    if os.geteuid() == 0:
        prefix = ["setpriv", f"--reuid={user.pw_uid}", f"--regid={user.pw_gid}", "--clear-groups"]
    return base, copied, prefix, env, work


def bad_input(program, source_dir, artifacts, env):
    """Run as a user whom permissions stop: a target folder without write
    permission, an unreadable source and documents not in the chosen encoding
    each give a box naming the file and the cause, and nothing is written."""
    base, program, prefix, env, work = as_unprivileged_user(program, source_dir, env)
    try:
        source = os.path.join(work, "source.txt")
        with open(source, "wb") as f:
            f.write(unicode_text("བཀྲ་ཤིས་བདེ་ལེགས། Tashi Delek\r\n"))
        locked = os.path.join(work, "locked")          # root's, no writing for others
        os.makedirs(locked)
        os.chmod(locked, 0o755)
        unreadable = os.path.join(work, "unreadable.txt")
        with open(unreadable, "wb") as f:
            f.write(unicode_text("བཀྲ་ཤིས་བདེ་ལེགས།\r\n"))
        os.chmod(unreadable, 0o600)
        latin = os.path.join(work, "latin.txt")        # Latin-1 text, no Tibetan
        with open(latin, "wb") as f:
            f.write("café au lait\r\n".encode("latin-1"))
        folder = os.path.join(work, "three")
        unicode_documents(folder, 3, 2)
        user = pwd.getpwnam("nobody")
        for name in [source, latin, folder] + [os.path.join(folder, n) for n in os.listdir(folder)]:
            os.chown(name, user.pw_uid, user.pw_gid)
        denied = os.strerror(errno.EACCES)

        d = None
        try:
            d = Dialog(program, "en", work, artifacts, env, prefix, os.path.join(base, "records"))
            d.select("target-encoding", ENGLISH_ENCODINGS.index("Wylie"))
            select_format(d, "target-format", "Text Document")
            cases = [
                # source, source encoding, target, what the box must say
                (source, "Unicode", os.path.join(locked, "out.txt"), ["No Target File!", locked, denied]),
                (unreadable, "Unicode", os.path.join(work, "unreadable-out.txt"),
                 ["No Source File!", unreadable, denied]),
                (latin, "Unicode", os.path.join(work, "latin-out.txt"),
                 ["No text of the source encoding was found", latin, "no Unicode Tibetan"]),
                (source, "Tibetan Machine Web", os.path.join(work, "tmw-out.txt"),
                 ["Wrong Source File!", source]),
            ]
            for path, encoding, target, says in cases:
                before = sorted(os.listdir(work)), sorted(os.listdir(locked))
                d.select("source-encoding", ENGLISH_ENCODINGS.index(encoding))
                d.type_into("source-name", path)
                d.type_into("target-name", target)
                d.click("convert")
                d.wait("convert")
                caption, text = d.wait("message")
                box = d.box()
                d.screenshot(box, f"bad-{os.path.splitext(os.path.basename(target))[0]}-en.png")
                d.press_in(box, "Return")
                for part in says:
                    check(part in text, f"{path} as {encoding} to {target}: {part!r} not in the box: {text!r}")
                check((sorted(os.listdir(work)), sorted(os.listdir(locked))) == before,
                      f"{path} as {encoding} to {target}: something was written")

            # Many files into the folder without write permission: each one
            # failed, named with the cause; nothing written.
            d.select("source-encoding", ENGLISH_ENCODINGS.index("Unicode"))
            d.type_into("source-name", folder)
            d.type_into("target-name", locked)
            d.click("convert")
            done = d.wait("many-done", timeout=60)
            check(done == ["0", "3", "0", "finished"], f"many files into a locked folder: {done}")
            caption, text = d.wait("message")
            box = d.box()
            d.screenshot(box, "bad-many-en.png")
            d.press_in(box, "Return")
            check(text.startswith("Converted 0 of 3 files; 3 failed:"), f"summary {text!r}")
            for name in sorted(os.listdir(folder)):
                line = [l for l in text.splitlines() if l.startswith(os.path.join(folder, name) + ": ")]
                check(len(line) == 1 and locked in line[0] and denied in line[0],
                      f"{name} is not listed with the folder and the cause: {text!r}")
            check(os.listdir(locked) == [], f"written into the locked folder: {os.listdir(locked)}")
            d.close()
        finally:
            if d is not None and d.proc.poll() is None:
                d.proc.kill()
            record = os.path.join(base, "records", "record-en.log")
            if os.path.exists(record):
                shutil.copy(record, os.path.join(artifacts, "record-en-nobody.log"))
    finally:
        shutil.rmtree(base, ignore_errors=True)
    print("bad input as nobody: a folder without write permission, an unreadable file and two documents "
          "of another encoding each named with the cause; nothing written")


def compare_with_reference(artifacts, source_dir, name):
    reference = os.path.join(source_dir, "ui", "tests", "reference", name)
    shot = os.path.join(artifacts, name)
    if os.environ.get("BRELLIN_GUI_UPDATE_REFERENCES"):
        shutil.copy(shot, reference)
        return
    check(os.path.exists(reference), f"no reference image {reference}")
    size = lambda p: subprocess.run(["identify", "-format", "%wx%h", p], capture_output=True, text=True).stdout
    check(size(shot) == size(reference), f"{name}: {size(shot)}, reference {size(reference)}")
    run = subprocess.run(["compare", "-metric", "AE", "-fuzz", "15%", shot, reference, "null:"],
                         capture_output=True, text=True)
    differing = float(run.stderr.split()[0]) if run.stderr.strip() else 0.0
    w, h = (int(v) for v in size(shot).split("x"))
    check(differing <= 0.03 * w * h, f"{name}: {differing:.0f} pixels differ from the reference")


def other_edition(program, edition, workdir, artifacts, env, target_encoding_index, text_format_index):
    d = Dialog(program, edition, workdir, artifacts, env)
    d.screenshot(d.places["dialog"], f"dialog-{edition}.png")
    convert_with_nothing_chosen(d)
    layout(d)
    # Tibetan Machine Web as the target leaves RTF, web page and the word-processor formats.
    d.select("target-encoding", target_encoding_index)
    side, encoding, items, selection = d.last("format-list")
    check(encoding == "Tibetan Machine Web" and len(items.split("|")) == 5, f"{edition}: {encoding} {items!r}")

    # A batch of Unicode documents to Wylie text, seen while it runs and after.
    folder = os.path.join(workdir, f"batch-{edition}")
    out = os.path.join(workdir, f"batch-{edition}-out")
    unicode_documents(folder, 8, 150000)
    d.select("source-encoding", 7)   # Unicode, in both orders
    d.select("source-format", 1)     # Unicode text (the Tibetan edition asks for it)
    d.select("target-encoding", 8)   # Wylie
    d.select("target-format", text_format_index)
    d.type_into("source-name", folder)
    d.type_into("target-name", out)
    d.click("convert")
    d.wait("progress", timeout=30)
    d.screenshot(d.places["dialog"], f"during-{edition}.png")
    done = d.wait("many-done", timeout=120)
    check(done == ["8", "0", "0", "finished"], f"{edition}: batch {done}")
    d.wait("message")
    box = d.box()
    d.screenshot(d.places["dialog"], f"after-{edition}.png")
    d.press_in(box, "Return")
    check(len(os.listdir(out)) == 8, f"{edition}: {os.listdir(out)}")
    shutil.rmtree(folder)
    shutil.rmtree(out)
    d.close()


def main():
    if len(sys.argv) != 5:
        print(__doc__)
        return 2
    need_tools()
    if not os.environ.get(MARK):
        rerun_under_xvfb()
    gui_dir, cli, source_dir, artifacts = (os.path.abspath(a) for a in sys.argv[1:5])
    shutil.rmtree(artifacts, ignore_errors=True)
    workdir = os.path.join(artifacts, "work")
    fakebin = os.path.join(artifacts, "bin")
    os.makedirs(workdir)
    os.makedirs(fakebin)
    # A stand-in for the desktop's handler that records its arguments.
    with open(os.path.join(fakebin, "xdg-open"), "w") as f:
        f.write('#!/bin/sh\nfor a in "$@"; do printf "%s\\n" "$a"; done > "$BRELLIN_XDG_RECORD"\n')
    os.chmod(os.path.join(fakebin, "xdg-open"), 0o755)
    shutil.copy(os.path.join(source_dir, "ui", "help", "ReadMeEn.doc"), workdir)
    env = dict(os.environ, PATH=fakebin + os.pathsep + os.environ.get("PATH", ""),
               BRELLIN_TABLES=os.path.join(source_dir, "tables"),
               BRELLIN_XDG_RECORD=os.path.join(workdir, "xdg-open.args"), NO_AT_BRIDGE="1", GTK_A11Y="none",
               XDG_CONFIG_HOME=os.path.join(artifacts, "config"))
    try:
        english_session(os.path.join(gui_dir, "brellin-gui-en"), cli, workdir, artifacts, env)
        bad_input(os.path.join(gui_dir, "brellin-gui-en"), source_dir, artifacts, env)
        # Tibetan Machine Web in the Chinese and Tibetan orders.
        other_edition(os.path.join(gui_dir, "brellin-gui-zh"), "zh", workdir, artifacts, env, 6, 4)
        other_edition(os.path.join(gui_dir, "brellin-gui-bo"), "bo", workdir, artifacts, env, 6, 0)
        for edition in ("en", "zh", "bo"):
            compare_with_reference(artifacts, source_dir, f"dialog-{edition}.png")
    except Failure as e:
        print("FAIL: " + str(e))
        return 1
    print("screenshots in " + artifacts)
    return 0


if __name__ == "__main__":
    sys.exit(main())
