#!/usr/bin/env python3
"""tools/figures.py's own checks, on measurements made up here: an account of
what a run allocates that does not add up to what was measured is refused,
and the refusal blames the program whose listing is not listing.hpp's, or
else the account in grammar_shape.hpp; listing.hpp's listing is read as
C++ reads it; a number outside the figures of the walkthrough page is
found, in digits or in words; a timing within a tenth of the page's value
is kept; and a step's description is wrapped into Markdown that reads as
one paragraph.

    python3 tests/figures_test.py
"""
import importlib.util
import os
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
spec = importlib.util.spec_from_file_location("figures", os.path.join(ROOT, "tools", "figures.py"))
figures = importlib.util.module_from_spec(spec)
spec.loader.exec_module(figures)

LISTING = "Grammar:\nS := x y\n"
OTHER = "Grammar:\nS := x z\n"
ACCOUNT = {"text": "2 = 1 for the C++ run-time's reserve for exceptions + 1 for lines too long for a short string",
           "parts": [(1, "the C++ run-time's reserve for exceptions"), (1, "lines too long for a short string")]}


class measures_type:
    """What figures.py measures, as a case makes it up: each form makes
    `made` allocations, the programs write `listings`, and their structure
    tests pass or fail."""

    def __init__(self, made, listings=(LISTING, LISTING), structure_holds=True):
        self.made = made
        self.listings = dict(zip(figures.PROGRAMS, listings))
        self.holds = structure_holds

    def allocations(self, form):
        return {"total": self.made, "lines_before": [0, 1]}

    def account(self, form):
        return ACCOUNT

    def listing(self, program=figures.PROGRAMS[0]):
        return self.listings[program]

    def expected_listing(self):
        return LISTING

    def structure_holds(self, form):
        return self.holds


def refusal(m, figure="raw_allocations"):
    """What figures.py says when it refuses to give `figure`; None when it gives it."""
    try:
        figures.figures(m)[figure][0]()
    except SystemExit as refused:
        return str(refused)
    return None


class account_checks_type(unittest.TestCase):
    def test_an_account_that_adds_up_gives_its_total(self):
        m = measures_type(2)
        self.assertEqual(figures.figures(m)["raw_allocations"][0](), "2")
        self.assertEqual(figures.figures(m)["managed_allocations_made_of"][0](),
                         "1 for the C++ run-time's reserve for exceptions and 1 for lines too long for a short string")

    def test_each_figure_of_an_account_that_does_not_add_up_is_refused(self):
        for figure in ("raw_allocations", "raw_allocations_words", "raw_allocations_made_of", "managed_allocations",
                       "managed_allocations_made_of", "managed_listing_allocations"):
            with self.subTest(figure=figure):
                self.assertIsNotNone(refusal(measures_type(3), figure))

    def test_the_refusal_names_what_to_correct(self):
        account = "the program tests' account of them is " + ACCOUNT["text"]
        cases = [
            ("both listings right", (LISTING, LISTING), True,
             "; both programs write tests/support/listing.hpp's listing: "
             "correct the account in tests/support/grammar_shape.hpp"),
            ("both listings right, the structure wrong", (LISTING, LISTING), False,
             "; both programs write tests/support/listing.hpp's listing, and "
             "raw_program.build_grammar_ties_every_rule_to_the_right_symbols finds raw_form-run building another "
             "structure than it: correct raw_form-run (raw_form/raw_form-run.cpp)"),
            ("raw_form-run's listing wrong", (OTHER, LISTING), True,
             "; raw_form-run writes another listing than tests/support/listing.hpp's, which managed_form-run "
             "writes: correct raw_form-run (raw_form/raw_form-run.cpp)"),
            ("managed_form-run's listing wrong", (LISTING, OTHER), True,
             "; managed_form-run writes another listing than tests/support/listing.hpp's, which raw_form-run "
             "writes: correct managed_form-run (managed_form/managed_form-run.cpp)"),
            ("both listings the same, and wrong", (OTHER, OTHER), True,
             "; both programs write the same listing, another than tests/support/listing.hpp's: "
             "correct tests/support/listing.hpp"),
            ("both listings wrong, each its own way", (OTHER, "Grammar:\n"), True,
             "; raw_form-run and managed_form-run each write another listing than tests/support/listing.hpp's, "
             "and than each other's: correct them"),
        ]
        for what, listings, holds, blame in cases:
            with self.subTest(what):
                self.assertEqual(refusal(measures_type(3, listings, holds)),
                                 f"raw_form-run makes 3 allocations, and {account}{blame}")


class listing_checks_type(unittest.TestCase):
    def test_the_literals_are_joined_and_their_escapes_read(self):
        source = ('inline constexpr std::string_view expected_listing =\n'
                  '    "A := \\"q\\"\\t\\\\\\n"\n'
                  '    "B := \'?\'\\n";\n')
        self.assertEqual(figures.expected_listing_of(source), 'A := "q"\t\\\nB := \'?\'\n')

    def test_an_escape_it_does_not_read_is_refused(self):
        with self.assertRaisesRegex(SystemExit, r"an escape this script does not read: \\x"):
            figures.expected_listing_of('expected_listing = "\\x41";')

    def test_listing_hpp_holds_a_listing_it_reads(self):
        with open(os.path.join(ROOT, figures.LISTING), encoding="utf-8") as file:
            self.assertTrue(figures.expected_listing_of(file.read()).startswith("Grammar:\n"))


class page_checks_type(unittest.TestCase):
    def test_a_number_outside_the_figures_is_found_with_its_line(self):
        cases = [
            ("no number here\n", []),
            ("Six terminals\n", [(1, "Six")]),
            ("the store\nholds sixteen entries, 16 in all\n", [(2, "sixteen"), (2, "16")]),
            ("twenty and a hundred\n", [(1, "twenty"), (1, "hundred")]),
            ("<!--fig raw_steps-->\n![step 1](raw_form_step_1.svg) six\n<!--/fig-->\nnone\n", []),
            ("<!--fig raw_steps-->\n7\n<!--/fig--> then 8\n", [(3, "8")]),
            ("someone often written\n", []),
        ]
        for text, want in cases:
            with self.subTest(text):
                self.assertEqual(figures.stray_numbers(text), want)

    def test_the_walkthrough_page_states_no_number_outside_its_figures(self):
        with open(os.path.join(ROOT, figures.WALKTHROUGH), encoding="utf-8") as file:
            self.assertEqual(figures.stray_numbers(file.read()), [])

    def test_a_timing_is_written_again_only_when_it_moved_more_than_a_tenth(self):
        cases = [("0.95", "0.95", "0.95"), ("0.95", "1.04", "0.95"), ("0.95", "0.86", "0.95"),
                 ("0.95", "1.05", "1.05"), ("0.95", "0.85", "0.85"), ("0.95", "n/a", "n/a"), ("", "0.95", "0.95"),
                 ("| a | 10.0 | 1,000 |", "| a | 10.9 | 1,000 |", "| a | 10.0 | 1,000 |"),
                 ("| a | 10.0 | 2.0 |", "| a | 11.5 | 2.1 |", "| a | 11.5 | 2.0 |"),
                 ("| a | 10.0 |", "| b | 10.0 |", "| b | 10.0 |"), ("| a | 10.0 |", "| a | 10.0 | 3.0 |", "| a | 10.0 | 3.0 |")]
        for shown, value, kept in cases:
            with self.subTest(shown=shown, value=value):
                self.assertEqual(figures.kept_timing(shown, value), kept)

    def test_a_description_is_wrapped_without_breaking_a_code_span_or_starting_a_block(self):
        text = "aaaa `T + E` bbbb + cccc 12. dddd"
        self.assertEqual(figures.wrapped(text, 10), "aaaa\n`T + E`\nbbbb +\ncccc 12.\ndddd")
        self.assertEqual(figures.wrapped("a b c", 76), "a b c")

    def test_a_steps_list_shows_each_step_with_its_picture(self):
        self.assertEqual(figures.steps_page("raw", ["first", "second"], ["Made.", "Tied."]),
                         "\n### Step 1: first\n\n![raw_form after step 1: first](raw_form_step_1.svg)\n\nMade.\n"
                         "\n### Step 2: second\n\n![raw_form after step 2: second](raw_form_step_2.svg)\n\nTied.\n\n")


if __name__ == "__main__":
    unittest.main()
