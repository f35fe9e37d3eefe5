#pragma once

// The amendment batch form of one side (RAS, RVS): the amendment operations still to register
// or to rectify, one row per operation, ticked and written into batch files ("&Gerar Lote":
// an amendment or an amendment-rectification run, never both), handed one by one to the
// portal's web forms ("&Registrar"), or an amendment rectification marked done by hand
// ("Retif. Manual"). The side's units give only their names and texts.

#include "batches/listas/FormLoteBase.h"
#include "batches/nucleo/ExecucaoLote.h"
#include "records/nucleo/EstadoRegistro.h"

#include <functional>

struct PerfilFormLoteAditivo
{
    const LadoLote &(*lado)() = nullptr;
    TipoLista tipo = TipoLista::RAS_Aditivo_XML10;
    QString objeto;  // frmRAS_Aditivo_XML10
    QString legenda; // " Geração de Lote - Aditivo RAS"
    QString unidade; // "uRAS_Aditivo_XML10": its lines in ERRO.LOG
};

class FormLoteAditivo : public FormLoteBase
{
    Q_OBJECT
public:
    // The generator of one ticked operation of a run (amendment or amendment rectification).
    using FonteGerador = std::function<GeradorRegistro(const LadoLote &lado, Movimento movimento)>;

    FormLoteAditivo(const PerfilFormLoteAditivo &perfil,
                    const QList<int> &permissoes,
                    QWidget *parent = nullptr);

    void RetifManual1Click() override;

    QMenu *popAditivo() const { return menuRetificacao(); }
    void defineGerador(FonteGerador fonte) { m_gerador = std::move(fonte); }

protected:
    // "&Gerar Lote": true asks for the list to be rebuilt.
    bool executa() override;
    // The amendment or the amendment-rectification run over the ticked rows, with its
    // end-of-run box and hand-off.
    void geraLote(Movimento movimento);

private:
    bool registra();

    PerfilFormLoteAditivo m_perfil;
    FonteGerador m_gerador;
};
