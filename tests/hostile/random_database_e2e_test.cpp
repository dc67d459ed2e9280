// The real program on databases of random bytes and awkward lengths, and on sparse databases of
// the most areas a run can handle and one more: no crash, nothing changed but the two fields of
// the eligible areas, the bytes after the last whole record untouched, and the end the design
// gives (a database of more areas than 16 bits count is refused before anything is touched).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "e2e/cdmark_run.h"
#include "hostile/hostile_board.h"
#include "hostile/hostile_database.h"
#include "hostile/terminal_bytes.h"

namespace cdmark::hostile {
namespace {

constexpr std::int16_t kCd = 7;
// Long enough for a pass over 32767 areas and its copy, also under the sanitizers.
constexpr std::chrono::minutes kLongRun{10};

void expectCleanEnd(const e2e::FinishedRun& run, int exitStatus) {
  EXPECT_EQ(run.end, e2e::ProcessEnd::exitedWith(exitStatus)) << run;
  EXPECT_EQ(run.modeAtEnd, run.modeAtStart) << run;
  const std::optional<std::size_t> stray = firstStrayByte(run.transcript);
  EXPECT_FALSE(stray) << "sent as a control: " << bytesAround(run.transcript, stray.value_or(0));
}

struct RandomBoard {
  const char* name;
  std::size_t length;
  std::uint32_t seed;
  bool cdPlanted;
};

struct RandomBoardOutcome {
  e2e::FinishedRun run;
  std::string before;
  std::string after;
  std::string backup;
};

RandomBoardOutcome runOn(const RandomBoard& c) {
  RandomBoardOutcome outcome;
  const HostileBoard board;
  outcome.before = randomBytes(c.length, c.seed);
  for (std::size_t record = 0; record < wholeRecordsIn(outcome.before); ++record) {
    if (offlineCdOf(outcome.before, record) == kCd) setOfflineCd(outcome.before, record, 0);
  }
  if (c.cdPlanted) setOfflineCd(outcome.before, 1, kCd);
  board.lay(outcome.before);
  e2e::CdmarkRun run(board.setup({"B", std::to_string(kCd)}));
  if (c.cdPlanted && run.session().waitForText("Continue [Y/N]?")) run.session().send("y\r");
  outcome.run = run.finish();
  outcome.after = board.databaseBytes();
  outcome.backup = board.backupBytes();
  return outcome;
}

TEST(RandomDatabaseE2eTest, MarksOnlyTheEligibleAreasOfRandomBytes) {
  const std::vector<RandomBoard> boards = {
      {"Empty", 0, 1, false},
      {"OneByteShortOfARecord", kRecordBytes - 1, 2, false},
      {"RecordsAndAPiece", 7 * kRecordBytes + 999, 3, false},
      {"CdInUseAnsweredYes", 5 * kRecordBytes + 1, 4, true},
  };
  std::vector<std::future<RandomBoardOutcome>> runs;
  for (const RandomBoard& board : boards) {
    runs.push_back(std::async(std::launch::async, runOn, board));
  }
  for (std::size_t i = 0; i < boards.size(); ++i) {
    SCOPED_TRACE(boards[i].name);
    const RandomBoardOutcome outcome = runs[i].get();
    expectCleanEnd(outcome.run, 0);
    EXPECT_TRUE(outcome.after == afterMarking(outcome.before, kCd))
        << damageBetween(outcome.before, outcome.after, kCd).value_or("not marked");
    EXPECT_TRUE(outcome.backup == outcome.before) << "the backup differs";
  }
}

// --- Sparse databases ----------------------------------------------------------------------

// A sparse FAREA.DAT: every area zero bytes (not eligible, on no CD) but a few eligible ones
// of random bytes, and a piece of a record at the end.
class SparseDatabase {
 public:
  SparseDatabase(const std::filesystem::path& file, std::size_t records) : records_(records) {
    std::filesystem::resize_file(file, 0);
    std::filesystem::resize_file(file, records * kRecordBytes + tail().size());
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    for (const std::size_t record : {std::size_t{0}, records / 2, records - 1}) {
      std::string area = randomBytes(kRecordBytes, static_cast<std::uint32_t>(record));
      area[kAreaFlagsAt] = static_cast<char>((area[kAreaFlagsAt] | kFlagBit1) & ~kOfflineFlag);
      setOfflineCd(area, 0, kCd + 1);
      out.seekp(static_cast<std::streamoff>(record * kRecordBytes));
      out.write(area.data(), static_cast<std::streamsize>(area.size()));
      eligible_.emplace(record, area);
    }
    out.seekp(static_cast<std::streamoff>(records * kRecordBytes));
    out.write(tail().data(), static_cast<std::streamsize>(tail().size()));
  }

  // What is wrong with the file, read record by record, as the database was laid, or as a
  // pass on kCd leaves it.
  std::optional<std::string> differenceIn(const std::filesystem::path& file, bool marked) const {
    std::ifstream in(file, std::ios::binary);
    std::string record(kRecordBytes, '\0');
    const std::string zeros(kRecordBytes, '\0');
    for (std::size_t n = 0; n < records_; ++n) {
      if (!in.read(record.data(), static_cast<std::streamsize>(kRecordBytes))) {
        return "the file ends before record " + std::to_string(n + 1);
      }
      const auto found = eligible_.find(n);
      const std::string& expected =
          found == eligible_.end() ? zeros
                                   : (marked ? afterMarking(found->second, kCd) : found->second);
      if (record != expected) return "record " + std::to_string(n + 1) + " differs";
    }
    std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (rest != tail()) return "the bytes after the last whole record differ";
    return std::nullopt;
  }

 private:
  static const std::string& tail() {
    static const std::string bytes = randomBytes(100, 99);
    return bytes;
  }

  std::size_t records_;
  std::map<std::size_t, std::string> eligible_;
};

TEST(SparseDatabaseE2eTest, ThirtyTwoThousandSevenHundredSixtySevenAreasAreAllHandled) {
  const HostileBoard board;
  board.lay("");
  const SparseDatabase database(board.database(), 32767);
  e2e::CdmarkRun run(board.setup({"B", std::to_string(kCd)}));
  run.session().waitForExit(kLongRun);
  const e2e::FinishedRun finished = run.finish();
  expectCleanEnd(finished, 0);
  EXPECT_EQ(finished.row(finished.cursor.row - 1), "Processing File Area # 32767") << finished;
  EXPECT_EQ(database.differenceIn(board.database(), true), std::nullopt);
  EXPECT_EQ(database.differenceIn(board.backup(), false), std::nullopt);
}

TEST(SparseDatabaseE2eTest, OneAreaMoreThanSixteenBitsCountIsRefusedUntouched) {
  const HostileBoard board;
  board.lay("");
  const SparseDatabase database(board.database(), 32768);
  e2e::CdmarkRun run(board.setup({"B", std::to_string(kCd)}));
  run.session().waitForExit(kLongRun);
  const e2e::FinishedRun finished = run.finish();
  expectCleanEnd(finished, 6);
  // The report's line is ended as the terminal is handed back.
  EXPECT_EQ(finished.row(finished.cursor.row - 1), "Error 6 at pgm-ctr: 401") << finished;
  EXPECT_EQ(finished.cursor.column, 1) << finished;
  EXPECT_EQ(database.differenceIn(board.database(), false), std::nullopt);
  EXPECT_FALSE(board.hasBackup());
}

}  // namespace
}  // namespace cdmark::hostile
