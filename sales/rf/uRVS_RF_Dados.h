#pragma once

#include "records/pagamentos/FormPagamentos.h"

#include <functional>

// The RF keys drawn for an RVS (unique over every RVS's RFs) and its invoiced value stored from
// the live invoice lines, 0 when none is left. `sorteio` gives the drawn numbers (the random
// generator when empty).
EditorPagamentos::Servicos servicosRF(std::function<quint32()> sorteio = {});

// The RF editor: the invoicings of an RVS and their lines per operation. Opened in normal or
// rectification mode.
class TfrmRVS_RF_Dados : public FormPagamentos
{
    Q_OBJECT
public:
    explicit TfrmRVS_RF_Dados(int modoRetificacao,
                              std::function<quint32()> sorteio = {},
                              QWidget *parent = nullptr);
};
