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
