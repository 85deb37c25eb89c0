// Background tasks of the interface thread: imports, checks, transfers,
// service requests and the update's install.
#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <utility>

#include <SDL3/SDL_thread.h>

namespace setup {

// Runs task(args...) on a thread of its own, never deferred (a deferred task
// would run on the interface thread when its result is asked for), and
// returns its future. Throws std::system_error when no thread can be made.
//
// SDL keeps per-thread data (its error text, for one) for every thread that
// calls into it, and frees it by itself only for threads it created. Tasks
// call SDL through the process layer and the file helpers, so each one
// releases that data as its thread ends, whether it returns or throws.
template <class Task, class... Args>
auto run_on_own_thread(Task&& task, Args&&... args) {
    return std::async(
        std::launch::async,
        [task = std::forward<Task>(task)](auto&&... inner) mutable {
            struct ReleaseSdlThreadData {
                ~ReleaseSdlThreadData() { SDL_CleanupTLS(); }
            } release;
            return std::invoke(task, std::forward<decltype(inner)>(inner)...);
        },
        std::forward<Args>(args)...);
}

// Whether a task has a result to take without waiting: false for a future
// that holds no task, so a frame can ask before it ever started one.
template <class T>
bool task_ready(const std::future<T>& task) {
    return task.valid() && task.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace setup
