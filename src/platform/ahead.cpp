#include "platform/ahead.h"

#include <QCoreApplication>

#include <chrono>
#include <deque>
#include <mutex>
#include <vector>

namespace platform {
namespace {

// Two threads at most: what is asked first is begun first.
constexpr size_t threadCount = 2;

struct Queue {
    std::mutex mutex;
    std::deque<std::function<void()>> work;
    std::vector<std::future<void>> threads;
    size_t running = 0;
    bool endWatched = false;

    void loop()
    {
        for (;;) {
            std::function<void()> next;
            {
                const std::lock_guard lock(mutex);
                if (work.empty()) {
                    --running;
                    return;
                }
                next = std::move(work.front());
                work.pop_front();
            }
            next();
        }
    }

    // The threads started so far, for the caller to wait on.
    std::vector<std::future<void>> takeThreads()
    {
        const std::lock_guard lock(mutex);
        return std::exchange(threads, {});
    }
};

Queue& queue()
{
    static Queue q;
    return q;
}

}  // namespace

void runAhead(std::function<void()> work, bool first)
{
    Queue& q = queue();
    const std::lock_guard lock(q.mutex);
    if (first)
        q.work.push_front(std::move(work));
    else
        q.work.push_back(std::move(work));
    if (q.running == threadCount)
        return;
    // A thread that has ended is joined, and let go, as a new one starts.
    std::erase_if(q.threads, [](const std::future<void>& thread) {
        return thread.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    ++q.running;
    q.threads.push_back(std::async(std::launch::async, [&q] { q.loop(); }));
    if (!q.endWatched && QCoreApplication::instance()) {
        q.endWatched = true;
        qAddPostRoutine(finishAhead);
    }
}

void waitAhead()
{
    for (std::future<void>& thread : queue().takeThreads())
        thread.wait();
}

void finishAhead()
{
    Queue& q = queue();
    {
        const std::lock_guard lock(q.mutex);
        q.work.clear();
    }
    waitAhead();
}

}  // namespace platform
