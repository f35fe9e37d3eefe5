#include "reports/motor/Formatos.h"

#include <gtest/gtest.h>
