/* Preloaded into cdmark by the hardening tests: the run is killed with SIGKILL at the k-th
 * record write, the way a power cut or an operator's kill -9 would stop it.
 *
 *   CDMARK_KILL_AT_WRITE=k     counts the pwrite calls that write into one record (a record,
 *                              or a piece of one, within one 4096-byte record of the file) and
 *                              kills the process at the k-th; unset or 0: never.
 *   CDMARK_KILL_TORN_BYTES=b   lets only the first b bytes of that write reach the file before
 *                              the kill (a write cut by the host); unset: the whole write goes
 *                              out first. The kernel completes a pwrite within one page of a
 *                              regular file or does not start it, so only this can tear one.
 *
 * Written in C so the shim brings no second C++ runtime into the program. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/types.h>
#include <unistd.h>

enum { kRecordBytes = 4096 };

typedef ssize_t (*PwriteFunction)(int, const void*, size_t, off_t);

static long recordWritesSeen;

static long numberFromEnvironment(const char* name, long otherwise) {
  const char* text = getenv(name);
  if (text == NULL || *text == '\0') return otherwise;
  return strtol(text, NULL, 10);
}

static ssize_t passOn(const char* symbol, int fd, const void* bytes, size_t count, off_t offset) {
  PwriteFunction real = NULL;
  /* The way POSIX names for turning dlsym's object pointer into a function pointer. */
  *(void**)(&real) = dlsym(RTLD_NEXT, symbol);
  const long killAt = numberFromEnvironment("CDMARK_KILL_AT_WRITE", 0);
  const int inOneRecord = count > 0 && count <= kRecordBytes &&
                          offset / kRecordBytes == (offset + (off_t)count - 1) / kRecordBytes;
  if (!inOneRecord || killAt <= 0 || ++recordWritesSeen != killAt) {
    return real(fd, bytes, count, offset);
  }
  const long torn = numberFromEnvironment("CDMARK_KILL_TORN_BYTES", -1);
  const size_t letThrough = torn < 0 || (size_t)torn > count ? count : (size_t)torn;
  if (letThrough > 0) real(fd, bytes, letThrough, offset);
  raise(SIGKILL);
  return -1; /* never reached */
}

ssize_t pwrite(int fd, const void* bytes, size_t count, off_t offset) {
  return passOn("pwrite", fd, bytes, count, offset);
}

ssize_t pwrite64(int fd, const void* bytes, size_t count, off_t offset) {
  return passOn("pwrite64", fd, bytes, count, offset);
}
