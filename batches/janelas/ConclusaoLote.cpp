#include "batches/janelas/ConclusaoLote.h"

#include "platform/Ambiente.h"
#include "platform/Aviso.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"

#include <QStringList>
#include <QUrl>

namespace {

const QString AcaoFalha = QStringLiteral("ABRIR O ARQUIVO / PASTA");

QString textoConclusao(const QList<LoteGerado> &lotes)
{
    QStringList zips;
    for (const LoteGerado &l : lotes)
        zips << l.zip;
    return QStringLiteral("Arquivo(s) de Lote \r") + zips.join(QLatin1Char('\r')) +
           QStringLiteral("\r gravado(s) com êxito!");
}

} // namespace

QString textoRecusasExecucao(qsizetype quantas)
{
    return QStringLiteral("%1 linhas da lista não foram incluídas no lote:").arg(quantas);
}

void mostraRecusasExecucao(const QStringList &recusas)
{
    mostraRecusas(recusas, textoRecusasExecucao(recusas.size()), Mensagens::Icone::Erro);
}

EscolhaConclusao concluiExecucao(const ResultadoExecucao &resultado, const EntregaLote &entrega)
{
    // The rows the run skipped, told now that no transaction of the run waits on a box: one
    // alone in its error box, more in one list however many.
    mostraRecusasExecucao(resultado.recusas);
    if (resultado.lotes.isEmpty()) {
        if (!resultado.falha.isEmpty())
            mensagens().erro(resultado.falha);
        return EscolhaConclusao::Nenhuma;
    }
    // A run that failed after writing batches: its failure first, then the batches it wrote,
    // which may still go on.
    QString texto = textoConclusao(resultado.lotes);
    if (!resultado.falha.isEmpty())
        texto = resultado.falha + QStringLiteral("\r\r") + texto;
    const int botao = mensagens().mensagem(
        Mensagens::tituloPadrao(),
        texto,
        {QStringLiteral("&OK"), QStringLiteral("&Abrir Pasta"), QStringLiteral("&Enviar Lote")});
    // The batches of one run are of one kind, in one folder.
    const LoteGerado &primeiro = resultado.lotes.first();
    const QString unidade = definicaoArquivo(primeiro.tipo).unidade;
    switch (botao) {
    case 1:
        executaComAviso(AcaoFalha, unidade, [&] {
            if (!abreUrl(QUrl::fromLocalFile(primeiro.pasta)))
                throw ErroArquivo(QStringLiteral("Não foi possível abrir a pasta ") +
                                  primeiro.pasta);
        });
        return EscolhaConclusao::AbrirPasta;
    case 2:
        // In creation order; a failure leaves the rest where they are.
        executaComAviso(AcaoFalha, unidade, [&] {
            for (const LoteGerado &lote : resultado.lotes)
                entrega(lote);
        });
        return EscolhaConclusao::EnviarLote;
    default: // "&OK", or the box closed
        return EscolhaConclusao::Ok;
    }
}
