// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/MemoryGuard.h"

#include "qt/StartUpMessages.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// What the start of the program needs beyond what is mapped when it begins: the toolkit's
// libraries and plugins, its threads and their heaps, the first pictures and the window's pixels.
// Less than this, and the start fails somewhere inside a library, often by a crash.
constexpr size_t kStartUpHeadroom = size_t(256) << 20;

// Whether that much could be had: it is reserved, never touched, and given back at once. The
// reservation counts against the limits of address space and of data, and, where the system
// promises no more memory than it has, against what it has.
bool MemoryToStart() {
  void* block =
      mmap(nullptr, kStartUpHeadroom, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (block == MAP_FAILED) return false;
  munmap(block, kStartUpHeadroom);
  return true;
}

} // namespace

void WriteErrorLine(const char* line) {
  const char* parts[] = {"tabula: ", line, "\n"};
  for (const char* part : parts) {
    size_t left = std::strlen(part);
    while (left > 0) {
      const ssize_t n = write(STDERR_FILENO, part, left);
      if (n <= 0) return;
      part += n;
      left -= size_t(n);
    }
  }
}

namespace {

std::terminate_handler previousTerminate = nullptr;

// std::bad_alloc thrown where nothing catches it, on any thread, or through code that lets
// nothing pass, ends here.
[[noreturn]] void EndWithoutMemory() {
  if (const std::exception_ptr error = std::current_exception()) try {
      std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
      WriteErrorLine(ToolkitStartOver() ? "not enough memory to go on" : "not enough memory to start");
      _exit(1);
    } catch (...) {}
  if (previousTerminate) previousTerminate();
  std::abort();
}

} // namespace

void RequireMemoryToStart() {
  if (!MemoryToStart()) {
    WriteErrorLine("not enough memory to start");
    std::exit(1);
  }
  previousTerminate = std::set_terminate(EndWithoutMemory);
}
