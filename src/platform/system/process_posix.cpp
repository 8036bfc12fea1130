/*
 * Ignores SIGXFSZ, so a write past the file-size limit fails with EFBIG instead.
 */
#include <signal.h>

#include "platform/system/process.h"

namespace platform {

void PrepareProcessForFiles() { ::signal(SIGXFSZ, SIG_IGN); }

}  // namespace platform
