#include "platform/errors.h"

namespace platform {

void Abort() { throw EAbort(); }

}  // namespace platform
