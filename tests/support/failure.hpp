// Checking that an action raises a given kind of failure with its message.
#pragma once

#include <string_view>

#include <gtest/gtest.h>

namespace test_support {

template <class Failure, class Action>
void expect_failure(Action action, std::string_view message) {
    try {
        action();
        ADD_FAILURE() << "no failure raised";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.what(), message);
    }
}

}  // namespace test_support
