"""The docs against the sources: the window's third lines in README's table and in the manual
page are the program's own (app/statusTexts.h), and every link between the docs leads somewhere."""
import os
import re
import unittest

from status_texts import status_lines

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
README = os.path.join(SOURCE, "README.md")
MANUAL = os.path.join(SOURCE, "desktop", "takecaller.1.in")
DOCS = os.path.join(SOURCE, "docs")
LINK = re.compile(r"\]\(([^)\s]+)\)")


def read(path):
    with open(path, encoding="utf-8") as file:
        return file.read()


def readme_third_lines():
    """The texts of the first column of README's table of third lines, in its order."""
    rows = re.search(r"^\| Third line \|.*\n\|[-|]+\|\n((?:\|.*\n)+)", read(README), re.M)
    if rows is None:
        return []
    return [text for row in rows.group(1).splitlines() for text in re.findall(r"`([^`]+)`", row.split("|")[1])]


def manual_third_lines():
    """The bold texts of the manual page's section on the window, in its order."""
    section = re.search(r"^\.SH THE WINDOW\n(.*?)^\.SH ", read(MANUAL), re.M | re.S)
    if section is None:
        return []
    return [line[3:] for line in section.group(1).splitlines() if line.startswith(".B ")][1:]  # after "port:"


def anchor(heading):
    """The anchor a Markdown heading gets (GitHub's rule: lower case, punctuation dropped, spaces
    as hyphens)."""
    return re.sub(r"[^\w\- ]", "", heading.strip().lower()).replace(" ", "-")


def anchors(path):
    return {anchor(line.lstrip("#")) for line in read(path).splitlines() if re.match(r"#+ ", line)}


class StatusTexts(unittest.TestCase):
    def test_readme_table_names_each_third_line_once_in_the_windows_order(self):
        self.assertEqual(readme_third_lines(), status_lines())

    def test_manual_page_names_each_third_line_in_the_windows_order(self):
        self.assertEqual(manual_third_lines(), status_lines())


class Links(unittest.TestCase):
    def test_every_relative_link_leads_to_a_file_and_heading_that_are_there(self):
        pages = [README] + [os.path.join(DOCS, name) for name in sorted(os.listdir(DOCS)) if name.endswith(".md")]
        for page in pages:
            for target in LINK.findall(read(page)):
                if re.match(r"[a-z]+:", target):
                    continue
                with self.subTest(page=os.path.relpath(page, SOURCE), link=target):
                    path, _, fragment = target.partition("#")
                    linked = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
                    self.assertTrue(os.path.exists(linked), "no such file")
                    if fragment:
                        self.assertIn(fragment, anchors(linked), "no such heading")


if __name__ == "__main__":
    unittest.main()
