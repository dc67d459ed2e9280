/* Preloaded after libfiu's POSIX wrappers (fiu_posix_preload.so): makes one libfiu failure
 * point fail at exactly the k-th call, once or from then on. fiu-run only knows "always" and
 * "at random", and a matrix needs the same fault at the same call every time.
 *
 *   CDMARK_FIU_POINT=name      the failure point, such as posix/io/rw/pwrite
 *   CDMARK_FIU_NTH=k           the call, counted from 1, that fails
 *   CDMARK_FIU_ERRNO=e         the errno the failing call gives (0: libfiu picks one)
 *   CDMARK_FIU_REPEAT=1        every call from the k-th on fails, not the k-th alone
 *   CDMARK_FIU_MET=path        a file that gets one line for every call made to fail, so the
 *                              test can tell a run that met the fault from one that did not
 */
#define _GNU_SOURCE
#include <fcntl.h>
#include <fiu-control.h>
#include <fiu.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

static long callsSeen;
static long failingCall;
static int repeats;
static int metFile = -1;

static long numberFromEnvironment(const char* name, long otherwise) {
  const char* text = getenv(name);
  if (text == NULL || *text == '\0') return otherwise;
  return strtol(text, NULL, 10);
}

/* Straight system calls: the wrapped functions would come back into libfiu from here. */
static void noteFailure(long call) {
  if (metFile < 0) return;
  char line[32];
  const int length = snprintf(line, sizeof line, "%ld\n", call);
  if (length > 0) syscall(SYS_write, metFile, line, (size_t)length);
}

static int failsNow(const char* name, int* failnum, void** failinfo, unsigned int* flags) {
  (void)name;
  (void)failnum;
  (void)failinfo;
  (void)flags;
  ++callsSeen;
  const int fails = repeats ? callsSeen >= failingCall : callsSeen == failingCall;
  if (fails) noteFailure(callsSeen);
  return fails;
}

__attribute__((constructor)) static void enableFailurePoint(void) {
  const char* point = getenv("CDMARK_FIU_POINT");
  failingCall = numberFromEnvironment("CDMARK_FIU_NTH", 0);
  if (point == NULL || failingCall <= 0) return;
  repeats = numberFromEnvironment("CDMARK_FIU_REPEAT", 0) != 0;
  const char* met = getenv("CDMARK_FIU_MET");
  if (met != NULL && *met != '\0') {
    metFile =
        (int)syscall(SYS_openat, AT_FDCWD, met, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  }
  const intptr_t error = numberFromEnvironment("CDMARK_FIU_ERRNO", 0);
  fiu_init(0);
  fiu_enable_external(point, 1, (void*)error, 0, failsNow);
}
