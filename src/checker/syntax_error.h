// An error in the map: raised once the checker has composed its diagnostic,
// caught inside the checker only, which reports the diagnostic.
#pragma once

#include "common/failures.h"

namespace kestrelx {

class ESyntaxError : public Exception {
public:
    ESyntaxError() : Exception("Syntax error") {}
};

} // namespace kestrelx
