/*
 * Runs failureForDosError over a table that pairs DOS error numbers with the failures expected for
 * them. The rows for 34, 80, 255 and -1 fix what becomes of numbers outside 0 to 33: the positive
 * ones give pathFileAccessFault, the negative one internalFault.
 */
#include "failure/dos_error_map.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace cdmark {
namespace {

using enum FailureCode;

// Every DOS error from 0 to 33, and a few beyond, with the failure it becomes.
const std::vector<std::pair<int, FailureCode>> kDosErrors = {
    {0, internalFault},
    {1, pathFileAccessFault},
    {2, fileNotFound},
    {3, pathNotFound},
    {4, tooManyFiles},
    {5, pathFileAccessFault},
    {6, internalFault},
    {7, memoryBookkeepingDamaged},
    {8, notEnoughMemory},
    {9, memoryBookkeepingDamaged},
    {10, memoryBookkeepingDamaged},
    {11, internalFault},
    {12, internalFault},
    {13, internalFault},
    {14, deviceUnavailable},
    {15, deviceUnavailable},
    {16, pathFileAccessFault},
    {17, renameAcrossDisks},
    {18, fileNotFound},
    {19, permissionDenied},
    {20, deviceUnavailable},
    {21, diskNotReady},
    {22, internalFault},
    {23, diskMediaFault},
    {24, internalFault},
    {25, diskMediaFault},
    {26, diskMediaFault},
    {27, diskMediaFault},
    {28, printerOutOfPaper},
    {29, diskMediaFault},
    {30, diskMediaFault},
    {31, deviceFault},
    {32, permissionDenied},
    {33, permissionDenied},
    {34, pathFileAccessFault},
    {80, pathFileAccessFault},
    {255, pathFileAccessFault},
    {-1, internalFault},
};

TEST(DosErrorMapTest, EveryDosErrorHasItsFailure) {
  for (const auto& [dosError, failure] : kDosErrors) {
    // A mismatch does not stop the loop, so one run reports every row that differs. The number is
    // added to the message because all rows fail on this same line.
    EXPECT_EQ(failureForDosError(dosError), failure) << "DOS error " << dosError;
  }
}

}  // namespace
}  // namespace cdmark
