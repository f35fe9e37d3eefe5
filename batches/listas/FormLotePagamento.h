#pragma once

// The payment batch form of one side (RP of a RAS, RF of an RVS): the payments (invoicings) of
// registered records still to register, to rectify or to cancel, one row per payment, ticked
// and written into batch files ("&Gerar Lote": one kind per run), handed one by one to the
// portal's web forms ("&Registrar", kinds mixed), or a cancellation or rectification marked
// done by hand ("Retif. Manual"). The side's units give only their names.

#include "batches/listas/FormLoteBase.h"
#include "batches/nucleo/ArquivoLote.h"
#include "batches/nucleo/ExecucaoLote.h"
#include "records/nucleo/EstadoRegistro.h"

#include <functional>

struct PerfilFormLotePagamento
{
    const LadoLote &(*lado)() = nullptr;
    TipoLista tipo = TipoLista::RAS_RP_XML10;
    QString objeto;             // frmRAS_RP_XML10
    QString legenda;            // " Geração de Lote - RP"
    QString tituloData;         // "Data Pagto.": the grid title of the paid (invoiced) date
    int larguraReferencia = 14; // the client reference's width, in characters
    // The names that open the ERRO.LOG lines of a failed manual mark: of a rectification (and
    // of "&Registrar") and of a cancellation.
    QString unidade;             // uRAS_RP_XML10
    QString unidadeCancelamento; // uRAS_RP_XML10
};

class FormLotePagamento : public FormLoteBase
{
    Q_OBJECT
public:
    // The generator of one ticked payment of a run (registration, rectification, cancellation),
    // in place of the run's own (geraArquivosPagamento).
    using FonteGerador = std::function<GeradorRegistro(const LadoLote &lado, Movimento movimento)>;

    FormLotePagamento(const PerfilFormLotePagamento &perfil,
                      const QList<int> &permissoes,
                      QWidget *parent = nullptr);

    void RetifManual1Click() override;

    QMenu *popPagamento() const { return menuRetificacao(); }
    void defineGerador(FonteGerador fonte) { m_gerador = std::move(fonte); }

protected:
    // "&Gerar Lote": true asks for the list to be rebuilt.
    bool executa() override;
    // The run of one kind over the ticked rows, with its end-of-run box and hand-off.
    void geraLote(Movimento movimento);

private:
    bool registra();

    PerfilFormLotePagamento m_perfil;
    FonteGerador m_gerador;
};
