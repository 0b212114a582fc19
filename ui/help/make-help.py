#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Writes the dialog's help documents ReadMeEn.doc, ReadMeCh.doc and ReadMeBo.doc.

The documents are RTF (word processors open them by their content whatever the
extension says). Their text lives here in UTF-8; every character outside ASCII
is written as an RTF \\u escape, so the files are plain 7-bit RTF.

Usage: make-help.py [OUTPUT_DIR]   (default: the folder of this script)
"""
import os
import sys

# Blocks: ("title", text), ("h", heading), ("p", paragraph), ("li", list item).

ENGLISH = [
    ("title", "Brellin 3.0 — User Guide"),
    ("p", "Brellin converts Tibetan documents from one encoding to another. It keeps the document's own "
          "markup (fonts, sizes, paragraphs, links) and its non-Tibetan text, and changes only the Tibetan "
          "text. Unicode is the pivot: a conversion between two older encodings runs through Unicode."),
    ("h", "Encodings"),
    ("li", "Unicode: Unicode Tibetan, the encoding of today's systems and fonts."),
    ("li", "Font encodings: Tibetan Machine Web, Tibetan Machine, LTibetan, Sambhota 1.0 (Sama), "
           "Sambhota 2.0 (Dedris), TCRC Bod-Yig and Jamyang. A letter is a glyph of a particular font, so "
           "these documents must be Rich Text Format or Web Page documents, which name their fonts."),
    ("li", "Chinese-system encodings: Beida Founder and Huaguang (plain text only), Bandrida and Tongyuan "
           "(all formats), National Standard Extended (not as 8-bit text)."),
    ("li", "Transliterations in Latin letters: ACIP, Wylie, THDL Wylie and ALA-LC Wylie."),
    ("h", "File formats"),
    ("li", "Text Document: 8-bit text."),
    ("li", "Unicode Text Document: UTF-16 text with a byte order mark (\"Unicode\" in Notepad)."),
    ("li", "Rich Text Format: RTF documents from word processors."),
    ("li", "Web Page: HTML documents."),
    ("p", "You choose the target's format. The source's format is recognised from the file itself; the "
          "source format list only chooses the file filter of Browse and tells Brellin whether to ask about "
          "a stylesheet."),
    ("h", "How to convert"),
    ("li", "1. Under Source File choose the encoding and the format of your document, then type its name "
           "or press Browse... to pick it."),
    ("li", "2. Under Target File choose the encoding and the format you want, then type a name or press "
           "Browse.... When you pick a name that does not exist yet, the extension of the format is added "
           "(.txt, .rtf or .html). When the file exists, Brellin asks whether to overwrite it; answer No and "
           "the name is cleared."),
    ("li", "3. Press Convert !. If the source is a Web Page, Brellin asks whether the page has an external "
           "stylesheet file; answer Yes to pick the .css file, or No."),
    ("li", "4. A message box reports the outcome. Your choices stay in place, so you can convert again at "
           "once. Convert itself overwrites the target without asking."),
    ("h", "What the messages mean"),
    ("li", "\"Conversion Is Done!\": the target was written completely."),
    ("li", "\"Need source encoding!\", \"Need target encoding!\", \"Need target file format!\", \"Need source "
           "file name!\", \"Need target file name!\": a choice is missing."),
    ("li", "\"No Source File!\" / \"No Target File!\": the source cannot be opened, or the target cannot be "
           "created (check the folder and its permissions)."),
    ("li", "\"Wrong Source File! It's not in the specified format!\" / \"Wrong Target File Format!\": this "
           "encoding cannot live in this format, for example a font encoding in a text document."),
    ("li", "\"They Are The Same Encoding!\" and \"MS Office Can Do This!...\": source and target are in the "
           "same encoding; there is nothing to convert."),
    ("li", "\"Source file format is UTF8...\" / \"...Unicode Big Endian...\": save the source as Unicode "
           "(UTF-16 little endian) first."),
    ("li", "\"There Is No Table File!\" and the other table messages: the table files are missing. Brellin "
           "reads them from the folder named by the BRELLIN_TABLES environment variable, else from "
           "/usr/share/brellin/tables, else from the folder in which it was started."),
    ("li", "\"Source And Target Are The Same File!\": choose another target; the source is left untouched."),
    ("li", "\"Exception Happened!\": the conversion could not be finished; the target is incomplete."),
    ("h", "About and help"),
    ("p", "About shows the version and the authors; it is also in the menu that the right mouse button "
          "opens on the dialog. Help opens this guide: Brellin looks for it first in the current folder "
          "(the folder of the last file you picked with Browse), then in /usr/share/brellin."),
]

CHINESE = [
    ("title", "Brellin 3.0 使用说明"),
    ("p", "Brellin 把藏文文档从一种编码转换为另一种编码。文档的格式（字体、字号、段落、链接）和非藏文文字保持不变，只转换藏文。两种旧编码之间的转换经过 Unicode 完成。"),
    ("h", "编码或字体"),
    ("li", "Unicode：Unicode 藏文，现代系统和字体的编码。"),
    ("li", "字体编码：Tibetan Machine Web、Tibetan Machine、LTibetan、桑布扎 1.0 (Sama)、桑布扎 2.0 (Dedris)、TCRC Bod-Yig 和加央 (Jamyang)。这些文档必须是 RTF 文件或网页文件。"),
    ("li", "中文系统编码：北大方正和华光（只用文本文件）、班智达和同元（所有格式）、藏文编码字符集扩充集（不用 8 位文本）。"),
    ("li", "拉丁转写文：ACIP、Wylie、THDL 和 ALA-LC。"),
    ("h", "文件格式"),
    ("li", "文本文件(txt)：8 位文本。"),
    ("li", "Unicode文本文件：带字节顺序标记的 UTF-16 文本。"),
    ("li", "RTF文件：文字处理软件的 RTF 文档。"),
    ("li", "网页文件(html)：HTML 文档。"),
    ("p", "源文件的格式由程序自动识别；源文件格式列表只决定“打开...”的文件过滤器，以及是否询问外部样式表。"),
    ("h", "如何转换"),
    ("li", "1. 在“源文件”中选择编码和格式，输入文件名或按“打开...”选择文件。"),
    ("li", "2. 在“目标文件”中选择编码和格式，输入文件名或按“打开...”。新文件名会加上格式的扩展名（.txt、.rtf 或 .html）。文件已经存在时程序会询问是否覆盖；回答“否”则清空文件名。"),
    ("li", "3. 按“转 换！”。源文件是网页时，程序询问是否有外部样式表文件 (.css)。"),
    ("li", "4. 消息框报告结果。选择保持不变，可以立即再次转换；转换会直接覆盖目标文件。"),
    ("h", "消息的意思"),
    ("li", "“转换结束！”：目标文件已完整写出。"),
    ("li", "“请指定...”：缺少一项选择。"),
    ("li", "“没有源文件！”“没有目标文件！”：源文件无法打开，或目标文件无法创建。"),
    ("li", "“源文件编码或格式不正确！”“目标文件编码或格式不正确！”：这种编码不能用这种格式，例如字体编码的文本文件。"),
    ("li", "“相同编码或字体！”：源和目标是同一编码，无需转换。"),
    ("li", "“影射表文件不存在！”：缺少表文件。程序依次在环境变量 BRELLIN_TABLES 指定的文件夹、/usr/share/brellin/tables 和启动时的当前文件夹中查找。"),
    ("li", "“源文件和目标文件是同一个文件！”：请选择另一个目标文件。"),
    ("li", "“Exception Happened!”：转换未能完成，目标文件不完整。"),
    ("h", "关于和帮助"),
    ("p", "“关于”显示版本和作者，也可以在对话框上按鼠标右键打开。“帮助”打开本说明：先在当前文件夹（上次用“打开...”选择的文件所在的文件夹）中查找，再在 /usr/share/brellin 中查找。"),
]

TIBETAN = [
    ("title", "Brellin 3.0 བེ་སྤྱོད་ལམ་སྟོན།"),
    ("p", "Brellin གྱིས་བོད་ཡིག་གི་ཡིག་ཆ་ཨང་རྟགས་གཅིག་ནས་གཞན་པ་ཞིག་ལ་བརྗེ་སྒྱུར་བྱེད། "
          "ཡིག་ཆའི་རྣམ་གཞག་དང་བོད་ཡིག་མིན་པའི་ཡི་གེ་ལ་བརྗེ་སྒྱུར་མི་བྱེད། Unicode ནི་བར་མ་ཡིན།"),
    ("h", "ཡིག་གཟུགས།"),
    ("li", "Unicode །"),
    ("li", "Tibetan Machine Web, Tibetan Machine, LTibetan, སམ་བྷོཊ 1.0 (Sama), སམ་བྷོཊ 2.0 (Dedris), TCRC བོད་ཡིག, འཇམ་དབྱངས། RTF ཡིག་ཆ་དང་དྲ་ངོས་ཡིག་ཆ་ཁོ་ན།"),
    ("li", "པེ་ཏ་ཧྥང་ཀྲེང, ཧྭ་ཀོང, པཎྡི་ཏ, ཐུང་ཡོན, བོད་ཡིག་ཨང་སྒྲིག་ཡིག་རྟགས་ཚོགས།"),
    ("li", "ACIP, Wylie, THDL, ALA-LC ལ་ཐིན་སྒྱུར་ཡིག།"),
    ("h", "ཡིག་ཆའི་རྣམ་གཞག"),
    ("li", "ཡིག་རྐྱང་ཡིག་ཆ (txt)། Unicode ཡིག་རྐྱང་ཡིག་ཆ། RTF ཡིག་ཆ། དྲ་ངོས་ཡིག་ཆ (html)།"),
    ("h", "བརྗེ་སྒྱུར་བྱེད་ཚུལ།"),
    ("li", "1. མ་ཡིག་གི་ཡིག་གཟུགས་དང་རྣམ་གཞག་འདམས། ཡིག་ཆའི་མིང་འབྲི་བའམ་ ཡིག་ཆ་ཁ་ཕྱེ... མནན།"),
    ("li", "2. སྒྱུར་ཡིག་གི་ཡིག་གཟུགས་དང་རྣམ་གཞག་འདམས། ཡིག་ཆའི་མིང་འབྲི།"),
    ("li", "3. བརྗེ་སྒྱུར མནན།"),
    ("li", "4. འབྲས་བུ་བརྗེ་སྒྱུར་ཚར་བ། ཞེས་འཆར།"),
    ("h", "བརྡ་འཕྲིན།"),
    ("li", "«      བརྗེ་སྒྱུར་ཚར་བ།» — སྒྱུར་ཡིག་ཆ་ཚང་འབྲི་ཚར།"),
    ("li", "«...དགོས་འདུག» — འདེམས་ག་ཞིག་མ་ཚང་།"),
    ("li", "«མ་ཡིག་མིན་འདུག» — མ་ཡིག་ཁ་ཕྱེ་མ་ཐུབ།"),
    ("li", "«བརྗེ་སྒྱུར་རྣམ་གཞག་ཡིག་ཆ་མེད་པ།» — རེའུ་མིག་ཡིག་ཆ་མེད། BRELLIN_TABLES, /usr/share/brellin/tables"),
    ("li", "«Exception Happened!» — བརྗེ་སྒྱུར་མ་ཚར། སྒྱུར་ཡིག་ཆ་མ་ཚང་།"),
    ("h", "རོགས་རམ།"),
    ("p", "རོགས་རམ མནན་ཚེ་ཡིག་ཆ་འདི་ཁ་ཕྱེ། ReadMeBo.doc"),
]


def rtf_text(text):
    out = []
    for ch in text:
        code = ord(ch)
        if ch in "\\{}":
            out.append("\\" + ch)
        elif 32 <= code < 127:
            out.append(ch)
        else:
            # \uN takes a signed 16-bit number; "?" is what a reader without Unicode shows.
            if code > 0xFFFF:
                raise ValueError("character outside the BMP")
            out.append("\\u%d?" % (code - 0x10000 if code > 0x7FFF else code))
    return "".join(out)


def document(blocks, body_font, alt_font, lang):
    head = ("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n"
            "{\\fonttbl{\\f0\\fswiss Liberation Sans;}{\\f1\\fnil %s{\\*\\falt %s};}}\n"
            "\\paperw11906\\paperh16838\\margl1440\\margr1440\\margt1440\\margb1440\n" % (body_font, alt_font))
    parts = [head]
    size = 22 if lang != "bo" else 32
    for kind, text in blocks:
        t = rtf_text(text)
        if kind == "title":
            parts.append("\\pard\\sa240\\f1\\fs%d\\b %s\\b0\\par\n" % (size + 14, t))
        elif kind == "h":
            parts.append("\\pard\\sb240\\sa120\\f1\\fs%d\\b %s\\b0\\par\n" % (size + 6, t))
        elif kind == "li":
            parts.append("\\pard\\li360\\sa80\\f1\\fs%d %s\\par\n" % (size, t))
        else:
            parts.append("\\pard\\sa120\\f1\\fs%d %s\\par\n" % (size, t))
    parts.append("}\n")
    return "".join(parts)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, blocks, font, alt, lang in (("ReadMeEn.doc", ENGLISH, "Liberation Sans", "Arial", "en"),
                                          ("ReadMeCh.doc", CHINESE, "Noto Sans CJK SC", "SimSun", "zh"),
                                          ("ReadMeBo.doc", TIBETAN, "Tibetan Machine Uni", "Microsoft Himalaya",
                                           "bo")):
        with open(os.path.join(out, name), "w", encoding="ascii", newline="\n") as f:
            f.write(document(blocks, font, alt, lang))
    return 0


if __name__ == "__main__":
    sys.exit(main())
