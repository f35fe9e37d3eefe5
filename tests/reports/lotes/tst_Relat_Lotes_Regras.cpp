#include "app/dados/LadoLote.h"
#include "app/dados/uDM.h"
#include "reports/lotes/Relat_Lotes_Regras.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <gtest/gtest.h>

namespace {

} // namespace
