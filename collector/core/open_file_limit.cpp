/*
 * Lifts the process's soft limit on open descriptors to its hard limit.
 */
#include "collector/core/open_file_limit.h"

#include <sys/resource.h>

namespace brisco {

bool raiseOpenFileLimit()
{
    rlimit files {};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0)
        return false;
    // Already at the hard limit, so no set call is needed.
    if (files.rlim_cur == files.rlim_max)
        return true;
    files.rlim_cur = files.rlim_max;
    return ::setrlimit(RLIMIT_NOFILE, &files) == 0;
}

} // namespace brisco
