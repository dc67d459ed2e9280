// The scan of every record on real files in a temporary directory, through the POSIX file
// system: it must see each record exactly as a read of that one record gives it.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "areadb/area_file.h"
#include "host/posix/posix_file_system.h"
#include "support/file_test_support.h"
#include "support/scoped_temp_dir.h"

namespace cdmark {
namespace {

namespace fs = std::filesystem;
using file_test::Bytes;
using file_test::patternBytes;
using file_test::writeBytes;

constexpr std::size_t kRecord = 4096;

class AreaScanTest : public ::testing::Test {
 protected:
  AreaScanTest() : base(temp.path() / "board"), area(files, base.string()) {
    fs::create_directories(base / "mwork");
  }

  fs::path database() const { return base / "mwork" / "farea.dat"; }
  Bytes shared() const {
    return {area.sharedRecord()->bytes.begin(), area.sharedRecord()->bytes.end()};
  }

  ScopedTempDir temp;
  fs::path base;
  host::PosixFileSystem files;
  AreaFile area;
};

// Over several blocks and a file that ends inside the last one: every record is seen as
// readArea would give it, in order, and the shared record is left as the last read leaves it.
TEST_F(AreaScanTest, ScanSeesEveryRecordAsReadAreaGivesIt) {
  constexpr int kRecords = 150;
  const Bytes contents = patternBytes(137 * kRecord + 100);
  writeBytes(database(), contents);
  area.openAreaFile();
  std::vector<Bytes> scanned;
  area.scanAreas(kRecords, [&](const AreaRecord& record) {
    scanned.emplace_back(record.bytes.begin(), record.bytes.end());
  });
  const Bytes lastShared = shared();
  ASSERT_EQ(scanned.size(), static_cast<std::size_t>(kRecords));
  for (int n = 1; n <= kRecords; ++n) {
    area.readArea(static_cast<std::int16_t>(n));
    EXPECT_EQ(scanned[static_cast<std::size_t>(n - 1)], shared()) << "record " << n;
  }
  EXPECT_EQ(lastShared, Bytes(kRecord, 0)) << "record 150 lies past the end";
  area.closeAreaFile();
}

TEST_F(AreaScanTest, ScanLeavesTheLastRecordShared) {
  const Bytes contents = patternBytes(3 * kRecord);
  writeBytes(database(), contents);
  area.openAreaFile();
  int seen = 0;
  area.scanAreas(3, [&](const AreaRecord&) { ++seen; });
  EXPECT_EQ(seen, 3);
  EXPECT_EQ(shared(), Bytes(contents.begin() + 2 * kRecord, contents.end()));
  area.closeAreaFile();
}

}  // namespace
}  // namespace cdmark
