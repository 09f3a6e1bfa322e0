#!/usr/bin/env python3
"""The figures of the README and of the pages of docs/ that follow from the
grammar or the build, measured.

    tools/figures.py check   fails, naming each, when a figure on a page is
                             not what the build measures
    tools/figures.py write   writes every figure into its page, and names
                             each one it could not measure
    tools/figures.py sound   fails, naming each mistake, when the build is
                             not one to write figures from

The figures are those of the default preset's build, build/default;
tools/update-figures builds it, then writes and redraws everything. On a
page (README.md and docs/*.md) a figure stands between two comments,
<!--fig NAME-->VALUE<!--/fig-->, and each name is one of figures() below; a
figure may stand on several pages, and each must stand on one at least.
What a run allocates is made of the parts the program tests work out from
the listing and check (tests/support/grammar_shape.hpp), read from their
report; the totals are measured here too, and must be the sums of those
parts: where one is not, the refusal names a program that writes another
listing than tests/support/listing.hpp's or fails its structure test, or
else the account (tests/figures_test.py tries this on measurements of its
own). The figures measured on this machine alone (timings, and the stack of
the dynamically linked presets) are written but never checked; the stack of
another preset is written only where that preset's tree is built; a timing
is written only when it moved more than TIMING_TOLERANCE from the value on
the page, so that a run with no change to the code leaves the pages as they
were.

Figures are measured from a sound build alone: one whose programs build
listing.hpp's grammar, whose two forms tie the same rules in the same order,
and whose build_grammar() makes every field of grammar_type (SOUNDNESS_TESTS
below). Where one of those tests fails, check, write and sound stop with its
failures, which name the form and the step, and never ask for the figures
to be written again.

The walkthrough page (WALKTHROUGH) states no number outside its figures:
its step lists are figures, written from each step's name and description
in the programs' step tables (forms_graph fills the description's numbers
from the grammar after the step), and a number in digits or in words in its
prose fails check and write.
"""
import fnmatch
import glob
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LISTING = "tests/support/listing.hpp"
PROGRAMS = ("raw_form-run", "managed_form-run")
# The test of each form that walks the structure its program builds, in
# that form's test program.
STRUCTURE_TESTS = {"raw": ("raw_form_tests", "raw_program.build_grammar_ties_every_rule_to_the_right_symbols"),
                   "managed": ("managed_form_tests", "managed.build_grammar_ties_every_rule_to_the_right_entries")}
# The tests a build must pass before figures are measured from it: each
# form's structure, and the two forms' steps side by side.
SOUNDNESS_TESTS = [STRUCTURE_TESTS["raw"], STRUCTURE_TESTS["managed"], ("build_steps_tests", "build_steps.*")]
WALKTHROUGH = "docs/how_the_cycles_are_tied.md"
# How far a timing may move before it is written again: a tenth of the
# value on the page.
TIMING_TOLERANCE = 0.10

def pages():
    """The pages figures may stand on: the README, then docs/ in order."""
    return [os.path.join(ROOT, "README.md")] + sorted(glob.glob(os.path.join(ROOT, "docs", "*.md")))

BUILD = os.path.join(ROOT, "build", "default")
COMMAND = "tools/update-figures"
MARKER = re.compile(r"<!--fig ([a-z_]+)-->(.*?)<!--/fig-->", re.S)

NUMBER_WORDS = ("zero one two three four five six seven eight nine ten eleven twelve thirteen fourteen "
                "fifteen sixteen seventeen eighteen nineteen").split()
TENS_WORDS = "twenty thirty forty fifty sixty seventy eighty ninety".split()


LARGE_WORDS = ("hundred", "thousand", "million")


def is_number(word):
    """Whether a run of letters or of digits is a number."""
    return word.isdigit() or word.lower() in NUMBER_WORDS + TENS_WORDS + list(LARGE_WORDS)


def stray_numbers(text):
    """Each number in `text` outside the figure markers, as (line, word)."""
    outside = MARKER.sub(lambda match: "\n" * match.group(0).count("\n"), text)
    return [(number, word) for number, line in enumerate(outside.split("\n"), 1)
            for word in re.findall(r"[A-Za-z]+|[0-9]+", line) if is_number(word)]


NUMBER = re.compile(r"\d[\d,]*(?:\.\d+)?")


def kept_timing(shown, value):
    """A timing measured as `value`, as the page keeps it: each number that is
    within TIMING_TOLERANCE of the one `shown` in its place stays as shown, so
    that a run with no change to the code leaves the page as it was. Where
    the text around the numbers differs, `value` as it is."""
    old, new = NUMBER.findall(shown), NUMBER.findall(value)
    if len(old) != len(new) or NUMBER.sub("#", shown) != NUMBER.sub("#", value):
        return value
    kept = iter(before if abs(float(after.replace(",", "")) - float(before.replace(",", ""))) <=
                TIMING_TOLERANCE * abs(float(before.replace(",", ""))) else after
                for before, after in zip(old, new))
    return NUMBER.sub(lambda _: next(kept), value)


def wrapped(text, width=76):
    """`text` as lines of at most `width` where it can be: a code span is never
    broken, nor a line begun where Markdown would read a list or a heading."""
    words = re.findall(r"(?:`[^`]*`|[^ `])+", text)
    lines = []
    for word in words:
        starts_a_block = re.match(r"([-+*]|[0-9]+[.)]|#+|>)$", word.split(" ")[0]) is not None
        if lines and (len(lines[-1]) + 1 + len(word) <= width or starts_a_block):
            lines[-1] += " " + word
        else:
            lines.append(word)
    return "\n".join(lines)


def steps_page(form, names, descriptions):
    """The walkthrough page's list of a form's steps: each step's heading,
    picture and description."""
    sections = [f"### Step {k}: {name}\n\n![{form}_form after step {k}: {name}]({form}_form_step_{k}.svg)\n\n"
                f"{wrapped(description)}\n" for k, (name, description) in enumerate(zip(names, descriptions), 1)]
    return "\n" + "\n".join(sections) + "\n"


class skipped_type(Exception):
    """A figure that cannot be measured here, and why."""


def in_words(n):
    if n < len(NUMBER_WORDS):
        return NUMBER_WORDS[n]
    if n < 100:
        tens, ones = divmod(n, 10)
        return TENS_WORDS[tens - 2] + ("-" + NUMBER_WORDS[ones] if ones else "")
    return str(n)


def with_commas(n):
    return f"{n:,}"


def run(command, **options):
    return subprocess.run(command, cwd=ROOT, capture_output=True, text=True, **options)


# The text of expected_listing in the C++ header `source`: its string
# literals up to the semicolon, joined, their escapes read as C++ reads them.
def expected_listing_of(source):
    literals = re.search(r'expected_listing =((?:\s*"(?:[^"\\]|\\.)*")+)\s*;', source)
    if literals is None:
        raise SystemExit(f"{LISTING}: no expected_listing of plain string literals")
    escapes = {"n": "\n", "t": "\t", '"': '"', "'": "'", "?": "?", "\\": "\\"}

    def unescape(match):
        if match.group(1) not in escapes:
            raise SystemExit(f"{LISTING}: expected_listing has an escape this script does not read: \\{match.group(1)}")
        return escapes[match.group(1)]

    return "".join(re.sub(r"\\(.)", unescape, literal)
                   for literal in re.findall(r'"((?:[^"\\]|\\.)*)"', literals.group(1)))


def need(tool, why):
    if shutil.which(tool) is None:
        raise skipped_type(f"{tool} is not installed ({why})")


class measures_type:
    """Each measurement once, made when a figure first needs it."""

    def __init__(self):
        self.bin = os.path.join(BUILD, "bin")
        self.cache = {}

    def once(self, key, measure):
        if key not in self.cache:
            try:
                self.cache[key] = measure()
            except skipped_type as reason:
                self.cache[key] = reason
        if isinstance(self.cache[key], skipped_type):
            raise self.cache[key]
        return self.cache[key]

    def program(self, name):
        path = os.path.join(self.bin, name)
        if not os.access(path, os.X_OK):
            raise SystemExit(f"{path} is not built: run {COMMAND}, which builds it")
        return path

    # The listing, as a program writes it; the README's is raw_form-run's.
    def listing(self, program=PROGRAMS[0]):
        return self.once(("listing", program), lambda: run([self.program(program)], check=True).stdout)

    # What both parse programs write for one line, which must be the same.
    def parsed(self, line):
        def measure():
            trees = {program: run([self.program(program)], input=line + "\n").stdout.strip()
                     for program in ("raw_form-parse", "managed_form-parse")}
            if len(set(trees.values())) != 1:
                raise SystemExit(f"the parse programs disagree on {line!r}: {trees}")
            return next(iter(trees.values()))
        return self.once(("parsed", line), measure)

    # Whether the program's structure is the listing's, as its form's
    # structure test finds it.
    def structure_holds(self, form):
        def measure():
            tests, name = STRUCTURE_TESTS[form]
            out = run([self.program(tests), f"--gtest_filter={name}"]).stdout
            if "[  PASSED  ] 1 test." in out:
                return True
            if f"[  FAILED  ] {name}" in out:
                return False
            raise SystemExit(f"{tests} ran no test {name}:\n{out}")

        return self.once(("structure", form), measure)

    # The listing both programs must write.
    def expected_listing(self):
        with open(os.path.join(ROOT, LISTING), encoding="utf-8") as file:
            return expected_listing_of(file.read())

    def lines(self):
        return self.listing().splitlines(keepends=True)

    # What forms_graph prints for `arguments`.
    def forms_graph(self, *arguments):
        def measure():
            done = run([self.program("forms_graph"), *arguments])
            if done.returncode != 0:
                raise SystemExit(f"forms_graph {' '.join(arguments)} ended with status {done.returncode}:\n"
                                 f"{done.stderr}")
            return done.stdout

        return self.once(("forms_graph",) + arguments, measure)

    # A form's steps, as its step table names and describes them.
    def steps(self, form):
        names = self.forms_graph(form, "steps").splitlines()
        descriptions = self.forms_graph(form, "descriptions").splitlines()
        if len(names) != len(descriptions):
            raise SystemExit(f"forms_graph {form} names {len(names)} steps and describes {len(descriptions)}")
        return names, descriptions

    # The failures of the tests a sound build passes, each with the test's
    # name: none for a sound build.
    def soundness_faults(self):
        def measure():
            faults = []
            for tests, name in SOUNDNESS_TESTS:
                with tempfile.TemporaryDirectory() as folder:
                    report = os.path.join(folder, "report.json")
                    done = run([self.program(tests), f"--gtest_filter={name}", f"--gtest_output=json:{report}"])
                    if not os.path.exists(report):
                        faults.append(f"{tests} --gtest_filter={name} ended with status {done.returncode}:\n"
                                      f"{done.stdout}{done.stderr}")
                        continue
                    with open(report, encoding="utf-8") as file:
                        suites = json.load(file)["testsuites"]
                for test in (test for suite in suites for test in suite["testsuite"]):
                    for failure in test.get("failures", []):
                        message = failure["failure"].split("\n", 1)[-1].strip()
                        faults.append(f"{test['classname']}.{test['name']}: {message}")
            return faults

        return self.once("soundness", measure)

    # The store as forms_graph draws it: each entry's kind, name, members
    # and whether it is a placeholder.
    def store(self):
        def measure():
            dot = self.forms_graph("managed")
            entries = {}
            for number, style, kind, name in re.findall(
                    r'^ +(?:\{ rank=same; )?e(\d+) \[shape=box, (style=dashed, )?label="\d+: (\w+) ([^"\\]*)', dot, re.M):
                entries[int(number)] = {"kind": kind, "name": name, "placeholder": bool(style), "members": 0}
            for source in re.findall(r"^  e(\d+) -> e\d+ \[color=blue", dot, re.M):
                entries[int(source)]["members"] += 1
            return [entries[n] for n in sorted(entries)]

        return self.once("store", measure)

    # What a test build allocates: in all, and the listing's lines written
    # before each allocation.
    def allocations(self, form):
        def measure():
            faults = self.program(f"{form}_form-faults")
            counted = run([faults], env={"ALLOCATION_FAULT": "count"}, check=True)
            total = int(re.fullmatch(r"allocations: (\d+)\n", counted.stderr).group(1))
            # One pipe for both: each allocation and each line is a write of its own.
            traced = run(["sh", "-c", f"ALLOCATION_FAULT=trace '{faults}' 2>&1"], check=True).stdout
            lines_before = []
            written = 0
            for line in traced.splitlines():
                if line == "allocation":
                    lines_before.append(written)
                else:
                    written += 1
            return {"total": total, "lines_before": lines_before}

        return self.once(("allocations", form), measure)

    # What the program tests derive a run allocates from, as they record it:
    # "72 = 1 for <what> + 32 for <what> + ...", and its (count, what) parts.
    def account(self, form):
        def measure():
            with tempfile.TemporaryDirectory() as folder:
                report = os.path.join(folder, "report.json")
                # A test that fails still records its account.
                run([self.program("program_tests"), "--gtest_filter=*every_allocation_failing*",
                     f"--gtest_output=json:{report}"])
                with open(report, encoding="utf-8") as file:
                    suites = json.load(file)["testsuites"]
            accounts = {}
            for test in (test for suite in suites for test in suite["testsuite"]):
                if "allocations" in test:
                    total, parts = re.fullmatch(r"(\d+) = (.*)", test["allocations"]).groups()
                    parts = re.findall(r"(\d+) for (.*?)(?= \+ \d+ for |$)", parts)
                    accounts[test["name"].rsplit("/", 1)[1]] = {
                        "text": test["allocations"], "parts": [(int(count), what) for count, what in parts]}
            return accounts

        accounts = self.once("accounts", measure)
        if f"{form}_form" not in accounts:
            raise SystemExit(f"program_tests recorded no account of what {form}_form-run allocates")
        return accounts[f"{form}_form"]

    # The stack from main on, normal and failing, as program_tests prints it.
    def stack(self, build=BUILD):
        def measure():
            tests = os.path.join(build, "bin", "program_tests")
            if not os.access(tests, os.X_OK):
                preset = os.path.basename(build)
                raise skipped_type(f"{os.path.relpath(build, ROOT)} is not built: "
                                   f"cmake --workflow --preset {preset} builds it")
            out = run([tests, "--gtest_filter=*stack_from*"], check=True).stdout
            found = dict(
                re.findall(r"stack_from_main_on_of_a_normal_and_a_failing_run/(\w+)\n"
                           r"stack used from main on: (\d+ bytes in a normal run, \d+) in a failing one", out))
            if not found:
                raise skipped_type(f"program_tests of {os.path.relpath(build, ROOT)} measured no stack")
            return {form: [int(n) for n in re.findall(r"\d+", text)] for form, text in found.items()}

        return self.once(("stack", build), measure)

    # bench/startup's table, as it prints it; `runs` for its wall times.
    def startup(self):
        def measure():
            need("valgrind", "bench/startup counts instructions with callgrind")
            need("cc", "bench/startup builds its C limit")
            done = run(["bench/startup", str(self.startup_runs)])
            if done.returncode != 0:
                sys.exit(f"bench/startup ended with status {done.returncode}:\n{done.stderr}")
            out = done.stdout
            rows = {}
            for line in out.splitlines()[1:]:
                name, numbers = re.fullmatch(r"(.*?) +([0-9. ]+)", line).groups()
                rows[name] = numbers.split()
            return rows

        return self.once("startup", measure)

    # glibc's malloc and free in a callgrind run of managed_form-run.
    # bench/table's table of the committed forms_bench runs, and the lines
    # that follow it, which the paragraphs under it quote.
    def forms_bench(self):
        def measure():
            runs = sorted(glob.glob(os.path.join(ROOT, "docs", "forms_bench_*.json")))
            if not runs:
                sys.exit("docs/ has no forms_bench_*.json: docs/performance.md says how to make them")
            done = run(["python3", "bench/table", *runs])
            if done.returncode != 0:
                sys.exit(f"bench/table ended with status {done.returncode}:\n{done.stderr}")
            table, _, rest = done.stdout.partition("\n\n")
            return table, rest.splitlines()
        return self.once("forms_bench", measure)

    def heap_instructions(self):
        def measure():
            need("callgrind_annotate", "it reads bench/startup's callgrind output")
            self.startup()
            kept = os.path.join(BUILD, "startup", "managed_form-run.callgrind")
            out = run(["callgrind_annotate", "--inclusive=yes", kept], check=True).stdout
            found = dict((name, int(count.replace(",", ""))) for count, name in re.findall(
                r"^ *([\d,]+) \([^)]*\) +\?\?\?:(malloc|free) ", out, re.M))
            return found["malloc"], found["free"]

        return self.once("heap", measure)


    # The parse benchmarks of forms_bench, one run: {(form, shape, n):
    # (ns a word, memo bytes a word or None)}.
    def parse_bench(self):
        # The parse benchmarks' run that docs/parse_bench.json keeps, which
        # bench/parse makes anew: the page shows that run, so that measuring
        # again is a step of its own and a run of this tool changes nothing.
        def measure():
            path = os.path.join(ROOT, "docs", "parse_bench.json")
            if not os.path.exists(path):
                raise skipped_type("docs/parse_bench.json is not there: bench/parse writes it")
            with open(path, encoding="utf-8") as file:
                out = file.read()
            found = {}
            for bench in json.loads(out)["benchmarks"]:
                form, operation, n = bench["run_name"].split("/")
                found[(form, operation[len("parse_"):], int(n))] = (bench["ns_per_item"],
                                                                    bench.get("memo_bytes_per_word"))
            return found
        return self.once("parse_bench", measure)


def account_fault(m, form, made, account):
    """What is wrong when the program tests' account of what a run of
    {form}_form-run allocates does not add up to the `made` measured: a
    program that writes another listing than listing.hpp's, from which the
    account is worked out; a program whose structure test fails; or else
    the account itself."""
    stated = f"{form}_form-run makes {made} allocations, and the program tests' account of them is {account['text']}"
    expected = m.expected_listing()
    wrong = [program for program in PROGRAMS if m.listing(program) != expected]
    if not wrong:
        if not m.structure_holds(form):
            test = STRUCTURE_TESTS[form][1]
            return (f"{stated}; both programs write {LISTING}'s listing, and {test} finds {form}_form-run building "
                    f"another structure than it: correct {form}_form-run ({form}_form/{form}_form-run.cpp)")
        return (f"{stated}; both programs write {LISTING}'s listing: "
                "correct the account in tests/support/grammar_shape.hpp")
    if len(wrong) == 1:
        right = next(program for program in PROGRAMS if program not in wrong)
        return (f"{stated}; {wrong[0]} writes another listing than {LISTING}'s, which {right} writes: "
                f"correct {wrong[0]} ({wrong[0].split('-')[0]}/{wrong[0]}.cpp)")
    if m.listing(PROGRAMS[0]) == m.listing(PROGRAMS[1]):
        return f"{stated}; both programs write the same listing, another than {LISTING}'s: correct {LISTING}"
    return (f"{stated}; {PROGRAMS[0]} and {PROGRAMS[1]} each write another listing than {LISTING}'s, "
            "and than each other's: correct them")


# The run-time's parts, each a name and the files it is made of (a
# pattern's base name, under runtime/ or its public headers' folder), and
# the commit whose counts docs/runtime.md gives as "before": the last of
# version 1.
RUNTIME_PARTS = {
    "program": ("program.cpp", "program.hpp"),
    "units": ("units.cpp", "units.hpp"),
    "output": ("output.cpp", "output.hpp"),
    "failure": ("failure.cpp", "failure.hpp"),
    "report": ("report.cpp", "report.hpp"),
    "platform": ("platform*.cpp", "platform*.hpp", "strerror_r_description.hpp"),
    "throw_hooks": ("throw_hooks.cpp",),
    "allocation": ("allocation.cpp",),
    "unwind_tables": ("unwind_tables.cpp",),
    "attributes": ("attributes.hpp",),
}
RUNTIME_BEFORE = "27c57a8ac5f19d156bb189f8b1d9344854c941ac"
RUNTIME_PATTERNS = ("runtime/*.cpp", "runtime/*.hpp", "runtime/include/grammar_forms/runtime/*.hpp")


def runtime_part_of(path):
    name = os.path.basename(path)
    for part, patterns in RUNTIME_PARTS.items():
        if any(fnmatch.fnmatch(name, pattern) for pattern in patterns):
            return part
    raise SystemExit(f"{path} is in no part of the run-time: add it to RUNTIME_PARTS in tools/figures.py")


def runtime_texts(before):
    """The run-time's sources and headers, path -> text, now or at RUNTIME_BEFORE."""
    if not before:
        return {os.path.relpath(p, ROOT): open(p, encoding="utf-8").read()
                for pattern in RUNTIME_PATTERNS for p in glob.glob(os.path.join(ROOT, pattern))}
    need("git", "the run-time's lines before are read from the history")
    listed = run(["git", "ls-tree", "-r", "--name-only", RUNTIME_BEFORE, "runtime"])
    if listed.returncode != 0:
        raise skipped_type(f"the history has no commit {RUNTIME_BEFORE} (the run-time's lines before)")
    paths = [p for p in listed.stdout.split() if any(fnmatch.fnmatch(p, pattern) for pattern in RUNTIME_PATTERNS)]
    return {p: run(["git", "show", f"{RUNTIME_BEFORE}:{p}"], check=True).stdout for p in paths}


PARSE_FORMS = ("baseline", "raw_form", "managed_form", "pegtl")


def parse_table(found):
    """The parse benchmarks' nanoseconds a word, each form's ratios, and the
    goals' ratios, as a Markdown table and lines under it."""
    sizes = sorted({n for _, _, n in found})
    shapes = [("long", "long"), ("deep", "deep"), ("long_factored", "long, factored"),
              ("long_ordered", "long, ordered choice"), ("deep_factored", "deep, factored")]
    rows = []
    for form in PARSE_FORMS:
        for shape, shown in shapes:
            cells = [found.get((form, shape, n)) for n in sizes]
            if not any(cells):
                continue
            times = [f"{cell[0]:.1f}" if cell else "" for cell in cells]
            flat = f"{cells[-1][0] / cells[0][0]:.2f}" if cells[0] and cells[-1] else ""
            rows.append(f"| {form} | {shown} | " + " | ".join(times) + f" | {flat} |")
    head = "| parser | line | " + " | ".join(f"ns/word, N = {with_commas(n)}" for n in sizes) + \
        f" | N = {with_commas(sizes[-1])} over N = {with_commas(sizes[0])} |"
    lines = ["", "", head, "|" + " --- |" * (len(sizes) + 3)] + rows + [""]

    def ratio(over, under, shape, under_shape=None):
        a, b = found.get((over, shape, sizes[-1])), found.get((under, under_shape or shape, sizes[-1]))
        return f"{a[0] / b[0]:.2f}" if a and b else "not measured"

    for shape in ("long", "deep"):
        lines.append(f"- {shape} lines of {with_commas(sizes[-1])} words: raw_form over the hand-written baseline "
                     f"{ratio('raw_form', 'baseline', shape)}, managed_form over raw_form "
                     f"{ratio('managed_form', 'raw_form', shape)}, raw_form over PEGTL (factored) "
                     f"{ratio('raw_form', 'pegtl', shape, shape + '_factored')}, managed_form over PEGTL "
                     f"{ratio('managed_form', 'pegtl', shape, shape + '_factored')}.")

    # Each goal, met or missed in this run: a ratio "not measured" is neither.
    def verdict(value, most):
        return "not measured" if value == "not measured" else ("met" if float(value) <= most else "missed")

    def flat(form, shape):
        first, last = found.get((form, shape, sizes[0])), found.get((form, shape, sizes[-1]))
        return f"{last[0] / first[0]:.2f}" if first and last else "not measured"

    goals = []
    for shape in ("long", "deep"):
        for form in ("raw_form", "managed_form"):
            value = flat(form, shape)
            goals.append(f"{form}'s cost per word on {shape} lines flat within 2 times: {value}, {verdict(value, 2)}")
        value = ratio("raw_form", "baseline", shape)
        goals.append(f"raw_form within 3 times the baseline on {shape} lines: {value}, {verdict(value, 3)}")
        value = ratio("managed_form", "raw_form", shape)
        goals.append(f"managed_form within 1.5 times raw_form on {shape} lines: {value}, {verdict(value, 1.5)}")
    lines.append("- the goals in this run: " + "; ".join(goals) + ".")
    return "\n".join(lines) + "\n"


def parse_memo_bytes(found):
    """The memo's bytes a word, the same for every N and form but for the
    one entry per composite of the position past the last word."""
    values = [memo for (form, _, n), (_, memo) in found.items() if memo is not None and n == max(k[2] for k in found)]
    if not values:
        raise skipped_type("forms_bench reported no memo")
    return f"{max(values):.0f}"


def figures(m):
    """Every figure: name -> (how it is measured, checked or not, a timing or not)."""

    def store_count(test):
        return sum(1 for entry in m.store() if test(entry))

    def total(form):
        # What a run allocates, as measured; the program tests' account of it
        # must add up to it.
        made, account = m.allocations(form)["total"], m.account(form)
        if sum(count for count, _ in account["parts"]) != made:
            raise SystemExit(account_fault(m, form, made, account))
        return made

    def made_of(form):
        # The account in words, "1 for ...; 32 for ... and 1 for ...": what a
        # part is for may hold a comma.
        total(form)
        parts = [f"{count} for {what}" for count, what in m.account(form)["parts"]]
        return "; ".join(parts[:-1]) + " and " + parts[-1] if len(parts) > 1 else "".join(parts) or "nothing"

    def first_listing_allocation():
        # The C++ run-time's reserve and the free store's first chunk come
        # before any line; the next allocation is the listing's.
        lines_before = m.allocations("raw")["lines_before"]
        if len(lines_before) < 3 or lines_before[1] != 0 or lines_before[2] == 0:
            raise SystemExit("raw_form-run takes no chunk before the listing, or makes no allocation while it "
                             "writes it: docs/failures.md's account of where they come no longer holds")
        return lines_before[2]

    def before_write():
        return m.allocations("managed")["lines_before"].count(0)

    def startup(row, column, form=with_commas):
        value = m.startup()[row][column]
        return form(int(value)) if form else value

    def runtime_lines(part=None, before=False):
        # As `wc -l` counts them: the run-time's sources and headers, all or
        # one part's, now or at RUNTIME_BEFORE.
        texts = runtime_texts(before)
        if part is not None:
            texts = {path: text for path, text in texts.items() if runtime_part_of(path) == part}
        return with_commas(sum(text.count("\n") for text in texts.values()))

    def form_lines(form):
        # The same count of a form's sources and headers, its main.cpp included.
        paths = [p for pattern in (f"{form}/*.cpp", f"{form}/*.hpp", f"{form}/include/grammar_forms/{form}/*.hpp")
                 for p in glob.glob(os.path.join(ROOT, pattern))]
        return with_commas(sum(open(p, encoding="utf-8").read().count("\n") for p in paths))

    rows = ("minimal static C (the limit)", "raw_form-run", "managed_form-run")
    table = {
        "listing": lambda: "\n```\n" + m.listing() + "```\n",
        "parse_example": lambda: f"`{m.parsed('1+2')}`",
        "listing_lines": lambda: in_words(len(m.lines())),
        "listing_bytes": lambda: str(len(m.listing())),
        "listing_crlf_bytes": lambda: str(len(m.listing()) + len(m.lines())),
        "rules": lambda: in_words(sum(1 for line in m.lines() if " := " in line)),
        "terminals": lambda: (lambda names: ", ".join(names[:-1]) + " and " + names[-1])(
            [f"`{e['name']}`" for e in m.store() if e["kind"] == "terminal"]),
        "store_entries": lambda: in_words(len(m.store())),
        "placeholders": lambda: in_words(store_count(lambda e: e["placeholder"])),
        "raw_allocations": lambda: str(total("raw")),
        "raw_allocations_words": lambda: in_words(total("raw")),
        "raw_allocations_made_of": lambda: made_of("raw"),
        "raw_lines_before_allocation": lambda: in_words(first_listing_allocation()),
        "managed_allocations": lambda: str(total("managed")),
        "managed_allocations_made_of": lambda: made_of("managed"),
        "managed_listing_allocations": lambda: str(total("managed") - before_write()),
        "managed_allocations_before_write": lambda: str(before_write()),
        "stack_raw": lambda: str(m.stack()["raw_form"][0]),
        "stack_raw_failing": lambda: str(m.stack()["raw_form"][1]),
        "stack_managed": lambda: str(m.stack()["managed_form"][0]),
        "stack_managed_failing": lambda: str(m.stack()["managed_form"][1]),
        "startup_limit": lambda: startup(rows[0], 0),
        "startup_raw": lambda: startup(rows[1], 0),
        "startup_raw_extra": lambda: startup(rows[1], 1),
        "startup_raw_ratio": lambda: startup(rows[1], 2, None),
        "startup_managed": lambda: startup(rows[2], 0),
        "startup_managed_extra": lambda: startup(rows[2], 1),
        "startup_managed_ratio": lambda: startup(rows[2], 2, None),
        "failing_instructions": lambda: startup("raw_form-run, failing", 0),
        "malloc_instructions": lambda: with_commas(m.heap_instructions()[0]),
        "free_instructions": lambda: with_commas(m.heap_instructions()[1]),
        "heap_instructions_about": lambda: with_commas(round(sum(m.heap_instructions()), -3)),
        "runtime_lines": runtime_lines,
        "forms_bench_table": lambda: "\n" + m.forms_bench()[0] + "\n",
        "raw_steps": lambda: steps_page("raw", *m.steps("raw")),
        "managed_steps": lambda: steps_page("managed", *m.steps("managed")),
        "runtime_lines_before": lambda: runtime_lines(before=True),
        "raw_form_lines": lambda: form_lines("raw_form"),
        "managed_form_lines": lambda: form_lines("managed_form"),
    }
    for part in RUNTIME_PARTS:
        table[f"runtime_lines_{part}"] = lambda part=part: runtime_lines(part)
        table[f"runtime_lines_{part}_before"] = lambda part=part: runtime_lines(part, before=True)
    checked = {name: (measure, True, False) for name, measure in table.items()}
    # Measured on this machine alone: written, never checked.
    libcxx, debug = os.path.join(ROOT, "build", "libcxx"), os.path.join(ROOT, "build", "debug")
    timings = {
        "startup_raw_wall_ratio": lambda: startup(rows[1], 3, None),
        "startup_managed_wall_ratio": lambda: startup(rows[2], 3, None),
    }
    unchecked = {
        "stack_libcxx_raw": lambda: str(m.stack(libcxx)["raw_form"][0]),
        "stack_libcxx_raw_failing": lambda: str(m.stack(libcxx)["raw_form"][1]),
        "stack_libcxx_managed": lambda: str(m.stack(libcxx)["managed_form"][0]),
        "stack_libcxx_managed_failing": lambda: str(m.stack(libcxx)["managed_form"][1]),
        "stack_debug_raw": lambda: str(m.stack(debug)["raw_form"][0]),
    }
    checked.update({name: (measure, False, False) for name, measure in unchecked.items()})
    checked.update({name: (measure, False, True) for name, measure in timings.items()})
    checked["parse_table"] = (lambda: parse_table(m.parse_bench()), True, False)
    checked["parse_memo_bytes"] = (lambda: parse_memo_bytes(m.parse_bench()), True, False)
    return checked


def main():
    if len(sys.argv) != 2 or sys.argv[1] not in ("check", "write", "sound"):
        raise SystemExit(__doc__)
    writing = sys.argv[1] == "write"
    m = measures_type()
    faults = m.soundness_faults()
    if faults:
        print("the build is not one to write figures from: correct the programs (raw_form/raw_form-run.cpp, "
              "managed_form/managed_form-run.cpp and their -run-grammar.hpp) where these tests say, "
              "then write the figures:")
        for fault in faults:
            print("  " + fault.replace("\n", "\n    "))
        return 1
    if sys.argv[1] == "sound":
        return 0
    m.startup_runs = 2000 if writing else 1
    known = figures(m)

    # stale: figures whose value moved; wrong: pages the tool cannot write;
    # strays: numbers on the walkthrough page that are no figure.
    stale, wrong, strays, skipped, missing = [], [], [], {}, set(known)

    def replace_on(page):
        def replace(match):
            name, shown = match.group(1), match.group(2)
            if name not in known:
                wrong.append(f"{page} has a figure '{name}' that tools/figures.py does not know")
                return match.group(0)
            missing.discard(name)
            measure, checked, timing = known[name]
            if not writing and not checked:
                return match.group(0)
            try:
                value = measure()
            except skipped_type as reason:
                skipped[name] = str(reason)
                return match.group(0)
            if timing:
                value = kept_timing(shown, value)
            if value != shown:
                stale.append(f"{page}: figure '{name}' " +
                             (f"was '{shown.strip()}', now '{value.strip()}'" if writing else
                              f"is '{shown.strip()}', and the build makes it '{value.strip()}'"))
            return f"<!--fig {name}-->{value}<!--/fig-->"

        return replace

    written = {}
    for path in pages():
        page = os.path.relpath(path, ROOT)
        with open(path, encoding="utf-8") as file:
            text = file.read()
        written[path] = (text, MARKER.sub(replace_on(page), text))
        if page == WALKTHROUGH:
            for line, word in stray_numbers(text):
                strays.append(f"{page} line {line}: '{word}' is a number outside the figure markers, which "
                              f"{COMMAND} cannot keep true: write it as a figure, or as a placeholder in a "
                              "step's description (build_step_type), or leave it out")
    for name in sorted(missing):
        wrong.append(f"no page shows the figure '{name}' (README.md or docs/*.md)")
    if writing:
        for path, (text, new_text) in written.items():
            if new_text != text:
                with open(path, "w", encoding="utf-8") as file:
                    file.write(new_text)
        for line in stale + wrong + strays:
            print(line)
        if skipped:
            # Last, so that it is what the command leaves on the screen.
            print(f"{len(skipped)} figures not measured, left as they were:")
            for reason in sorted(set(skipped.values())):
                names = ", ".join(name for name in skipped if skipped[name] == reason)
                print(f"  {names}: {reason}")
            print(f"run {COMMAND} again once that is done")
        return 1 if wrong or strays else 0
    for line in stale + wrong + strays:
        print(line)
    if stale or wrong:
        print(f"run {COMMAND}")
    if stale or wrong or strays:
        return 1
    if skipped:
        print("figures not checked: " + "; ".join(sorted(set(skipped.values()))))
    return 0


if __name__ == "__main__":
    sys.exit(main())
