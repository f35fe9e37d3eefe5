/*
 * Exports a table to an xlsx file. GeraPlanTab checks the name and the table, then reopens the
 * dataset pair on a SELECT of the table's selectable columns with the optional condition. It
 * writes a bold header row and one row per record through textoExportado, closes the pair and
 * offers to open the folder or the file. A single-run guard stops a second export from starting
 * while one runs. BordaPlanilha passes a border straight through to the workbook writer.
 */
#include "base/pesquisa/PlanTab.h"

#include "base/funcoes/uFunctionsX.h"
#include "db/dataset/DataSet.h"
#include "platform/Ambiente.h"
#include "platform/Aviso.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "platform/PastaPrograma.h"
#include "platform/Progresso.h"
#include "platform/planilha/Planilha.h"

#include <QDir>
#include <QStringDecoder>

#include <algorithm>

QString caminhoPlanTab(const QString &sTabela)
{
    // " ras " maps to Planilha/RAS.xlsx under the program folder.
    return caminhoPrograma(QStringLiteral("Planilha/") + sTabela.trimmed().toUpper() +
                           QStringLiteral(".xlsx"));
}

QString textoExportado(const QVariant &valor, const DefinicaoCampo &definicao)
{
    if (valor.isNull())
        return {};
    switch (valor.typeId()) {
    case QMetaType::QDate:
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dh = valor.toDateTime();
        // A moment at midnight is shown as its day alone, as the forms show it.
        return dh.time() == QTime(0, 0) ? dh.date().toString(QStringLiteral("dd/MM/yyyy"))
                                        : dh.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case QMetaType::QTime:
        return valor.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float:
        // Doubles are written with up to 15 significant digits and a decimal comma: 1234.5 becomes
        // "1234,5".
        return QString::number(valor.toDouble(), 'g', 15).replace('.', ',');
    case QMetaType::QByteArray: {
        // Memo columns (BLOB SUB_TYPE TEXT) arrive as bytes; binary ones are not exported.
        const QByteArray bytes = valor.toByteArray();
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString texto = utf8(bytes);
        // Invalid UTF-8, or any control character other than tab, newline or carriage return,
        // marks the bytes as binary.
        const bool binario =
            utf8.hasError() || std::any_of(texto.cbegin(), texto.cend(), [](QChar c) {
                return c.unicode() < 0x20 && c != '\t' && c != '\n' && c != '\r';
            });
        return binario ? QStringLiteral("(BLOB)") : texto;
    }
    default:
        break;
    }
    QString t = valor.toString();
    // Exact decimals arrive as "1234.50": shown with the decimal comma, digits untouched.
    if (definicao.escala > 0)
        t.replace('.', ',');
    return t;
}

void GeraPlanTab(const QString &sTabela,
                 ClientDataSet &cds,
                 SqlDataSet &sqlDs,
                 const CondicaoSql &condicao)
{
    // A second export started from the first one's progress would move its dataset under it.
    const ExecucaoUnica unica(QStringLiteral("GeraPlanTab"));
    // A running export makes the second call end through Abortar rather than through an error
    // message.
    if (!unica.iniciada())
        throw Abortar();
    QSqlDatabase db = sqlDs.banco();
    const QString tabela = nomeSeguro(sTabela);
    confereTabela(db, tabela);
    const QString pasta = caminhoPrograma(QStringLiteral("Planilha"));
    if (!QDir().mkpath(pasta))
        throw ErroArquivo(QStringLiteral("Não foi possível criar a pasta %1").arg(pasta));

    // The pair is closed before its command changes, and reopened only after the condition's
    // values are bound.
    FechaTabela(cds, sqlDs);
    QString sql =
        QStringLiteral("SELECT ") + listaSelecao(db, tabela) + QStringLiteral(" FROM ") + tabela;
    if (!condicao.vazia())
        sql += QStringLiteral(" WHERE ") + condicao.texto;
    sqlDs.setCommandText(sql);
    sqlDs.limpaParams();
    aplicaParams(sqlDs, condicao);
    AbreTabela(cds, sqlDs);
    // With no rows, the call returns with the pair still open and writes no file and shows no
    // message.
    if (cds.isEmpty())
        return;

    const QString caminho = caminhoPlanTab(tabela);
    {
        const int total = cds.recordCount();
        EtapaProgresso etapa(total, QStringLiteral("Exportando tabela ") + tabela);

        EscritorPlanilha planilha(caminho);
        planilha.novaAba(tabela);
        const int colunas = cds.fieldCount();
        for (int c = 0; c < colunas; ++c) {
            // The header takes row 0 and the records take rows 1 onward, since numero counts from
            // 1.
            planilha.texto(0, c, cds.definicao(c).nome.trimmed().toUpper());
            planilha.negrito(0, c);
        }
        int numero = 0;
        for (cds.first(); !cds.eof(); cds.next()) {
            ++numero;
            etapa.avanca(numero,
                         QStringLiteral("Exportando Registro %1 de %2").arg(numero).arg(total));
            for (int c = 0; c < colunas; ++c) {
                const QString texto = textoExportado(cds.campo(c).valor(), cds.definicao(c));
                // Empty texts, including nulls, leave their cells unwritten.
                if (!texto.isEmpty())
                    planilha.texto(numero, c, texto);
            }
        }
        // The pair is closed before the file is fitted and saved.
        FechaTabela(cds, sqlDs);
        planilha.ajustaColunas();
        planilha.grava();
    }

    const int resposta = mensagens().mensagem(
        QStringLiteral("Praventum"),
        QStringLiteral("Arquivo ") + tabela + QStringLiteral(".xlsx\r gerado com êxito!"),
        {QStringLiteral("&OK"), QStringLiteral("&Abrir Pasta"), QStringLiteral("A&brir Arquivo")});
    // Button 0 (OK) or a dismissed box ends here; 1 opens the folder and 2 opens the file.
    if (resposta != 1 && resposta != 2)
        return;
    const QString alvo = resposta == 1 ? pasta : caminho;
    // When the URL cannot be opened, the ErroArquivo thrown inside the lambda goes to
    // executaComAviso.
    executaComAviso(
        QStringLiteral("ABRIR A PASTA"), QStringLiteral("uFunctionsX (GeraPlanTab)"), [&] {
            if (!abreUrl(QUrl::fromLocalFile(alvo)))
                throw ErroArquivo(QStringLiteral("Não foi possível abrir %1")
                                      .arg(QDir::toNativeSeparators(alvo)));
        });
}

void BordaPlanilha(
    EscritorPlanilha &planilha, const QString &primeira, const QString &ultima, int borda, int peso)
{
    planilha.borda(primeira, ultima, borda, peso);
}
