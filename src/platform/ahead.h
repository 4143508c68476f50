#pragma once

// Work the start-up asks for before it needs it (the year checked, the main
// window's pictures drawn), done while it goes on with its own: on one thread,
// in the order asked, so that it never takes more than one processor from the
// start-up it is meant to shorten.

#include <functional>
#include <future>
#include <memory>

namespace platform {

void runAhead(std::function<void()> work);

template <class T>
std::shared_future<T> ahead(std::function<T()> work)
{
    auto task = std::make_shared<std::packaged_task<T()>>(std::move(work));
    std::shared_future<T> result = task->get_future().share();
    runAhead([task] { (*task)(); });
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
