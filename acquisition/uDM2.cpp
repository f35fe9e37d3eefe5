#include "acquisition/uDM2.h"

namespace {
TDM2 *g_instancia = nullptr;
}

TDM2::TDM2(QObject *parent)
    : QObject(parent)
{
    g_instancia = this;
}

TDM2::~TDM2()
{
    if (g_instancia == this)
        g_instancia = nullptr;
}

TDM2 *TDM2::instancia()
{
    return g_instancia;
}
