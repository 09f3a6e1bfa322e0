// The entry of managed_form-parse: builds the grammar as managed_form-run does, then
// reads expressions from standard input, one a line, and writes for each its
// tree or its error on one line. The exit status is 0 when every line
// parses, and 2 when one does not.
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "grammar_forms/managed_form/managed_form-parse.hpp"
#include "grammar_forms/managed_form/managed_form-run.hpp"
#include "grammar_forms/runtime/output.hpp"
#include "grammar_forms/runtime/program.hpp"
#include "managed_form/managed_form-run-grammar.hpp"

namespace {

constexpr int status_when_a_line_fails = 2;
bool every_line_parsed = true;

// The next line of standard input without its line feed; false at the end.
bool read_line(std::string& line) {
    line.clear();
    char chunk[4096];
    while (std::fgets(chunk, sizeof chunk, stdin) != nullptr) {
        line += chunk;
        if (line.back() == '\n') {
            line.pop_back();
            return true;
        }
    }
    return !line.empty();
}

void parse_lines() {
    namespace parse = managed_form::parse;
    const managed_form::run::grammar_type grammar = managed_form::run::build_grammar();
    const parse::lexer_type lexer(grammar.l);
    std::string line;
    while (read_line(line)) {
        const auto words = lexer.words(line);
        if (const auto* error = std::get_if<parse::lexical_error_type>(&words)) {
            every_line_parsed = false;
            grammar_forms::runtime::put_line(error->message());
            continue;
        }
        const parse::result_type result = parse::parse(grammar.l, std::get<std::vector<parse::word_type>>(words));
        if (const auto* error = std::get_if<parse::syntax_error_type>(&result)) {
            every_line_parsed = false;
            grammar_forms::runtime::put_line(error->message());
        } else {
            grammar_forms::runtime::put_line(std::get<parse::tree_type>(result).text());
        }
    }
}

}  // namespace

int main() {
    const int status = grammar_forms::runtime::main_program(managed_form::run::units(), parse_lines);
    return status == 0 && !every_line_parsed ? status_when_a_line_fails : status;
}
