#include "platform/StackBounds.h"

#include <pthread.h>

namespace platform {

thread_local StackBounds StackBounds::s_thisThread;
thread_local bool StackBounds::s_asked = false;

StackBounds StackBounds::ofThisThread() {
    // The main thread's answer is read from the process's memory map: asked once per thread.
    if (!s_asked) {
        s_thisThread = query();
        s_asked = true;
    }
    return s_thisThread;
}

StackBounds StackBounds::query() {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return StackBounds();
    void* address = nullptr;
    std::size_t size = 0;
    const int result = pthread_attr_getstack(&attributes, &address, &size);
    pthread_attr_destroy(&attributes);
    if (result != 0 || address == nullptr || size == 0) return StackBounds();
    const auto low = reinterpret_cast<uintptr_t>(address);
    return StackBounds(low, low + size);
}

} // namespace platform
