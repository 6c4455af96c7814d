#!/usr/bin/env python3
"""Runs the co_await-in-condition guard on the fixtures: each fixture must produce
exactly the lines marked "// flagged" (exit 1), or nothing (exit 0) when unmarked."""

import os
import re
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "fixtures", "co_await")
GUARD = os.path.join(HERE, "..", "..", "scripts", "check_co_await.py")


def run(*args):
    return subprocess.run([sys.executable, GUARD, *args], capture_output=True, text=True)


def marked_lines(path):
    with open(path, encoding="utf-8") as f:
        return [n for n, text in enumerate(f, 1) if "// flagged" in text]


class GuardTest(unittest.TestCase):
    def test_fixtures(self):
        names = sorted(os.listdir(FIXTURES))
        self.assertIn("clean.cpp", names)
        for name in names:
            with self.subTest(fixture=name):
                path = os.path.join(FIXTURES, name)
                expected = marked_lines(path)
                result = run(path)
                reported = [int(m.group(1)) for m in
                            re.finditer(r"^" + re.escape(path) + r":(\d+): ", result.stdout, re.M)]
                self.assertEqual(reported, expected, result.stdout)
                self.assertEqual(result.returncode, 1 if expected else 0, result.stdout)

    def test_folder_named_explicitly_is_scanned(self):
        result = run(FIXTURES)
        self.assertEqual(result.returncode, 1)
        total = sum(len(marked_lines(os.path.join(FIXTURES, n))) for n in os.listdir(FIXTURES))
        self.assertEqual(len(result.stdout.strip().splitlines()), total, result.stdout)

    def test_usage_errors(self):
        self.assertEqual(run(os.path.join(FIXTURES, "missing.cpp")).returncode, 2)
        self.assertEqual(run("--bogus").returncode, 2)


if __name__ == "__main__":
    unittest.main(verbosity=2)
