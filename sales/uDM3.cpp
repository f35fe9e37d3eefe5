#include "sales/uDM3.h"

namespace {
TDM3 *g_instancia = nullptr;
}

TDM3::TDM3(QObject *parent)
    : QObject(parent)
{
    g_instancia = this;
}

TDM3::~TDM3()
{
    if (g_instancia == this)
        g_instancia = nullptr;
}

TDM3 *TDM3::instancia()
{
    return g_instancia;
}
