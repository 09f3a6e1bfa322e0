/*
 * Throws a captureless closure; callers can match it only with catch (...).
 */
#include "lambda_failure.hpp"

namespace test_support {

void throw_lambda() {
    throw [] {};
}

}  // namespace test_support
