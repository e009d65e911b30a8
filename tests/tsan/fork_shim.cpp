// The ThreadSanitizer build only: Qt starts child processes with clone(CLONE_VM | CLONE_VFORK).
// The tool's own clone handler then marks the child's thread state "ignore everything" - in
// memory it shares with the parent - so after the first child process the parent's thread stops
// taking part in the race detection's lock tracking, and every later lock it takes looks
// absent. Without those two flags the child gets its own copy of memory, runs the same code up
// to its exec, and the parent's thread state stays whole.
#include <dlfcn.h>
#include <sched.h>
#include <sys/types.h>

#include <cstdarg>

extern "C" int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...) {
    va_list rest;
    va_start(rest, arg);
    pid_t* parent_tid = va_arg(rest, pid_t*);
    void* tls = va_arg(rest, void*);
    pid_t* child_tid = va_arg(rest, pid_t*);
    va_end(rest);
    using Clone = int (*)(int (*)(void*), void*, int, void*, ...);
    static const auto next = reinterpret_cast<Clone>(dlsym(RTLD_NEXT, "clone"));
    if ((flags & CLONE_VM) && (flags & CLONE_VFORK)) flags &= ~(CLONE_VM | CLONE_VFORK);
    return next(fn, stack, flags, arg, parent_tid, tls, child_tid);
}
