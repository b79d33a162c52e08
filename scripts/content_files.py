"""Reading the content folder's data files from the project's scripts.

The content files are JSON that allows // and /* */ comments outside strings; their tables are
{"columns": [...], "rows": [[...], ...]}.
"""
import json
import os


def strip_comments(text):
    """The text without its // and /* */ comments (an unclosed /* runs to the end)."""
    out, i, n, in_string = [], 0, len(text), False
    while i < n:
        c = text[i]
        if in_string:
            out.append(c)
            if c == "\\" and i + 1 < n:
                out.append(text[i + 1])
                i += 1
            elif c == '"':
                in_string = False
        elif c == '"':
            in_string = True
            out.append(c)
        elif text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            i = n if end < 0 else end + 2
            continue
        else:
            out.append(c)
        i += 1
    return "".join(out)


def read_text(content, name):
    """A content file's text, comments removed."""
    with open(os.path.join(content, name), encoding="utf-8") as f:
        return strip_comments(f.read())


def load(content, name):
    """A content file, parsed."""
    return json.loads(read_text(content, name))


def table(doc, name):
    """The rows of the table `name` of a parsed file, each a dict by column."""
    t = doc["tables"][name]
    return [dict(zip(t["columns"], row)) for row in t["rows"]]


# What a table keyed by lesson that still calls its key column "page" is told.
OLD_KEY_COLUMN = ("names its lesson in the column \"page\"; call that column \"lesson\": it holds the "
                  "lesson's key in the table \"pages\", not a page number")


class ContentError(Exception):
    """A fault in a content file, its text naming the file and the table."""


def lesson_table(content, name, table_name):
    """The rows of a table keyed by lesson (column "lesson": the lesson's key in the table "pages" of
    catalogue.json, not a page number); a table still keyed by the old column "page" is an error."""
    t = load(content, name)["tables"][table_name]
    if "page" in t["columns"] and "lesson" not in t["columns"]:
        raise ContentError("%s: the table \"%s\" %s" % (name, table_name, OLD_KEY_COLUMN))
    return [dict(zip(t["columns"], row)) for row in t["rows"]]


LESSONS_PER_LIST = 6
FIRST_LIST_FRAME = 3


def lessons(content):
    """The lesson pages as the app's page book counts them from catalogue.json, in page order: each a
    dict of the "pages" row plus "page", "n" (number within the subject), "button", "list" (the home
    menu frame of its list) and "slot" (1 to 6 within the list)."""
    doc = load(content, "catalogue.json")
    subjects = table(doc, "subjects")
    rows = table(doc, "pages")
    first, count = {}, {}
    out = []
    for i, row in enumerate(rows):
        r = dict(row)
        r["page"] = 2 + i
        first.setdefault(r["subject"], r["page"])
        r["n"] = r["page"] - first[r["subject"]] + 1
        count[r["subject"]] = r["n"]
        out.append(r)
    list_frame, frame = {}, FIRST_LIST_FRAME
    for s in subjects:
        lists = (count.get(s["id"], 0) + LESSONS_PER_LIST - 1) // LESSONS_PER_LIST
        list_frame[s["id"]] = frame
        frame += lists
    prefix = {s["id"]: s["prefix"] for s in subjects}
    for r in out:
        r["button"] = prefix[r["subject"]] + str(r["n"])
        r["list"] = list_frame[r["subject"]] + (r["n"] - 1) // LESSONS_PER_LIST
        r["slot"] = (r["n"] - 1) % LESSONS_PER_LIST + 1
    return out


def page_of_lesson(content):
    """The page of each lesson key (the column "lesson" of the summary, exercise and pair tables),
    counted from the order of the page book's rows."""
    return {r["lesson"]: r["page"] for r in lessons(content)}
