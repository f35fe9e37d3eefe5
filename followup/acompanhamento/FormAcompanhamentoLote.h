#pragma once

// The forms that follow the batches already generated, over the tick list: the six re-send
// forms ("&Reenviar": each ticked batch's ZIP uploaded again) and the four protocol forms
// ("&Consultar": each ticked protocol queried on the portal; "Procurar XML...": a return file
// picked by hand imported). Both list their side's batches with the party of their records,
// show the records of a batch on F2 and delete a batch ("Excluir Lote"). One member table row
// (batches/nucleo/AcompanhamentoLote) tells the ten apart; the thin units only name
// their member.

#include "batches/nucleo/AcompanhamentoLote.h"
#include "records/listas/ListaMarcada.h"

#include <optional>

class QMenu;

class FormAcompanhamentoLote : public FormListaMarcada
{
    Q_OBJECT
public:
    const DefinicaoAcompanhamento &membro() const { return m_membro; }

    // The batch of a list row, as the list holds it.
    LinhaAcompanhamento linhaDaLista(int linha) const;
    // The current row; nothing when the list is empty.
    std::optional<LinhaAcompanhamento> loteAtual() const;

    // F2: the records of the current batch in the processes window.
    void mostraProcessos();
    // "Excluir Lote" on the current batch.
    void ExcluirLoteClick();
    // "Procurar XML..." (protocol forms): a return file picked for the current batch.
    void ProcurarXMLClick();

    QMenu *menuLote() const { return m_menu; }

protected:
    FormAcompanhamentoLote(MembroAcompanhamento membro,
                           const QList<int> &permissoes,
                           QWidget *parent);

    bool executa() override;
    void montaLista() override;

private:
    // The ticked rows, in list order.
    QList<LinhaAcompanhamento> linhasMarcadas() const;
    bool reenvia();
    bool consulta();

    const DefinicaoAcompanhamento &m_membro;
    QMenu *m_menu = nullptr;
};

// The list's columns: ID_LOTE, the party, PROTOCOLO, LOTE, DATA_PROCESSAMENTO, STATUS, the tick,
// RETIFICACAO and CANCELADO (-1 or null), and the kind kept hidden.
QList<DefinicaoCampo> camposAcompanhamento(const DefinicaoAcompanhamento &membro);
