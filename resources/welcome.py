#!/usr/bin/env python3
"""Writes resources/Welcome.tyl, the list `make run` opens on a first run: the main keys, as items.

A list file is the item count (int32), one 8-byte record per item (int32 category, byte expanded,
byte selected, two zero bytes), then the text part: per item, its level in tabs, its text, CR LF,
in pre-order. Categories are those of a first start: 1 Urgent, 2 Normal, 3 Low Priority, 4 Done,
5 Section heading, 6 Bold, 7 Italic, 8 Blue, 9 Red.
"""
import pathlib
import struct

URGENT, NORMAL, LOW, DONE, HEADING, BOLD, ITALIC, BLUE, RED = range(1, 10)

# (level, text, category); every heading starts open, the first item is selected.
ITEMS = [
    (0, "Welcome to Tyvo To-do List", HEADING),
    (1, "Ctrl+/ shows this window from anywhere", URGENT),
    (1, "Closing the window hides it in the tray", NORMAL),
    (1, "File > Exit Completely ends the program", NORMAL),
    (0, "Adding items", HEADING),
    (1, "Insert: new item below this one", NORMAL),
    (1, "Ctrl+Insert: new sub-item", NORMAL),
    (1, "Type, then Enter keeps it, Escape cancels", LOW),
    (0, "Changing items", HEADING),
    (1, "F2 or Enter: edit the selected item", NORMAL),
    (1, "Ctrl+Delete: delete it", NORMAL),
    (1, "Ctrl+arrow keys: move it, change its level", NORMAL),
    (1, "Ctrl+1 to Ctrl+9: give it a category", BLUE),
    (1, "Ctrl+Z: undo, Ctrl+Shift+Z: redo", NORMAL),
    (0, "Saving", HEADING),
    (1, "Ctrl+S saves; closing the window saves too", NORMAL),
    (1, "Read the welcome list (Ctrl+4 marks it done)", DONE),
]


def list_file(items):
    records = bytearray(struct.pack("<i", len(items)))
    text = bytearray()
    for index, (level, words, category) in enumerate(items):
        has_children = index + 1 < len(items) and items[index + 1][0] > level
        records += struct.pack("<iBBxx", category, 1 if has_children else 0, 1 if index == 0 else 0)
        text += b"\t" * level + words.encode("ascii") + b"\r\n"
    return bytes(records + text)


if __name__ == "__main__":
    target = pathlib.Path(__file__).resolve().parent / "Welcome.tyl"
    target.write_bytes(list_file(ITEMS))
    print(f"wrote {target}")
