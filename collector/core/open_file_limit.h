#pragma once

namespace brisco {

// Raises the soft limit of open files to the hard one: every device connection holds a
// descriptor, and the default soft limit of 1,024 is below what a fleet needs. False when the
// limits cannot be read or set; the old limit then stays.
bool raiseOpenFileLimit();

} // namespace brisco
