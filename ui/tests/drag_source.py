#!/usr/bin/python3
# SPDX-License-Identifier: Apache-2.0
"""A small window to drag files from, as a file manager offers them.

Usage: drag_source.py X Y FILE...

Shows a window at X,Y whose area, dragged with the first mouse button, offers
the files as text/uri-list (copy). Prints "ready" once the window is on
screen and "dropped" or "not-dropped" when a drag ends. Runs with Debian's
python3 and its GTK 3 bindings (python3-gi, gir1.2-gtk-3.0).
"""
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402


def main():
    x, y = int(sys.argv[1]), int(sys.argv[2])
    uris = [GLib.filename_to_uri(path, None) for path in sys.argv[3:]]
    window = Gtk.Window(title="drag source")
    window.set_decorated(False)
    window.set_default_size(160, 80)
    window.move(x, y)
    area = Gtk.EventBox()
    area.add(Gtk.Label(label=f"{len(uris)} files"))
    window.add(area)
    area.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
    area.drag_source_add_uri_targets()

    def give(widget, context, data, info, time):
        data.set_uris(uris)

    def ended(widget, context):
        print("dropped" if context.get_dest_window() is not None else "not-dropped", flush=True)

    area.connect("drag-data-get", give)
    area.connect("drag-end", ended)
    window.connect("map-event", lambda *a: print("ready", flush=True))
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    Gtk.main()


if __name__ == "__main__":
    main()
