/*
 * Test helpers that let one statement text serve either side of a batch. doLado swaps each {token}
 * for the side's table or column name, or for a message word. Every SQL string goes through it
 * before reaching the database: executaNoLado, criaRegistro, consultaNoLado and marcasNoLado all
 * use it. arvoreArquivo turns an XML file into indented lines so tests can compare trees instead
 * of bytes.
 */
#include "tests/batches/nucleo/ApoioArquivo.h"

#include <QList>
#include <QPair>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

QString doLado(QString texto, const LadoLote &lado)
{
    // The message words are written out here, not taken from the code under test.
    const bool v = lado.venda;
    // Pairs are applied one after another and each replaces every occurrence. A token the text
    // does not use costs nothing. For a selling side "{S}" becomes "RVS" and "{V}" becomes "Valor
    // Faturado"; otherwise they become "RAS" and "Valor Pago".
    const QList<QPair<QString, QString>> trocas{
        {QStringLiteral("{reg}"), lado.registro},
        {QStringLiteral("{op}"), lado.operacao},
        {QStringLiteral("{enq}"), lado.enquadramento},
        {QStringLiteral("{re}"), lado.operacaoRE},
        {QStringLiteral("{di}"), lado.operacaoDI},
        {QStringLiteral("{pag}"), lado.pagamento},
        {QStringLiteral("{dados}"), lado.dadosPagamento},
        {QStringLiteral("{chavePag}"), lado.chavePagamento},
        {QStringLiteral("{chave}"), lado.chave},
        {QStringLiteral("{parte}"), lado.parte.coluna},
        {QStringLiteral("{contra}"), lado.contraparte.coluna},
        {QStringLiteral("{dataPag}"), lado.dataPagamento},
        {QStringLiteral("{linha}"), lado.chaveLinhaPagamento},
        {QStringLiteral("{valor}"), lado.valorLinhaPagamento},
        {QStringLiteral("{exterior}"), lado.valorLinhaExterior},
        {QStringLiteral("{S}"), v ? QStringLiteral("RVS") : QStringLiteral("RAS")},
        {QStringLiteral("{P}"), v ? QStringLiteral("RF") : QStringLiteral("RP")},
        {QStringLiteral("{T}"), v ? QStringLiteral("Adquirente") : QStringLiteral("Vendedor")},
        {QStringLiteral("{L}"), v ? QStringLiteral("Faturamento") : QStringLiteral("Pagamento")},
        {QStringLiteral("{V}"),
         v ? QStringLiteral("Valor Faturado") : QStringLiteral("Valor Pago")},
    };
    for (const auto &[de, para] : trocas)
        texto.replace(de, para);
    return texto;
}

void TesteArquivo::criaRegistro(const LadoLote &lado)
{
    // Rows go in dependency order: parties 1 and 2, then record X1 naming them as
    // {parte}/{contra}, then its two operations, then payment P1, then P1's single row of 50 on
    // operation 1.
    for (const char *sql : {
             "INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, CNPJ_CPF, NOME) "
             "VALUES (1, 1, '12345678000199', 'CLIENTE BR')",
             "INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, NOME, ENDERECO, NUMERO, COMPLEMENTO, "
             "BAIRRO, CIDADE, UF, ID_PAIS, NIF) VALUES (2, 1, ' ACME ', 'Main St', '10', 'Apt 2', "
             "'Downtown', 'Springfield', 'EX', '249', 'N123')",
             "INSERT INTO {reg} ({chave}, REFERENCIA, ENV_REFCLI, {parte}, {contra}, ID_MOEDA) "
             "VALUES ('X1', 'CLIENTE-2026-000123', 0, 1, 2, '220')",
             "INSERT INTO {op} ({chave}, ID_OPERACAO, ID_NBS, ID_PAIS, MODO_PRESTACAO, "
             "DATA_INICIO, DATA_CONCLUSAO, VALOR) "
             "VALUES ('X1', 1, '111111111', '249', 1, '2026-01-05', '2026-02-05', 100)",
             "INSERT INTO {op} ({chave}, ID_OPERACAO, ID_NBS, ID_PAIS, MODO_PRESTACAO, "
             "DATA_INICIO, DATA_CONCLUSAO, VALOR) "
             "VALUES ('X1', 2, '222222222', '249', 2, '2026-01-06', '2026-02-06', 200.5)",
             "INSERT INTO {pag} ({chave}, {chavePag}, DOCUMENTO, {dataPag}) "
             "VALUES ('X1', 'P1', 'NF-1', '2026-03-01')",
             "INSERT INTO {dados} ({chave}, {chavePag}, ID_OPERACAO, {linha}, {valor}) "
             "VALUES ('X1', 'P1', 1, 1, 50)",
         })
        executaNoLado(QLatin1String(sql), lado);
}

QString arvoreArquivo(const QByteArray &xml)
{
    QXmlStreamReader r(xml);
    r.setNamespaceProcessing(false);
    QStringList linhas;
    // Starting at -1 puts the root at level 0 with no indent; each deeper level adds two spaces.
    int nivel = -1;
    // A start element's line is held here until it is known whether children follow (printed bare)
    // or only text (printed as "Nome=texto").
    QString pendente; // an element whose content is not known yet
    QString texto;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            // A child start means the held parent is a container. It is flushed without text, and
            // clearing texto below drops the whitespace before the child.
            if (!pendente.isEmpty())
                linhas << pendente;
            ++nivel;
            pendente = QString(nivel * 2, QLatin1Char(' ')) + r.name().toString();
            // Only the root carries the schema location. If the attribute is absent, the line ends
            // in a single space.
            if (nivel == 0)
                pendente += QStringLiteral(" ") +
                            r.attributes()
                                .value(QStringLiteral("xsi:noNamespaceSchemaLocation"))
                                .toString();
            texto.clear();
        } else if (r.isCharacters()) {
            texto += r.text().toString();
        } else if (r.isEndElement()) {
            // An empty pendente means this element's line was already flushed as a container. For
            // <a><b>1</b></a> the output is "a" then "  b=1".
            if (!pendente.isEmpty())
                linhas << (texto.isEmpty() ? pendente : pendente + QLatin1Char('=') + texto);
            pendente.clear();
            texto.clear();
            --nivel;
        }
    }
    // A malformed file fails the test, but the lines read so far are still returned.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return linhas.join(QLatin1Char('\n'));
}

QVariantList TesteArquivo::consultaNoLado(const QString &sql, const LadoLote &lado) const
{
    QSqlQuery q(banco());
    EXPECT_TRUE(q.exec(doLado(sql, lado))) << q.lastError().text().toStdString();
    QVariantList r;
    // All rows' values are appended to one flat list, so callers must know the column count to
    // split it.
    while (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            r << q.value(i);
    return r;
}

QString TesteArquivo::marcasNoLado(const QString &tabela,
                                   const QString &coluna,
                                   const QString &codigo,
                                   const LadoLote &lado) const
{
    // The table passes through doLado for its own tokens, and the outer call resolves {chave}. The
    // code is placed inside quotes as a literal.
    const QVariantList v =
        consultaNoLado(QStringLiteral("SELECT EXCLUSAO, ENVIADO FROM %1 WHERE {chave} = 'X1' "
                                      "AND ID_OPERACAO = 1 AND %2 = '%3'")
                           .arg(doLado(tabela, lado), coluna, codigo),
                       lado);
    // Anything other than exactly one row of two values yields "(missing)", so two matching rows
    // (four values) count as missing too.
    if (v.size() != 2)
        return QStringLiteral("(missing)");
    // A null becomes empty, so EXCLUSAO -1 with ENVIADO null reads "-1/".
    const auto t = [](const QVariant &x) {
        return x.isNull() ? QString() : x.toString();
    };
    return t(v.at(0)) + QLatin1Char('/') + t(v.at(1));
}
