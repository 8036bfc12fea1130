#include <windows.h>

#include "platform/system/process.h"

namespace platform {

// A file on a drive that is not ready (an empty card reader, a disconnected share) fails
// with its error instead of the system stopping the program with a question box.
void PrepareProcessForFiles() { ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX); }

}  // namespace platform
