// forms_graph's refusals, on steps made up here: a number written out in a
// step's name, which the walkthrough page's headings show, is refused as one
// in a description is. The tool is compiled into this test, its main
// procedure under another name.
//
// The tool comes first: its own quoted() would meet std::quoted, which
// GoogleTest's headers bring, where it calls it.
int forms_graph_main(int argc, char** argv);
#define main forms_graph_main
// NOLINTNEXTLINE(bugprone-suspicious-include): the tool's own functions, in its own unnamed namespace
#include "tools/forms_graph.cpp"
#undef main

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(forms_graph, a_step_name_that_writes_a_number_is_refused) {
    struct name_case {
        std::vector<std::string_view> names;
        std::vector<std::string> want;
    };
    const name_case cases[] = {
        {{"the terminals", "rule L tied"}, {}},
        {{"the terminals", "rule 3 tied"},
         {"raw_form's step 2 (\"rule 3 tied\"): its name writes the number \"3\": a step's name heads the step on "
          "the walkthrough page and states no number"}},
        {{"Six terminals", "someone's rule, often tied"},
         {"raw_form's step 1 (\"Six terminals\"): its name writes the number \"Six\": a step's name heads the step "
          "on the walkthrough page and states no number"}},
    };
    for (const name_case& c : cases) {
        SCOPED_TRACE(c.names.front());
        EXPECT_EQ(numbers_in_names("raw", c.names), c.want);
    }
}

TEST(forms_graph, the_programs_step_names_write_no_number) {
    EXPECT_EQ(numbers_in_names("raw", names_of(raw_form::run::build_steps())), std::vector<std::string>{});
    EXPECT_EQ(numbers_in_names("managed", names_of(managed_form::run::build_steps())), std::vector<std::string>{});
}

}  // namespace
