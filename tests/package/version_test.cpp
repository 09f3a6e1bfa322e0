// The version header as a target that links the run-time reaches it in the
// build tree: grammar_forms/runtime/version.hpp gives the project's version.
#include <string>

#include <gtest/gtest.h>

#include "grammar_forms/runtime/version.hpp"

namespace {

TEST(version_header, gives_the_projects_version) {
    const std::string version = std::to_string(GRAMMAR_FORMS_VERSION_MAJOR) + "." +
                                std::to_string(GRAMMAR_FORMS_VERSION_MINOR) + "." +
                                std::to_string(GRAMMAR_FORMS_VERSION_PATCH);
    EXPECT_EQ(version, GRAMMAR_FORMS_TEST_PROJECT_VERSION);
}

}  // namespace
