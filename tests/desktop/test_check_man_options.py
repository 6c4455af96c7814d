#!/usr/bin/env python3
"""Runs the manual page check on its fixtures: a page that documents every
option of --help (with a second page for part of them) passes; a drifted page
fails and names the option it lacks and the one it has in excess."""

import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "fixtures")
CHECK = os.path.join(HERE, "..", "..", "scripts", "check_man_options.py")
PROGRAM = os.path.join(FIXTURES, "help_program")


def run(*pages):
    return subprocess.run([sys.executable, CHECK, PROGRAM, *[os.path.join(FIXTURES, p) for p in pages]],
                          capture_output=True, text=True)


class ManCheckTest(unittest.TestCase):
    def test_pages_that_match_pass(self):
        result = run("matching.1", "sim_part.1")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("3 options, all documented", result.stdout)

    def test_option_in_no_page_fails(self):
        result = run("matching.1")
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertEqual(result.stdout.splitlines(),
                         [os.path.join(FIXTURES, "matching.1") +
                          ": --drop-every is in '" + PROGRAM + " --help' but in no manual page"])

    def test_drifted_page_names_both_ways(self):
        result = run("drifted.1")
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn("--drop-every is in '" + PROGRAM + " --help' but in no manual page", result.stdout)
        self.assertIn("--removed-long-ago is documented but not in", result.stdout)
        self.assertEqual(len(result.stdout.splitlines()), 2, result.stdout)


if __name__ == "__main__":
    unittest.main()
