#include "reports/motor/Expressao.h"

#include <gtest/gtest.h>
