/*
 * Wraps each import core for the window: it fills a missing interlocutor with interlocutorDaJanela
 * so the core's questions become message boxes, runs the core inside executaComAviso, whose false
 * return marks a run that threw, and turns the returned result into closing messages. After a
 * failure the result is reset to a default marked as failed or interrupted, so callers never see a
 * half-filled one. The three menu commands read the configured path first and then hand over to
 * importaPartesQuilom.
 */
#include "imports/janelas/ImportacaoNaJanela.h"

#include "base/dados/uDM.h"
#include "platform/Ambiente.h"
#include "platform/Aviso.h"
#include "platform/LogArquivo.h"
#include "platform/Mensagens.h"
#include "platform/Progresso.h"
#include "platform/dbase/TabelaDbf.h"
#include "platform/planilha/PastaTrabalho.h"

#include <QFileInfo>

namespace {

// Writes only when the environment has a status panel; with no painelStatus set this does nothing.
void mostraStatus(const QString &texto)
{
    if (const auto &escreve = ambiente().painelStatus)
        escreve(texto);
}

// The text the entry points leave in the status panel when they finish.
const QString textoEmpresa = QStringLiteral("Dravo Informática LTDA EPP");

} // namespace

Interlocutor interlocutorDaJanela()
{
    // Each question kind becomes one box, and the answer goes back as an int: 1 for Sim and 0 for
    // Nao, the pressed button's value for Botoes, and 0 for notices and lists.
    return [](const PerguntaImportacao &p) {
        using Tipo = PerguntaImportacao::Tipo;
        switch (p.tipo) {
        case Tipo::Informacao:
            mensagens().informacao(p.texto);
            return 0;
        case Tipo::Aviso:
            mensagens().aviso(p.texto);
            return 0;
        case Tipo::Erro:
            mensagens().erro(p.texto);
            return 0;
        case Tipo::SimNao:
            // The default answer follows simPadrao; semIcone is checked before iconeAviso, so a
            // question with both set shows no icon.
            return mensagens().pergunta(
                       p.texto,
                       p.simPadrao ? Mensagens::Resposta::Sim : Mensagens::Resposta::Nao,
                       Mensagens::tituloPadrao(),
                       false,
                       p.semIcone     ? Mensagens::Icone::Nenhum
                       : p.iconeAviso ? Mensagens::Icone::Aviso
                                      : Mensagens::Icone::Pergunta) == Mensagens::Resposta::Sim
                       ? 1
                       : 0;
        case Tipo::Botoes:
            return mensagens().mensagem(Mensagens::tituloPadrao(), p.texto, p.botoes);
        case Tipo::Lista:
            // A list is shown with the warning icon when iconeAviso is set, and with the error
            // icon otherwise.
            mensagens().listaRecusas(
                p.texto, p.linhas, p.iconeAviso ? Mensagens::Icone::Aviso : Mensagens::Icone::Erro);
            return 0;
        }
        // Reached only for a tipo outside the cases above; the core then reads 0.
        return 0;
    };
}

ResultadoImportarProc
ImportarProcessos(QSqlDatabase db, const QString &sPlanilha, const OpcoesImportarProc &op)
{
    ResultadoImportarProc r;
    // The options are copied so that only the copy gets the box interlocutor, and the caller's
    // options stay as given.
    OpcoesImportarProc opcoes = op;
    if (!opcoes.interlocutor)
        opcoes.interlocutor = interlocutorDaJanela();
    const bool ok = executaComAviso(QStringLiteral("IMPORTAR A PLANILHA DE PROCESSOS ") +
                                        QFileInfo(sPlanilha).fileName(),
                                    QStringLiteral("uImportarProc"),
                                    [&] {
                                        // The workbook is opened inside the guarded lambda, so a
                                        // file that cannot be read fails through executaComAviso
                                        // like any other error.
                                        const PastaTrabalho pasta(sPlanilha);
                                        r = importaProcessos(db, pasta, sPlanilha, opcoes);
                                    });
    if (!ok) {
        // The result is blanked rather than left with what importaProcessos may have filled before
        // throwing, and its fim tells the caller the run failed.
        r = ResultadoImportarProc{};
        r.fim = ResultadoImportarProc::Fim::Erro;
    } else if (r.fim == ResultadoImportarProc::Fim::SemLinhasOuColunas) {
        mensagens().erro(QStringLiteral("Planilha não contém linhas e/ou colunas!"));
    } else if (r.fim == ResultadoImportarProc::Fim::Importada) {
        // The callback is handed a line but ignores it and shows textoLinhasNaoImportadas(r)
        // instead.
        mostraRecusas(
            r.slErros,
            QStringLiteral("As %1 linhas abaixo não foram importadas:").arg(r.slErros.size()),
            Mensagens::Icone::Aviso,
            [&](const QString &) { mensagens().aviso(textoLinhasNaoImportadas(r)); });
        if (!r.avisos.isEmpty())
            mensagens().informacao(textoCamposIgnorados(r));
        // A run that imported nothing closes with a warning, and any other run closes with the
        // same text as information.
        if (r.importadas == 0)
            mensagens().aviso(textoConclusaoImportarProc(r, sPlanilha));
        else
            mensagens().informacao(textoConclusaoImportarProc(r, sPlanilha));
    }
    mostraStatus(textoEmpresa);
    return r;
}

ResultadoMarvoll ImpProcMarvoll(QSqlDatabase db, const QString &sPlanilha, const OpcoesMarvoll &op)
{
    ResultadoMarvoll r;
    // Follows ImportarProcessos, but the options go to importaMarvoll unchanged, with no
    // interlocutor filled in.
    const bool ok = executaComAviso(QStringLiteral("IMPORTAR A PLANILHA DE PROCESSOS ") +
                                        QFileInfo(sPlanilha).fileName(),
                                    QStringLiteral("uMarvoll"),
                                    [&] {
                                        const PastaTrabalho pasta(sPlanilha);
                                        r = importaMarvoll(db, pasta, op);
                                    });
    using Fim = ResultadoMarvoll::Fim;
    if (!ok) {
        r = ResultadoMarvoll{};
        r.fim = Fim::Erro;
    } else if (r.fim == Fim::SemLinhasOuColunas) {
        mensagens().erro(QStringLiteral("Planilha não contém linhas e/ou colunas!"));
    } else if (r.fim == Fim::SemParte) {
        mensagens().aviso(QStringLiteral("Por favor informe o Adquirente / Vendedor!"));
    } else if (r.fim == Fim::Importada || r.fim == Fim::Interrompida) {
        mostraRecusas(r.naoImportados,
                      QStringLiteral("Os %1 processos abaixo não foram importados:")
                          .arg(r.naoImportados.size()),
                      Mensagens::Icone::Aviso,
                      [&](const QString &) { mensagens().aviso(textoNaoImportadosMarvoll(r)); });
        if (!r.avisos.isEmpty())
            mensagens().informacao(QStringLiteral("Os campos abaixo foram ignorados:\r\r") +
                                   r.avisos.join(QStringLiteral(", \r")));
        if (r.fim == Fim::Interrompida)
            mensagens().aviso(textoConclusaoMarvoll(r, sPlanilha));
        else
            mensagens().informacao(textoConclusaoMarvoll(r, sPlanilha));
    }
    mostraStatus(textoEmpresa);
    return r;
}

namespace {

// One import of the sibling product's tables, shown and logged by its action; an import that
// stopped midway still gives the count of what it kept.
template<typename Resultado, typename Importa>
bool executaDoQuilom(const QString &acao, Resultado &r, Importa importa)
{
    // The exception is caught only to copy e.mantidas() into r.importados and is then rethrown, so
    // executaComAviso still sees the failure while the caller's r keeps the count; Resultado must
    // have an importados field.
    return executaComAviso(acao, QStringLiteral("uQUILOM"), [&] {
        try {
            r = importa();
        } catch (const ImportacaoInterrompida &e) {
            r.importados = e.mantidas();
            throw;
        }
    });
}

} // namespace

ResultadoQUILOM ImportarQUILOM(QSqlDatabase db, const PedidoQUILOM &p)
{
    ResultadoQUILOM r;
    PedidoQUILOM pedido = p;
    if (!pedido.interlocutor)
        pedido.interlocutor = interlocutorDaJanela();
    const bool ok = executaDoQuilom(QStringLiteral("IMPORTAR O PROCESSO DO QUILOM"), r, [&] {
        return importaQUILOM(db, pedido);
    });
    // Any end other than Importada returns at once, and the status text is rewritten only when the
    // run threw.
    if (!ok || r.fim != ResultadoQUILOM::Fim::Importada) {
        if (!ok)
            mostraStatus(textoEmpresa);
        return r;
    }
    // " ab12 " becomes "AB12"; an empty registro is a period run.
    const QString registro = p.registro.trimmed().toUpper();
    if (r.importados > 0 && !registro.isEmpty()) {
        mensagens().informacao(QStringLiteral("Processo ") + registro +
                               QStringLiteral(" importado com êxito!"));
    } else {
        // The cargo entries of the same period, when the cargo module is installed.
        if (registro.isEmpty()) {
            bool fretiva = false;
            // A failure while looking for FVCARG.DBF goes through executaComAviso, whose result is
            // ignored, and leaves fretiva false, so the question is never asked; an empty path
            // from arquivoQuilom also counts as missing.
            executaComAviso(
                QStringLiteral("IMPORTAR O PROCESSO DO QUILOM"), QStringLiteral("uQUILOM"), [&] {
                    fretiva = !arquivoQuilom(pastaLocalQuilom(leConfigQuilom(db).pasta),
                                             QStringLiteral("FVCARG.DBF"))
                                   .isEmpty();
                });
            // The cargo import gets the same period and cliente, the houses r.casas from this run
            // and the interlocutor already filled in pedido.
            if (fretiva &&
                mensagens().pergunta(QStringLiteral("Deseja importar os dados do Fretiva?"),
                                     Mensagens::Resposta::Sim,
                                     Mensagens::tituloPadrao(),
                                     false,
                                     Mensagens::Icone::Pergunta) == Mensagens::Resposta::Sim)
                ImportarFretiva(
                    db, PedidoFretiva{p.inicio, p.fim, p.cliente, r.casas, pedido.interlocutor});
        }
        // This message counts the processes of this run only, whatever the cargo import did.
        if (r.importados > 0)
            mensagens().informacao(QStringLiteral("Processo(s) importado(s) com êxito!"));
        else
            mensagens().informacao(QStringLiteral("Nenhum processo foi importado!"));
    }
    mostraStatus(textoEmpresa);
    return r;
}

ResultadoFretiva ImportarFretiva(QSqlDatabase db, const PedidoFretiva &p)
{
    ResultadoFretiva r;
    PedidoFretiva pedido = p;
    if (!pedido.interlocutor)
        pedido.interlocutor = interlocutorDaJanela();
    const bool ok = executaDoQuilom(
        QStringLiteral("IMPORTAR O CE DO FRETIVA"), r, [&] { return importaFretiva(db, pedido); });
    // Same early return as ImportarQUILOM: the status is rewritten only after a throw.
    if (!ok || r.fim != ResultadoQUILOM::Fim::Importada) {
        if (!ok)
            mostraStatus(textoEmpresa);
        return r;
    }
    if (r.importados > 0)
        mensagens().informacao(QStringLiteral("CE(s) importado(s) com êxito!"));
    else
        mensagens().informacao(QStringLiteral("Nenhum CE foi importado!"));
    mostraStatus(textoEmpresa);
    return r;
}

ResultadoImportarSISCOMEX
ImportarSISCOMEX(QSqlDatabase db, const QStringList &arquivos, const OpcoesImportarSISCOMEX &op)
{
    const QString acao = QStringLiteral("AO IMPORTAR O(S) PROCESSO(S) DO SISCOMEX WEB");
    const QString unidade = QStringLiteral("uImportarSISCOMEX");
    ResultadoImportarSISCOMEX r;
    OpcoesImportarSISCOMEX opcoes = op;
    if (!opcoes.interlocutor)
        opcoes.interlocutor = interlocutorDaJanela();
    // Kept outside r because r is reset to a blank result when the run fails.
    int mantidos = 0;
    // mid(3) drops the leading "AO " for the action text; the full text with "AO" goes to
    // textoSuporte below.
    const bool ok = executaComAviso(acao.mid(3), unidade, [&] {
        try {
            r = importaDeclaracoes(db, arquivos, opcoes);
        } catch (const ImportacaoInterrompida &e) {
            mantidos = e.mantidas();
            // The wait indicator is closed before the exception leaves, since the closing branch
            // below runs only on success.
            progresso().fimAguarde();
            throw;
        } catch (...) {
            progresso().fimAguarde();
            throw;
        }
    });
    if (!ok) {
        r = ResultadoImportarSISCOMEX{};
        r.interrompida = true;
        // For example, three declarations kept before the stop give an interrupted result with
        // importados 3.
        r.importados = mantidos;
    } else if (!r.jaEmExecucao) {
        progresso().fimAguarde();
        // Each error goes to ERRO.LOG as its own line, as "uImportarSISCOMEX - ERRO: <linha>".
        for (const QString &linha : std::as_const(r.erros))
            GravaLogArquivo(QStringLiteral("ERRO.LOG"),
                            unidade + QStringLiteral(" - ERRO: ") + linha);
        mostraRecusas(r.erros,
                      textoSuporte(acao,
                                   QStringLiteral("%1 arquivos ou processos não foram importados:")
                                       .arg(r.erros.size())),
                      Mensagens::Icone::Erro,
                      [&](const QString &linha) { mensagens().erro(textoSuporte(acao, linha)); });
        // The success text needs both zero failures and no diaNaoBaixado date in the caller's
        // options; either one turns it into a warning.
        if (r.falhas == 0 && !op.diaNaoBaixado.isValid())
            mensagens().informacao(textoConclusaoSISCOMEX(r));
        else
            mensagens().aviso(textoConclusaoSISCOMEX(r, op.diaNaoBaixado));
        // The rejected numbers are listed only when the user answers Sim.
        if (!r.numerosRejeitados.isEmpty() &&
            mensagens().perguntaComIcone(
                QStringLiteral("Alguns processos não foram importados por não possuírem frete "
                               "Collect.\rGostaria de visualizar os números dos processos "
                               "rejeitados?"),
                Mensagens::Icone::Informacao) == Mensagens::Resposta::Sim)
            mostraRecusas(r.numerosRejeitados,
                          QStringLiteral("Os %1 processos abaixo não foram importados por não "
                                         "possuírem frete Collect:")
                              .arg(r.numerosRejeitados.size()),
                          Mensagens::Icone::Informacao,
                          [&](const QString &) {
                              mensagens().informacao(textoRejeitados(r.numerosRejeitados));
                          });
        if (!r.vendedoresVerificar.isEmpty())
            mensagens().aviso(
                QStringLiteral("ATENÇÃO! Por favor verifique o cadastro dos vendedores abaixo:\r") +
                r.vendedoresVerificar);
    }
    mostraStatus(textoEmpresa);
    return r;
}

namespace {

void importaDoMenu(PartesQuilom tipo)
{
    QString caminho;
    // If the configuration cannot be read, the failure goes through executaComAviso and nothing is
    // imported; otherwise caminho is passed on exactly as read, even when empty.
    if (!executaComAviso(QStringLiteral("LER A CONFIGURAÇÃO"), QStringLiteral("uPrincipal"), [&] {
            caminho = DM().config(QStringLiteral("CAMINHO_QUILOM")).toString();
        }))
        return;
    importaPartesQuilom(bancoConectado(), tipo, caminho, interlocutorDaJanela());
}

} // namespace

void ImportarAgentes()
{
    importaDoMenu(PartesQuilom::Agentes);
}

void ImportarClientes()
{
    importaDoMenu(PartesQuilom::Clientes);
}

void ImportarExportadores()
{
    importaDoMenu(PartesQuilom::Exportadores);
}
