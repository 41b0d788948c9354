#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace testing_support {

// A FIFO that nobody else opens: a reader or a writer that opens it the blocking way waits for
// good.
class UnwrittenFifo {
public:
    explicit UnwrittenFifo(std::string path);

    const std::string& path() const { return path_; }

    // Runs work on a thread of its own; true when it ended within the bound. When it did not, the
    // other end opens the FIFO to release it, so that the test fails instead of hanging.
    bool finishes(const std::function<void()>& work,
        std::chrono::milliseconds bound = std::chrono::seconds(5));

private:
    std::string path_;
};

} // namespace testing_support
