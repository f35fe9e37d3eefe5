/*
 * Keeps the live TDM_Inat in a file-level pointer, cleared only when that same instance is
 * destroyed.
 */
#include "base/dados/uDM_Inat.h"

namespace {
TDM_Inat *g_dmInat = nullptr;
}

TDM_Inat::TDM_Inat(QObject *parent)
    : QObject(parent)
{
    g_dmInat = this;
}

TDM_Inat::~TDM_Inat()
{
    if (g_dmInat == this)
        g_dmInat = nullptr;
}

TDM_Inat *TDM_Inat::instancia()
{
    return g_dmInat;
}

#include "moc_uDM_Inat.cpp"
