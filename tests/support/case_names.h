// Names for the cases of a parameterized test, so that ctest lists each case
// by what it tries rather than by the bytes of its parameter.
//
//   INSTANTIATE_TEST_SUITE_P(Cases, MyTest, ::testing::Values(...), test_support::ByName());
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace test_support {

// The test name generator for a table whose cases carry a `name`.
struct ByName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};

}  // namespace test_support
