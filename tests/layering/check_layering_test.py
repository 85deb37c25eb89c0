#!/usr/bin/env python3
"""Runs check_layering.py on a small made-up tree holding one kind of fault,
so that a rule the real tree keeps is still seen to catch what it is for.

Usage: check_layering_test.py <check_layering.py> <case>. Exits 0 when the
check fails with exactly the faults the case expects, 1 otherwise.
"""

import os
import subprocess
import sys
import tempfile

# A tree that keeps the layers: the state object includes a subsystem's
# header, a member file includes the top, a lower part only its own header.
# A mention of a member in a comment does not make a member file.
TREE = {
    "base/types.h": "#pragma once\n",
    "shell/drawing_kit.h": "#pragma once\n",
    "shell/wizard.h": '#pragma once\n#include "launch/practise.h"\n',
    "shell/wizard.cpp": '#include "shell/wizard.h"\n\nsetup::Wizard::Wizard() {}\n',
    "launch/practise.h": '#pragma once\n#include "base/types.h"\n',
    "launch/practise.cpp": (
        '#include "launch/practise.h"\n\n// Wizard::draw_practise( shows this.\nint limit() { return 3; }\n'
    ),
    "launch/play_page.cpp": (
        '#include "shell/drawing_kit.h"\n#include "shell/wizard.h"\n\nvoid Wizard::draw_play() {}\n'
    ),
}

# Each case: the files it adds or replaces, and the faults the check must
# report, as (where, what it says), no more and no fewer.
CASES = {
    # The state object reached through the top's own headers, two steps
    # deep and by a bracketed name, from a subsystem's header (which wizard.h
    # itself includes: the walk must end) and from a table's header.
    "state_header_reached_through_a_shell_header": (
        {
            "shell/drawing_kit.h": '#pragma once\n#include "launcher_look.h"\n',
            "shell/launcher_look.h": "#pragma once\n#include <shell/wizard.h>\n",
            "launch/practise.h": '#pragma once\n#include "base/types.h"\n#include "shell/drawing_kit.h"\n',
            "tables/test/online_seams.h": '#pragma once\n#include "shell/drawing_kit.h"\n',
        },
        [
            ("launch/practise.h:3:", "a lower part of launch/"),
            ("launch/practise.h:3:", 'reaches "shell/wizard.h" through "shell/drawing_kit.h"'),
            ("tables/test/online_seams.h:2:", 'reaches "shell/wizard.h" through "shell/drawing_kit.h"'),
        ],
    ),
    # A lower part's source and header reaching up for the top's look.
    "lower_part_including_a_shell_header": (
        {
            "launch/practise.cpp": TREE["launch/practise.cpp"] + '#include "../shell/drawing_kit.h"\n',
            "import/progress.h": "#pragma once\n#include <shell/launcher_look.h>\n",
            "shell/launcher_look.h": "#pragma once\n",
        },
        [
            ("import/progress.h:2:", 'of import/ (it defines no member of Wizard) includes "shell/launcher_look.h"'),
            ("launch/practise.cpp:5:", 'of launch/ (it defines no member of Wizard) includes "../shell/drawing_kit.h"'),
        ],
    ),
}


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in CASES:
        print(f"usage: check_layering_test.py <check_layering.py> {'|'.join(CASES)}", file=sys.stderr)
        return 2
    checker, case = sys.argv[1], sys.argv[2]
    files, expected = CASES[case]
    with tempfile.TemporaryDirectory() as root:
        for rel, text in {**TREE, **files}.items():
            os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
            with open(os.path.join(root, rel), "w", encoding="utf-8") as f:
                f.write(text)
        run = subprocess.run([sys.executable, checker, root], capture_output=True, text=True)
    print(run.stdout + run.stderr, end="")
    faults = [line for line in run.stdout.splitlines() if not line.startswith("layering: ")]
    unmatched = list(faults)
    missing = []
    for where, what in expected:
        hit = next((line for line in unmatched if line.startswith(where + " ") and what in line), None)
        if hit is None:
            missing.append(f"{where} ... {what}")
        else:
            unmatched.remove(hit)
    if run.returncode != 1 or missing or unmatched:
        print(f"FAILED: exit code {run.returncode} (expected 1)")
        for line in missing:
            print(f"FAILED: not reported: {line}")
        for line in unmatched:
            print(f"FAILED: reported but not expected: {line}")
        return 1
    print(f"{case}: the check reports exactly the expected faults")
    return 0


if __name__ == "__main__":
    sys.exit(main())
