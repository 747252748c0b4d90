/* An LD_PRELOAD library for the 32-bit (i386) Wine loader: the realtime
 * clock reads the date and time in the file FAKETIME_TIMESTAMP_FILE
 * ("YYYY-MM-DD hh:mm:ss", local time), read afresh at every reading, and
 * stands still there until the file changes. The monotonic clocks (timers,
 * timeouts) are left alone.
 *
 * Debian's libfaketime does this for 64-bit programs, but its i386 build
 * does not wrap the 64-bit-time entry points (__clock_gettime64 and the
 * like) through which the i386 Wine reads the clock, so the i686 build of
 * ホロネ would see the real time. Only what the Win32 tests need is here. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

struct timespec64 {
  int64_t tv_sec;
  int32_t tv_nsec;
  int32_t padding;
};
struct timeval64 {
  int64_t tv_sec;
  int64_t tv_usec;
};

/* The file's time as seconds since the epoch, or -1 when there is none. */
static int64_t fake_seconds(void) {
  const char *path = getenv("FAKETIME_TIMESTAMP_FILE");
  if (!path) return -1;
  FILE *f = fopen(path, "r");
  if (!f) return -1;
  struct tm tm = {0};
  const int n = fscanf(f, "%d-%d-%d %d:%d:%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                       &tm.tm_min, &tm.tm_sec);
  fclose(f);
  if (n != 6) return -1;
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  tm.tm_isdst = -1;
  return (int64_t)mktime(&tm);
}

static int is_realtime(clockid_t id) {
  return id == CLOCK_REALTIME || id == CLOCK_REALTIME_COARSE;
}

int __clock_gettime64(clockid_t id, struct timespec64 *ts) {
  static int (*real)(clockid_t, struct timespec64 *);
  if (!real) real = (int (*)(clockid_t, struct timespec64 *))dlsym(RTLD_NEXT, "__clock_gettime64");
  const int rc = real(id, ts);
  if (rc == 0 && ts && is_realtime(id)) {
    const int64_t s = fake_seconds();
    if (s >= 0) {
      ts->tv_sec = s;
      ts->tv_nsec = 0;
    }
  }
  return rc;
}

int __gettimeofday64(struct timeval64 *tv, void *tz) {
  static int (*real)(struct timeval64 *, void *);
  if (!real) real = (int (*)(struct timeval64 *, void *))dlsym(RTLD_NEXT, "__gettimeofday64");
  const int rc = real(tv, tz);
  if (rc == 0 && tv) {
    const int64_t s = fake_seconds();
    if (s >= 0) {
      tv->tv_sec = s;
      tv->tv_usec = 0;
    }
  }
  return rc;
}

int64_t __time64(int64_t *t) {
  static int64_t (*real)(int64_t *);
  if (!real) real = (int64_t (*)(int64_t *))dlsym(RTLD_NEXT, "__time64");
  int64_t s = fake_seconds();
  if (s < 0) s = real(NULL);
  if (t) *t = s;
  return s;
}
