/*
 * Fills the RAS registration profile and hands it to FormLoteRegistro. The profile holds the side,
 * list type, caption, grid and legend texts, and column titles. It also holds the messages for
 * mixed or missing ticks, the portal question, the manual-rectification texts, the unit, the
 * window size and marcarPrimeiro.
 */
#include "batches/listas/uRAS_XML10.h"

namespace {

PerfilFormLote perfilRAS()
{
    PerfilFormLote p;
    p.lado = &ladoRAS;
    p.tipo = TipoLista::RAS_XML10;
    p.objeto = QStringLiteral("frmRAS_XML10");
    p.legenda = QStringLiteral(" Geração de Lote - RAS");
    p.rotuloGrade = QStringLiteral("Selecione o RAS:");
    p.legendaRegistrar = QStringLiteral("RAS a Registrar");
    p.legendaRetificacao = QStringLiteral("RAS já Registrada - Retificação");
    p.tituloParte = QStringLiteral("Adquirente");
    p.tituloValor = QStringLiteral("Valor Pago");
    // The text shown when registration and rectification rows are ticked together, as the message
    // itself says.
    p.loteMisto = QStringLiteral(
        "RAS para Registro e para Retificação devem\rser gerados em lotes separados!");
    p.nenhumMarcado = QStringLiteral("Selecione pelo menos um RAS para gerar o lote!");
    p.perguntaRegistrar =
        QStringLiteral("Enviar o(s) RAS selecionado(s) para registro \rvia preenchimento no site?");
    p.acaoRetificacaoManual = QStringLiteral("Retificação Manual de RAS em ");
    p.erroRetificacaoManual = QStringLiteral("GRAVAR A DATA DE RETIFICAÇÃO DO RAS");
    p.unidade = QStringLiteral("uRAS_XML");
    p.tamanho = QSize(800, 505);
    p.marcarPrimeiro = true;
    return p;
}

} // namespace

TfrmRAS_XML10::TfrmRAS_XML10(const QList<int> &permissoes, QWidget *parent)
    : FormLoteRegistro(perfilRAS(), permissoes, parent)
{
}

#include "moc_uRAS_XML10.cpp"
