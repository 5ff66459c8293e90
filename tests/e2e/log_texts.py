"""The texts of the lines the program writes, read from its sources: every string literal of a
log call (ofLogError and the rest, ofLogStatusLine), of a line written to the standard streams,
of an exception the socket layer throws (its text is logged), of a call to a function of the
same file that logs (its text goes into the line), and of the variables, constants and
functions of the same file that such calls name (their values, what they return).

The literals of one call are fragments of one line: the parts between the values filled in."""
import os
import re

LOG_CALL = re.compile(r"\bofLog(?:Verbose|Notice|Warning|Error|FatalError|StatusLine)?\s*\(|\bthrow\s+std::runtime_error\s*\(")
STREAM = re.compile(r"\bstd::(?:cout|cerr)\s*<<")
IDENTIFIER = re.compile(r"\b[A-Za-z_]\w*\b")
FUNCTION = re.compile(r"\b([A-Za-z_]\w*)\s*\(([^()]*)\)\s*(?:const\s*)?\{")


def strip_comments(code):
    """The code with its comments blanked, string and character literals kept."""
    out, i = [], 0
    while i < len(code):
        if code.startswith("//", i):
            end = code.find("\n", i)
            i = len(code) if end < 0 else end
        elif code.startswith("/*", i):
            end = code.find("*/", i + 2)
            i = len(code) if end < 0 else end + 2
        elif code[i] in "\"'":
            end = literal_end(code, i)
            out.append(code[i:end])
            i = end
        else:
            out.append(code[i])
            i += 1
    return "".join(out)


def literal_end(code, start):
    """Where the string or character literal that opens at start ends (just past its quote)."""
    quote, i = code[start], start + 1
    while i < len(code) and code[i] != quote:
        i += 2 if code[i] == "\\" else 1
    return i + 1


def literals(code):
    """The string literals in code, their escapes read (adjacent ones joined, as the compiler does)."""
    found, i, last_end = [], 0, None
    while i < len(code):
        if code[i] == "'":
            i = literal_end(code, i)
        elif code[i] == '"':
            end = literal_end(code, i)
            text = code[i + 1:end - 1].encode("latin-1").decode("unicode_escape")
            if last_end is not None and not code[last_end:i].strip():
                found[-1] += text
            else:
                found.append(text)
            i, last_end = end, end
        else:
            i += 1
    return found


def balanced(code, opening):
    """The text from the parenthesis at opening to its match."""
    depth, i = 0, opening
    while i < len(code):
        if code[i] in "\"'":
            i = literal_end(code, i)
            continue
        if code[i] == "(":
            depth += 1
        elif code[i] == ")":
            depth -= 1
            if depth == 0:
                return code[opening:i + 1]
        i += 1
    return code[opening:]


def statement(code, start):
    """The text from start to the end of its statement (the next ';' outside literals)."""
    i = start
    while i < len(code) and code[i] != ";":
        i = literal_end(code, i) if code[i] in "\"'" else i + 1
    return code[start:i]


def function_bodies(code):
    """(name, body) of each function defined in code."""
    for match in FUNCTION.finditer(code):
        if match.group(1) in ("if", "for", "while", "switch", "catch"):
            continue
        opening = match.end() - 1
        depth, i = 0, opening
        while i < len(code):
            if code[i] in "\"'":
                i = literal_end(code, i)
                continue
            depth += {"{": 1, "}": -1}.get(code[i], 0)
            if depth == 0:
                break
            i += 1
        yield match.group(1), code[opening:i + 1]


def logged_parts(code):
    """The texts of code that go into its log lines: the arguments of its log calls, of its
    stream writes and of the calls of its own functions that log."""
    loggers = {name for name, body in function_bodies(code) if LOG_CALL.search(body) or STREAM.search(body)}
    parts = [balanced(code, m.end() - 1) for m in LOG_CALL.finditer(code)]
    for name in loggers:
        for match in re.finditer(r"(?<![\w:.>])%s\s*\(" % re.escape(name), code):
            arguments = balanced(code, match.end() - 1)
            if not code[match.end() - 1 + len(arguments):].lstrip().startswith(("{", "const")):
                parts.append(arguments)  # a call, not the definition
    parts += [statement(code, m.start()) for m in STREAM.finditer(code)]
    return parts


def definitions(code, names):
    """The right-hand sides of the variables and constants of code named in names."""
    found = []
    for name in names:
        for match in re.finditer(r"\b%s\s*=(?!=)" % re.escape(name), code):
            found.append(statement(code, match.end()))
    return found


def returned(code, names):
    """What the functions of code named in names return (texts made for a line)."""
    found = []
    for name, body in function_bodies(code):
        if name in names:
            found += [statement(body, match.end()) for match in re.finditer(r"\breturn\b", body)]
    return found


def line_texts(sources, skip_folders=("win32",)):
    """{fragment: file} for every text fragment of a line the program writes, from the C++
    files under the folders given (leaving out the other platform's folders)."""
    texts = {}
    for top in sources:
        for folder, subfolders, names in os.walk(top):
            subfolders[:] = [name for name in subfolders if name not in skip_folders]
            for name in sorted(names):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8") as file:
                    code = strip_comments(file.read())
                parts = logged_parts(code)
                named = {word for part in parts for word in IDENTIFIER.findall(part)}
                parts += definitions(code, named) + returned(code, named)
                for part in parts:
                    for text in literals(part):
                        for fragment in text.split("\n"):
                            fragment = " ".join(fragment.split())
                            if sum(character.isalpha() for character in fragment) >= 3:
                                texts.setdefault(fragment, path)
    return texts
