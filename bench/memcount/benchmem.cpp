// Peak heap use of a process, for the benchmark table. scripts/bench loads
// this library with LD_PRELOAD into the command it times: every allocation
// through malloc and its relatives (operator new included) is counted at the
// size the allocator really gave, and at exit the largest number of bytes in
// use at any one time is appended as one decimal line to the file named by
// KX_BENCH_MEM. Unlike the resident set this leaves out the pages of input
// files mapped for reading, so it shows what the tool itself holds.
//
// The allocator's own entry points (__libc_malloc and the others) are called
// directly, so no symbol lookup can recurse into the counter.
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

extern "C" {
void* __libc_malloc(std::size_t);
void __libc_free(void*);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
}

namespace {

std::atomic<std::size_t> g_in_use{0};
std::atomic<std::size_t> g_peak{0};

void added(void* p) {
  if (p == nullptr) return;
  const std::size_t now = g_in_use.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
  std::size_t peak = g_peak.load(std::memory_order_relaxed);
  while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}

void removed(void* p) {
  if (p != nullptr) g_in_use.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
}

// Written with plain system calls: at exit the C library may be half gone.
__attribute__((destructor)) void report_peak() {
  const char* path = std::getenv("KX_BENCH_MEM");
  if (path == nullptr || *path == '\0') return;
  char line[32];
  char* end = line + sizeof line;
  char* p = end;
  *--p = '\n';
  std::size_t v = g_peak.load();
  do {
    *--p = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  const int saved = errno;
  const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0) {
    ssize_t n = ::write(fd, p, static_cast<std::size_t>(end - p));
    (void)n;
    ::close(fd);
  }
  errno = saved;
}

}  // namespace

extern "C" {

void* malloc(std::size_t n) {
  void* p = __libc_malloc(n);
  added(p);
  return p;
}

void free(void* p) {
  removed(p);
  __libc_free(p);
}

void* calloc(std::size_t n, std::size_t size) {
  void* p = __libc_calloc(n, size);
  added(p);
  return p;
}

void* realloc(void* old, std::size_t n) {
  const std::size_t before = old != nullptr ? malloc_usable_size(old) : 0;
  void* p = __libc_realloc(old, n);
  // A failed realloc keeps the old block, except that a size of 0 frees it.
  if (p == nullptr && !(n == 0 && old != nullptr)) return nullptr;
  g_in_use.fetch_sub(before, std::memory_order_relaxed);
  added(p);
  return p;
}

void* reallocarray(void* old, std::size_t n, std::size_t size) {
  if (size != 0 && n > static_cast<std::size_t>(-1) / size) {
    errno = ENOMEM;
    return nullptr;
  }
  return realloc(old, n * size);
}

void* memalign(std::size_t align, std::size_t n) {
  void* p = __libc_memalign(align, n);
  added(p);
  return p;
}

void* aligned_alloc(std::size_t align, std::size_t n) { return memalign(align, n); }

int posix_memalign(void** out, std::size_t align, std::size_t n) {
  if (align < sizeof(void*) || (align & (align - 1)) != 0) return EINVAL;
  void* p = memalign(align, n);
  if (p == nullptr) return ENOMEM;
  *out = p;
  return 0;
}

void* valloc(std::size_t n) { return memalign(static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)), n); }

}  // extern "C"
