#pragma once

// The amendment batch form of one side (RAS, RVS): the amendment operations still to register
// or to rectify, one row per operation, ticked and written into batch files ("&Gerar Lote":
// an amendment or an amendment-rectification run, never both), handed one by one to the
// portal's web forms ("&Registrar"), or an amendment rectification marked done by hand
// ("Retif. Manual"). The side's units give only their names and texts.

#include "app/dados/LadoLote.h"
#include "batches/nucleo/ExecucaoLote.h"
#include "records/listas/ListaMarcada.h"
#include "records/nucleo/EstadoRegistro.h"

#include <functional>

class QMenu;

struct PerfilFormLoteAditivo
{
    const LadoLote &(*lado)() = nullptr;
    TipoLista tipo = TipoLista::RAS_Aditivo_XML10;
    QString objeto;  // frmRAS_Aditivo_XML10
    QString legenda; // " Geração de Lote - Aditivo RAS"
    QString unidade; // "uRAS_Aditivo_XML10": its lines in ERRO.LOG
};

class FormLoteAditivo : public FormListaMarcada
{
    Q_OBJECT
public:
    // The generator of one ticked operation of a run (amendment or amendment rectification).
    using FonteGerador = std::function<GeradorRegistro(const LadoLote &lado, Movimento movimento)>;

    FormLoteAditivo(const PerfilFormLoteAditivo &perfil,
                    const QList<int> &permissoes,
                    QWidget *parent = nullptr);

    const LadoLote &lado() const { return m_lado; }

    // "&Gerar Lote" and "&Registrar" as their buttons run them (guarded, list rebuilt after).
    void btnGerarXMLClick();
    void btnRegistrarClick();
    // "Retif. Manual" on the current row.
    void RetifManual1Click();

    QMenu *popAditivo() const { return m_popAditivo; }
    void defineGerador(FonteGerador fonte) { m_gerador = std::move(fonte); }

protected:
    // "&Gerar Lote": true asks for the list to be rebuilt.
    bool executa() override;
    void showEvent(QShowEvent *e) override;
    // The amendment or the amendment-rectification run over the ticked rows, with its
    // end-of-run box and hand-off.
    void geraLote(Movimento movimento);

private:
    bool registra();
    QString idAtual() const;

    PerfilFormLoteAditivo m_perfil;
    const LadoLote &m_lado;
    FonteGerador m_gerador;
    QMenu *m_popAditivo = nullptr;
    QPushButton *m_registrar = nullptr;
    bool m_limpou = false;
};
