/*
 * Abort raises EAbort, ending the current handler without a message.
 */
#include "platform/system/errors.h"

namespace platform {

void Abort() { throw EAbort(); }

}  // namespace platform
