#!/usr/bin/env python3
"""The table of renames in docs/using.md mends version 1's README examples:
each row whose 1.0 and 2.0 spellings are each one code span replaces the
first by the second, as whole names and all rows at once (the longest
spelling first where two start at one place), in every ```cpp block of the
examples' page; each block must then compile with the given command. A
block that does not fails with the compiler's errors: a rename the table
lacks.

    python3 check_renames.py <docs/using.md> <version_1_readme_examples.md> <work folder>
            <compiler> "flag|flag|..." "include folder|include folder|..."
"""
import os
import re
import subprocess
import sys

HEADING = "## From version 1 to version 2"


def renames(page):
    """The table's (old, new) pairs that are code on both sides."""
    with open(page, encoding="utf-8") as file:
        text = file.read()
    at = text.find("\n" + HEADING + "\n")
    if at == -1:
        sys.exit(f"{page} has no section '{HEADING}'")
    pairs = []
    for line in text[at + 1:].split("\n")[1:]:
        if line.startswith("## "):
            break
        if not line.startswith("|"):
            continue
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        spans = [re.fullmatch(r"`([^`]+)`", cell) for cell in cells[:2]]
        if len(cells) >= 2 and all(spans):
            pairs.append((spans[0].group(1), spans[1].group(1)))
    return pairs


def renamed(code, pairs):
    """`code` with each old spelling that stands as whole names replaced."""
    new_of = dict(pairs)
    alternatives = []
    for old in sorted(new_of, key=len, reverse=True):
        pattern = re.escape(old)
        if re.match(r"\w", old):
            pattern = r"(?<![\w:])" + pattern
        if re.search(r"\w$", old):
            pattern += r"(?!\w)"
        alternatives.append(pattern)
    return re.sub("|".join(alternatives), lambda match: new_of[match.group(0)], code)


def main():
    page, examples, work, compiler, flags, folders = sys.argv[1:]
    compile_command = [compiler, *(flag for flag in flags.split("|") if flag), "-std=c++20", "-fsyntax-only",
                       *("-I" + folder for folder in folders.split("|") if folder)]
    pairs = renames(page)
    if not pairs:
        sys.exit(f"{page}: its table '{HEADING}' has no row whose two spellings are code")
    with open(examples, encoding="utf-8") as file:
        text = file.read()
    blocks = [(text.count("\n", 0, match.start()) + 2, match.group(1))
              for match in re.finditer(r"(?m)^```cpp\n(.*?)^```$", text, re.S)]
    if not blocks:
        sys.exit(f"{examples} has no ```cpp block")
    os.makedirs(work, exist_ok=True)
    failed = 0
    for number, (line, code) in enumerate(blocks, 1):
        source = os.path.join(work, f"example_{number}.cpp")
        with open(source, "w", encoding="utf-8") as file:
            # Lines as the page numbers them, for the compiler's errors.
            file.write(f'#line {line} "{os.path.abspath(examples)}"\n' + renamed(code, pairs))
        result = subprocess.run(compile_command + [source], capture_output=True, text=True, check=False)
        if result.returncode != 0:
            failed += 1
            print(f"{examples}:{line}: the example does not compile with the renames of {page} applied "
                  f"({source}): a rename is missing from its table '{HEADING}'\n{result.stdout}{result.stderr}")
    if failed:
        return 1
    print(f"{len(blocks)} examples of version 1 compile after the {len(pairs)} renames of {page}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
