#include "checker/brush_scanner.h"
#include <gtest/gtest.h>
