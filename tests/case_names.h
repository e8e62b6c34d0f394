#pragma once
// Parameterised cases are tables of structs with a `name`. These let every
// suite print and name a case by it, so test names stay the same from build to
// build and one case can be run by name. In a test file's namespace:
//   using testsupport::PrintTo;
//   INSTANTIATE_TEST_SUITE_P(Cases, SomeTest, ::testing::Values(...), testsupport::CaseName());
#include <ostream>
#include <string>
#include <string_view>

namespace testsupport {

template <class Case>
concept NamedCase = requires(const Case& c) {
    std::string_view(c.name);
};

template <NamedCase Case>
void PrintTo(const Case& c, std::ostream* os) {
    *os << std::string_view(c.name);
}

struct CaseName {
    template <class ParamInfo>
    std::string operator()(const ParamInfo& info) const {
        return std::string(std::string_view(info.param.name));
    }
};

}  // namespace testsupport
