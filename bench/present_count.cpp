// A library that bench/demo-window-cpu.sh preloads into the tandrel program:
// it counts the frames the program shows (its calls of SDL_RenderPresent,
// then passes each on to SDL) into the file that TANDREL_PRESENT_COUNT
// names, eight bytes mapped into memory, so the script reads the count of
// a running program with od. Without the variable it only passes the calls on.
#include <SDL.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

// The counter in the mapped file, or null.
uint64_t* openCounter() {
    const char* file = std::getenv("TANDREL_PRESENT_COUNT");
    if (file == nullptr || *file == '\0') return nullptr;
    const int fd = open(file, O_RDWR | O_CREAT, 0600);
    if (fd < 0) return nullptr;
    if (ftruncate(fd, sizeof(uint64_t)) != 0) {
        close(fd);
        return nullptr;
    }
    void* mapped = mmap(nullptr, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    return mapped == MAP_FAILED ? nullptr : static_cast<uint64_t*>(mapped);
}

} // namespace

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    using Present = void (*)(SDL_Renderer*);
    static const Present real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    static uint64_t* const counter = openCounter();
    if (counter != nullptr) __atomic_add_fetch(counter, 1, __ATOMIC_RELAXED);
    if (real != nullptr) real(renderer);
}
