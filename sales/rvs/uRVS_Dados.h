#pragma once

#include "records/editor/EditorRegistro.h"

// The RVS editor: the record editor of the sale side. The seller comes first and the company
// link follows the acquirer; the invoiced total takes the place of the paid one.
class TfrmRVS_Dados : public EditorRegistro
{
    Q_OBJECT
public:
    explicit TfrmRVS_Dados(int modoRetificacao, QWidget *parent = nullptr);

    void pesquisaRVS() { pesquisaRegistro(); }
    // Reloads the operation list of the RVS loaded.
    void Dados_RVS() { recarregaOperacoes(); }
};
