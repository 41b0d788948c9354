#pragma once

#include "platform/file_access.h"

#include <functional>
#include <string>
#include <thread>
#include <unordered_map>

namespace platform {

// Change notification on a folder and its whole subtree for file names (files created, deleted or
// renamed) and attributes, as the Windows change notification gives it: changes of contents alone,
// and folders created or renamed alone, do not signal. A thread waits on inotify, with a watch per
// folder that is added as folders appear, and calls onChange for every batch of such events.
class DirMonitor {
public:
    explicit DirMonitor(std::function<void()> onChange);
    ~DirMonitor(); // stop()
    DirMonitor(const DirMonitor&) = delete;
    DirMonitor& operator=(const DirMonitor&) = delete;

    // Watches folder and its subtree and starts the thread; false when it cannot be watched.
    bool start(const std::string& folder);
    // Wakes the thread through its eventfd and joins it; onChange is not called afterwards.
    void stop();

private:
    void run();
    // Adds watches for folder and its subfolders; true when a file was found in them.
    bool watchTree(const std::string& folder);
    bool handleEvents();

    std::function<void()> onChange_;
    FileHandle inotify_;
    FileHandle wake_;
    std::unordered_map<int, std::string> folders_; // watch descriptor -> folder
    std::thread thread_;
};

} // namespace platform
