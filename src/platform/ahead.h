#pragma once

// Work the start-up asks for before it needs it (the year checked, the main
// window's pictures drawn), done while it goes on with its own: on two threads
// at most, begun in the order asked.

#include <functional>
#include <future>
#include <memory>

namespace platform {

// First: before what was asked and has not begun (what the start-up needs soonest).
void runAhead(std::function<void()> work, bool first = false);

template <class T>
std::shared_future<T> ahead(std::function<T()> work, bool first = false)
{
    auto task = std::make_shared<std::packaged_task<T()>>(std::move(work));
    std::shared_future<T> result = task->get_future().share();
    runAhead([task] { (*task)(); }, first);
    return result;
}

// The result, waited for; an empty one for work dropped at the end.
template <class T>
T resultOf(const std::shared_future<T>& result)
{
    try {
        return result.get();
    } catch (const std::future_error&) {
        return T();
    }
}

// Waits until the work asked so far is done (a test that looks at what the
// process holds open).
void waitAhead();

// Waits for the work under way and drops what has not begun: the
// application's end, which takes Qt's resources and plugins with it.
void finishAhead();

}  // namespace platform
