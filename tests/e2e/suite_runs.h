#pragma once
// The runs of a table of end-to-end cases, all started together when their suite starts, so a
// table of runs that each wait for their beeps takes about as long as its slowest run. Only the
// cases the test filter selects are run: under ctest, where every test has a process of its
// own, that is the one case of that test.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <future>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/case_names.h"

namespace cdmark::e2e {

// A table's case by the name its test carries.
template <typename Case>
const Case& caseNamed(const std::vector<Case>& cases, const std::string& name) {
  const auto found =
      std::find_if(cases.begin(), cases.end(), [&](const Case& c) { return c.name == name; });
  if (found == cases.end()) throw std::invalid_argument("no case named " + name);
  return *found;
}

using case_names::nameOf;

template <typename Outcome>
class SuiteRuns {
 public:
  using Runner = std::function<Outcome(const std::string& caseName)>;

  // From SetUpTestSuite. A case is named by the last part of its test's name, the name the
  // parameter's name generator gave it.
  void startSelected(Runner runner) {
    runner_ = std::move(runner);
    const auto* suite = testing::UnitTest::GetInstance()->current_test_suite();
    for (int i = 0; i < suite->total_test_count(); ++i) {
      const auto* test = suite->GetTestInfo(i);
      if (!test->should_run()) continue;
      const std::string name = test->name();
      const std::string caseName = name.substr(name.rfind('/') + 1);
      if (!runs_.contains(caseName))
        runs_.emplace(caseName, std::async(std::launch::async, runner_, caseName).share());
    }
  }

  // From a test: the outcome of the case's run, waiting for it when it is still going.
  const Outcome& of(const std::string& caseName) {
    auto found = runs_.find(caseName);
    if (found == runs_.end())
      found = runs_.emplace(caseName, std::async(std::launch::deferred, runner_, caseName).share())
                  .first;
    return found->second.get();
  }

  // From TearDownTestSuite.
  void clear() { runs_.clear(); }

 private:
  Runner runner_;
  std::map<std::string, std::shared_future<Outcome>> runs_;
};

// The base of a suite whose cases run together: the suite's SetUpTestSuite starts them with
// runs().startSelected, and each test takes its own case's outcome. `Suite` gives every suite
// runs of its own.
template <typename Suite, typename Param, typename Outcome>
class CasesRunTogether : public testing::TestWithParam<Param> {
 public:
  static void TearDownTestSuite() { runs().clear(); }

 protected:
  static SuiteRuns<Outcome>& runs() {
    static SuiteRuns<Outcome> suiteRuns;
    return suiteRuns;
  }

  const Outcome& outcomeOfThisCase() { return runs().of(this->GetParam().name); }
};

}  // namespace cdmark::e2e
