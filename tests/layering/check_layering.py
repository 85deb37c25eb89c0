#!/usr/bin/env python3
"""Checks who includes whom in the launcher's sources.

- base/ is below every layer: its files include no other folder of the tree.
- shell/wizard.h, the state object, is included by no header outside shell/,
  the top, so that no subsystem's interface drags the whole state in; nor
  does such a header reach it through another of the tree's headers (a
  shell/ header that includes it, at any depth).
- A .cpp outside the tests that includes shell/wizard.h defines members of
  Wizard; any other file goes through a narrower header.
- The lower parts of a subsystem (launch/, import/, online/, update/: every
  file there that defines no member of Wizard, headers included) know
  nothing of the top: they include no shell/ header.
A file defines a member of Wizard when an unindented line outside a comment
names Wizard::<member>( (MEMBER_DEFINITION).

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
SUBSYSTEMS = {"launch", "import", "online", "update"}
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


def read_includes(root, rel):
    """(line number, name as written, the tree's file it reaches) of each
    include of the tree's own files."""
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        text = f.read()
    found = []
    for number, line in enumerate(text.splitlines(), 1):
        m = INCLUDE.match(line)
        if not m:
            continue
        quoted = m.group(1) is not None
        included = m.group(1) if quoted else m.group(2)
        target = resolve(root, rel, included, quoted)
        if target is not None:
            found.append((number, included, target))
    return text, found


def check(root):
    files = {rel: read_includes(root, rel) for rel in sources(root)}

    def reaches_state(start):
        """Whether a file of the tree brings in the state object through any
        chain of includes (a walk, so that include cycles end)."""
        seen, pending = {start}, [start]
        while pending:
            rel = pending.pop()
            if rel == STATE_HEADER:
                return True
            for _, _, target in files.get(rel, ("", []))[1]:
                if target not in seen:
                    seen.add(target)
                    pending.append(target)
        return False

    faults = []
    for rel, (text, includes) in files.items():
        top = rel.split("/", 1)[0]
        defines_members = bool(MEMBER_DEFINITION.search(text))
        includes_state = False
        for number, included, target in includes:
            if top == "base" and not target.startswith("base/"):
                faults.append(f'{rel}:{number}: the base includes "{included}"; base/ includes only base/')
            if top in SUBSYSTEMS and not defines_members and target.startswith("shell/"):
                faults.append(
                    f'{rel}:{number}: a lower part of {top}/ (it defines no member of Wizard) '
                    f'includes "{included}"; only the files of the state object\'s members use the top'
                )
            if target == STATE_HEADER:
                includes_state = True
                if rel.endswith(".h") and top != "shell":
                    faults.append(
                        f'{rel}:{number}: a header outside shell/ includes "{STATE_HEADER}"; '
                        "declare what it needs instead"
                    )
            elif rel.endswith(".h") and top != "shell" and reaches_state(target):
                faults.append(
                    f'{rel}:{number}: a header outside shell/ reaches "{STATE_HEADER}" through "{included}"; '
                    "declare what it needs instead"
                )
        if includes_state and rel.endswith(".cpp") and not defines_members:
            faults.append(
                f'{rel}:1: includes "{STATE_HEADER}" but defines no member of Wizard; '
                "include the narrower header it uses"
            )
    return len(files), faults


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
