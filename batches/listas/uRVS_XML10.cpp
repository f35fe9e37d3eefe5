/*
 * Configures the RVS registration batch form. perfilRVS fills a profile with the side, list type,
 * grid captions, warning and question texts, log unit and window size, and the constructor passes
 * it to the shared FormLoteRegistro base, which does all the work.
 */
#include "batches/listas/uRVS_XML10.h"

namespace {

PerfilFormLote perfilRVS()
{
    PerfilFormLote p;
    p.lado = &ladoRVS;
    p.tipo = TipoLista::RVS_XML10;
    p.objeto = QStringLiteral("frmRVS_XML10");
    p.legenda = QStringLiteral(" Geração de Lote - RVS");
    p.rotuloGrade = QStringLiteral("Selecione o RVS:");
    p.legendaRegistrar = QStringLiteral("RVS a Registrar");
    p.legendaRetificacao = QStringLiteral("RVS já Registrado - Retificação");
    p.tituloParte = QStringLiteral("Vendedor");
    p.tituloValor = QStringLiteral("Valor Faturado");
    // The \r in these texts starts a new line in the message shown.
    p.loteMisto = QStringLiteral(
        "RVS para Registro e para Retificação devem\rser gerados em lotes separados!");
    p.nenhumMarcado = QStringLiteral("Selecione pelo menos um RVS para gerar o lote!");
    p.perguntaRegistrar =
        QStringLiteral("Enviar o(s) RVS selecionado(s) para registro \rvia preenchimento no site?");
    p.acaoRetificacaoManual = QStringLiteral("Retificação de RVS em ");
    p.erroRetificacaoManual = QStringLiteral("GRAVAR A DATA DE RETIFICAÇÃO DO RVS");
    p.unidade = QStringLiteral("uRVS_XML");
    // Width 814 and height 505 for the form's window.
    p.tamanho = QSize(814, 505);
    return p;
}

} // namespace

TfrmRVS_XML10::TfrmRVS_XML10(const QList<int> &permissoes, QWidget *parent)
    : FormLoteRegistro(perfilRVS(), permissoes, parent)
{
}

#include "moc_uRVS_XML10.cpp"
