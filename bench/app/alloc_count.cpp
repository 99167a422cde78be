// The counting allocator: the C library's own entry points (__libc_malloc and its kin, exported by
// glibc for exactly this) do the work; these wrappers count while counting is on. Every operator new
// of the C++ library ends in malloc, so it is counted too. The asker is the innermost frame in this
// program's own image that is not the allocator or a standard-library template.
#include "bench/app/alloc_count.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "libc_alloc.h"

volatile int AllocCounting = 0;
unsigned long AllocCount = 0;
AllocAsker AllocAskers[ALLOC_ASKERS];
int AllocAskerCount = 0;

static const int StackDepth = 16;
static void* ProgramBase;                   // where this program's image is loaded
static thread_local int InsideCounter = 0;  // 1 while the counter itself runs

// A standard-library or allocator symbol: mangled names of std::, __gnu_cxx:: and our own counter.
static int IsPlumbing(const char* symbol) {
    static const char* const prefixes[] = {"_ZNSt", "_ZNKSt", "_ZSt", "_ZN9__gnu_cxx", "_ZNK9__gnu_cxx",
                                           "_ZL5Count", "_ZN5Count", "malloc", "calloc", "realloc",
                                           "memalign", "aligned_alloc", "posix_memalign", "_Zn"};
    for (const char* prefix : prefixes) {
        if (std::strncmp(symbol, prefix, std::strlen(prefix)) == 0) return 1;
    }
    return 0;
}

static int IsEntryPoint(const char* symbol) {
    static const char* const entries[] = {"malloc", "calloc", "realloc", "memalign", "aligned_alloc",
                                          "posix_memalign"};
    for (const char* entry : entries) {
        if (std::strcmp(symbol, entry) == 0) return 1;
    }
    return 0;
}

// Past the allocator's entry point, the first frame of this program's image that is not plumbing.
// Names are the nearest exported symbol: a file-local function shows as the one defined before it.
static const char* FindAsker() {
    void* frames[StackDepth];
    const int depth = backtrace(frames, StackDepth);
    int pastEntry = 0;
    for (int i = 0; i < depth; i++) {
        Dl_info info;
        if (!dladdr(frames[i], &info) || !info.dli_sname) continue;
        if (!pastEntry) {
            pastEntry = IsEntryPoint(info.dli_sname);
            continue;
        }
        if (info.dli_fbase == ProgramBase && !IsPlumbing(info.dli_sname)) return info.dli_sname;
    }
    return "?";
}

static void Tally(const char* asker) {
    for (int i = 0; i < AllocAskerCount; i++) {
        if (AllocAskers[i].name == asker) {
            AllocAskers[i].count++;
            return;
        }
    }
    if (AllocAskerCount < ALLOC_ASKERS) AllocAskers[AllocAskerCount++] = AllocAsker{asker, 1};
}

static void Count() {
    if (!AllocCounting || InsideCounter) return;
    InsideCounter = 1;
    AllocCount++;
    Tally(FindAsker());
    InsideCounter = 0;
}

void AllocCounterInit() {
    void* frames[4];
    backtrace(frames, 4);
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&AllocCounterInit), &info)) ProgramBase = info.dli_fbase;
}

void AllocCounterClear() {
    AllocCount = 0;
    AllocAskerCount = 0;
}

const char* AllocPlainName(const char* symbol, char* buffer, int size) {
    // _Z[N]<length><name>...: the first name of a mangled symbol; anything else is already plain.
    const char* p = symbol;
    if (std::strncmp(p, "_Z", 2) != 0) return symbol;
    p += 2;
    if (*p == 'N') p++;
    int length = 0;
    while (*p >= '0' && *p <= '9') length = length * 10 + (*p++ - '0');
    if (length <= 0 || length >= size || static_cast<int>(std::strlen(p)) < length) return symbol;
    std::memcpy(buffer, p, static_cast<size_t>(length));
    buffer[length] = '\0';
    return buffer;
}

extern "C" {

void* malloc(size_t size) {
    Count();
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
    Count();
    return __libc_calloc(count, size);
}

void* realloc(void* block, size_t size) {
    Count();
    return __libc_realloc(block, size);
}

void free(void* block) { __libc_free(block); }

void* memalign(size_t alignment, size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** result, size_t alignment, size_t size) {
    Count();
    void* block = __libc_memalign(alignment, size);
    if (!block) return ENOMEM;
    *result = block;
    return 0;
}

}  // extern "C"
