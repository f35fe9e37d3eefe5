#pragma once

// The two sides as a test parameter: the bulk paths are one implementation, so each of their
// tests runs on both.

#include "base/dados/LadoLote.h"

#include <gtest/gtest.h>

#include <string>

using FuncaoLado = const LadoLote &(*)();

inline const auto kLados = testing::Values(&ladoRAS, &ladoRVS);

inline std::string nomeLado(const testing::TestParamInfo<FuncaoLado> &i)
{
    return i.param().sigla.toStdString();
}
