#!/usr/bin/env python3
"""Each unit of a form uses only itself and the units below it: every .hpp
and .cpp under raw_form/ and managed_form/ (their include/ folders too)
includes, and opens the namespace of, only its own unit, the units below it
in its form, and the run-time's public headers; no header is in an include
cycle. A file is of the unit its name says (the table below); a file that
matches no unit fails, as does an include the table cannot place. Each
finding names the file and line, what it includes or declares, and the rule.

    python3 check_include_order.py <the project's folder>
    python3 check_include_order.py --self-test <the project's folder>

The second checks the check itself: on a copy of the two forms' folders,
each misuse of a table seeded alone must be found, at its line, and each
allowed use must not be.
"""
import os
import re
import shutil
import sys
import tempfile

# Each form's units from the bottom up; units of one rank (selection and
# sequence) use neither the other.
RANKS = {
    "raw_form": [["root"], ["lists"], ["selection", "sequence"], ["readers"], ["parse"], ["run"]],
    "managed_form": [["root"], ["pointers"], ["lists"], ["selection", "sequence"], ["readers"], ["parse"], ["run"]],
}
RANK = {form: {unit: rank for rank, units in enumerate(ranks) for unit in units} for form, ranks in RANKS.items()}


def unit_of_name(form, name):
    """The unit of a file of `form` by its name, or None: `<form>.hpp` and
    `<form>.cpp` are the root, as are the raw free store's files
    (`raw_form-free_store*.hpp`); `<form>-<unit>.*` and
    `<form>-<unit>-<part>.*` its unit's; `main.cpp` run's."""
    if name in (form + ".hpp", form + ".cpp"):
        return "root"
    if name == "main.cpp":
        return "run"
    if form == "raw_form" and re.fullmatch(r"raw_form-free_store(-[a-z_]+)*\.(hpp|cpp)", name):
        return "root"
    match = re.fullmatch(re.escape(form) + r"-([a-z_]+)(-[a-z_]+)*\.(hpp|cpp)", name)
    if match and match.group(1) in RANK[form] and match.group(1) != "root":
        return match.group(1)
    return None


def uses(form, unit, other):
    """Whether a file of `unit` may use `other`, both of `form`."""
    return other == unit or RANK[form][other] < RANK[form][unit]


def allowed(form, unit):
    below = sorted((u for u in RANK[form] if u != unit and uses(form, unit, u)), key=lambda u: RANK[form][u])
    return ", ".join([unit] + below)


def without_comments(text):
    """The text with comments and the insides of string and character literals
    blanked, line feeds kept, so that offsets keep their lines."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end == -1 else end
            out.append(" " * (end - i))
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end == -1 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            open_paren = text.find("(", i + 2)
            delimiter = text[i + 2:open_paren]
            end = text.find(")" + delimiter + '"', open_paren)
            end = n if end == -1 else end + len(delimiter) + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif c in "\"'" and not (c == "'" and i > 0 and text[i - 1].isalnum()):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (j - i - 1) + (c if j < n and text[j] == c else ""))
            i = j + 1 if j < n and text[j] == c else j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


class checker_type:
    def __init__(self, source):
        self.source = source
        self.findings = []
        self.graph = {}

    def fail(self, path, line, what):
        self.findings.append(f"{path}:{line}: {what}")

    def place(self, include):
        """Where an include leads: (form, unit, file) of a form's file,
        ("runtime", None, None) for the run-time's public headers,
        ("runtime-private", None, None), ("system", None, None), or None."""
        match = re.fullmatch(r"grammar_forms/(raw_form|managed_form)/([^/]+)", include)
        if match:
            form, name = match.groups()
            return form, unit_of_name(form, name), f"{form}/include/{include}"
        match = re.fullmatch(r"(raw_form|managed_form)/([^/]+)", include)
        if match:
            form, name = match.groups()
            return form, unit_of_name(form, name), include
        if re.fullmatch(r"grammar_forms/runtime/.+\.hpp", include):
            return "runtime", None, None
        if include.startswith("runtime/"):
            return "runtime-private", None, None
        return None

    def check_file(self, form, path):
        name = os.path.basename(path)
        with open(os.path.join(self.source, path), encoding="utf-8") as file:
            text = file.read()
        code = without_comments(text)
        unit = unit_of_name(form, name)
        if unit is None and name.endswith(".cpp") and re.search(r"(^|\n)\s*int\s+main\s*\(", code):
            unit = "run"  # a program's main, as main.cpp is
        if unit is None:
            self.fail(path, 1, f"matches no unit of {form}: name it <form>.hpp/.cpp, <form>-<unit>.hpp/.cpp or "
                               f"<form>-<unit>-<part>.hpp/.cpp, with <unit> one of {', '.join(RANK[form])}")
            return
        self.graph.setdefault(path, [])
        for match in re.finditer(r'(?m)^[ \t]*#[ \t]*include[ \t]*([<"])([^>"]+)[>"]', code):
            # The literal's insides are blanked in `code`: read them from `text`.
            start, end = match.span(2)
            include = text[start:end]
            line = line_of(text, match.start())
            placed = self.place(include)
            if placed is None:
                if match.group(1) == '"':
                    self.fail(path, line, f"includes \"{include}\", a file of no unit: a file of {form} includes "
                                          f"its form's units and the run-time's public headers alone")
                continue
            other_form, other, target = placed
            if other_form == "runtime":
                continue
            if other_form == "runtime-private":
                self.fail(path, line, f"includes {include}, a private header of the run-time: the forms use the "
                                      f"run-time's public headers (grammar_forms/runtime/) alone")
                continue
            if other_form != form:
                self.fail(path, line, f"includes {include}, of {other_form}: a file of {form} uses its own form's "
                                      f"units and the run-time alone")
                continue
            if other is None or not os.path.isfile(os.path.join(self.source, target)):
                self.fail(path, line, f"includes {include}, which is no file of a unit of {form}")
                continue
            self.graph[path].append((target, line))
            if not uses(form, unit, other):
                self.fail(path, line, f"includes {include} (unit {other}): a file of {form}'s unit {unit} "
                                      f"includes only {allowed(form, unit)} and the run-time")
        self.check_namespaces(form, unit, path, code)

    def check_namespaces(self, form, unit, path, code):
        """Every namespace the file opens that is another form's, or a unit's of
        its own form that the file's unit may not use: a forward declaration
        there, or any other, declares that unit's names."""
        stack = []
        token = re.compile(r"\b(inline\s+)?namespace\s+((?:[A-Za-z_]\w*)(?:\s*::\s*(?:inline\s+)?[A-Za-z_]\w*)*)?\s*\{"
                           r"|[{}]")
        for match in token.finditer(code):
            if match.group(0) == "}":
                if stack:
                    stack.pop()
                continue
            if match.group(0) == "{":
                stack.append(None)
                continue
            # An inline namespace's names are its parent's.
            names = re.split(r"\s*::\s*", match.group(2) or "")
            names = [n for n in names if n and not re.match(r"inline\s", n)]
            if match.group(1) and names:
                names.pop()
            enclosing = []
            for frame in stack:
                if frame is not None:
                    enclosing = frame
            full = enclosing + names
            stack.append(full)
            if not full or full[0] not in RANK:
                continue
            spelled = "::".join(full)
            line = line_of(code, match.start())
            other_form = full[0]
            if other_form != form:
                self.fail(path, line, f"declares names in namespace {spelled}, of {other_form}: a file of {form} "
                                      f"declares names of its own form's units alone")
                continue
            other = full[1] if len(full) > 1 and full[1] in RANK[form] and full[1] != "root" else "root"
            if not uses(form, unit, other):
                self.fail(path, line, f"declares names in namespace {spelled} (unit {other}): a file of {form}'s "
                                      f"unit {unit} declares names of {allowed(form, unit)} alone")

    def check_cycles(self):
        state = {}

        def visit(path, trail):
            state[path] = "open"
            for target, line in self.graph.get(path, []):
                if state.get(target) == "open":
                    cycle = trail[trail.index(target):] + [target] if target in trail else [path, target]
                    self.fail(path, line, f"includes {target}, which includes it again: {' -> '.join(cycle)}")
                elif target not in state:
                    visit(target, trail + [target])
            state[path] = "done"

        for path in sorted(self.graph):
            if path not in state:
                visit(path, [path])


def check(source):
    """The checker after it has read every file of the two forms, and the
    number of files read."""
    checker = checker_type(source)
    checked = 0
    for form in RANKS:
        for folder, _, names in os.walk(os.path.join(source, form)):
            for name in sorted(names):
                if name.endswith((".hpp", ".cpp")):
                    checker.check_file(form, os.path.relpath(os.path.join(folder, name), source))
                    checked += 1
    checker.check_cycles()
    return checker, checked


RAW = "raw_form/include/grammar_forms/raw_form/"
MANAGED = "managed_form/include/grammar_forms/managed_form/"
# Each case: the file, the line put at its top (or, for a new file, its
# text), and the finding expected at line 1, or None for a use that is
# allowed and must not be found.
SEEDS = [
    ("raw_form/raw_form-lists.cpp", '#include "grammar_forms/raw_form/raw_form-selection.hpp"',
     "includes grammar_forms/raw_form/raw_form-selection.hpp (unit selection)"),
    (RAW + "raw_form-lists.hpp", '#include "grammar_forms/raw_form/raw_form-sequence.hpp"',
     "includes grammar_forms/raw_form/raw_form-sequence.hpp (unit sequence)"),
    (RAW + "raw_form-selection.hpp", '#include "grammar_forms/raw_form/raw_form-sequence.hpp"',
     "includes grammar_forms/raw_form/raw_form-sequence.hpp (unit sequence)"),
    (RAW + "raw_form.hpp", '#include "raw_form/raw_form-run-grammar.hpp"',
     "includes raw_form/raw_form-run-grammar.hpp (unit run)"),
    (MANAGED + "managed_form-pointers.hpp", "namespace managed_form::lists { class list; }",
     "declares names in namespace managed_form::lists (unit lists)"),
    (MANAGED + "managed_form.hpp", "namespace managed_form { inline namespace v { namespace pointers { class x; } } }",
     "declares names in namespace managed_form::pointers (unit pointers)"),
    (MANAGED + "managed_form-lists.hpp", "namespace managed_form { namespace selection { class token_type; } }",
     "declares names in namespace managed_form::selection (unit selection)"),
    (RAW + "raw_form-lists.hpp", "namespace managed_form { class symbol_type; }",
     "declares names in namespace managed_form, of managed_form"),
    (RAW + "raw_form-lists.hpp", '#include "grammar_forms/managed_form/managed_form.hpp"',
     "includes grammar_forms/managed_form/managed_form.hpp, of managed_form"),
    (RAW + "raw_form-lists.hpp", '#include "runtime/report.hpp"', "a private header of the run-time"),
    (RAW + "raw_form-lists.hpp", '#include "tests/support/files.hpp"', "a file of no unit"),
    (RAW + "raw_form-lists.hpp", '#include "grammar_forms/raw_form/raw_form-none.hpp"', "which is no file of a unit"),
    (RAW + "raw_form-free_store.hpp", '#include "grammar_forms/raw_form/raw_form.hpp"', "which includes it again"),
    ("raw_form/raw_form-extra_things.cpp", "// a file of no unit", "matches no unit of raw_form"),
    ("managed_form/helper.hpp", "// a file of no unit", "matches no unit of managed_form"),
    # Allowed: a unit below, the run-time, a program's main, and what only
    # looks like an include or a namespace.
    (RAW + "raw_form-selection.hpp", '#include "grammar_forms/raw_form/raw_form-lists.hpp"', None),
    ("raw_form/raw_form-run.cpp", '#include "grammar_forms/raw_form/raw_form-sequence.hpp"', None),
    (MANAGED + "managed_form-lists.hpp", '#include "grammar_forms/managed_form/managed_form-pointers.hpp"', None),
    (MANAGED + "managed_form-pointers.hpp", '#include "grammar_forms/runtime/program.hpp"', None),
    (MANAGED + "managed_form-pointers.hpp", "namespace managed_form::detail { class x; }", None),
    ("managed_form/other_program.cpp", '#include "grammar_forms/managed_form/managed_form-run.hpp"\nint main() {}', None),
    (RAW + "raw_form.hpp", '// #include "grammar_forms/raw_form/raw_form-run.hpp"', None),
    (RAW + "raw_form.hpp", 'inline const char* text = "namespace raw_form::run { class x; }";', None),
]


def self_test(source):
    failed = 0
    for path, line, expected in SEEDS:
        with tempfile.TemporaryDirectory() as work:
            for form in RANKS:
                shutil.copytree(os.path.join(source, form), os.path.join(work, form))
            target = os.path.join(work, path)
            text = ""
            if os.path.exists(target):
                with open(target, encoding="utf-8") as file:
                    text = file.read()
            with open(target, "w", encoding="utf-8") as file:
                file.write(line + "\n" + text)
            checker, _ = check(work)
            # A cycle is found where the search closes it, in any of its files.
            found = [f for f in checker.findings
                     if f.startswith(path + ":1: ") or ("includes it again" in f and path in f)]
            if expected is None and found:
                failed += 1
                print(f"{path}: '{line}' is allowed, and was found: {found}")
            elif expected is not None and not any(expected in f for f in found):
                failed += 1
                print(f"{path}: '{line}' was not found as '{expected}' at line 1: {found}")
    if failed:
        print(f"{failed} of {len(SEEDS)} seeded uses misjudged", file=sys.stderr)
        return 1
    print(f"each of {len(SEEDS)} seeded uses judged as it should be")
    return 0


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--self-test":
        return self_test(os.path.abspath(sys.argv[2]))
    source = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.getcwd()
    checker, checked = check(source)
    if checked == 0:
        print(f"no .hpp or .cpp file under {source}/raw_form or {source}/managed_form", file=sys.stderr)
        return 1
    for finding in checker.findings:
        print(finding)
    if checker.findings:
        print(f"{len(checker.findings)} findings in {checked} files: each unit includes, and declares names of, "
              "only itself and the units below it", file=sys.stderr)
        return 1
    print(f"{checked} files of raw_form and managed_form use only their own units and those below")
    return 0


if __name__ == "__main__":
    sys.exit(main())
