/*
 * Builds the fixture record for the bulk-path tests as SQL text, and reads a record's rows back as
 * comparable text. arvoreRAS and arvoreRVS each return insert statements for one record key, and
 * arvore picks between them by the side's venda flag. retrato queries every listed table for the
 * rows whose key column (lado.chave) equals the id. It renders each row as labelled column values
 * and emits one counted block per table, so two snapshots can be compared as plain string lists.
 * The statements only insert, so running them twice with the same key repeats every row.
 */
#include "tests/records/listas/Arvore.h"

#include "base/dados/LadoLote.h"

#include "db/Catalogo.h"
#include "db/dataset/DataSet.h"

// The header row comes first in the list, ahead of the rows that carry its key.
QStringList arvoreRAS(const QString &ras)
{
    // The key is quoted once here and pasted verbatim into every statement below.
    const QString r = "'" + ras + "'";
    // OBSERVACOES holds a real line break, because the C++ escape becomes a newline inside the SQL
    // literal. ADITIVO is NULL on one operation and -1 on the other. EXCLUSAO -1 marks
    // classification '002' and the DI row.
    return {
        "INSERT INTO RAS (ID_RAS, REFERENCIA, DOCUMENTO, ID_ADQUIRENTE, ID_VENDEDOR, ID_MOEDA, "
        "VR_TOTAL, VR_PAGO, NR_RAS, DATA_REGISTRO_RAS, OBSERVACOES, RETIFICACAO, ID_LOTE, "
        "DH_XML, STATUS, INCLUSAO, ALTERACAO) VALUES (" +
            r +
            ", 'CLI-1', 'DOC 1', 1, 2, 'USD', 1234.56, 100.10, '2400000011', '2024-03-05', "
            "'observação longa\nsegunda linha', -1, 7, '2024-03-05 10:11:12', 'EP', "
            "'2024-01-02 03:04:05', '2024-02-03 04:05:06')",
        "INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, ID_NBS, ID_PAIS, VALOR, DATA_INICIO, "
        "ADITIVO, INCLUSAO, ALTERACAO) VALUES (" +
            r +
            ", 1, '123456789', '249', 1000.00, '2024-01-01', NULL, '2024-01-02 00:00:00', "
            "'2024-01-03 00:00:00')",
        "INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, ID_NBS, VALOR, ADITIVO, NR_ADITIVO, "
        "INCLUSAO, ALTERACAO) VALUES (" +
            r +
            ", 2, '987654321', 234.56, -1, '001', '2024-01-02 00:00:00', "
            "'2024-01-03 00:00:00')",
        "INSERT INTO RAS_ENQUADRAMENTO (ID_RAS, ID_OPERACAO, ID_ENQUADRAMENTO) VALUES (" + r +
            ", 1, '001')",
        "INSERT INTO RAS_ENQUADRAMENTO (ID_RAS, ID_OPERACAO, ID_ENQUADRAMENTO, EXCLUSAO) "
        "VALUES (" +
            r + ", 1, '002', -1)",
        "INSERT INTO RAS_ENQUADRAMENTO (ID_RAS, ID_OPERACAO, ID_ENQUADRAMENTO) VALUES (" + r +
            ", 2, '003')",
        "INSERT INTO RAS_OPERACAO_DI (ID_RAS, ID_OPERACAO, NR_DI) VALUES (" + r +
            ", 1, '2400000011')",
        "INSERT INTO RAS_OPERACAO_RE (ID_RAS, ID_OPERACAO, NR_RE) VALUES (" + r +
            ", 1, '240000001100')",
        "INSERT INTO RAS_DI (ID_RAS, NR_DI, EXCLUSAO) VALUES (" + r + ", '2300000022', -1)",
        "INSERT INTO RAS_RE (ID_RAS, NR_RE) VALUES (" + r + ", '230000002200')",
        "INSERT INTO RAS_RETIFICACAO (ID_RAS, DH_RETIF) VALUES (" + r + ", '2024-04-01 08:00:00')",
        "INSERT INTO RAS_ADITIVO_RETIFICACAO (ID_RAS) VALUES (" + r + ")",
        "INSERT INTO RAS_RP (ID_RAS, ID_RP, DOCUMENTO, DATA_PAGTO, NR_RP, INCLUSAO, ALTERACAO) "
        "VALUES (" +
            r + ", 'P1', 'DOC RP', '2024-02-01', '240000000011', '2024-02-01', '2024-02-02')",
        "INSERT INTO RAS_RP (ID_RAS, ID_RP, DATA_PAGTO, CANCELADO, INCLUSAO, ALTERACAO) VALUES (" +
            r + ", 'P2', '2024-02-05', 1, '2024-02-05', '2024-02-06')",
        "INSERT INTO RAS_RP_DADOS (ID_RAS, ID_RP, ID_OPERACAO, ID_PAGTO, VR_PAGO, VR_PAGO_EXT, "
        "NUMOPEMPRESA) VALUES (" +
            r + ", 'P1', 1, 1, 60.05, 11.11, 'OP-1')",
        "INSERT INTO RAS_RP_DADOS (ID_RAS, ID_RP, ID_OPERACAO, ID_PAGTO, VR_PAGO) VALUES (" + r +
            ", 'P1', 2, 1, 40.05)",
        "INSERT INTO RAS_RP_DADOS (ID_RAS, ID_RP, ID_OPERACAO, ID_PAGTO, VR_PAGO) VALUES (" + r +
            ", 'P2', 1, 1, 999.99)",
        "INSERT INTO RAS_RP_DI (ID_RAS, ID_RP, NR_DI) VALUES (" + r + ", 'P1', '2400000011')",
        "INSERT INTO RAS_RP_RE (ID_RAS, ID_RP, NR_RE) VALUES (" + r + ", 'P1', '240000001100')",
        "INSERT INTO RAS_RP_REGISTRO (ID_RAS) VALUES (" + r + ")",
        "INSERT INTO RAS_RP_RETIFICACAO (ID_RAS) VALUES (" + r + ")",
    };
}

QStringList arvoreRVS(const QString &rvs)
{
    // Same quoting as the purchase side; the key is pasted into each statement.
    const QString r = "'" + rvs + "'";
    // This mirrors arvoreRAS with the sale side's columns added: MODO_PRESTACAO, OPERACAO_EMPRESA,
    // and NR_RC on classification '001'. Its amendment-rectification, registration and
    // rectification rows also carry an operation or invoice key. Inclusion and change stamps here
    // are dates without a time.
    return {
        "INSERT INTO RVS (ID_RVS, REFERENCIA, DOCUMENTO, ID_VENDEDOR, ID_ADQUIRENTE, ID_MOEDA, "
        "VR_TOTAL, VR_FATURA, NR_RVS, DATA_REGISTRO_RVS, OBSERVACOES, RETIFICACAO, ID_LOTE, "
        "DH_XML, STATUS, OPERACAO_EMPRESA, INCLUSAO, ALTERACAO) VALUES (" +
            r +
            ", 'CLI-1', 'DOC 1', 1, 2, 'USD', 1234.56, 100.10, '2400000011', '2024-03-05', "
            "'observação longa\nsegunda linha', -1, 7, '2024-03-05 10:11:12', 'EP', 'OP-9', "
            "'2024-01-02', '2024-02-03')",
        "INSERT INTO RVS_OPERACAO (ID_RVS, ID_OPERACAO, ID_NBS, ID_PAIS, VALOR, DATA_INICIO, "
        "MODO_PRESTACAO, ADITIVO, INCLUSAO, ALTERACAO) VALUES (" +
            r +
            ", 1, '123456789', '249', 1000.00, '2024-01-01', 1, NULL, '2024-01-02', "
            "'2024-01-03')",
        "INSERT INTO RVS_OPERACAO (ID_RVS, ID_OPERACAO, ID_NBS, VALOR, ADITIVO, NR_ADITIVO, "
        "INCLUSAO, ALTERACAO) VALUES (" +
            r + ", 2, '987654321', 234.56, -1, '001', '2024-01-02', '2024-01-03')",
        "INSERT INTO RVS_ENQUADRAMENTO (ID_RVS, ID_OPERACAO, ID_ENQUADRAMENTO, NR_RC) VALUES (" +
            r + ", 1, '001', '12345678')",
        "INSERT INTO RVS_ENQUADRAMENTO (ID_RVS, ID_OPERACAO, ID_ENQUADRAMENTO, EXCLUSAO) "
        "VALUES (" +
            r + ", 1, '002', -1)",
        "INSERT INTO RVS_ENQUADRAMENTO (ID_RVS, ID_OPERACAO, ID_ENQUADRAMENTO) VALUES (" + r +
            ", 2, '003')",
        "INSERT INTO RVS_OPERACAO_DI (ID_RVS, ID_OPERACAO, NR_DI) VALUES (" + r +
            ", 1, '2400000011')",
        "INSERT INTO RVS_OPERACAO_RE (ID_RVS, ID_OPERACAO, NR_RE) VALUES (" + r +
            ", 1, '240000001100')",
        "INSERT INTO RVS_DI (ID_RVS, NR_DI, EXCLUSAO) VALUES (" + r + ", '2300000022', -1)",
        "INSERT INTO RVS_RE (ID_RVS, NR_RE) VALUES (" + r + ", '230000002200')",
        "INSERT INTO RVS_RETIFICACAO (ID_RVS, DH_RETIF) VALUES (" + r + ", '2024-04-01 08:00:00')",
        "INSERT INTO RVS_ADITIVO_RETIFICACAO (ID_RVS, ID_OPERACAO) VALUES (" + r + ", 2)",
        "INSERT INTO RVS_RF (ID_RVS, ID_RF, DOCUMENTO, DATA_FATURA, NR_RF, INCLUSAO, ALTERACAO) "
        "VALUES (" +
            r + ", 'P1', 'DOC RF', '2024-02-01', '240000000011', '2024-02-01', '2024-02-02')",
        "INSERT INTO RVS_RF (ID_RVS, ID_RF, DATA_FATURA, CANCELADO, INCLUSAO, ALTERACAO) VALUES (" +
            r + ", 'P2', '2024-02-05', 1, '2024-02-05', '2024-02-06')",
        "INSERT INTO RVS_RF_DADOS (ID_RVS, ID_RF, ID_OPERACAO, ID_FATURA, VR_FATURA, VR_EXTERIOR, "
        "NUMOPEMPRESA) VALUES (" +
            r + ", 'P1', 1, 1, 60.05, 11.11, 'OP-1')",
        "INSERT INTO RVS_RF_DADOS (ID_RVS, ID_RF, ID_OPERACAO, ID_FATURA, VR_FATURA) VALUES (" + r +
            ", 'P1', 2, 1, 40.05)",
        "INSERT INTO RVS_RF_DADOS (ID_RVS, ID_RF, ID_OPERACAO, ID_FATURA, VR_FATURA) VALUES (" + r +
            ", 'P2', 1, 1, 999.99)",
        "INSERT INTO RVS_RF_DI (ID_RVS, ID_RF, NR_DI) VALUES (" + r + ", 'P1', '2400000011')",
        "INSERT INTO RVS_RF_RE (ID_RVS, ID_RF, NR_RE) VALUES (" + r + ", 'P1', '240000001100')",
        "INSERT INTO RVS_RF_REGISTRO (ID_RVS, ID_RF, DH_XML) VALUES (" + r +
            ", 'P1', '2024-02-03 09:00:00')",
        "INSERT INTO RVS_RF_RETIFICACAO (ID_RVS, ID_RF) VALUES (" + r + ", 'P1')",
    };
}

QStringList arvore(const LadoLote &lado, const QString &id)
{
    // A side with venda set gets the RVS statements; every other side gets RAS.
    return lado.venda ? arvoreRVS(id) : arvoreRAS(id);
}

QStringList retratoRAS(QSqlDatabase db, const QStringList &tabelas, const QString &ras)
{
    // Shorthand for the purchase side, so callers need not fetch ladoRAS themselves.
    return retrato(db, ladoRAS(), tabelas, ras);
}

QStringList
retrato(QSqlDatabase db, const LadoLote &lado, const QStringList &tabelas, const QString &id)
{
    QStringList r;
    for (const QString &t : tabelas) {
        // The same column list drives both the SELECT list and the labels, so position i in the
        // result matches colunas[i].
        const QStringList colunas = colunasTabela(db, t);
        // Table and key-column names are spliced into the text, while the id is bound as a
        // parameter.
        Consulta c(db,
                   QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :id")
                       .arg(colunas.join(QStringLiteral(", ")), t, lado.chave));
        c.bind(QStringLiteral("id"), id);
        c.executa();
        QStringList linhas;
        // A table with no matching rows leaves linhas empty, and its block below is just the
        // header with count 0.
        while (c.proximo()) {
            QStringList l;
            for (int i = 0; i < colunas.size(); ++i) {
                const QVariant v = c.valor(i);
                // Nulls print as <null>, so they stay distinct from an empty string. For example,
                // a null NR_DI gives "NR_DI=<null>" and an empty one gives "NR_DI=".
                l << colunas[i] + '=' + (v.isNull() ? QStringLiteral("<null>") : v.toString());
            }
            // One row becomes one text, such as "ID_RAS=A|REFERENCIA=CLI-1|…", with columns in the
            // order of colunas.
            linhas << l.join('|');
        }
        // Sorting whole row texts makes the block independent of the order the database returns
        // rows in.
        linhas.sort();
        // The table's own name differs between the bases; its position in the list does not.
        r << QStringLiteral("#%1:%2").arg(tabelas.indexOf(t)).arg(linhas.size());
        // Each block's rows follow its header directly, so the count marks where the next table's
        // block begins.
        r << linhas;
    }
    // Tables appear in list order, so snapshots compare equal only when taken with the same table
    // list.
    return r;
}
