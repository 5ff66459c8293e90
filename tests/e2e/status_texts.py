"""The window's third lines, read from the one place the program takes them from
(app/statusTexts.h): the screenshot tool draws them, and the docs' tables are checked against
them."""
import os
import re

HEADER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "app", "statusTexts.h")
TEXT = re.compile(r'^inline constexpr const char\* (\w+) = "([^"\\]*)";$', re.M)


def status_texts():
    """{name: text}, in the header's order: the order in which the window gives them precedence."""
    with open(HEADER) as file:
        return dict(TEXT.findall(file.read()))


def status_lines(commands=("/START", "/STOP")):
    """Every third line the window can show, in its order of precedence: the texts that follow a
    command once for each command."""
    lines = []
    for name, text in status_texts().items():
        if text.startswith(" "):
            lines.extend(command + text for command in commands)
        else:
            lines.append(text)
    return lines
