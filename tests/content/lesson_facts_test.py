#!/usr/bin/env python3
"""The lesson-facts check on copies of the content with one teaching fault put in.

Each case replaces one text of one file and must make scripts/check-lesson-facts fail with a line
that names the fault: an exercise card whose answer the lesson never teaches, a prompt the lesson
never names, a card that matches its lesson only through one word of three, and the board's
dates running backwards against its zones.

Usage: tests/content/lesson_facts_test.py
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(ROOT, "scripts", "check-lesson-facts")
CONTENT = os.path.join(ROOT, "content")

CASES = [
    ("an answer the lesson does not teach", "lessons/joghrafia.json",
     "• پایتخت‌ها: آنکارا (ترکیه)، بغداد (عراق)، کابل (افغانستان)",
     "• ترکیه، عراق و افغانستان در غرب و شرق ایران‌اند",
     'lesson 87 (page 87): pair 1 asks "ترکیه" -> "آنکارا", but the lesson does not teach its answer "آنکارا"'),
    ("a prompt the lesson does not name", "exercises/pairs.json",
     '"سوهان", "صاف کردن لبه‌ها"', '"رنده", "صاف کردن لبه‌ها"',
     'pair 6 asks "رنده" -> "صاف کردن لبه‌ها", but the lesson does not teach its prompt "رنده"'),
    ("an answer of which the lesson names one word of three", "exercises/pairs.json",
     '"اروندرود", "مرز ایران و عراق"', '"اروندرود", "مرز چین و هند"',
     'pair 4 asks "اروندرود" -> "مرز چین و هند", but the lesson does not teach its answer "مرز چین و هند"'),
    ("the board's dates out of order", "lessons/tarikh.json",
     "سلجوقیان (۴۲۹ تا ۵۹۰ ق)", "سلجوقیان (۳۲۹ تا ۵۹۰ ق)",
     'board item 7 "سلجوقیان" starts ((۳۲۹ تا ۵۹۰ ق)) before item 6 "غزنویان" before it'),
]


class OneFaultEach(unittest.TestCase):
    def test_the_real_content_passes(self):
        done = subprocess.run([sys.executable, SCRIPT, CONTENT], capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)

    def test_each_fault_is_named(self):
        for what, name, old, new, expected in CASES:
            with self.subTest(what), tempfile.TemporaryDirectory(prefix="morur-facts-") as tmp:
                content = os.path.join(tmp, "content")
                shutil.copytree(CONTENT, content)
                path = os.path.join(content, name)
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                self.assertEqual(text.count(old), 1, old)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text.replace(old, new))
                done = subprocess.run([sys.executable, SCRIPT, content], capture_output=True, text=True)
                self.assertEqual(done.returncode, 1, done.stdout)
                self.assertIn(expected, done.stdout)


if __name__ == "__main__":
    unittest.main()
