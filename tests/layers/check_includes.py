#!/usr/bin/env python3
"""Fails when an #include of a source file points up the layer order of src/.

The order, lowest first (folders on one line form one layer and may not include each
other): written in the README's tour and kept here as the one checked copy. EXCEPTIONS is
empty and stays so: a file that needs a higher layer's header belongs in that layer.
"""
import pathlib
import re
import sys

LAYERS = [
    ["core"],
    ["xray"],
    ["chem"],
    ["matrix"],
    ["db"],
    ["search", "modal", "interference", "mq", "montecarlo", "evaluation"],
    ["app"],
    ["forms"],
    ["ui", "cli"],
    ["main.cpp"],
]
EXCEPTIONS = set()
INCLUDE = re.compile(r'^\s*#\s*include\s+"([A-Za-z0-9_]+)/[^"]+"')


def layer_of(folder):
    for level, names in enumerate(LAYERS):
        if folder in names:
            return level
    return None


def main(src):
    root = pathlib.Path(src)
    faults = []
    for path in sorted(root.rglob("*")):
        if path.suffix not in {".h", ".cpp", ".inl"}:
            continue
        rel = path.relative_to(root).as_posix()
        if rel in EXCEPTIONS:
            continue
        folder = rel.split("/")[0] if "/" in rel else rel
        own = layer_of(folder)
        if own is None:
            faults.append(f"{rel}: folder '{folder}' has no place in the layer order")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m or m.group(1) == folder:
                continue
            target = layer_of(m.group(1))
            if target is None:
                faults.append(f"{rel}:{number}: includes unknown folder {m.group(1)}")
            elif target >= own:
                faults.append(f"{rel}:{number}: {folder} may not include {line.strip()}")
    for fault in faults:
        print(fault)
    print(f"{len(faults)} include(s) against the layer order")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "src"))
