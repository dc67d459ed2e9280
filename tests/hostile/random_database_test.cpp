// Whole runs in process on databases of random bytes and awkward lengths: whatever the records
// hold, a run changes nothing but the two fields of the eligible ones, leaves the bytes after
// the last whole record alone, and ends as it would on any other database.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "failure/exit_status.h"
#include "hostile/hostile_database.h"
#include "support/marking_run_fixture.h"

namespace cdmark::hostile {
namespace {

struct RandomDatabase {
  const char* name;
  std::optional<std::size_t> length;  // nothing: there is no FAREA.DAT at all
  std::uint32_t seed;
  bool cdPlanted;      // one record made to carry the CD number, so the question comes
  const char* answer;  // typed when the question comes
  bool answerGoesOn;   // what the answer's first field says
};

void PrintTo(const RandomDatabase& c, std::ostream* out) { *out << c.name; }

class RandomDatabaseRunTest : public testing::MarkingRunTest,
                              public ::testing::WithParamInterface<RandomDatabase> {
 protected:
  std::string lastAreaLine() const {
    for (int n = console.screen().rows(); n >= 1; --n) {
      const std::string text = row(n);
      if (text.rfind("Processing File Area #", 0) == 0) return text;
    }
    return "";
  }
};

TEST_P(RandomDatabaseRunTest, ChangesOnlyTheMarkedFieldsOfEligibleRecords) {
  const RandomDatabase& c = GetParam();
  const auto cd = static_cast<std::int16_t>(1 + c.seed % 9999);
  std::string before = randomBytes(c.length.value_or(0), c.seed);
  if (c.cdPlanted) setOfflineCd(before, c.seed % wholeRecordsIn(before), cd);
  if (c.length) files.setFile(testing::kDatabase, before);
  answerWith(c.answer);

  const int status = run("C:\\BBS " + std::to_string(cd));

  const bool goesOn = !cdInUse(before, cd) || c.answerGoesOn;
  EXPECT_EQ(status, goesOn ? exit_status::success : exit_status::declinedAnswer);
  const std::string expected = goesOn ? afterMarking(before, cd) : before;
  const std::vector<std::uint8_t> bytes = files.fileBytes(testing::kDatabase);
  const std::string after(bytes.begin(), bytes.end());
  EXPECT_TRUE(files.hasFile(testing::kDatabase));
  EXPECT_TRUE(after == expected) << damageBetween(before, after, cd).value_or("wrong records");
  if (goesOn) {
    const std::vector<std::uint8_t> backup = files.fileBytes(testing::kBackup);
    EXPECT_TRUE(std::string(backup.begin(), backup.end()) == before) << "backup differs";
    const std::size_t records = wholeRecordsIn(before);
    EXPECT_EQ(lastAreaLine(),
              records == 0 ? "" : "Processing File Area # " + std::to_string(records));
  } else {
    EXPECT_FALSE(files.hasFile(testing::kBackup));
  }
  EXPECT_EQ(files.openHandleCount(), 0u);
}

constexpr std::size_t kRecord = kRecordBytes;

INSTANTIATE_TEST_SUITE_P(
    Databases, RandomDatabaseRunTest,
    ::testing::Values(
        RandomDatabase{"Missing", std::nullopt, 11, false, "y", true},
        RandomDatabase{"Empty", 0, 12, false, "y", true},
        RandomDatabase{"OneByte", 1, 13, false, "y", true},
        RandomDatabase{"OneByteShortOfARecord", kRecord - 1, 14, false, "y", true},
        RandomDatabase{"OneRecord", kRecord, 15, false, "y", true},
        RandomDatabase{"OneRecordAndOneByte", kRecord + 1, 16, false, "y", true},
        RandomDatabase{"SeveralRecordsAndAPiece", 6 * kRecord + 1234, 17, false, "y", true},
        RandomDatabase{"CdInUseAnsweredYes", 9 * kRecord + 4000, 18, true, "y", true},
        RandomDatabase{"CdInUseAnsweredNo", 9 * kRecord + 17, 19, true, "n", false},
        RandomDatabase{"CdInUseAnsweredWithControls", 4 * kRecord, 20, true, "\x1b[2J\x07y", false},
        RandomDatabase{"CdInUseAnsweredQuotedAfterBlanks", 3 * kRecord + 5, 22, true,
                       "  \"Yes\x01,no", true},
        RandomDatabase{"TwentyRecords", 20 * kRecord, 21, false, "y", true}),
    [](const ::testing::TestParamInfo<RandomDatabase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace cdmark::hostile
