/*
 * Builds critical sections from a recursive pthread mutex constructed inside the section's own
 * storage, which must be initialised before any other call and deleted only when no thread holds
 * it.
 */
#include "Platform/Win32/Sync.h"

#include <pthread.h>

#include <new>

namespace {

// The storage size is fixed in the header, so a platform with a larger mutex must fail to compile
// rather than overrun it.
static_assert(sizeof(pthread_mutex_t) <= sizeof(CRITICAL_SECTION::storage));
static_assert(alignof(pthread_mutex_t) <= 16);

pthread_mutex_t* MutexOf(LPCRITICAL_SECTION section) {
    return std::launder(reinterpret_cast<pthread_mutex_t*>(section->storage));
}

}  // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    auto* mutex = new (section->storage) pthread_mutex_t;
    pthread_mutex_init(mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

void DeleteCriticalSection(LPCRITICAL_SECTION section) { pthread_mutex_destroy(MutexOf(section)); }

void EnterCriticalSection(LPCRITICAL_SECTION section) { pthread_mutex_lock(MutexOf(section)); }

void LeaveCriticalSection(LPCRITICAL_SECTION section) { pthread_mutex_unlock(MutexOf(section)); }

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) {
    // The owning thread succeeds here too, and must then leave once more.
    return pthread_mutex_trylock(MutexOf(section)) == 0 ? TRUE : FALSE;
}
