/*
 * Computes an operation's collect freight from the sibling product's QXPROC.DBF table.
 * freteDaOperacao first resolves the folder through DRAVO.INI (pastaQuilom), then reads the
 * operation's live DI numbers from RAS_OPERACAO_DI. Only when there are some does it open the
 * table and add COLLECT for each DI whose freight currency equals the RAS currency. DIs missing
 * from the table and currency mismatches are collected in the result instead of thrown; only
 * configuration and table problems throw.
 */
#include "acquisition/RAS_Dados_Frete.h"

#include "base/funcoes/FuncoesSistema.h"
#include "base/funcoes/uFunctionsX.h"
#include "db/dataset/DataSet.h"
#include "platform/Erros.h"
#include "platform/dbase/TabelaDbf.h"
#include "records/nucleo/LinhasVivas.h"

#include <QDir>
#include <QFileInfo>

QString formataDI(const QString &nrDI)
{
    // The number is trimmed first, so " 2412345678 " still formats to "24/1234567-8"; any other
    // length comes back trimmed and unformatted.
    const QString n = nrDI.trimmed();
    if (n.size() != 10)
        return n;
    return n.left(2) + QLatin1Char('/') + n.mid(2, 7) + QLatin1Char('-') + n.right(1);
}

FreteDI somaFreteQXPROC(const QString &pasta, const QStringList &dis, const QString &moedaRAS)
{
    // An empty name from arquivoQuilom means the table is not in the folder.
    const QString arquivo = arquivoQuilom(pasta, QStringLiteral("QXPROC.DBF"));
    if (arquivo.isEmpty())
        throw ErroArquivo(QStringLiteral("Arquivo QXPROC.DBF não encontrado em ") + pasta);
    const TabelaDbf t(arquivo);
    const int nrDI = t.campoObrigatorio(QStringLiteral("NR_DI"));
    const int moeda = t.campoObrigatorio(QStringLiteral("MOEDA_FRT"));
    const int collect = t.campoObrigatorio(QStringLiteral("COLLECT"));
    // Only the RAS currency is trimmed here; MOEDA_FRT is compared exactly as texto returns it.
    const QString moedaRas = moedaRAS.trimmed();

    FreteDI r;
    for (const QString &di : dis) {
        // A negative record means the DI is not in the table: it is listed trimmed in ausentes and
        // adds nothing.
        const int reg = t.localiza(nrDI, di);
        if (reg < 0) {
            r.ausentes << di.trimmed();
            continue;
        }
        const QString moedaFrete = t.texto(reg, moeda);
        if (moedaFrete != moedaRas) {
            // A mismatching DI adds nothing to the sum; its message holds a carriage return
            // between the DI part and the RAS currency part.
            r.erros << QStringLiteral("Moeda do Frete da DI ") + formataDI(di) +
                           QStringLiteral(" (") + moedaFrete + QStringLiteral(")") +
                           QStringLiteral("\r") +
                           QStringLiteral("diferente da Moeda informada no RAS (") + moedaRas +
                           QStringLiteral(")");
            continue;
        }
        // COLLECT is read with two decimals as cents, so 1234.50 adds 123450; a value decimal
        // cannot read adds 0.
        r.soma += t.decimal(reg, collect, 2).value_or(0);
    }
    return r;
}

QString pastaQuilom()
{
    // Each failure below throws Erro with the text meant for the user, and the INI is checked
    // before its CAMINHO is read.
    const QString ini = QDir(DiretorioWindows()).filePath(QStringLiteral("DRAVO.INI"));
    if (!QFileInfo::exists(ini))
        throw Erro(QStringLiteral("Arquivo DRAVO.INI não encontrado!"));
    const QString caminho = caminhoQuilom();
    if (caminho.isEmpty())
        throw Erro(QStringLiteral("Pasta do QUILOM não informada em DRAVO.INI!"));
    // The configured path is converted to a local one and must be an existing directory.
    const QString pasta = pastaLocalDoWindows(caminho);
    if (!QFileInfo(pasta).isDir())
        throw Erro(QStringLiteral("Pasta do QUILOM não encontrada: ") + caminho);
    return pasta;
}

QStringList disVivosDaOperacao(QSqlDatabase db, const QString &idRas, int idOperacao)
{
    // The condition from sqlLinhaSemExclusaoPendente leaves out DIs whose exclusion is still
    // pending; the numbers come back trimmed and in NR_DI order.
    Consulta c(db,
               QStringLiteral("SELECT NR_DI FROM RAS_OPERACAO_DI WHERE ID_RAS = :ras "
                              "AND ID_OPERACAO = :op AND %1 ORDER BY NR_DI")
                   .arg(sqlLinhaSemExclusaoPendente()));
    c(QStringLiteral("ras"), idRas.trimmed())(QStringLiteral("op"), idOperacao);
    c.executa();
    QStringList dis;
    while (c.proximo())
        dis << c.valor(0).toString().trimmed();
    return dis;
}

FreteDI
freteDaOperacao(QSqlDatabase db, const QString &idRas, int idOperacao, const QString &moedaRAS)
{
    // The folder is resolved before the DIs are read, so an INI or folder problem is reported even
    // for an operation with no DIs.
    const QString pasta = pastaQuilom();
    const QStringList dis = disVivosDaOperacao(db, idRas, idOperacao);
    // With no live DIs the table is never opened and the result is an empty FreteDI with sum 0.
    if (dis.isEmpty())
        return {};
    return somaFreteQXPROC(pasta, dis, moedaRAS);
}
