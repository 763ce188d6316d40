// An error in the map: raised with its complete message, caught inside the
// checker only, and written by whoever catches it.
#pragma once

#include "common/failures.h"

namespace kestrelx {

class ESyntaxError : public Exception {
public:
    using Exception::Exception;
};

} // namespace kestrelx
