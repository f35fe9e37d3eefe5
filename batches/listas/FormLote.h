#pragma once

// The batch form of the records of one side (RAS, RVS): the records still to register or to
// rectify, ticked and written into batch files ("&Gerar Lote": a registration or a
// rectification run, never both), handed one by one to the portal's web forms ("&Registrar"),
// or marked rectified by hand ("Retif. Manual"). The side's units give only their names and
// texts.

#include "batches/listas/FormLoteBase.h"

struct PerfilFormLote
{
    const LadoLote &(*lado)() = nullptr;
    TipoLista tipo = TipoLista::RAS_XML10;
    QString objeto;                // frmRAS_XML10
    QString legenda;               // " Geração de Lote - RAS"
    QString rotuloGrade;           // "Selecione o RAS:"
    QString legendaRegistrar;      // "RAS a Registrar"
    QString legendaRetificacao;    // "RAS já Registrada - Retificação"
    QString tituloParte;           // "Adquirente"
    QString tituloValor;           // "Valor Pago"
    QString loteMisto;             // "RAS para Registro e para Retificação devem\rser gerados..."
    QString nenhumMarcado;         // "Selecione pelo menos um RAS para gerar o lote!"
    QString perguntaRegistrar;     // "Enviar o(s) RAS selecionado(s) para registro \rvia ..."
    QString acaoRetificacaoManual; // "Retificação Manual de RAS em "
    QString erroRetificacaoManual; // "GRAVAR A DATA DE RETIFICAÇÃO DO RAS" (after "OCORREU UM ERRO
                                   // AO ")
    QString unidade;             // "uRAS_XML": its lines in ERRO.LOG
    QSize tamanho;               // the window's size
    bool marcarPrimeiro = false; // "Marcar Todos" and "Desmarcar Todos" before the buttons
};

class FormLoteRegistro : public FormLoteBase
{
    Q_OBJECT
public:
    FormLoteRegistro(const PerfilFormLote &perfil,
                     const QList<int> &permissoes,
                     QWidget *parent = nullptr);

    // F2: the lookup over the records the list may hold; the one chosen is ticked.
    void pesquisaEMarca();
    void RetifManual1Click() override;

    QMenu *popRet() const { return menuRetificacao(); }

protected:
    // "&Gerar Lote": true asks for the list to be rebuilt.
    bool executa() override;

    // The registration and the rectification runs over the ticked rows, each with its
    // end-of-run box and hand-off.
    void geraRegistro();
    void geraRetificacao();

private:
    bool registra();

    PerfilFormLote m_perfil;
};
