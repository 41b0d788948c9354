#include "tests/support/common/unwritten_fifo.h"

#include <fcntl.h>
#include <future>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace testing_support {

UnwrittenFifo::UnwrittenFifo(std::string path)
    : path_(std::move(path))
{
    if (::mkfifo(path_.c_str(), 0644) != 0)
        throw std::runtime_error("cannot make the FIFO " + path_);
}

bool UnwrittenFifo::finishes(const std::function<void()>& work, std::chrono::milliseconds bound)
{
    std::packaged_task<void()> task(work);
    std::future<void> done = task.get_future();
    std::thread thread(std::move(task));
    const bool finished = done.wait_for(bound) == std::future_status::ready;
    int reader = -1;
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        // A reader blocked in its open lets a non-blocking writer in; its reads then end.
        const int writer = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0)
            ::close(writer);
        // A writer blocked in its open is let in by a reader, which stays so that its writes
        // go into the pipe.
        if (reader < 0)
            reader = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    thread.join();
    if (reader >= 0)
        ::close(reader);
    done.get();
    return finished;
}

} // namespace testing_support
