// The real program fed arbitrary bytes: command tails of any bytes, and key streams at the
// question of any kind (escape sequences cut short, invalid UTF-8, control keys, 10,000 keys,
// keys typed while the warning beeps). Whatever comes in, the run ends as designed, without a
// crash, with the terminal's mode given back, with no byte ever reaching the terminal as a
// control code, and with an answer line of at most 255 bytes.

#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "failure/exit_status.h"
#include "e2e/cdmark_run.h"
#include "e2e/suite_runs.h"
#include "hostile/hostile_board.h"
#include "hostile/hostile_database.h"
#include "hostile/terminal_bytes.h"

namespace cdmark::hostile {
namespace {

// The question as the screen shows it, the blank after it dropped with the row's trailing blanks.
constexpr char kQuestion[] = "Continue [Y/N]?";
constexpr std::int16_t kCd = 7;
constexpr char kQuitKey = 0x1C;  // Ctrl+\, this host's Ctrl+Break: not an arbitrary key here
constexpr std::size_t kAnswerLimit = 255;

// The run ended on its own (no signal), with the terminal's mode as it found it and nothing
// sent as a control code; an exit status other than 0 and 2 is that of the failure report.
void expectSafeEnd(const e2e::FinishedRun& run) {
  ASSERT_EQ(run.end.kind, e2e::ProcessEnd::Kind::exited) << run;
  EXPECT_EQ(run.modeAtEnd, run.modeAtStart) << run;
  const std::optional<std::size_t> stray = firstStrayByte(run.transcript);
  EXPECT_FALSE(stray) << "sent as a control: " << bytesAround(run.transcript, stray.value_or(0));
  if (run.end.value != exit_status::success && run.end.value != exit_status::declinedAnswer &&
      run.end.value != exit_status::rejectedCommandLine) {
    bool reported = false;
    for (const std::string& row : run.rows) {
      reported = reported || row.rfind("Error " + std::to_string(run.end.value), 0) == 0;
    }
    EXPECT_TRUE(reported) << "exit status " << run.end.value << " without its report\n" << run;
  }
}

// The glyphs shown after the prompt up to the next empty row: the echoed answer line (the line
// end after Enter, and the one before the backup's message, leave an empty row after it).
std::size_t glyphsAfterPrompt(const e2e::FinishedRun& run) {
  std::size_t glyphs = 0;
  bool afterPrompt = false;
  for (const std::string& row : run.rows) {
    std::size_t from = 0;
    if (!afterPrompt) {
      const std::size_t question = row.find(kQuestion);
      if (question == std::string::npos) continue;
      afterPrompt = true;
      from = question + std::string_view(kQuestion).size() + 1;
    } else if (row.empty()) {
      break;
    }
    for (std::size_t i = from; i < row.size(); ++i) {
      if ((static_cast<unsigned char>(row[i]) & 0xC0) != 0x80) ++glyphs;
    }
  }
  return glyphs;
}

// --- Command tails -------------------------------------------------------------------------

// Bytes of every value but NUL (an argument cannot hold one) and the path separators (a tail
// must not name a directory outside the test's own).
std::string randomTailBytes(std::size_t length, std::uint32_t seed) {
  std::string bytes = randomBytes(length, seed);
  for (char& byte : bytes) {
    if (byte == '\0' || byte == '/' || byte == '\\') byte = '_';
  }
  return bytes;
}

struct TailOutcome {
  std::string tail;
  e2e::FinishedRun run;
  std::string before;
  std::string after;
};

TailOutcome runTail(std::vector<std::string> arguments) {
  TailOutcome outcome;
  for (const std::string& argument : arguments) outcome.tail += argument + " ";
  const HostileBoard board;
  outcome.before = randomBytes(5 * kRecordBytes + 77, 5);
  board.lay(outcome.before);
  outcome.run = e2e::runToEnd(board.setup(std::move(arguments)));
  outcome.after = board.databaseBytes();
  return outcome;
}

TEST(HostileTailE2eTest, TailsOfArbitraryBytesEndAsDesigned) {
  std::vector<std::vector<std::string>> tails = {
      {"\x1b[2J\x1b]0;owned\x07\x08\x7f", "7"},
      {"\xff\xfe\xc3", "\xc0\xaf"},
      {"B",
       "7\x1b[31m\x07\x9b"
       "2J"},
      {"B", "\t\n 7"},
      {"B\x1b", "7"},
      {std::string(300, 'B'), "7"},    // a base path too long for a DOS name
      {std::string(17000, 'B'), "7"},  // a tail too long for a text
  };
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    tails.push_back({randomTailBytes(1 + seed * 7, seed)});
    std::string number = "7";
    number += randomTailBytes(seed * 5, 100 + seed);
    tails.push_back({"B", number});
  }
  std::vector<std::future<TailOutcome>> runs;
  for (const auto& tail : tails) runs.push_back(std::async(std::launch::async, runTail, tail));

  for (auto& pending : runs) {
    const TailOutcome outcome = pending.get();
    std::string trace = "tail ";
    trace += bytesAround(outcome.tail, 0);
    SCOPED_TRACE(trace);
    expectSafeEnd(outcome.run);
    EXPECT_FALSE(damageBetween(outcome.before, outcome.after, kCd)) << outcome.run;
  }
}

// --- Keys at the question -------------------------------------------------------------------

struct KeyStream {
  const char* name;
  std::string keys;
  bool typedDuringTheBeeps;  // sent once the first beep sounds, before the question shows
  bool goesOn;               // what the answer line's first field says
  std::size_t lineShown;     // glyphs of the answer line on the screen when Enter comes
};

void PrintTo(const KeyStream& c, std::ostream* out) { *out << c.name; }

// Keys that each put one glyph on the answer line, 10,000 of them, then Enter.
std::string tenThousandKeys() {
  const std::vector<std::string> keys = {"q", "\xc3\xa9", "\xe2\x98\xba", "\x03", "\t", "Z"};
  std::mt19937 random(10000);
  std::string typed = "q";
  for (int i = 1; i < 10000; ++i) typed += keys[random() % keys.size()];
  return typed + "\r";
}

// Any byte but Enter and the quit key, then Esc (which clears the line whatever came before,
// sequence or not), the answer and Enter.
std::string randomKeys(std::size_t count, std::uint32_t seed, const std::string& answer) {
  std::string keys = randomBytes(count, seed);
  for (char& key : keys) {
    if (key == '\r' || key == kQuitKey) key = 'x';
  }
  return keys + "\x1b" + answer + "\r";
}

std::string controlKeys() {
  std::string keys;
  for (char key = 1; key < 0x20; ++key) {
    if (key != '\r' && key != 0x1B && key != kQuitKey) keys += key;
  }
  return keys + "\x7f\x1bn\r";
}

// Esc clears the line, so every stream but the long one ends with a one-byte answer.
const std::vector<KeyStream>& keyStreams() {
  static const std::vector<KeyStream> streams = {
      {"TenThousandKeys", tenThousandKeys(), false, false, kAnswerLimit},
      {"CutEscapesAndInvalidUtf8",
       "\x1b[\x1b[1;\x1bO\x1b[[\x1b[?\xff\xc3q\xed\xa0\x80\xf4\x90\x80\x80\xc0\xaf\xe2\x98"
       "\x1by\r",
       false, true, 1},
      {"ControlKeys", controlKeys(), false, false, 1},
      {"RandomKeys", randomKeys(2000, 77, "y"), false, true, 1},
      {"RandomKeysRefused", randomKeys(3000, 78, "n"), false, false, 1},
      {"DuringTheBeeps", "qq\x08\x08n\r", true, false, 1},
      {"RandomKeysDuringTheBeeps", randomKeys(500, 79, "y"), true, true, 1},
  };
  return streams;
}

struct QuestionOutcome {
  e2e::FinishedRun run;
  std::string before;
  std::string after;
  bool backup = false;
};

QuestionOutcome answerWith(const KeyStream& stream) {
  QuestionOutcome outcome;
  const HostileBoard board;
  // Few enough areas for the question's row to stay on the screen through the whole pass.
  outcome.before = randomBytes(12 * kRecordBytes, 30);
  setOfflineCd(outcome.before, 2, kCd);
  board.lay(outcome.before);
  e2e::CdmarkRun run(board.setup({"B", std::to_string(kCd)}));
  e2e::PtySession& session = run.session();
  // The keyboard is emptied just before the warning beeps: keys typed from the first beep on
  // are the first keys of the answer.
  const bool ready = stream.typedDuringTheBeeps
                         ? session.waitUntil([&] { return session.bells() > 0; })
                         : session.waitForText(kQuestion);
  if (ready) session.send(stream.keys);
  outcome.run = run.finish();
  outcome.after = board.databaseBytes();
  outcome.backup = board.hasBackup();
  return outcome;
}

class HostileKeysE2eTest : public ::testing::TestWithParam<KeyStream> {
 protected:
  static void SetUpTestSuite() {
    runs().startSelected([](const std::string& name) {
      for (const KeyStream& stream : keyStreams()) {
        if (stream.name == name) return answerWith(stream);
      }
      throw std::invalid_argument("no key stream named " + name);
    });
  }
  static void TearDownTestSuite() { runs().clear(); }
  static e2e::SuiteRuns<QuestionOutcome>& runs() {
    static e2e::SuiteRuns<QuestionOutcome> suiteRuns;
    return suiteRuns;
  }
};

TEST_P(HostileKeysE2eTest, EndAsTheAnswerSaysWithTheLineWithinItsLimit) {
  const QuestionOutcome& outcome = runs().of(GetParam().name);
  expectSafeEnd(outcome.run);
  EXPECT_EQ(outcome.run.end.value,
            GetParam().goesOn ? exit_status::success : exit_status::declinedAnswer)
      << outcome.run;
  EXPECT_EQ(glyphsAfterPrompt(outcome.run), GetParam().lineShown) << outcome.run;
  if (GetParam().goesOn) {
    EXPECT_TRUE(outcome.after == afterMarking(outcome.before, kCd))
        << damageBetween(outcome.before, outcome.after, kCd).value_or("not marked");
    EXPECT_TRUE(outcome.backup);
  } else {
    EXPECT_TRUE(outcome.after == outcome.before) << "the database changed";
    EXPECT_FALSE(outcome.backup);
  }
}

INSTANTIATE_TEST_SUITE_P(Streams, HostileKeysE2eTest, ::testing::ValuesIn(keyStreams()),
                         [](const ::testing::TestParamInfo<KeyStream>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace cdmark::hostile
