/*
 * Tests the import of a spreadsheet into a table, first through `importaPlanilha` and then through
 * `ImportarPlanilha` as the form calls it. The `Importa` fixture writes the CSV text to the
 * program folder, opens it as a PastaTrabalho and passes the item, overwrite mode and file name in
 * OpcoesImportacao. It reads back the ResultadoImportacao counts, its end reason and its refused
 * rows with their sheet line and reason. `ImportaAdqVend` adds a lookup of a party by name for the
 * counterparty rules. The last tests check dialogs, ERRO.LOG and status messages, and an .xlsx
 * built with EscritorPlanilha.
 */
#include "db/dataset/DataSet.h"
#include "platform/Erros.h"
#include "platform/planilha/PastaTrabalho.h"
#include "platform/planilha/Planilha.h"
#include "registers/importacao/ImportarTabelas_Regras.h"
#include "tests/registers/Apoio.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class Importa : public CadastroTeste
{
protected:
    // Writes the sheet as a .csv of the program folder and imports it.
    ResultadoImportacao importa(const QString &item, const QString &csv, int modo = 1)
    {
        // Every call writes to the same name, tabela.csv, and passes that same name in
        // `nomeArquivo`.
        const QString caminho = escreve(QStringLiteral("tabela.csv"), csv.toUtf8());
        const PastaTrabalho pasta(caminho);
        OpcoesImportacao op;
        op.item = item;
        // `modo` is passed as `nSobrepor`. The first test runs both 0 and 1 and expects the same
        // rows either way.
        op.nSobrepor = modo;
        op.nomeArquivo = QStringLiteral("tabela.csv");
        return importaPlanilha(banco(), pasta, op);
    }
    // Returns the first value of the query as text.
    QString texto(const QString &sql) const { return valorBanco(sql).toString(); }
};

TEST_F(Importa, paisesInsereAtualizaEPreservaAusentesComCodigoPreenchido)
{
    executa(QStringLiteral("INSERT INTO PAIS VALUES ('005', 'ANTIGO')"));
    executa(QStringLiteral("INSERT INTO PAIS VALUES ('249', 'ESTADOS UNIDOS')"));
    for (int modo : {0, 1}) {
        SCOPED_TRACE(modo);
        const ResultadoImportacao r =
            importa(QStringLiteral("PAIS"),
                    QStringLiteral("id_pais ;DESCRICAO\n5;ÁUSTRIA\n105;BRASIL\n;\n7;DEPOIS\n"),
                    modo);
        EXPECT_EQ(r.fim, ResultadoImportacao::Fim::Importada);
        EXPECT_EQ(r.linhas, 2); // the empty row ends the data
        EXPECT_EQ(r.gravadas, 2);
        EXPECT_TRUE(r.recusadas.isEmpty());
        // The code shown without its zeros updates the padded row instead of failing.
        EXPECT_EQ(texto(QStringLiteral("SELECT DESCRICAO FROM PAIS WHERE ID_PAIS = '005'")),
                  QStringLiteral("ÁUSTRIA"));
        EXPECT_EQ(texto(QStringLiteral("SELECT DESCRICAO FROM PAIS WHERE ID_PAIS = '105'")),
                  QStringLiteral("BRASIL"));
        // Overwriting deletes nothing.
        EXPECT_EQ(contaLinhas(QStringLiteral("PAIS")), 3);
    }
    // The status messages report the column count, the row count and the file being received.
    EXPECT_TRUE(status.contains(QStringLiteral("Contando Colunas (2)")));
    EXPECT_TRUE(status.contains(QStringLiteral("Contando Linhas (2)")));
    EXPECT_TRUE(status.contains(QStringLiteral("Recebendo Planilha tabela.csv")));
    // Neither mode deletes anything, so no "Deletando" status appears.
    EXPECT_FALSE(status.join(QLatin1Char('|')).contains(QStringLiteral("Deletando")));
    const QStringList passos = andamento.resumo(QStringLiteral("avanca"));
    ASSERT_FALSE(passos.isEmpty());
    EXPECT_EQ(passos.last(), QStringLiteral("2/2 Recebendo linha 3 - 100%"));
    EXPECT_FALSE(andamento.barraAberta());
}

// Sim and Não become -1 and 0 only in the flag columns, in any letter case and with or without the
// accent. DESCRICAO keeps the text "Sim", and key 1 is stored as '001'.
TEST_F(Importa, simENaoViramFlagSoNasColunasDeFlag)
{
    importa(QStringLiteral("ENQUADRAMENTO"),
            QStringLiteral("ID_ENQUADRAMENTO;DESCRICAO;MOD_AQUISICAO;MOD_VENDA;MOD_RPC;"
                           "INDICADOR_RC\n1;Sim;Sim;Não;nao;SIM\n"));
    Consulta c(banco(),
               QStringLiteral("SELECT DESCRICAO, MOD_AQUISICAO, MOD_VENDA, MOD_RPC, INDICADOR_RC "
                              "FROM ENQUADRAMENTO WHERE ID_ENQUADRAMENTO = '001'"));
    c.executa();
    ASSERT_TRUE(c.proximo());
    EXPECT_EQ(c.valor(0).toString(), QStringLiteral("Sim"));
    EXPECT_EQ(c.valor(1).toInt(), -1);
    EXPECT_EQ(c.valor(2).toInt(), 0);
    EXPECT_EQ(c.valor(3).toInt(), 0);
    EXPECT_EQ(c.valor(4).toInt(), -1);
}

// Dots are dropped from the NBS code, so the second sheet's plain digits update the same row
// instead of adding one.
TEST_F(Importa, nbsComPontosGuardaDigitosEReimportacaoAtualiza)
{
    importa(QStringLiteral("NBS"), QStringLiteral("ID_NBS;DESCRICAO\n1.1405.10.00;PRIMEIRA\n"));
    importa(QStringLiteral("NBS"), QStringLiteral("ID_NBS;DESCRICAO\n114051000;SEGUNDA\n"));
    EXPECT_EQ(contaLinhas(QStringLiteral("NBS")), 1);
    EXPECT_EQ(texto(QStringLiteral("SELECT DESCRICAO FROM NBS WHERE ID_NBS = '114051000'")),
              QStringLiteral("SEGUNDA"));
}

TEST_F(Importa, linhaRecusadaEDesfeitaSozinhaEListadaComMotivo)
{
    const ResultadoImportacao r = importa(
        QStringLiteral("MOEDA"),
        QStringLiteral("ID_MOEDA;DESCRICAO;SIMBOLO\n790;REAL;R$\n978;EURO;SIMBOLO-LONGO-DEMAIS\n"
                       "220;DOLAR;US$\n;SEM CODIGO;X\n"));
    EXPECT_EQ(r.gravadas, 2);
    ASSERT_EQ(r.recusadas.size(), 2);
    EXPECT_EQ(r.recusadas[0].linha, 3);
    EXPECT_FALSE(r.recusadas[0].motivo.isEmpty());
    EXPECT_EQ(r.recusadas[1].linha, 5);
    EXPECT_EQ(r.recusadas[1].motivo, QStringLiteral("código vazio"));
    EXPECT_EQ(contaLinhas(QStringLiteral("MOEDA")), 2);
    EXPECT_EQ(contaLinhas(QStringLiteral("MOEDA"), QStringLiteral("ID_MOEDA = '978'")), 0);
}

// A refused row over an existing code keeps that row as it was; the rows around it are written.
TEST_F(Importa, linhaRecusadaSobreCodigoExistenteNaoOAltera)
{
    executa(QStringLiteral(
        "INSERT INTO MOEDA (ID_MOEDA, DESCRICAO, SIMBOLO) VALUES ('978', 'EURO', 'E')"));
    const ResultadoImportacao r =
        importa(QStringLiteral("MOEDA"),
                QStringLiteral("ID_MOEDA;DESCRICAO;SIMBOLO\n790;REAL;R$\n"
                               "978;EURO NOVO;SIMBOLO-LONGO-DEMAIS\n978;EURO BIS;\n"));
    EXPECT_EQ(r.gravadas, 2);
    ASSERT_EQ(r.recusadas.size(), 1);
    EXPECT_EQ(r.recusadas[0].linha, 3);
    EXPECT_EQ(contaLinhas(QStringLiteral("MOEDA")), 2);
    EXPECT_EQ(contaLinhas(QStringLiteral("MOEDA"),
                          QStringLiteral("ID_MOEDA = '978' AND DESCRICAO = 'EURO BIS' AND "
                                         "SIMBOLO IS NULL")),
              1);
}

TEST_F(Importa, cabecalhoQueNaoEColunaParaAntesDeGravarQualquerLinha)
{
    // Each header is either SQL text, an unknown column, a key that is not first, or a column
    // repeated in another case. Each must throw Erro before any row is written.
    const QStringList cabecalhos = {
        QStringLiteral("ID_PAIS;DESCRICAO = 'X'; DROP TABLE PAIS --"),
        QStringLiteral("ID_PAIS;\"DESCRICAO) VALUES ('1','2'); --\""),
        QStringLiteral("ID_PAIS;NAOEXISTE"),
        QStringLiteral("DESCRICAO;ID_PAIS"), // the key must come first
        QStringLiteral("ID_PAIS;DESCRICAO;descricao"),
    };
    for (const QString &c : cabecalhos) {
        SCOPED_TRACE(c.toStdString());
        EXPECT_THROW(importa(QStringLiteral("PAIS"), c + QStringLiteral("\n105;BRASIL\n")), Erro);
        EXPECT_EQ(contaLinhas(QStringLiteral("PAIS")), 0);
    }
    // An item name carrying SQL text is also refused with Erro.
    EXPECT_THROW(importa(QStringLiteral("PAIS; DROP TABLE PAIS"), QStringLiteral("ID_PAIS\n105\n")),
                 Erro);
}

TEST_F(Importa, erroQueParaAImportacaoMantemAsLinhasAnteriores)
{
    // The progress hook throws at step 3. The Erro propagates out of `importa`, and the two rows
    // written before it stay, so rows are not undone as a whole.
    andamento.aoPasso = [](const ProgressoRoteiro::Passo &p) {
        if (p.tipo == QLatin1String("avanca") && p.posicao == 3)
            throw Erro(QStringLiteral("parou"));
    };
    try {
        importa(QStringLiteral("PAIS"), QStringLiteral("ID_PAIS;DESCRICAO\n1;A\n2;B\n3;C\n4;D\n"));
        ADD_FAILURE() << "no stop";
    } catch (const Erro &e) {
        EXPECT_EQ(e.texto(), QStringLiteral("parou"));
    }
    // The hook is cleared so that later progress steps do not throw.
    andamento.aoPasso = {};
    EXPECT_EQ(contaLinhas(QStringLiteral("PAIS")), 2);
}

TEST_F(Importa, planilhaSemColunasOuSemLinhas)
{
    // Three ways to get no data: a header with no rows, a header whose first cell is empty, and a
    // blank line right after the header.
    EXPECT_EQ(importa(QStringLiteral("PAIS"), QStringLiteral("ID_PAIS;DESCRICAO\n")).fim,
              ResultadoImportacao::Fim::SemLinhasOuColunas);
    EXPECT_EQ(importa(QStringLiteral("PAIS"), QStringLiteral(";DESCRICAO\n1;A\n")).fim,
              ResultadoImportacao::Fim::SemLinhasOuColunas);
    EXPECT_EQ(importa(QStringLiteral("PAIS"), QStringLiteral("ID_PAIS\n\n1\n")).fim,
              ResultadoImportacao::Fim::SemLinhasOuColunas);
}

// ---- counterparties ---------------------------------------------------------------------

struct Parte
{
    QVariant pessoa, nacionalidade, uf, cnpj;
};

class ImportaAdqVend : public Importa
{
protected:
    // Finds a party by name through a bound parameter and returns an empty Parte when no row
    // matches. UF is trimmed before it is compared.
    Parte parte(const QString &nome) const
    {
        Consulta c(banco(),
                   QStringLiteral("SELECT PESSOA, NACIONALIDADE, UF, CNPJ_CPF FROM ADQ_VEND "
                                  "WHERE NOME = :n"));
        c.bind(QStringLiteral("n"), nome);
        c.executa();
        if (!c.proximo())
            return {};
        return {c.valor(0), c.valor(1), c.valor(2).toString().trimmed(), c.valor(3)};
    }
};

TEST_F(ImportaAdqVend, cnpjClassificaAPessoaEAcharaPorCnpjOuNome)
{
    executa(QStringLiteral("INSERT INTO ADQ_VEND (ID_ADQ_VEND, CNPJ_CPF, NOME) "
                           "VALUES (7, '12345678000190', 'ANTIGA')"));
    executa(QStringLiteral("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (9, 'SEM CNPJ')"));
    const ResultadoImportacao r =
        importa(itemAdqVend,
                // UF comes before CNPJ_CPF: a foreign number then puts "EX" over it.
                QStringLiteral("UF;CNPJ_CPF;NOME;TELEFONE;FOO;VALOR_PROCESSO\n"
                               "SP;12.345.678/0001-90;EMPRESA;(11) 5555-1234;x;1.234,56\n"
                               ";123.456.789-01;PESSOA;;;\n"
                               "RJ;AB-99;FORA;;;\n"
                               ";;SEM CNPJ;;;10\n"
                               ";98765432000111;RUIM;;;abc\n"
                               ";;;;y;\n"));
    EXPECT_EQ(r.gravadas, 4);
    ASSERT_EQ(r.recusadas.size(), 2);
    EXPECT_EQ(r.recusadas[0].linha, 6);
    EXPECT_TRUE(r.recusadas[0].motivo.contains(QStringLiteral("VALOR_PROCESSO")));
    EXPECT_EQ(r.recusadas[1].linha, 7);

    // Matched by CNPJ: the existing party was updated, no new one.
    EXPECT_EQ(contaLinhas(QStringLiteral("ADQ_VEND"), QStringLiteral("ID_ADQ_VEND = 7")), 1);
    EXPECT_EQ(texto(QStringLiteral("SELECT NOME FROM ADQ_VEND WHERE ID_ADQ_VEND = 7")),
              QStringLiteral("EMPRESA"));
    // The phone keeps only its digits, and "1.234,56" in Brazilian notation becomes 1234.56.
    EXPECT_EQ(texto(QStringLiteral("SELECT TELEFONE FROM ADQ_VEND WHERE ID_ADQ_VEND = 7")),
              QStringLiteral("1155551234"));
    EXPECT_EQ(texto(QStringLiteral("SELECT CAST(VALOR_PROCESSO AS VARCHAR(20)) FROM ADQ_VEND "
                                   "WHERE ID_ADQ_VEND = 7")),
              QStringLiteral("1234.56"));
    const Parte empresa = parte(QStringLiteral("EMPRESA"));
    // A CNPJ gives PESSOA 1 and a CPF gives 0. A domestic number gives NACIONALIDADE 0 and keeps
    // the sheet's UF.
    EXPECT_EQ(empresa.pessoa.toInt(), 1);
    EXPECT_EQ(empresa.nacionalidade.toInt(), 0);
    EXPECT_EQ(empresa.uf.toString(), QStringLiteral("SP"));
    const Parte pessoa = parte(QStringLiteral("PESSOA"));
    EXPECT_EQ(pessoa.pessoa.toInt(), 0);
    EXPECT_EQ(pessoa.cnpj.toString(), QStringLiteral("12345678901"));
    const Parte fora = parte(QStringLiteral("FORA"));
    EXPECT_EQ(fora.nacionalidade.toInt(), 1);
    EXPECT_EQ(fora.uf.toString(), QStringLiteral("EX"));
    // An empty CNPJ cell matches by name.
    EXPECT_EQ(contaLinhas(QStringLiteral("ADQ_VEND"), QStringLiteral("NOME = 'SEM CNPJ'")), 1);
    // New parties take the next keys.
    EXPECT_EQ(valorBanco(QStringLiteral("SELECT MAX(ID_ADQ_VEND) FROM ADQ_VEND")).toInt(), 11);
}

// A CPF is 11 digits and a CNPJ 14, nothing else: a foreign number of the same length marks
// the party foreign, as any other foreign number does.
TEST_F(ImportaAdqVend, soDigitosFazemCpfOuCnpj)
{
    struct Caso
    {
        const char *numero;
        int nacionalidade;
        QVariant pessoa;
        const char *uf;
    };
    // After punctuation is removed, 11 digits count as a CPF and 14 as a CNPJ. Any letter makes
    // the number foreign whatever its length: PESSOA is NULL and UF becomes "EX" over the sheet's
    // SP.
    const Caso casos[] = {
        {"12345678901", 0, 0, "SP"},
        {"987.654.321-00", 0, 0, "SP"},
        {"12345678000190", 0, 1, "SP"},
        {"GB123456789", 1, QVariant(), "EX"},
        {"DE12345678901X", 1, QVariant(), "EX"},
        {"FR1234567890AB", 1, QVariant(), "EX"},
        {"GB 123 456 78", 1, QVariant(), "EX"},
    };
    QString csv = QStringLiteral("UF;CNPJ_CPF;NOME\n");
    // Row i is named "PARTE i" so that each case's stored row can be found by name.
    for (int i = 0; i < int(std::size(casos)); ++i)
        csv += QStringLiteral("SP;%1;PARTE %2\n").arg(QString::fromLatin1(casos[i].numero)).arg(i);
    const ResultadoImportacao r = importa(itemAdqVend, csv);
    EXPECT_EQ(r.gravadas, int(std::size(casos)));
    for (int i = 0; i < int(std::size(casos)); ++i) {
        const Caso &c = casos[i];
        SCOPED_TRACE(c.numero);
        const Parte p = parte(QStringLiteral("PARTE %1").arg(i));
        EXPECT_EQ(p.nacionalidade.toInt(), c.nacionalidade);
        // Nullness is compared first, because foreign numbers leave PESSOA NULL.
        EXPECT_EQ(p.pessoa.isNull(), c.pessoa.isNull());
        if (!c.pessoa.isNull()) {
            EXPECT_EQ(p.pessoa.toInt(), c.pessoa.toInt());
        }
        EXPECT_EQ(p.uf.toString(), QString::fromLatin1(c.uf));
    }
}

TEST_F(ImportaAdqVend, soNomeMarcaEstrangeiroEIdInexistentePulaALinha)
{
    // A party with a name but no CNPJ column is marked foreign with UF "EX", even with SP given.
    importa(itemAdqVend, QStringLiteral("NOME;UF\nACME;SP\n"));
    EXPECT_EQ(parte(QStringLiteral("ACME")).nacionalidade.toInt(), 1);
    EXPECT_EQ(parte(QStringLiteral("ACME")).uf.toString(), QStringLiteral("EX"));

    // ACME got key 1. An ID with no row (999) skips the line as ignored instead of inserting, and
    // ID 1 updates ACME.
    const ResultadoImportacao r =
        importa(itemAdqVend, QStringLiteral("ID;NOME\n999;NINGUEM\n1;ACME NOVA\n"));
    EXPECT_EQ(r.ignoradas, 1);
    EXPECT_EQ(r.gravadas, 1);
    EXPECT_EQ(contaLinhas(QStringLiteral("ADQ_VEND")), 1);
    EXPECT_EQ(texto(QStringLiteral("SELECT NOME FROM ADQ_VEND WHERE ID_ADQ_VEND = 1")),
              QStringLiteral("ACME NOVA"));

    // Without CNPJ_CPF or NOME the import ends with SemCamposChave.
    EXPECT_EQ(importa(itemAdqVend, QStringLiteral("FOO;UF\nx;SP\n")).fim,
              ResultadoImportacao::Fim::SemCamposChave);
}

// ---- the whole run as the form calls it ---------------------------------------------------

TEST_F(Importa, mensagensDeConclusao)
{
    const QString csv =
        escreve(QStringLiteral("p.csv"), QByteArray("ID_PAIS;DESCRICAO\n1;UM\n2;DOIS\n"));
    // A clean run shows a single window naming the file and the table.
    ImportarPlanilha(csv, QStringLiteral("PAIS"), 1);
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].texto,
              QStringLiteral("Planilha ") + csv +
                  QStringLiteral("\rrecebida com êxito na Tabela PAIS"));

    roteiro.vistas.clear();
    const QString ruim = escreve(QStringLiteral("r.csv"),
                                 QByteArray("ID_MOEDA;SIMBOLO\n1;A\n2;SIMBOLO-LONGO-DEMAIS\n"));
    // With one refused row, the first window lists it inline after the header, starting with its
    // sheet line "3: ".
    ImportarPlanilha(ruim, QStringLiteral("MOEDA"), 0);
    ASSERT_EQ(roteiro.vistas.size(), 2);
    EXPECT_TRUE(roteiro.vistas[0].texto.startsWith(
        QStringLiteral("As linhas abaixo não foram importadas:\r3: ")));
    EXPECT_EQ(roteiro.vistas[1].texto,
              QStringLiteral("Planilha ") + ruim +
                  QStringLiteral("\rimportada com 1 linhas recusadas na Tabela MOEDA"));
    // Each refused row also gets its own line in ERRO.LOG.
    EXPECT_EQ(linhasLog(QStringLiteral("ERRO.LOG")).size(), 1);

    // Several refused rows: one window listing each, and still a line each in ERRO.LOG.
    roteiro.vistas.clear();
    const QString varias = escreve(
        QStringLiteral("v2.csv"),
        QByteArray("ID_MOEDA;SIMBOLO\n3;SIMBOLO-LONGO-DEMAIS\n4;B\n5;SIMBOLO-LONGO-DEMAIS\n"));
    ImportarPlanilha(varias, QStringLiteral("MOEDA"), 0);
    ASSERT_EQ(roteiro.vistas.size(), 2);
    EXPECT_EQ(roteiro.vistas[0].tipo, QStringLiteral("recusas"));
    EXPECT_EQ(roteiro.vistas[0].texto, QStringLiteral("As 2 linhas abaixo não foram importadas:"));
    ASSERT_EQ(roteiro.vistas[0].linhas.size(), 2);
    EXPECT_TRUE(roteiro.vistas[0].linhas[0].startsWith(QStringLiteral("2: ")));
    EXPECT_TRUE(roteiro.vistas[0].linhas[1].startsWith(QStringLiteral("4: ")));
    EXPECT_EQ(roteiro.vistas[1].texto,
              QStringLiteral("Planilha ") + varias +
                  QStringLiteral("\rimportada com 2 linhas recusadas na Tabela MOEDA"));
    // ERRO.LOG now holds 3 lines: 1 from the previous run plus 2 from this one.
    EXPECT_EQ(linhasLog(QStringLiteral("ERRO.LOG")).size(), 3);

    roteiro.vistas.clear();
    // A header with no rows ends in the "erro" window.
    ImportarPlanilha(
        escreve(QStringLiteral("v.csv"), QByteArray("ID_PAIS\n")), QStringLiteral("PAIS"), 1);
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, QStringLiteral("erro"));
    EXPECT_EQ(roteiro.vistas[0].texto, QStringLiteral("Planilha não contém linhas e/ou colunas!"));

    roteiro.vistas.clear();
    // A party sheet without key fields ends in an "aviso" window naming both accepted key fields.
    ImportarPlanilha(escreve(QStringLiteral("a.csv"), QByteArray("FOO\nx\n")), itemAdqVend, 1);
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, QStringLiteral("aviso"));
    EXPECT_EQ(roteiro.vistas[0].texto,
              QStringLiteral("Campos-chave CNPJ_CPF e/ou NOME não encontrados!\r"
                             "Recepção de arquivo abortada."));
    // After the runs, the status messages end with a fixed text.
    EXPECT_EQ(status.last(), QStringLiteral("Dravo Informática LTDA EPP"));
}

TEST_F(Importa, xlsxComNumerosEXlsxTruncado)
{
    const QString caminho = arquivo(QStringLiteral("paises.xlsx"));
    {
        // The block ends the writer before `ImportarPlanilha` reads the file.
        EscritorPlanilha e(caminho); // zero-based rows and columns
        e.novaAba(QStringLiteral("Plan1"));
        e.texto(0, 0, QStringLiteral("ID_PAIS"));
        e.texto(0, 1, QStringLiteral("DESCRICAO"));
        // A numeric cell 5 is padded to '005' just like a text code.
        e.numero(1, 0, 5);
        e.texto(1, 1, QStringLiteral("AÇORES"));
        e.texto(2, 0, QStringLiteral("105"));
        e.texto(2, 1, QStringLiteral("BRASIL"));
        e.grava();
    }
    ImportarPlanilha(caminho, QStringLiteral("PAIS"), 1);
    EXPECT_EQ(texto(QStringLiteral("SELECT DESCRICAO FROM PAIS WHERE ID_PAIS = '005'")),
              QStringLiteral("AÇORES"));
    EXPECT_EQ(contaLinhas(QStringLiteral("PAIS")), 2);

    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    // Only the first half of the valid file's bytes is kept.
    const QString truncado = escreve(QStringLiteral("truncado.xlsx"), bytes.left(bytes.size() / 2));
    roteiro.vistas.clear();
    ImportarPlanilha(truncado, QStringLiteral("PAIS"), 1);
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, QStringLiteral("erro"));
    // The file name follows "PLANILHA" with no space between them. The same failure gives one
    // ERRO.LOG line prefixed "uImportarTabelas - ERRO: ".
    EXPECT_TRUE(roteiro.vistas[0].texto.startsWith(
        QStringLiteral("OCORREU UM ERRO AO IMPORTAR A PLANILHAtruncado.xlsx\rPor favor entre em "
                       "contato com o suporte técnico\rERRO: ")))
        << roteiro.vistas[0].texto.toStdString();
    EXPECT_EQ(linhasLog(QStringLiteral("ERRO.LOG")).size(), 1);
    EXPECT_TRUE(linhasLog(QStringLiteral("ERRO.LOG"))
                    .value(0)
                    .contains(QStringLiteral("uImportarTabelas - ERRO: ")));
}

} // namespace
