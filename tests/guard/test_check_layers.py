#!/usr/bin/env python3
"""Runs the layers guard on the fake trees of fixtures/layers: each tree must produce
a report at exactly the lines marked "flagged" (exit 1), or none (exit 0) when
nothing in it is marked."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TREES = os.path.join(HERE, "fixtures", "layers")
GUARD = os.path.join(HERE, "..", "..", "scripts", "check_layers.py")
REPORT_RE = re.compile(r"^(\S+?):(\d+): (.*)$", re.M)


def run(*args):
    return subprocess.run([sys.executable, GUARD, *args], capture_output=True, text=True)


def reports(tree):
    result = run("--root", tree)
    return result, [(m.group(1), int(m.group(2)), m.group(3)) for m in REPORT_RE.finditer(result.stdout)]


def marked_lines(tree):
    marked = []
    for dirpath, _, filenames in os.walk(tree):
        for name in filenames:
            path = os.path.join(dirpath, name)
            with open(path, encoding="utf-8") as f:
                marked += [(os.path.relpath(path, tree), n) for n, text in enumerate(f, 1) if "flagged" in text]
    return sorted(marked)


class LayersGuardTest(unittest.TestCase):
    def test_trees(self):
        names = sorted(os.listdir(TREES))
        self.assertEqual(names, ["bad_table", "clean", "forbidden_include", "missing_link"])
        for name in names:
            with self.subTest(tree=name):
                tree = os.path.join(TREES, name)
                expected = marked_lines(tree)
                self.assertEqual(bool(expected), name != "clean")
                result, found = reports(tree)
                self.assertEqual(sorted((path, line) for path, line, _ in found), expected, result.stdout)
                self.assertEqual(result.returncode, 1 if expected else 0, result.stdout + result.stderr)

    def test_messages_name_the_edge(self):
        # (tree, file, line, words the message must hold)
        cases = [
            ("forbidden_include", "src/codec/frame.h", 2, ["codec includes link/link.h", "does not allow link"]),
            ("forbidden_include", "src/link/CMakeLists.txt", 3, ["link links kvx_alpha", "does not allow alpha"]),
            ("missing_link", "src/beta/beta.cpp", 2, ["beta includes codec/frame.h", "kvx_beta does not link kvx_codec"]),
            ("bad_table", "README.md", 7, ["alpha -> beta -> alpha"]),
        ]
        for tree, path, line, words in cases:
            with self.subTest(tree=tree, path=path):
                _, found = reports(os.path.join(TREES, tree))
                message = next((m for p, n, m in found if (p, n) == (path, line)), "")
                for w in words:
                    self.assertIn(w, message)

    def test_a_fault_added_to_the_clean_tree_is_found(self):
        # The clean tree passes only because it keeps to its table: the same tree
        # with one upward include fails at that include.
        with tempfile.TemporaryDirectory() as tmp:
            tree = os.path.join(tmp, "tree")
            shutil.copytree(os.path.join(TREES, "clean"), tree)
            with open(os.path.join(tree, "src", "link", "link.h"), "a", encoding="utf-8") as f:
                f.write('#include "alpha/alpha.h"\n')
            result, found = reports(tree)
            self.assertEqual(result.returncode, 1)
            self.assertEqual([(p, n) for p, n, _ in found], [("src/link/link.h", 3)], result.stdout)

    def test_unreadable_table_and_usage_errors(self):
        readmes = {
            "no_readme": None,
            "no_section": "# Something\n\n| folder | may include |\n|---|---|\n| `codec` | - |\n",
            "no_table": "## Layers\n\nNo table here.\n\n## Next\n\n| `codec` | - |\n",
            "bare_folder_name": "## Layers\n\n| folder | may include |\n|---|---|\n| `codec` | - |\n| link | `codec` |\n",
            "one_cell_row": "## Layers\n\n| folder | may include |\n|---|---|\n| `codec` |\n",
            "second_row": "## Layers\n\n| folder | may include |\n|---|---|\n| `codec` | - |\n| `codec` | - |\n",
        }
        for name, text in readmes.items():
            with self.subTest(readme=name), tempfile.TemporaryDirectory() as tree:
                os.makedirs(os.path.join(tree, "src", "codec"))
                if text is not None:
                    with open(os.path.join(tree, "README.md"), "w", encoding="utf-8") as f:
                        f.write(text)
                result = run("--root", tree)
                self.assertEqual(result.returncode, 2, result.stdout + result.stderr)
                self.assertIn("README.md", result.stderr)
        self.assertEqual(run("--bogus").returncode, 2)
        self.assertEqual(run("--root", os.path.join(TREES, "missing")).returncode, 2)


if __name__ == "__main__":
    unittest.main(verbosity=2)
