/*
 * Seeds one billing month for three clients into the test database and reads back the invoices'
 * recomputed values. preencheMes inserts the clients, one expense type, three invoices, the
 * registry records with their operations and payments, and two entries. somaDasNotas relies on
 * those rows: it recomputes invoices 1 to 3 and sums their stored values.
 */
#include "tests/billing/nucleo/MesCobrado.h"

#include "billing/nucleo/ValorNF.h"
#include "db/dataset/DataSet.h"

#include <gtest/gtest.h>

void MesCobrado::preencheMes()
{
    // Rows are listed parents first: clients, expense, invoices, then records, operations,
    // payments and entries. Every id a row names is therefore inserted before that row.
    const char *const sql[] = {
        "INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, CNPJ_CPF, OPERADOR, VALOR_PROCESSO) "
        "VALUES (1, 'ALFA', '12345678000190', 'ANA', 50)",
        "INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, CNPJ_CPF, OPERADOR, VALOR_PROCESSO, "
        "VALOR_PERIODO) VALUES (2, 'BETA', '12345678901', 'ANA', 0, 300)",
        "INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, OPERADOR, GESTOR1, VALOR_PROCESSO, "
        "VALOR_PROCESSO_PAGTO) VALUES (3, 'GAMA', 'BRUNO', 'DORA', 80, 20)",
        "INSERT INTO DESPESA (ID_DESPESA, DESCRICAO, VR_COMISSAO) VALUES (1, 'Classificação', 10)",
        "INSERT INTO NF (ID_NF, NR_NF, DATA_NF, ID_CLIENTE) VALUES (1, '001', '2024-03-20', 1)",
        "INSERT INTO NF (ID_NF, NR_NF, DATA_NF, ID_CLIENTE) VALUES (2, '002', '2024-03-20', 2)",
        "INSERT INTO NF (ID_NF, NR_NF, DATA_NF, ID_CLIENTE) VALUES (3, '003', '2024-03-20', 3)",
        "INSERT INTO RAS (ID_RAS, NR_RAS, DATA_REGISTRO_RAS, ID_ADQUIRENTE, ID_NF) "
        "VALUES ('A1', '2400000001', '2024-03-11', 1, 1)",
        "INSERT INTO RAS (ID_RAS, NR_RAS, DATA_REGISTRO_RAS, ID_ADQUIRENTE, ID_NF) "
        "VALUES ('A2', '2400000002', '2024-03-11', 1, 1)",
        "INSERT INTO RAS (ID_RAS, NR_RAS, DATA_REGISTRO_RAS, ID_ADQUIRENTE, ID_NF) "
        "VALUES ('B1', '2400000003', '2024-03-11', 2, 2)",
        "INSERT INTO RAS (ID_RAS, NR_RAS, DATA_REGISTRO_RAS, ID_ADQUIRENTE, ID_NF) "
        "VALUES ('B2', '2400000004', '2024-03-11', 2, 2)",
        "INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('A1', 1)",
        "INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('A1', 2)",
        "INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('A1', 3)",
        "INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('A2', 1)",
        "INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('B1', 1)",
        "INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('B1', 2)",
        "INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('B2', 1)",
        "INSERT INTO RAS_RP (ID_RAS, ID_RP, NR_RP, DATA_RP, ID_NF) "
        "VALUES ('B1', 'P1', '240000000001', '2024-03-11', 2)",
        "INSERT INTO RVS (ID_RVS, NR_RVS, DATA_REGISTRO_RVS, ID_VENDEDOR, ID_NF) "
        "VALUES ('V1', '2400000005', '2024-03-11', 3, 3)",
        "INSERT INTO RVS_OPERACAO (ID_RVS, ID_OPERACAO) VALUES ('V1', 1)",
        "INSERT INTO RVS_OPERACAO (ID_RVS, ID_OPERACAO) VALUES ('V1', 2)",
        "INSERT INTO RVS_RF (ID_RVS, ID_RF, NR_RF, DATA_RF, ID_NF) "
        "VALUES ('V1', 'F1', '240000000002', '2024-03-11', 3)",
        "INSERT INTO LANCAMENTO (ID_LCTO, ID_ADQ_VEND, ID_DESPESA, DESCRICAO, DATA, VALOR, "
        "CLASSIFICADOR, ID_NF) VALUES (1, 1, 1, 'Classificação NCM', '2024-03-11', 100, 'CARLA', "
        "1)",
        "INSERT INTO LANCAMENTO (ID_LCTO, ID_ADQ_VEND, ID_DESPESA, DESCRICAO, DATA, VALOR, ID_NF) "
        "VALUES (2, 2, 1, 'Homologação', '2024-03-11', 40, 2)",
    };
    // The statements are read as UTF-8 because some literals carry accented text, such as
    // 'Classificação'.
    for (const char *s : sql)
        executa(QString::fromUtf8(s));
}

qint64 MesCobrado::somaDasNotas()
{
    qint64 soma = 0;
    // The three invoice ids inserted by preencheMes, one per client.
    for (qint64 nf : {1, 2, 3}) {
        // A throw is recorded as a test failure without stopping the loop, so the sum still reads
        // whatever VALOR is stored.
        EXPECT_NO_THROW(CalcVrNF(banco(), nf));
        Consulta c(banco(), QStringLiteral("SELECT VALOR FROM NF WHERE ID_NF = :nf"));
        c.bind(QStringLiteral("nf"), nf);
        // Reais become cents through rounding, so a double such as 339.99999 counts as 34000 and
        // not 33999; the header's month of 640 gives 64000.
        soma += qRound64(c.escalar().toDouble() * 100);
    }
    return soma;
}
