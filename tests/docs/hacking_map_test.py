#!/usr/bin/env python3
"""Keeps HACKING.md's map of src/ true: every folder of src/ that holds
sources is named in it as `FOLDER/`, and every folder its table names is
there.

usage: hacking_map_test.py SRC_DIR HACKING_MD
"""
import os
import re
import sys

SOURCE = (".cpp", ".hpp", ".h", ".c")


def source_folders(src):
    folders = set()
    for here, _, files in os.walk(src):
        rel = os.path.relpath(here, src)
        if rel != "." and any(name.endswith(SOURCE) for name in files):
            folders.add(rel.replace(os.sep, "/"))
    return folders


def main():
    src, hacking = sys.argv[1], sys.argv[2]
    with open(hacking, encoding="utf-8") as f:
        text = f.read()
    folders = source_folders(src)
    named = set(re.findall(r"^\| `([a-z0-9_/]+)/` \|", text, re.MULTILINE))
    faults = ["%s/ holds sources but HACKING.md does not name it" % folder
              for folder in sorted(folders) if "`%s/`" % folder not in text]
    faults += ["HACKING.md's table names %s/, which holds no sources" % folder
               for folder in sorted(named - folders)]
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
