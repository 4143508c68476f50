#include "platform/ahead.h"

#include <QCoreApplication>

#include <deque>
#include <mutex>

namespace platform {
namespace {

struct Queue {
    std::mutex mutex;
    std::deque<std::function<void()>> work;
    std::future<void> thread;
    bool running = false;
    bool endWatched = false;

    void loop()
    {
        for (;;) {
            std::function<void()> next;
            {
                const std::lock_guard lock(mutex);
                if (work.empty()) {
                    running = false;
                    return;
                }
                next = std::move(work.front());
                work.pop_front();
            }
            next();
        }
    }
};

Queue& queue()
{
    static Queue q;
    return q;
}

}  // namespace

void runAhead(std::function<void()> work)
{
    Queue& q = queue();
    const std::lock_guard lock(q.mutex);
    q.work.push_back(std::move(work));
    if (q.running)
        return;
    q.running = true;
    if (q.thread.valid())
        q.thread.wait();  // out of its loop already
    q.thread = std::async(std::launch::async, [&q] { q.loop(); });
    if (!q.endWatched && QCoreApplication::instance()) {
        q.endWatched = true;
        qAddPostRoutine(finishAhead);
    }
}

void waitAhead()
{
    Queue& q = queue();
    std::future<void> thread;
    {
        const std::lock_guard lock(q.mutex);
        thread = std::move(q.thread);
    }
    if (thread.valid())
        thread.wait();
}

void finishAhead()
{
    Queue& q = queue();
    std::future<void> thread;
    {
        const std::lock_guard lock(q.mutex);
        q.work.clear();
        thread = std::move(q.thread);
    }
    if (thread.valid())
        thread.wait();
}

}  // namespace platform
