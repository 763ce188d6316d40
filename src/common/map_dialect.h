// The dialect of map that a run reads: the classic one, or the one that
// today's editors write (/M). Built once by the driver from the options and
// given to the reading, the checker and the catalogue.
#pragma once

namespace kestrelx {

enum class TMapDialect { Classic, Modern };

} // namespace kestrelx
