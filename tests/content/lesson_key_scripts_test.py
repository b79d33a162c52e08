#!/usr/bin/env python3
"""The content scripts on a copy of the content with one lesson added by content alone.

The new lesson (key 900) stands after social studies lesson 9 (key 10, page 10), so it takes page 11
and every later lesson keeps its key but moves one page on. The fact check must still pass and name
a lesson by its key and its page, the scenario writers must find the pages from the page book's
order, and a lesson-keyed table still written with the old column name "page" must be named.

Usage: tests/content/lesson_key_scripts_test.py [CONTENT_DIR]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPTS = os.path.join(ROOT, "scripts")
CONTENT = os.path.join(ROOT, "content")

NEW_ROW = ('        [900, "ejtemai", "شهر و روستا", false, "", "", "", "Symbol16asdasd_47", '
           '"sprite419asdasda_48", "", false],\n')
NEW_POINTS = "\\n".join([
    "• شهر: جایی با جمعیت زیاد و کارهای گوناگون",
    "• روستا: جایی با جمعیت کم، کشاورزی و دامداری",
    "• مردم شهر بیشتر در کارخانه و اداره کار می‌کنند",
    "• مردم روستا بیشتر در مزرعه و باغ کار می‌کنند",
    "• شهر و روستا به هم نیاز دارند: روستا خوراک می‌دهد و شهر کالا",
])


def insert_after(path, after, line):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    at = text.find(after)
    assert at >= 0, after
    end = text.find("\n", at) + 1
    with open(path, "w", encoding="utf-8") as f:
        f.write(text[:end] + line + text[end:])


def replace_once(path, old, new):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    assert old in text, old
    with open(path, "w", encoding="utf-8") as f:
        f.write(text.replace(old, new, 1))


class OneLessonAdded(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="morur-lesson-key-")
        self.content = os.path.join(self.dir, "content")
        shutil.copytree(CONTENT, self.content)
        insert_after(self.file("catalogue.json"), '        [10, "ejtemai"', NEW_ROW)
        insert_after(self.file("lessons/ejtemai.json"), '"summary_ejtemai"', '    [900, "%s", []],\n' % NEW_POINTS)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def file(self, name):
        return os.path.join(self.content, name)

    def run_script(self, name, *args):
        return subprocess.run([sys.executable, os.path.join(SCRIPTS, name), self.content, *args],
                              capture_output=True, text=True, encoding="utf-8")

    def test_the_fact_check_passes_and_names_lessons_by_key_and_page(self):
        done = self.run_script("check-lesson-facts")
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        # A fault in the new lesson and one in a later lesson: each named by its key and its page.
        replace_once(self.file("lessons/ejtemai.json"), NEW_POINTS, NEW_POINTS.rsplit("\\n", 1)[0])
        replace_once(self.file("exercises/pairs.json"), '"پاسارگاد", "آرامگاه کوروش"',
                     '"زنگبار", "جزیره‌ای دور"')  # a pair of lesson 15 (tarikh lesson 5)
        done = self.run_script("check-lesson-facts")
        self.assertEqual(done.returncode, 1)
        self.assertIn("lessons/ejtemai.json: lesson 900 (page 11): ", done.stdout)
        self.assertIn("exercises/pairs.json: lesson 15 (page 16): ", done.stdout)

    def test_the_scenario_writers_count_pages_from_the_page_book(self):
        out = os.path.join(self.dir, "out")
        for script, expected, needles in (
                ("menu-lessons-scenario", "all_lessons", ["page 153\nclick menu.playb",
                                                          "click menu.bejtemai10\ntick\nprint page"]),
                ("exercise-scenario", "solve_all", ["# page 16: dragndrop1copy3_223"])):
            os.makedirs(out, exist_ok=True)
            done = self.run_script(script, out)
            self.assertEqual(done.returncode, 0, done.stderr)
            with open(os.path.join(out, expected + ".script"), encoding="utf-8") as f:
                text = f.read()
            for needle in needles:
                self.assertIn(needle, text, script)
        with open(os.path.join(out, "all_lessons.expected"), encoding="utf-8") as f:
            pages = [int(line.split()[1]) for line in f]
        self.assertEqual(sorted(pages), list(range(2, 153)), "every lesson page once, the new one too")

    def test_a_table_still_keyed_by_page_is_named(self):
        cases = [
            ("lessons/ejtemai.json", '["lesson", "points", "checks"]', "check-lesson-facts",
             'lessons/ejtemai.json: the table "summary_ejtemai" names its lesson in the column "page"; '
             'call that column "lesson"'),
            ("exercises/pairs.json", '["lesson", "k"', "check-lesson-facts",
             'exercises/pairs.json: the table "pairs" names its lesson in the column "page"; '
             'call that column "lesson"'),
            ("exercises/exercises.json", '["lesson", "member"', "exercise-scenario",
             'exercises/exercises.json: the table "exercises" names its lesson in the column "page"'),
        ]
        for name, columns, script, expected in cases:
            with self.subTest(name):
                replace_once(self.file(name), columns, columns.replace('"lesson"', '"page"'))
                done = self.run_script(script, os.path.join(self.dir, "out"))
                self.assertNotEqual(done.returncode, 0)
                self.assertIn(expected, done.stdout + done.stderr)
                replace_once(self.file(name), columns.replace('"lesson"', '"page"'), columns)


if __name__ == "__main__":
    if len(sys.argv) > 1:
        CONTENT = sys.argv.pop(1)
    unittest.main()
