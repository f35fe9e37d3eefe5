#include "app/dados/uDM.h"
#include "imports/nucleo/ExecucaoImportacao.h"
#include "tests/testsupport_banco/TesteBanco.h"
