#!/usr/bin/env python3
"""Checks who includes whom in the launcher's sources.

- base/ is below every layer: its files include no other folder of the tree.
- shell/wizard.h, the state object, is included by no header outside shell/,
  the top, so that no subsystem's interface drags the whole state in.
- A .cpp outside the tests that includes shell/wizard.h defines members of
  Wizard; any other file goes through a narrower header.

An include counts by the file it reaches: quoted names beside the including
file or from the source folder, "../" paths and bracketed names of the
tree's folders alike. The tree is walked when the check runs, so files added
since the build was configured are checked too. Tests, benchmarks and build folders are skipped:
they drive the state object from outside.

Usage: check_layering.py <source folder>. Prints each fault as
"<file>:<line>: <what>" and exits 1 when there is any.
"""

import os
import re
import sys

# Quoted includes, and bracketed ones (the source folder is on the include
# path, so <shell/wizard.h> reaches the same file).
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
# A member defined at namespace scope: an unindented line naming
# Wizard::<member>( (constructors and destructors included).
MEMBER_DEFINITION = re.compile(r"^(?:[^\s/].*)?\bWizard::~?\w+\s*\(", re.MULTILINE)
STATE_HEADER = "shell/wizard.h"
SKIPPED_TOP_FOLDERS = {"tests", "bench"}


def sources(root):
    for folder, subfolders, files in os.walk(root):
        rel_folder = os.path.relpath(folder, root)
        if rel_folder == ".":
            subfolders[:] = sorted(
                d
                for d in subfolders
                if not d.startswith(".") and not d.startswith("build") and d not in SKIPPED_TOP_FOLDERS
            )
        else:
            subfolders.sort()
        for name in sorted(files):
            if name.endswith((".h", ".cpp")):
                yield os.path.join(rel_folder, name).replace(os.sep, "/")


def resolve(root, rel, included, quoted):
    """The tree's own file an include names, relative to the source folder,
    or None for a library's header. A quoted name is looked for beside the
    including file first, as the compiler does."""
    candidates = []
    if quoted:
        candidates.append(os.path.join(os.path.dirname(rel), included))
    candidates.append(included)
    for candidate in candidates:
        path = os.path.normpath(candidate).replace(os.sep, "/")
        if not path.startswith("../") and os.path.isfile(os.path.join(root, path)):
            return path
    # Not there (yet): still the tree's when it names one of its folders.
    path = os.path.normpath(included).replace(os.sep, "/")
    first = path.split("/", 1)[0]
    if "/" in path and (first == ".." or os.path.isdir(os.path.join(root, first))):
        return path
    return None


def check(root):
    faults = []
    checked = 0
    for rel in sources(root):
        checked += 1
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            text = f.read()
        top = rel.split("/", 1)[0]
        includes_state = False
        for number, line in enumerate(text.splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            quoted = m.group(1) is not None
            included = m.group(1) if quoted else m.group(2)
            target = resolve(root, rel, included, quoted)
            if target is None:
                continue
            if top == "base" and not target.startswith("base/"):
                faults.append(f'{rel}:{number}: the base includes "{included}"; base/ includes only base/')
            if target == STATE_HEADER:
                includes_state = True
                if rel.endswith(".h") and top != "shell":
                    faults.append(
                        f'{rel}:{number}: a header outside shell/ includes "{STATE_HEADER}"; '
                        "declare what it needs instead"
                    )
        if includes_state and rel.endswith(".cpp") and not MEMBER_DEFINITION.search(text):
            faults.append(
                f'{rel}:1: includes "{STATE_HEADER}" but defines no member of Wizard; '
                "include the narrower header it uses"
            )
    return checked, faults


def main():
    if len(sys.argv) != 2:
        print("usage: check_layering.py <source folder>", file=sys.stderr)
        return 2
    root = sys.argv[1]
    if not os.path.isfile(os.path.join(root, STATE_HEADER)):
        print(f"check_layering.py: {root} holds no {STATE_HEADER}", file=sys.stderr)
        return 2
    checked, faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"layering: {len(faults)} fault(s) in {checked} files")
        return 1
    print(f"layering: {checked} files checked, no fault")
    return 0


if __name__ == "__main__":
    sys.exit(main())
