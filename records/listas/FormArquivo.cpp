/*
 * Archives or recovers a side's records. FormListaMarcada lists them with an extra tick column
 * named ARQUIVAR or RECUPERAR, and executa moves every ticked reference through one
 * MovimentoArquivo under a progress bar. moveUm is the shared step: it runs one move, turns any
 * other error into a message, an ERRO.LOG line and an Abortar, and drops moved records from the
 * list. enviaInativos and recuperaInativos do a single move and report it as a bool. References
 * that were skipped are reported after the batch, in a list window when there is more than one.
 */
#include "records/listas/FormArquivo.h"

#include "base/dados/uDM.h"
#include "platform/Aviso.h"
#include "platform/Erros.h"
#include "platform/LogArquivo.h"
#include "platform/Mensagens.h"
#include "platform/Progresso.h"
#include "records/listas/FormExclusao.h"
#include "records/nucleo/ListaMarcada_Regras.h"

namespace {
// marca serves both as the name of the tick field and as the column appended after the side's
// register columns, 9 wide. The list is ordered by the side's key.
FormListaMarcada::Configuracao
montaConfiguracao(const LadoLote &lado, bool arquivar, const QList<int> &permissoes)
{
    FormListaMarcada::Configuracao c;
    c.legenda = QStringLiteral(" Processos Inativos - ") + lado.sigla;
    c.tipo = lado.venda ? TipoLista::RVS_Inativos : TipoLista::RAS_Inativos;
    c.nomeLista = QStringLiteral("cds") + lado.sigla;
    c.nomeGrade = QStringLiteral("dbg") + lado.sigla;
    c.dicaGrade = QStringLiteral("Selecione o %1 Desejado").arg(lado.sigla);
    c.marca = arquivar ? QStringLiteral("ARQUIVAR") : QStringLiteral("RECUPERAR");
    c.ordem = {lado.chave};
    c.colunas = colunasListaRegistro(lado);
    c.colunas << FormListaMarcada::Coluna{
        c.marca, arquivar ? QStringLiteral("Arquivar?") : QStringLiteral("Recuperar?"), 9};
    c.nomeBotao = QStringLiteral("btnArquivar");
    c.legendaBotao = arquivar ? QStringLiteral("&Arquivar") : QStringLiteral("&Recuperar");
    c.permissoes = permissoes;
    return c;
}
} // namespace

// Only modoArquivamento 1 archives; any other value recovers.
FormArquivo::FormArquivo(const LadoLote &lado,
                         const QString &unidade,
                         int modoArquivamento,
                         const QList<int> &permissoes,
                         QWidget *parent)
    : FormListaMarcada(montaConfiguracao(lado, modoArquivamento == 1, permissoes), parent)
    , m_lado(lado)
    , m_unidade(unidade)
    , m_arquivar(modoArquivamento == 1)
{
}

ResultadoMovimento FormArquivo::moveUm(MovimentoArquivo &m, const QString &id)
{
    ResultadoMovimento r = ResultadoMovimento::Ausente;
    // The text names the direction of the MovimentoArquivo passed in, not m_arquivar.
    const QString ocorrencia =
        m.sentido() == SentidoArquivo::Arquivar
            ? QStringLiteral("AO ENVIAR %1 PARA INATIVOS (1)").arg(m_lado.sigla)
            : QStringLiteral("AO RECUPERAR %1 DE INATIVOS (1)").arg(m_lado.sigla);
    try {
        r = m.move(id);
    } catch (const Abortar &) {
        throw;
    } catch (const std::exception &e) {
        // The record stays whole in its source base: the move is one transaction.
        const QString erro = textoErro(e);
        mensagens().erro(textoSuporte(ocorrencia, erro));
        GravaLogArquivo(QStringLiteral("ERRO.LOG"), m_unidade + QStringLiteral(" - ERRO: ") + erro);
        // The thrown Abortar stops the caller. The single-record methods turn it into false, and
        // in executa the ids still to come are not moved.
        throw Abortar();
    }
    // Conflicting and absent records stay listed, with their tick.
    if (r == ResultadoMovimento::Movido)
        removeDaLista(m_lado.chave, id);
    return r;
}

// Each call builds its own MovimentoArquivo for one record.
bool FormArquivo::enviaInativos(const QString &id)
{
    try {
        MovimentoArquivo m(bancoConectado(), m_lado, SentidoArquivo::Arquivar);
        return moveUm(m, id) == ResultadoMovimento::Movido;
    } catch (const Abortar &) {
        return false;
    }
}

bool FormArquivo::recuperaInativos(const QString &id)
{
    try {
        MovimentoArquivo m(bancoConectado(), m_lado, SentidoArquivo::Recuperar);
        return moveUm(m, id) == ResultadoMovimento::Movido;
    } catch (const Abortar &) {
        return false;
    }
}

bool FormArquivo::executa()
{
    const QString &s = m_lado.sigla;
    const QString palavra = m_arquivar ? QStringLiteral("ARQUIVAR") : QStringLiteral("RECUPERAR");
    // The default answer is No. Any answer other than Sim ends without moving anything.
    const auto resposta = mensagens().perguntaComIcone(
        QStringLiteral("ATENÇÃO!!!\rEste procedimento irá ") + palavra +
            QStringLiteral(" os processos\rselecionados na base de inativos.\r"
                           "Tem certeza que deseja prosseguir?"),
        Mensagens::Icone::Aviso,
        Mensagens::Resposta::Nao);
    if (resposta != Mensagens::Resposta::Sim)
        return false;
    // The ids are read before the loop, because moveUm removes each moved row from the list being
    // read.
    const QStringList ids = valoresMarcados(lista(), m_lado.chave, configuracao().marca);
    QStringList conflitos, ausentes;
    const bool ok =
        executaComAviso(palavra + QStringLiteral(" %1 PARA INATIVOS ").arg(s), m_unidade, [&] {
            MovimentoArquivo m(bancoConectado(),
                               m_lado,
                               m_arquivar ? SentidoArquivo::Arquivar : SentidoArquivo::Recuperar);
            const QString texto = palavra + QStringLiteral(" %1 Selecionado(s), Aguarde...").arg(s);
            // The bar's total is the number of ticked ids. n counts from 1, so the last step
            // equals the total.
            EtapaProgresso barra(int(ids.size()), texto);
            int n = 0;
            for (const QString &id : ids) {
                barra.avanca(++n, palavra + QStringLiteral(" %1 ").arg(s) + id);
                switch (moveUm(m, id)) {
                case ResultadoMovimento::Movido:
                    break;
                case ResultadoMovimento::Conflito:
                    conflitos << id.trimmed();
                    break;
                case ResultadoMovimento::Ausente:
                    ausentes << id.trimmed();
                    break;
                }
            }
        });
    // When executaComAviso reports a failure, no summary is shown.
    if (!ok)
        return false;
    QString fim = m_arquivar ? QStringLiteral("Processos selecionados arquivados com êxito!")
                             : QStringLiteral("Processos selecionados recuperados com êxito!");
    // The references skipped are named, so that a conflict is not taken for a move: more than
    // one in one window that lists them, before the end message.
    if (conflitos.size() + ausentes.size() > 1) {
        // Example: two conflicts and no absences give 2, so both go to the list window. A single
        // skip falls through to the end message instead.
        const SentidoArquivo sentido =
            m_arquivar ? SentidoArquivo::Arquivar : SentidoArquivo::Recuperar;
        QStringList linhas;
        for (const QString &id : std::as_const(conflitos))
            linhas << MovimentoArquivo::textoConflito(m_lado, sentido, id);
        for (const QString &id : std::as_const(ausentes))
            linhas << s + QLatin1Char(' ') + id + QStringLiteral(" não encontrado!");
        // The header counts conflicts and absences together.
        mostraRecusas(
            linhas,
            QStringLiteral("Os %1 processos abaixo não foram %2:")
                .arg(linhas.size())
                .arg(m_arquivar ? QStringLiteral("arquivados") : QStringLiteral("recuperados")));
        mensagens().informacao(fim);
        return true;
    }
    // Example when archiving with one conflict "A": the end message gains "Não arquivados, já
    // existentes na base de processos inativos: A" on a new line.
    if (!conflitos.isEmpty())
        fim += (m_arquivar ? QStringLiteral("\rNão arquivados, já existentes na base de "
                                            "processos inativos: ")
                           : QStringLiteral("\rNão recuperados, já existentes na base "
                                            "principal: ")) +
               conflitos.join(QStringLiteral(", "));
    if (!ausentes.isEmpty())
        fim += QStringLiteral("\rNão encontrados: ") + ausentes.join(QStringLiteral(", "));
    mensagens().informacao(fim);
    // The result is true even when records were skipped. It is false only after a refusal or a
    // failed run.
    return true;
}

#include "moc_FormArquivo.cpp"
