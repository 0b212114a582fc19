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
import os
import shutil
import subprocess
import sys
import time

SKIP = 77
MARK = "BRELLIN_GUI_UNDER_XVFB"


def need_tools():
    missing = [t for t in ("xvfb-run", "xdotool", "import", "convert") if shutil.which(t) is None]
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

    def __init__(self, program, edition, workdir, artifacts, env):
        self.edition = edition
        self.artifacts = artifacts
        self.log = os.path.join(artifacts, f"record-{edition}.log")
        if os.path.exists(self.log):
            os.remove(self.log)
        self.seen = 0
        # GTK's warnings go to a file: a pipe nobody reads could fill and stop the program.
        self.stderr_path = os.path.join(artifacts, f"stderr-{edition}.log")
        with open(self.stderr_path, "wb") as err:
            self.proc = subprocess.Popen([program], cwd=workdir, env=dict(env, BRELLIN_GUI_TEST_LOG=self.log),
                                         stdout=subprocess.DEVNULL, stderr=err)
        self.places = {}
        self.wait("ready")
        for fields in self.records():
            if fields[0] == "control":
                self.places[fields[1]] = tuple(int(v) for v in fields[2:6])
        check("dialog" in self.places, "no dialog place recorded")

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
        # A click opens the list; Escape closes it and leaves the focus on it;
        # Home and Down then choose the item without the pointer.
        self.click(name)
        time.sleep(0.4)
        xdo("key", "Escape")
        time.sleep(0.3)
        xdo("key", "Home")
        for _ in range(index):
            xdo("key", "Down")
        time.sleep(0.3)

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
ENGLISH_FORMATS = ["Rich Text Format", "Text Document", "Unicode Text Document", "Web Page"]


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
    d.select("target-format", ENGLISH_FORMATS.index("Rich Text Format"))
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
    d.select("target-format", ENGLISH_FORMATS.index("Text Document"))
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

    d.close()


def other_edition(program, edition, workdir, artifacts, env):
    d = Dialog(program, edition, workdir, artifacts, env)
    d.screenshot(d.places["dialog"], f"dialog-{edition}.png")
    convert_with_nothing_chosen(d)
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
               BRELLIN_XDG_RECORD=os.path.join(workdir, "xdg-open.args"), NO_AT_BRIDGE="1", GTK_A11Y="none")
    try:
        english_session(os.path.join(gui_dir, "brellin-gui-en"), cli, workdir, artifacts, env)
        other_edition(os.path.join(gui_dir, "brellin-gui-zh"), "zh", workdir, artifacts, env)
        other_edition(os.path.join(gui_dir, "brellin-gui-bo"), "bo", workdir, artifacts, env)
    except Failure as e:
        print("FAIL: " + str(e))
        return 1
    print("screenshots in " + artifacts)
    return 0


if __name__ == "__main__":
    sys.exit(main())
