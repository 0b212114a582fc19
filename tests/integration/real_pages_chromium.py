#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Real-page set: web pages made the way they were made, converted by brellin, read by Chromium.

For every encoding the set makes the pages users have: hand-written HTML 3.2/4 (capitals,
<FONT FACE>, a table, <STYLE type> with class and id rules, an external stylesheet), a
Word-style page (mso- styles, conditional comments, <o:p>), a UTF-8 HTML5 page with lang and
<span style>, pandoc's HTML 4 (`pandoc -s -t html4`, the fonts set by raw HTML in the
markdown), and LibreOffice's HTML and XHTML exports of an RTF document with Tibetan runs in
the encoding's fonts. Each page is made twice from one model: with the Tibetan in the
encoding (its runs as brellin writes them into a page, one fragment per Tibetan run), and
with the Tibetan in Unicode.

For each page and direction (legacy page to a Unicode page; Unicode page to a legacy page),
headless Chromium's document.body.innerText of brellin's target equals that of the other
model (the source with the Tibetan converted), and the target's elements include the
source's in the source's order. Transliteration pages (Wylie, ACIP) go to Unicode only.
Screenshots of a converted legacy page and its Unicode result go to ARTIFACTS.

Usage: real_pages_chromium.py BRELLIN REPOSITORY ARTIFACTS
"""
import html
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from web_pages_chromium import ADDED, chromium_path, elements, is_subsequence  # noqa: E402

# Tibetan runs of the pages: no blank after a tsheg (a run to Unicode drops such a blank),
# and only stacks every encoding's table writes (Jamyang has no ལྡ).
RUNS = ["དཀོན་མཆོག་གསུམ་", "ཤེས་རབ་ཀྱི་ཕ་རོལ་ཏུ་ཕྱིན་པ།", "སྐྱབས་འགྲོ་ཡན་ལག་བཞི། །དེ་ནས་",
        "རྒྱལ་པོ་", "ཆོས་ཀྱི་སྐུ།"]
GLYPH = ["TMW", "TM", "LTibetan", "OldSambhota", "NewSambhota", "TCRCBodYig", "Jamyang"]
CODES = ["NS", "Ty", "Bzd"]
SCHEMES = ["Wylie", "ACIP"]
UNICODE_FACE = "Microsoft Himalaya"


def run_brellin(brellin, tables, source, target, source_encoding, target_encoding, fmt="webpage", stylesheet=None):
    extra = ["--stylesheet", stylesheet] if stylesheet else []
    done = subprocess.run([brellin, "convert", source, target, "--from", source_encoding, "--to", target_encoding,
                           "--format", fmt, "--tables", tables] + extra, capture_output=True, timeout=120)
    return done.returncode, (done.stdout + done.stderr).decode("utf-8", "replace").strip()


def fragments(brellin, tables, scratch, encoding):
    """Each run as brellin writes it into a page of the encoding: a list of (face, text) pieces,
    text as the page holds it (characters and references), and the page's charset."""
    source = os.path.join(scratch, "runs.html")
    with open(source, "w", encoding="utf-8") as f:
        f.write("<html><head><meta charset=\"utf-8\"></head><body>")
        for i, text in enumerate(RUNS):
            f.write("<p id=r%d><span style=\"font-family:'%s'\">%s</span></p>\n" % (i, UNICODE_FACE, text))
        f.write("</body></html>")
    target = os.path.join(scratch, "runs-%s.html" % encoding)
    status, message = run_brellin(brellin, tables, source, target, "Unicode", encoding)
    if status != 0:
        raise AssertionError("%s: brellin could not write the runs: %s" % (encoding, message))
    raw = open(target, "rb").read()
    charset = "gbk" if re.search(rb'charset="?gbk', raw, re.I) else "utf-8"
    page = raw.decode(charset)
    runs = []
    for i in range(len(RUNS)):
        block = re.search(r"<p id=r%d>(.*?)</p>" % i, page, re.S).group(1)
        if encoding in SCHEMES:
            runs.append([(None, re.sub(r"<[^>]+>", "", block).strip())])
            continue
        # The pieces in each font, and the text between them (a blank between shads).
        pieces = []
        for found in re.finditer(r"<font face=\"([^\"]+)\">(.*?)</font>|([^<]+)|<[^>]*>", block, re.S):
            if found.group(1):
                pieces.append((found.group(1), re.sub(r"<[^>]*>", "", found.group(2))))
            elif found.group(3):
                pieces.append((None, found.group(3)))
        runs.append(pieces)
    return runs, charset


# ---- the page models: each takes a function that renders Tibetan run i


def html32(run):
    return ("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">\n<HTML><HEAD><TITLE>Sutra</TITLE></HEAD>\n"
            "<BODY BGCOLOR=\"#FFFFFF\">\n<H1>The Heart Sutra</H1>\n<P>Title: %s</P>\n"
            "<TABLE BORDER=1><TR><TD>Folio 1a</TD><TD>%s</TD></TR><TR><TD>%s</TD><TD>end</TD></TR></TABLE>\n"
            "<P>Refuge: %s<BR>and then %s</P>\n</BODY></HTML>\n") % (run(0, "upper"), run(1, "upper"),
                                                                  run(2, "upper"), run(3, "upper"), run(4, "upper"))


def html4_styles(run, faces):
    rules = "".join(".t%d {font-family: \"%s\", serif}\n#i%d {font-family: '%s'}\n" % (k, f, k, f)
                    for k, f in enumerate(faces))
    return ("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<HTML><HEAD>"
            "<STYLE type=\"text/css\">\n<!--\nP {margin: 0}\n%s-->\n</STYLE>\n"
            "<LINK rel=\"stylesheet\" type=\"text/css\" href=\"external.css\"></HEAD>\n<BODY>\n"
            "<P CLASS=lead>Chapter one: %s</P>\n<DIV>Class rules: %s, id rules: %s.</DIV>\n"
            "<UL><LI>%s</LI><LI>external: %s</LI></UL>\n</BODY></HTML>\n") % (
        rules, run(0, "class"), run(1, "class"), run(2, "id"), run(3, "class"), run(4, "external"))


def word_page(run):
    return ("<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" xmlns=\"http://www.w3.org/TR/REC-html40\">\n"
            "<head><meta http-equiv=Content-Type content=\"text/html; charset=utf-8\">\n"
            "<meta name=Generator content=\"Microsoft Word 11\">\n<!--[if gte mso 9]><xml><o:DocumentProperties>"
            "<o:Author>typist</o:Author></o:DocumentProperties></xml><![endif]-->\n"
            "<style>\n<!--\np.MsoNormal {mso-style-parent:\"\"; margin:0cm; font-size:12.0pt;}\n-->\n</style></head>\n"
            "<body lang=EN-US style='tab-interval:36.0pt'>\n<div class=Section1>\n"
            "<p class=MsoNormal>Opening words %s<o:p></o:p></p>\n"
            "<p class=MsoNormal>%s and %s<o:p></o:p></p>\n<![if !supportLists]><p class=MsoNormal>%s</p><![endif]>\n"
            "<p class=MsoNormal>Last: %s<o:p>&nbsp;</o:p></p>\n</div>\n</body></html>\n") % (
        run(0, "mso"), run(1, "mso"), run(2, "mso"), run(3, "mso"), run(4, "mso"))


def html5(run):
    return ("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Prayer</title></head>\n"
            "<body>\n<article><h2>Prayer</h2>\n<p lang=\"bo\">%s</p>\n<p>In English: <em>the refuge</em>, %s.</p>\n"
            "<section><p>%s</p><p>%s — %s</p></section></article>\n</body></html>\n") % (
        run(0, "span"), run(1, "span"), run(2, "span"), run(3, "span"), run(4, "span"))


def pandoc_markdown(run):
    return ("# The refuge\n\nFirst paragraph: %s\n\n* %s\n* %s\n\n> %s\n\nLast words %s.\n") % (
        run(0, "span"), run(1, "span"), run(2, "span"), run(3, "span"), run(4, "span"))


def markdown_escape(text):
    return re.sub(r"([\\`*_{}\[\]()#+\-.!<>&|~^\"'$])", r"\\\1", text)


def scheme_page(run):
    """A page of transliteration: each run in a block of its own, English around it."""
    return ("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Prayer</title></head>\n"
            "<body>\n<h2>A prayer</h2>\n<p>%s</p>\n<p>In English: the refuge.</p>\n<TABLE><TR><TD>%s</TD>"
            "<TD>folio 2b</TD></TR></TABLE>\n<div>%s</div>\n<blockquote>%s</blockquote><p>%s</p>\n</body></html>\n"
            ) % (run(0, "span"), run(1, "span"), run(2, "span"), run(3, "span"), run(4, "span"))


def render(pieces, style, face_class):
    """The Tibetan pieces of one run in a page's own way of setting a font."""
    out = []
    for face, text in pieces:
        if face is None:
            out.append(text)
        elif style == "upper":
            out.append("<FONT FACE=\"%s\">%s</FONT>" % (face, text))
        elif style == "class":
            out.append("<SPAN CLASS=t%d>%s</SPAN>" % (face_class(face), text))
        elif style == "id":
            out.append("<SPAN ID=i%d>%s</SPAN>" % (face_class(face), text))
        elif style == "external":
            out.append("<span class=x%d>%s</span>" % (face_class(face), text))
        elif style == "mso":
            out.append("<span style='font-size:14.0pt;font-family:\"%s\";mso-ascii-font-family:\"%s\";"
                       "mso-hansi-font-family:\"%s\"'>%s</span>" % (face, face, face, text))
        else:
            out.append("<span style=\"font-family: '%s'\">%s</span>" % (face, text))
    return "".join(out)


class Harness:
    """Chromium reads many pages in one start: a page of iframes; each frame's innerText and
    element names come back as JSON in an attribute of the root element."""

    def __init__(self, binary, scratch):
        self.binary = binary
        self.scratch = scratch
        self.count = 0

    def read(self, pages):
        self.count += 1
        harness = os.path.join(self.scratch, "harness%d.html" % self.count)
        with open(harness, "w", encoding="utf-8") as f:
            f.write("<html><body>")
            for page in pages:
                f.write("<iframe width=900 height=600 src=\"file://%s\"></iframe>" % html.escape(page))
            f.write("<script>window.addEventListener('load', function () { var out = [];"
                    "for (const frame of document.querySelectorAll('iframe')) { var d = frame.contentDocument;"
                    "out.push(d && d.body ? [d.body.innerText, Array.from(d.body.querySelectorAll('*'))"
                    ".map(e => e.tagName.toLowerCase())] : null); }"
                    "document.documentElement.setAttribute('data-out', JSON.stringify(out)); });</script>"
                    "</body></html>")
        profile = tempfile.mkdtemp(dir=self.scratch, prefix="profile")
        dom = subprocess.run([self.binary, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                              "--allow-file-access-from-files", "--virtual-time-budget=10000",
                              "--disable-background-networking", "--disable-component-update",
                              "--user-data-dir=" + profile, "--dump-dom", "file://" + harness],
                             capture_output=True, timeout=300).stdout.decode("utf-8", "replace")
        found = re.search(r'data-out="([^"]*)"', dom)
        if found is None:
            raise AssertionError("the browser did not read the pages")
        return json.loads(html.unescape(found.group(1)))

    def screenshot(self, page, png):
        profile = tempfile.mkdtemp(dir=self.scratch, prefix="profile")
        subprocess.run([self.binary, "--headless", "--no-sandbox", "--disable-gpu", "--user-data-dir=" + profile,
                        "--screenshot=" + png, "--window-size=900,600", "file://" + page],
                       capture_output=True, timeout=120)


def collapse(text):
    return re.sub(r"[ \t\n\r\f]+", " ", text or "").strip(" ")


def main():
    brellin, root, artifacts = sys.argv[1:4]
    binary = chromium_path()
    if binary is None:
        print("chromium is not installed: browser check skipped")
        return 77
    tables = os.path.join(root, "tables")
    os.makedirs(artifacts, exist_ok=True)
    have_pandoc = shutil.which("pandoc") is not None
    have_soffice = shutil.which("soffice") is not None
    failures = []
    # (page, encoding, direction, source, target, model)
    checks = []
    with tempfile.TemporaryDirectory() as scratch:
        harness = Harness(binary, scratch)
        for encoding in GLYPH + CODES + SCHEMES:
            folder = os.path.join(scratch, encoding)
            os.makedirs(folder)
            try:
                runs, charset = fragments(brellin, tables, scratch, encoding)
            except AssertionError as problem:
                failures.append(str(problem))
                continue
            faces = sorted({face for pieces in runs for face, _ in pieces if face is not None})
            face_class = faces.index

            def legacy(i, style, runs=runs, face_class=face_class):
                return render(runs[i], style, face_class)

            def unicode(i, style, encoding=encoding):
                # A transliterated run ends with its last syllable: the blank its writer puts for a
                # final tsheg is the end of the block's text, which a reader of mixed text keeps as
                # a blank (a word alone with a blank after it is no syllable with a tsheg).
                text = RUNS[i].rstrip("\u0f0b") if encoding in SCHEMES else RUNS[i]
                return render([(UNICODE_FACE, text)], style, lambda face: 0)

            with open(os.path.join(folder, "external.css"), "w") as f:
                f.write("".join(".x%d { font-family: \"%s\" }\n" % (k, face) for k, face in enumerate(faces)))
            with open(os.path.join(folder, "u-external.css"), "w") as f:
                f.write(".x0 { font-family: \"%s\" }\n" % UNICODE_FACE)
            models = {"html32": html32, "word": word_page, "html5": html5,
                      "html4-styles": lambda run: html4_styles(run, faces)}
            if encoding in SCHEMES:
                models = {"scheme": scheme_page}
            unicode_models = dict(models)
            unicode_models["html4-styles"] = lambda run: html4_styles(run, [UNICODE_FACE])
            for name in models:
                legacy_page = os.path.join(folder, name + ".html")
                unicode_page = os.path.join(folder, name + "-unicode.html")
                text = models[name](legacy)
                utext = unicode_models[name](unicode)
                if name == "html4-styles":
                    utext = utext.replace("external.css", "u-external.css")
                if charset == "gbk":  # the page says the charset its codes are written in
                    text = re.sub(r"charset=utf-8|charset=\"utf-8\"", "charset=gbk", text)
                    if "charset" not in text:
                        text = text.replace("<head>", "<head><meta charset=\"gbk\">", 1).replace(
                            "<HEAD>", "<HEAD><META http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">", 1)
                with open(legacy_page, "wb") as f:
                    f.write(text.encode(charset, "xmlcharrefreplace"))
                with open(unicode_page, "w", encoding="utf-8") as f:
                    f.write(utext)
                checks.append((name, encoding, legacy_page, unicode_page))
            if have_pandoc and encoding not in SCHEMES:
                for kind, renderer in (("", legacy), ("-unicode", unicode)):
                    md = os.path.join(folder, "pandoc%s.md" % kind)
                    with open(md, "w", encoding="utf-8") as f:
                        # Markdown holds characters: a reference of the page becomes the character a
                        # browser reads it as (&#156; is œ), escaped again where markdown would read it.
                        text = pandoc_markdown(lambda i, style: re.sub(
                            r"(>)([^<]*)(<)", lambda m: m.group(1) + markdown_escape(html.unescape(m.group(2)))
                            + m.group(3), renderer(i, style)))
                        f.write(text)
                    out = os.path.join(folder, "pandoc%s.html" % kind)
                    subprocess.run(["pandoc", "-s", "-f", "markdown-smart", "-t", "html4", "--metadata",
                                    "title=Refuge", "-o", out, md], capture_output=True, timeout=120)
                if charset == "gbk":
                    # pandoc writes UTF-8: the codes, as characters, go back to the charset they are written in.
                    out = os.path.join(folder, "pandoc.html")
                    page = open(out, encoding="utf-8").read().replace('charset="utf-8"', 'charset="gbk"')
                    open(out, "wb").write(page.encode("gbk", "xmlcharrefreplace"))
                checks.append(("pandoc", encoding, os.path.join(folder, "pandoc.html"),
                               os.path.join(folder, "pandoc-unicode.html")))

        # LibreOffice's exports of RTF documents with the runs in each glyph encoding's fonts.
        if have_soffice:
            lo = os.path.join(scratch, "libreoffice")
            os.makedirs(lo)
            unicode_rtf = os.path.join(lo, "unicode.rtf")
            with open(unicode_rtf, "w", encoding="ascii") as f:
                f.write("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Times New Roman;}{\\f1 %s;}}\n" % UNICODE_FACE)
                for i, text in enumerate(RUNS):
                    f.write("\\pard Line %d: {\\f1\\fs28 %s} end of line %d.\\par\n" % (
                        i, "".join("\\u%d?" % ord(ch) for ch in text), i))
                f.write("}\n")
            rtfs = []
            for encoding in GLYPH:
                target = os.path.join(lo, encoding + ".rtf")
                status, message = run_brellin(brellin, tables, unicode_rtf, target, "Unicode", encoding, "rtf")
                if status == 0:
                    rtfs.append(target)
                else:
                    failures.append("%s: brellin could not write the RTF document: %s" % (encoding, message))
            profile = "-env:UserInstallation=file://" + os.path.join(lo, "profile")
            # The HTML export from the RTF documents, the XHTML export from their .odt copies.
            odt = os.path.join(lo, "odt")
            subprocess.run(["soffice", "--headless", profile, "--convert-to", "odt", "--outdir", odt, unicode_rtf] + rtfs,
                           capture_output=True, timeout=600)
            odts = [os.path.join(odt, os.path.basename(r)[:-4] + ".odt") for r in [unicode_rtf] + rtfs]
            for kind, filt, inputs in (("html", "html", [unicode_rtf] + rtfs),
                                       ("xhtml", "html:XHTML Writer File:UTF8", odts)):
                out = os.path.join(lo, kind)
                os.makedirs(out)
                subprocess.run(["soffice", "--headless", profile, "--convert-to", filt, "--outdir", out] + inputs,
                               capture_output=True, timeout=600)
                for rtf in rtfs:
                    encoding = os.path.basename(rtf)[:-4]
                    page = os.path.join(out, encoding + ".html")
                    model = os.path.join(out, "unicode.html")
                    if os.path.exists(page) and os.path.exists(model):
                        checks.append(("libreoffice-" + kind, encoding, page, model))
                    else:
                        failures.append("%s: LibreOffice wrote no %s export" % (encoding, kind))

        # Convert: legacy page to Unicode, and (not for transliterations) Unicode page to legacy.
        jobs = []
        for name, encoding, legacy_page, unicode_page in checks:
            directions = [("to-unicode", legacy_page, encoding, "Unicode", unicode_page)]
            if encoding not in SCHEMES:
                directions.append(("from-unicode", unicode_page, "Unicode", encoding, legacy_page))
            for direction, source, source_encoding, target_encoding, model in directions:
                target = os.path.join(os.path.dirname(source), "%s-%s-%s.html" % (name, direction, encoding))
                # The page links an external stylesheet: the user names it, as a browser follows the link.
                stylesheet = None
                if name == "html4-styles":
                    stylesheet = os.path.join(os.path.dirname(source),
                                              "u-external.css" if source_encoding == "Unicode" else "external.css")
                status, message = run_brellin(brellin, tables, source, target, source_encoding, target_encoding,
                                              stylesheet=stylesheet)
                if status != 0:
                    failures.append("%s %s %s: brellin failed (%d): %s" % (name, encoding, direction, status, message))
                    continue
                jobs.append((name, encoding, direction, source, target, model))

        compared = {"pages": 0, "runs": 0, "characters": 0}
        batch = 12
        for start in range(0, len(jobs), batch):
            group = jobs[start:start + batch]
            pages = []
            for job in group:
                pages += [job[3], job[4], job[5]]
            read = harness.read(pages)
            for k, (name, encoding, direction, source, target, model) in enumerate(group):
                source_read, target_read, model_read = read[3 * k], read[3 * k + 1], read[3 * k + 2]
                label = "%s %s %s" % (name, encoding, direction)
                if not source_read or not target_read or not model_read:
                    failures.append(label + ": a page did not load")
                    continue
                compared["pages"] += 1
                compared["runs"] += len(RUNS)
                compared["characters"] += len(model_read[0])
                got, expected = collapse(target_read[0]), collapse(model_read[0])
                if encoding == "Bzd":
                    # Bandrida's table has no code for the tsheg and the shad: a page written in
                    # Bandrida holds a blank for each (tables/COVERAGE.md), which reads back as a blank.
                    got, expected = (collapse(re.sub("[\u0f0b\u0f0d]", " ", s)) for s in (got, expected))
                if got != expected:
                    at = next((i for i, (a, b) in enumerate(zip(got, expected)) if a != b), min(len(got), len(expected)))
                    failures.append("%s: the browser shows %r where %r is expected" % (
                        label, got[max(0, at - 15):at + 25], expected[max(0, at - 15):at + 25]))
                wanted = [t for t in source_read[1] if t not in ADDED and t != "span"]
                have = [t for t in target_read[1] if t not in ADDED and t != "span"]
                if not is_subsequence(wanted, have):
                    failures.append("%s: elements %s, target has %s" % (label, wanted[:12], have[:12]))
                markup = open(source, "rb").read().decode("latin-1")
                if not elements(markup).misnested:
                    misnested = elements(open(target, "rb").read().decode("latin-1")).misnested
                    if misnested:
                        failures.append("%s: target closes elements out of order: %s" % (label, misnested[:3]))

        shot = next((j for j in jobs if j[0] == "html4-styles" and j[1] == "TMW" and j[2] == "to-unicode"), None)
        if shot is not None:
            harness.screenshot(shot[3], os.path.join(artifacts, "real-page-tmw.png"))
            harness.screenshot(shot[4], os.path.join(artifacts, "real-page-tmw-to-unicode.png"))

    for failure in failures:
        print(failure, file=sys.stderr)
    print("compared %(pages)d pages, %(runs)d Tibetan runs, %(characters)d characters" % compared)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
