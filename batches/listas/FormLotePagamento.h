#pragma once

// The payment batch form of one side (RP of a RAS, RF of an RVS): the payments (invoicings) of
// registered records still to register, to rectify or to cancel, one row per payment, ticked
// and written into batch files ("&Gerar Lote": one kind per run), handed one by one to the
// portal's web forms ("&Registrar", kinds mixed), or a cancellation or rectification marked
// done by hand ("Retif. Manual"). The side's units give only their names.

#include "app/dados/LadoLote.h"
#include "batches/nucleo/ArquivoLote.h"
#include "batches/nucleo/ExecucaoLote.h"
#include "records/listas/ListaMarcada.h"
#include "records/nucleo/EstadoRegistro.h"

#include <functional>

class QMenu;

struct PerfilFormLotePagamento
{
    const LadoLote &(*lado)() = nullptr;
    TipoLista tipo = TipoLista::RAS_RP_XML10;
    QString objeto;        // frmRAS_RP_XML10
    QString legenda;       // " Geração de Lote - RP"
    QString tituloData;    // "Data Pagto.": the grid title of the paid (invoiced) date
    int larguraReferencia; // the client reference's width, in characters
    // The names that open the ERRO.LOG lines of a failed manual mark: of a rectification (and
    // of "&Registrar") and of a cancellation.
    QString unidade;             // uRAS_RP_XML10
    QString unidadeCancelamento; // uRAS_RP_XML10
};

class FormLotePagamento : public FormListaMarcada
{
    Q_OBJECT
public:
    // The generator of one ticked payment of a run (registration, rectification, cancellation).
    using FonteGerador = std::function<GeradorRegistro(const LadoLote &lado, Movimento movimento)>;

    FormLotePagamento(const PerfilFormLotePagamento &perfil,
                      const QList<int> &permissoes,
                      QWidget *parent = nullptr);

    const LadoLote &lado() const { return m_lado; }

    // "&Gerar Lote" and "&Registrar" as their buttons run them (guarded, list rebuilt after).
    void btnGerarXMLClick();
    void btnRegistrarClick();
    // "Retif. Manual" on the current row.
    void RetifManual1Click();

    QMenu *popPagamento() const { return m_popPagamento; }
    void defineGerador(FonteGerador fonte) { m_gerador = std::move(fonte); }

    // The kind of batch file of a movement on the side.
    static TipoArquivo tipoArquivo(const LadoLote &lado, Movimento movimento);

protected:
    // "&Gerar Lote": true asks for the list to be rebuilt.
    bool executa() override;
    void showEvent(QShowEvent *e) override;
    // The run of one kind over the ticked rows, with its end-of-run box and hand-off.
    void geraLote(Movimento movimento);

private:
    bool registra();
    QString idAtual() const;

    PerfilFormLotePagamento m_perfil;
    const LadoLote &m_lado;
    FonteGerador m_gerador;
    QMenu *m_popPagamento = nullptr;
    QPushButton *m_registrar = nullptr;
    bool m_limpou = false;
};
