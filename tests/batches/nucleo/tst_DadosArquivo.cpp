/*
 * Tests the reading of a record's and a payment's data for the batch files, on each side given by
 * the instantiation, and the company-number rules used in those files. The fixture creates record
 * X1 before each test, and its helpers read it, or its payment P1, by keys padded with blanks, so
 * every read also checks that keys are trimmed. The two descreve functions flatten a read result
 * into one string, which lets the batch readers LeituraRegistros and LeituraPagamentos be compared
 * value by value with the single reads. The last tables drive numeroOperacaoEmpresa,
 * numeroOperacaoItem, numeroRegistroEmpresa and idPagamentoEmpresa with hand-built identities,
 * without the database.
 */
#include "batches/nucleo/DadosArquivo.h"
#include "tests/batches/nucleo/ApoioArquivo.h"

#include <gtest/gtest.h>

namespace {

// Each test runs once per side instantiated below, and lado() hands that side to every helper and
// SQL template.
class DadosArquivo : public TesteArquivo, public testing::WithParamInterface<const LadoLote *>
{
protected:
    const LadoLote &lado() const { return *GetParam(); }
    void SetUp() override
    {
        // The base setup comes first because criaRegistro writes through the database it opens.
        TesteArquivo::SetUp();
        // The assertions below show what criaRegistro leaves: operations 1 and 2 on X1, and
        // payment P1 dated 2026-03-01 with one row of 50.00 on operation 1.
        criaRegistro(lado());
    }
    void executaAqui(const QString &sql) { executaNoLado(sql, lado()); }

    // A failed read is an EXPECT failure rather than an ASSERT, so the test goes on with an empty
    // RegistroArquivo and reports its other mismatches too.
    RegistroArquivo registro(LinhasDoArquivo linhas = LinhasDoArquivo::Todas,
                             std::optional<int> operacao = {})
    {
        const auto r = leRegistroArquivo(banco(), lado(), QStringLiteral(" X1 "), linhas, operacao);
        EXPECT_TRUE(r.has_value());
        return r.value_or(RegistroArquivo{});
    }
    // The keys are padded on opposite sides, so trimming is checked at both ends; comItens false
    // asks for the payment without its rows.
    PagamentoArquivo pagamento(bool comItens = true)
    {
        const auto p = lePagamentoArquivo(
            banco(), lado(), QStringLiteral("X1 "), QStringLiteral(" P1"), comItens);
        EXPECT_TRUE(p.has_value());
        return p.value_or(PagamentoArquivo{});
    }
};

// The codes are kept in read order, so comparing these lists also checks the order the reader
// returns.
QStringList valores(const QList<LinhaOperacao> &linhas)
{
    QStringList r;
    for (const LinhaOperacao &l : linhas)
        r << l.valor;
    return r;
}

// The record, its parties and its operations in number order, every text trimmed; an amount
// beyond a double's precision arrives to the cent.
TEST_P(DadosArquivo, registroComPartesEOperacoes)
{
    // ID_EXTERNO comes back trimmed as "E-7", but the observations keep their outer blanks and the
    // CR LF, as the assertion on r.observacoes shows.
    executaAqui(QStringLiteral(
        "UPDATE {reg} SET ENV_REFCLI = -1, ID_EXTERNO = ' E-7 ', VINCULO_EMPRESA = 2, "
        "OBSERVACOES = ' linha 1' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'linha 2 '"));
    // Operation 0 checks the numeric sort order (0, 1, 2), and 1234567890123456.78 is beyond a
    // double's precision, yet it must come back exactly as 123456789012345678 cents.
    executaAqui(QStringLiteral(
        "INSERT INTO {op} ({chave}, ID_OPERACAO, ID_NBS, MODO_PRESTACAO, VALOR, CNPJ_EMPREGADOR, "
        "EXCL_EMPREGADOR, ADITIVO, NR_ADITIVO, RETIF_ADITIVO) VALUES ('X1', 0, '333333333', 4, "
        "1234567890123456.78, '11222333000181', -1, 1, '002', -1)"));
    // With NIF null the counterparty's nif reads as an empty string, while the reason code is
    // still read as 1.
    executaAqui(QStringLiteral("UPDATE ADQ_VEND SET NIF = NULL, MOTIVO_NIF = 1 WHERE "
                               "ID_ADQ_VEND = 2"));

    const RegistroArquivo r = registro();
    EXPECT_EQ(r.identidade.id, QStringLiteral("X1"));
    EXPECT_EQ(r.identidade.referencia, QStringLiteral("CLIENTE-2026-000123"));
    EXPECT_TRUE(r.identidade.enviaReferencia);
    EXPECT_EQ(r.identidade.idExterno, QStringLiteral("E-7"));
    EXPECT_EQ(r.vinculo.toInt(), 2);
    EXPECT_EQ(r.observacoes, QStringLiteral(" linha 1\r\nlinha 2 "));
    EXPECT_EQ(r.moeda, QStringLiteral("220"));
    EXPECT_EQ(r.parte.toInt(), 1);
    EXPECT_EQ(r.contraparte.toInt(), 2);
    EXPECT_EQ(r.cnpjCpfParte, QStringLiteral("12345678000199"));
    EXPECT_EQ(r.pessoaParte.toInt(), 1);

    const ContraparteArquivo &c = r.dadosContraparte;
    EXPECT_TRUE(c.encontrada);
    EXPECT_EQ(
        QStringList(
            {c.nome, c.endereco, c.numero, c.complemento, c.bairro, c.cidade, c.uf, c.pais, c.nif}),
        QStringList(
            {"ACME", "Main St", "10", "Apt 2", "Downtown", "Springfield", "EX", "249", ""}));
    EXPECT_EQ(c.motivoNif.toInt(), 1);

    ASSERT_EQ(r.operacoes.size(), 3);
    EXPECT_EQ(r.operacoes[0].id, 0);
    EXPECT_EQ(r.operacoes[1].id, 1);
    EXPECT_EQ(r.operacoes[2].id, 2);
    const OperacaoArquivo &a = r.operacoes[0];
    // Amounts are read as whole cents in an optional qint64; operation 2's 200.50 becomes 20050.
    EXPECT_EQ(a.valor, std::optional<qint64>(123456789012345678));
    // Dates left unset on operation 0 read as null QDates, not as some default day.
    EXPECT_TRUE(a.inicio.isNull());
    EXPECT_TRUE(a.conclusao.isNull());
    EXPECT_EQ(a.modo.toInt(), 4);
    EXPECT_EQ(a.cnpjEmpregador, QStringLiteral("11222333000181"));
    EXPECT_EQ(a.exclEmpregador.toInt(), -1);
    EXPECT_TRUE(a.ehAditivo());
    EXPECT_EQ(a.nrAditivo, QStringLiteral("002"));
    EXPECT_EQ(a.retifAditivo.toInt(), -1);
    const OperacaoArquivo &b = r.operacoes[2];
    EXPECT_EQ(b.nbs, QStringLiteral("222222222"));
    EXPECT_EQ(b.pais, QStringLiteral("249"));
    EXPECT_EQ(b.valor, std::optional<qint64>(20050));
    EXPECT_EQ(b.inicio, QDate(2026, 1, 6));
    EXPECT_EQ(b.conclusao, QDate(2026, 2, 6));
    EXPECT_FALSE(b.ehAditivo());
}

// A counterparty that is gone, a value that is null, a record that is not there.
TEST_P(DadosArquivo, ausentesENulos)
{
    // Pointing the record at a counterparty id that does not exist still yields the record, with
    // encontrada false and the fields empty.
    executaAqui(QStringLiteral("UPDATE {reg} SET {contra} = 99"));
    // A null VALOR must read as nullopt, kept apart from a stored zero.
    executaAqui(QStringLiteral("UPDATE {op} SET VALOR = NULL WHERE ID_OPERACAO = 2"));
    const RegistroArquivo r = registro();
    EXPECT_FALSE(r.dadosContraparte.encontrada);
    EXPECT_TRUE(r.dadosContraparte.nome.isEmpty());
    ASSERT_EQ(r.operacoes.size(), 2);
    EXPECT_EQ(r.operacoes[1].valor, std::nullopt);

    // A missing record or a missing payment gives an empty optional instead of a default-filled
    // object.
    EXPECT_FALSE(leRegistroArquivo(banco(), lado(), QStringLiteral("X2")).has_value());
    EXPECT_FALSE(lePagamentoArquivo(banco(), lado(), QStringLiteral("X1"), QStringLiteral("P2"))
                     .has_value());
    // A record without operations is still read, with an empty list.
    executaAqui(QStringLiteral("DELETE FROM {op}"));
    EXPECT_TRUE(registro().operacoes.isEmpty());
}

// Which classification, RE and DI rows each kind of file reads, by their EXCLUSAO and ENVIADO.
TEST_P(DadosArquivo, linhasDasOperacoesPorArquivo)
{
    // code: EXCLUSAO, ENVIADO
    const QList<std::tuple<const char *, const char *, const char *>> linhas{
        {"1", "NULL", "NULL"}, // never sent
        {"2", "NULL", "-1"},   // sent
        {"3", "-1", "NULL"},   // excluded, the exclusion to send
        {"4", "1", "NULL"},    // exclusion sent
        {"5", "-1", "-1"},     // excluded after being sent
        {"6", "0", "0"},
    };
    // Each code gets the same EXCLUSAO/ENVIADO pair in the classification, RE and DI tables of
    // operation 2, with numbers built from the code; code "3" gives RE '260123456730' and DI
    // '2601234530'.
    for (const auto &[codigo, exclusao, enviado] : linhas) {
        const QString valores =
            QStringLiteral("'%1', %2, %3")
                .arg(QLatin1String(codigo), QLatin1String(exclusao), QLatin1String(enviado));
        executaAqui(QStringLiteral("INSERT INTO {enq} ({chave}, ID_OPERACAO, ID_ENQUADRAMENTO, "
                                   "EXCLUSAO, ENVIADO) VALUES ('X1', 2, %1)")
                        .arg(valores));
        executaAqui(QStringLiteral("INSERT INTO {re} ({chave}, ID_OPERACAO, NR_RE, EXCLUSAO, "
                                   "ENVIADO) VALUES ('X1', 2, '2601234567%1', %2, %3)")
                        .arg(QLatin1String(codigo) + QLatin1Char('0'),
                             QLatin1String(exclusao),
                             QLatin1String(enviado)));
        executaAqui(QStringLiteral("INSERT INTO {di} ({chave}, ID_OPERACAO, NR_DI, EXCLUSAO, "
                                   "ENVIADO) VALUES ('X1', 2, '26012345%1', %2, %3)")
                        .arg(QLatin1String(codigo) + QLatin1Char('0'),
                             QLatin1String(exclusao),
                             QLatin1String(enviado)));
    }
    // Operation 1's single unmarked row is expected in every mode, so the filter acts on row marks
    // and not on operations.
    executaAqui(QStringLiteral("INSERT INTO {enq} ({chave}, ID_OPERACAO, ID_ENQUADRAMENTO) "
                               "VALUES ('X1', 1, '9')"));

    // Turns "136" into "1", "3", "6"; each code is one character.
    const auto codigos = [](const QString &codigosDeUmDigito) {
        QStringList r;
        for (const QChar c : codigosDeUmDigito)
            r << QString(c);
        return r;
    };
    // Rebuilds the stored numbers from the codes: prefix "2601234567" with "13" gives
    // "260123456710" and "260123456730".
    const auto comSufixo = [&](const QString &prefixo, const QString &cs) {
        QStringList r;
        for (const QString &c : codigos(cs))
            r << prefixo + c + QLatin1Char('0');
        return r;
    };
    // Read against the table: PendentesRetificacao leaves out the rows with ENVIADO -1 or EXCLUSAO
    // 1 (codes 2, 4 and 5), while SemExclusaoEnviada leaves out only EXCLUSAO 1 (code 4).
    const QList<QPair<LinhasDoArquivo, QString>> casos{
        {LinhasDoArquivo::Todas, QStringLiteral("123456")},
        {LinhasDoArquivo::PendentesRetificacao, QStringLiteral("136")},
        {LinhasDoArquivo::SemExclusaoEnviada, QStringLiteral("12356")},
    };
    for (const auto &[modo, esperados] : casos) {
        SCOPED_TRACE(esperados.toStdString());
        const RegistroArquivo r = registro(modo);
        ASSERT_EQ(r.operacoes.size(), 2);
        EXPECT_EQ(valores(r.operacoes[0].enquadramentos), QStringList{"9"});
        const OperacaoArquivo &op = r.operacoes[1];
        EXPECT_EQ(valores(op.enquadramentos), codigos(esperados));
        EXPECT_EQ(valores(op.res), comSufixo(QStringLiteral("2601234567"), esperados));
        EXPECT_EQ(valores(op.dis), comSufixo(QStringLiteral("26012345"), esperados));
    }

    // The marks come as stored; an amendment reads its own operation only.
    const RegistroArquivo aditivo = registro(LinhasDoArquivo::SemExclusaoEnviada, 2);
    // Passing operation 2 limits the read to it; its five rows are codes 1, 2, 3, 5 and 6, so
    // index 2 is code 3 (EXCLUSAO -1, ENVIADO null) and index 3 is code 5.
    ASSERT_EQ(aditivo.operacoes.size(), 1);
    EXPECT_EQ(aditivo.operacoes[0].id, 2);
    ASSERT_EQ(aditivo.operacoes[0].enquadramentos.size(), 5);
    EXPECT_EQ(aditivo.operacoes[0].enquadramentos[2].exclusao.toInt(), -1);
    EXPECT_TRUE(aditivo.operacoes[0].enquadramentos[2].enviado.isNull());
    EXPECT_EQ(aditivo.operacoes[0].enquadramentos[3].enviado.toInt(), -1);
}

// The RC number of a classification is read on the sale side; the RAS side has none.
TEST_P(DadosArquivo, numeroRcDoEnquadramento)
{
    // The NR_RC column is named only on the sale side, and the padded ' 1234567' must come back
    // trimmed; on the RAS side rc stays an empty string.
    const QString rc = lado().venda ? QStringLiteral(", NR_RC") : QString();
    const QString valor = lado().venda ? QStringLiteral(", ' 1234567'") : QString();
    executaAqui(QStringLiteral("INSERT INTO {enq} ({chave}, ID_OPERACAO, ID_ENQUADRAMENTO%1) "
                               "VALUES ('X1', 1, '101'%2)")
                    .arg(rc, valor));
    const RegistroArquivo r = registro();
    ASSERT_EQ(r.operacoes[0].enquadramentos.size(), 1);
    EXPECT_EQ(r.operacoes[0].enquadramentos[0].rc,
              lado().venda ? QStringLiteral("1234567") : QString());
}

// The payment with its record's names and its rows by operation and number; each row knows
// whether its operation came by an amendment, a missing operation counting as none.
TEST_P(DadosArquivo, pagamentoComLinhas)
{
    // The record's identity is copied into the payment, so its reference and external id must
    // match the record read alone.
    executaAqui(QStringLiteral("UPDATE {reg} SET ENV_REFCLI = -1, ID_EXTERNO = 'E-7'"));
    executaAqui(QStringLiteral("UPDATE {pag} SET ID_EXTERNO = ' PX ', DOCUMENTO = ' NF-9 ', "
                               "CANCELADO = -1, RETIFICACAO = 1"));
    // Marking operation 2 as an amendment makes the payment row on it report ehAditivo.
    executaAqui(QStringLiteral("UPDATE {op} SET ADITIVO = 1 WHERE ID_OPERACAO = 2"));
    // The value is again beyond a double's precision and reads as 987654321098765432 cents, the
    // exterior 0.01 reads as 1 cent, and the padded NUMOPEMPRESA reads trimmed as "N-2".
    executaAqui(QStringLiteral(
        "INSERT INTO {dados} ({chave}, {chavePag}, ID_OPERACAO, {linha}, {valor}, {exterior}, "
        "NUMOPEMPRESA) VALUES ('X1', 'P1', 2, 1, 9876543210987654.32, 0.01, ' N-2 ')"));
    // This row points at operation 7, which does not exist: it reads with operacaoEncontrada
    // false, is no amendment, and has a nullopt value.
    executaAqui(QStringLiteral("INSERT INTO {dados} ({chave}, {chavePag}, ID_OPERACAO, {linha}) "
                               "VALUES ('X1', 'P1', 7, 1)"));
    // A stored zero reads as 0 cents, unlike the null value of the row on operation 7.
    executaAqui(QStringLiteral("INSERT INTO {dados} ({chave}, {chavePag}, ID_OPERACAO, {linha}, "
                               "{valor}) VALUES ('X1', 'P1', 1, 2, 0)"));

    const PagamentoArquivo p = pagamento();
    EXPECT_EQ(p.registro.id, QStringLiteral("X1"));
    EXPECT_EQ(p.registro.referencia, QStringLiteral("CLIENTE-2026-000123"));
    EXPECT_TRUE(p.registro.enviaReferencia);
    EXPECT_EQ(p.registro.idExterno, QStringLiteral("E-7"));
    EXPECT_EQ(p.parte.toInt(), 1);
    EXPECT_EQ(p.contraparte.toInt(), 2);
    EXPECT_EQ(p.cnpjCpfParte, QStringLiteral("12345678000199"));
    EXPECT_EQ(p.id, QStringLiteral("P1"));
    EXPECT_EQ(p.idExterno, QStringLiteral("PX"));
    EXPECT_EQ(p.documento, QStringLiteral("NF-9"));
    EXPECT_EQ(p.data, QDate(2026, 3, 1));
    EXPECT_TRUE(p.numero.isEmpty());
    EXPECT_EQ(p.cancelado.toInt(), -1);
    EXPECT_EQ(p.retificacao.toInt(), 1);

    ASSERT_EQ(p.itens.size(), 4);
    // Rows come ordered by operation, then by number, whatever order they were inserted in.
    const QList<QPair<int, int>> ordem{{1, 1}, {1, 2}, {2, 1}, {7, 1}};
    for (int i = 0; i < ordem.size(); ++i) {
        EXPECT_EQ(p.itens[i].operacao, ordem[i].first);
        EXPECT_EQ(p.itens[i].numero, ordem[i].second);
    }
    EXPECT_EQ(p.itens[0].valor, std::optional<qint64>(5000));
    EXPECT_EQ(p.itens[0].exterior, std::nullopt);
    EXPECT_TRUE(p.itens[0].operacaoEncontrada);
    EXPECT_FALSE(p.itens[0].ehAditivo());
    EXPECT_EQ(p.itens[1].valor, std::optional<qint64>(0));
    const ItemPagamentoArquivo &aditivo = p.itens[2];
    EXPECT_EQ(aditivo.valor, std::optional<qint64>(987654321098765432));
    EXPECT_EQ(aditivo.exterior, std::optional<qint64>(1));
    EXPECT_EQ(aditivo.numeroOperacaoInformado, QStringLiteral("N-2"));
    EXPECT_TRUE(aditivo.ehAditivo());
    const ItemPagamentoArquivo &semOperacao = p.itens[3];
    EXPECT_FALSE(semOperacao.operacaoEncontrada);
    EXPECT_FALSE(semOperacao.ehAditivo());
    EXPECT_EQ(semOperacao.valor, std::nullopt);

    // Without rows requested, the payment still reads but its itens stay empty.
    EXPECT_TRUE(pagamento(false).itens.isEmpty());
}

// Everything a record's file reads, one value after the other.
QString descreve(const RegistroArquivo &r)
{
    // A null QVariant prints as "null", so the description tells null apart from an empty text.
    const auto v = [](const QVariant &x) {
        return x.isNull() ? QStringLiteral("null") : x.toString();
    };
    QStringList l{r.identidade.id,
                  r.identidade.referencia,
                  QString::number(r.identidade.enviaReferencia),
                  r.identidade.idExterno,
                  v(r.vinculo),
                  r.observacoes,
                  r.moeda,
                  v(r.parte),
                  v(r.contraparte),
                  r.cnpjCpfParte,
                  v(r.pessoaParte)};
    const ContraparteArquivo &c = r.dadosContraparte;
    l << QString::number(c.encontrada) << c.nome << c.endereco << c.numero << c.complemento
      << c.bairro << c.cidade << c.uf << c.pais << c.nif << v(c.motivoNif);
    for (const OperacaoArquivo &o : r.operacoes) {
        l << QStringLiteral("op%1").arg(o.id) << o.nbs << o.pais << v(o.modo)
          << o.inicio.toString(Qt::ISODate) << o.conclusao.toString(Qt::ISODate)
          << (o.valor ? QString::number(*o.valor) : QStringLiteral("-")) << o.cnpjEmpregador
          << v(o.exclEmpregador) << v(o.aditivo) << o.nrAditivo << v(o.retifAditivo);
        // Each row of the three kinds is tagged with its kind, then code, RC, exclusion and sent
        // marks, so a row moved between lists also shows.
        for (const auto &[nome, linhas] : {std::pair{"enq", &o.enquadramentos},
                                           std::pair{"re", &o.res},
                                           std::pair{"di", &o.dis}})
            for (const LinhaOperacao &x : *linhas)
                l << QLatin1String(nome) + QLatin1Char(':') + x.valor + QLatin1Char('/') + x.rc +
                         QLatin1Char('/') + v(x.exclusao) + QLatin1Char('/') + v(x.enviado);
    }
    return l.join(QLatin1Char('|'));
}

// Many records read at once give what each gives read alone, past the size of a lot of keys:
// parties found or not, operations with or without rows, a record without operations, keys
// with blanks or twice, a key without a record left out.
TEST_P(DadosArquivo, leituraEmLoteComoUmAUm)
{
    executaAqui(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 104) DO BEGIN "
        "INSERT INTO {reg} ({chave}, REFERENCIA, ENV_REFCLI, {parte}, {contra}, ID_MOEDA, "
        "OBSERVACOES) VALUES ('L' || :I, 'REF' || :I, MOD(:I, 2) - 1, 1, "
        "IIF(MOD(:I, 7) = 0, 99, 2), '978', IIF(MOD(:I, 5) = 0, NULL, ' obs ' || :I)); "
        "IF (MOD(:I, 11) > 0) THEN INSERT INTO {op} ({chave}, ID_OPERACAO, ID_NBS, VALOR, "
        "DATA_INICIO) VALUES ('L' || :I, 2, ' 1' || :I, :I + 0.25, '2026-01-01'); "
        "IF (MOD(:I, 3) = 0) THEN INSERT INTO {op} ({chave}, ID_OPERACAO, MODO_PRESTACAO) "
        "VALUES ('L' || :I, 1, 3); "
        "IF (MOD(:I, 11) > 0) THEN BEGIN "
        "INSERT INTO {enq} ({chave}, ID_OPERACAO, ID_ENQUADRAMENTO, ENVIADO) "
        "VALUES ('L' || :I, 2, '2', -1); "
        "INSERT INTO {enq} ({chave}, ID_OPERACAO, ID_ENQUADRAMENTO, EXCLUSAO) "
        "VALUES ('L' || :I, 2, '10', -1); "
        "INSERT INTO {re} ({chave}, ID_OPERACAO, NR_RE) VALUES ('L' || :I, 2, '26' || :I); "
        "INSERT INTO {di} ({chave}, ID_OPERACAO, NR_DI) VALUES ('L' || :I, 2, '09' || :I); "
        "END I = I + 1; END END"));
    // There are 107 keys: padded X1, the absent NADA, L104 down to L1, and L7 a second time; 105
    // distinct records exist, which is the size expected below.
    QStringList ids{QStringLiteral(" X1 "), QStringLiteral("NADA")};
    for (int i = 104; i >= 1; --i)
        ids << QStringLiteral("L%1").arg(i);
    ids << QStringLiteral("L7");

    for (const LinhasDoArquivo modo :
         {LinhasDoArquivo::Todas, LinhasDoArquivo::PendentesRetificacao}) {
        // One reader per mode, since the mode is given to the constructor and not to le.
        LeituraRegistros leitura(banco(), lado(), modo);
        const QHash<QString, RegistroArquivo> lidos = leitura.le(ids);
        EXPECT_EQ(lidos.size(), 105);
        EXPECT_FALSE(lidos.contains(QStringLiteral("NADA")));
        for (const QString &id : ids) {
            SCOPED_TRACE(id.toStdString());
            const auto um = leRegistroArquivo(banco(), lado(), id, modo);
            // The batch result is keyed by the trimmed id, so " X1 " is looked up as "X1".
            ASSERT_EQ(lidos.contains(id.trimmed()), um.has_value());
            if (um) {
                EXPECT_EQ(descreve(lidos.value(id.trimmed())), descreve(*um));
            }
        }
    }
}

// Everything a payment's file reads, one value after the other.
QString descreve(const PagamentoArquivo &p)
{
    const auto v = [](const QVariant &x) {
        return x.isNull() ? QStringLiteral("null") : x.toString();
    };
    // Amounts print as their cent count, or "-" when absent.
    const auto c = [](const std::optional<qint64> &x) {
        return x ? QString::number(*x) : QStringLiteral("-");
    };
    QStringList l{p.registro.id,
                  p.registro.referencia,
                  QString::number(p.registro.enviaReferencia),
                  p.registro.idExterno,
                  QString::number(p.registroEncontrado),
                  v(p.parte),
                  v(p.contraparte),
                  p.cnpjCpfParte,
                  p.id,
                  p.idExterno,
                  p.documento,
                  p.data.toString(Qt::ISODate),
                  p.numero,
                  v(p.cancelado),
                  v(p.retificacao)};
    // The batch stamps are read by column name, with a missing or null one printed as "null".
    for (const char *c : {"ID_LOTE", "ID_LOTE_RETIF", "ID_LOTE_CANC"})
        l << QStringLiteral("%1=%2").arg(QLatin1String(c), v(p.lotes.value(QLatin1String(c))));
    for (const ItemPagamentoArquivo &i : p.itens)
        l << QStringLiteral("item %1/%2").arg(i.operacao).arg(i.numero) << c(i.valor)
          << c(i.exterior) << i.numeroOperacaoInformado << QString::number(i.operacaoEncontrada)
          << v(i.aditivo);
    return l.join(QLatin1Char('|'));
}

// Many payments read at once give what each gives read alone, past the size of a lot of keys,
// with and without their rows: payments with several rows or none, of two records, keys with
// blanks or twice, a key without a payment left out.
TEST_P(DadosArquivo, pagamentosEmLoteComoUmAUm)
{
    // A second record, X2, puts the payments under two records, as the test's comment announces.
    executaAqui(QStringLiteral("INSERT INTO {reg} ({chave}, REFERENCIA, ENV_REFCLI, {parte}, "
                               "{contra}, ID_MOEDA, ID_EXTERNO) VALUES ('X2', 'R2', -1, 1, 2, "
                               "'220', 'EX2')"));
    // This builds payments Q1 to Q104: multiples of 3 go to X2; every 5th has a null date and
    // every 4th an external id; every 6th gets batch stamps; all but multiples of 7 get row 2, and
    // even ones row 1 with a 0.01 exterior, so Q42 carries row 1 only and Q21 has no rows.
    executaAqui(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 104) DO BEGIN "
        "INSERT INTO {pag} ({chave}, {chavePag}, DOCUMENTO, {dataPag}, ID_EXTERNO) "
        "VALUES (IIF(MOD(:I, 3) = 0, 'X2', 'X1'), 'Q' || :I, ' NF ' || :I, "
        "IIF(MOD(:I, 5) = 0, NULL, '2026-03-01'), IIF(MOD(:I, 4) = 0, 'E' || :I, NULL)); "
        "IF (MOD(:I, 6) = 0) THEN UPDATE {pag} SET ID_LOTE = :I, ID_LOTE_CANC = 1 "
        "WHERE {chavePag} = 'Q' || :I; "
        "IF (MOD(:I, 7) > 0) THEN INSERT INTO {dados} ({chave}, {chavePag}, ID_OPERACAO, "
        "{linha}, {valor}) VALUES (IIF(MOD(:I, 3) = 0, 'X2', 'X1'), 'Q' || :I, 1, 2, "
        ":I + 0.5); "
        "IF (MOD(:I, 2) = 0) THEN INSERT INTO {dados} ({chave}, {chavePag}, ID_OPERACAO, "
        "{linha}, {valor}, {exterior}) VALUES (IIF(MOD(:I, 3) = 0, 'X2', 'X1'), 'Q' || :I, "
        "1, 1, 3, 0.01); "
        "I = I + 1; END END"));
    // There are 108 keys: padded X1/P1, the absent X1/NADA, Q104 down to Q1 under their records,
    // and X2/Q3 again; 105 distinct payments exist.
    QList<ChavePagamento> chaves{{QStringLiteral(" X1 "), QStringLiteral(" P1 ")},
                                 {QStringLiteral("X1"), QStringLiteral("NADA")}};
    for (int i = 104; i >= 1; --i)
        chaves << ChavePagamento{i % 3 == 0 ? QStringLiteral("X2") : QStringLiteral("X1"),
                                 QStringLiteral("Q%1").arg(i)};
    chaves << ChavePagamento{QStringLiteral("X2"), QStringLiteral("Q3")};

    for (const bool comItens : {true, false}) {
        SCOPED_TRACE(comItens);
        // The same reader type serves both passes; whether rows are read is chosen per call to le.
        LeituraPagamentos leitura(banco(), lado());
        const QHash<ChavePagamento, PagamentoArquivo> lidos = leitura.le(chaves, comItens);
        EXPECT_EQ(lidos.size(), 105);
        for (const ChavePagamento &k : chaves) {
            SCOPED_TRACE((k.first + '/' + k.second).toStdString());
            const auto um = lePagamentoArquivo(banco(), lado(), k.first, k.second, comItens);
            // Both parts of the key are trimmed to match how the batch result is keyed.
            const ChavePagamento chave{k.first.trimmed(), k.second.trimmed()};
            ASSERT_EQ(lidos.contains(chave), um.has_value());
            if (um) {
                EXPECT_EQ(descreve(lidos.value(chave)), descreve(*um));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lados,
                         DadosArquivo,
                         testing::Values(&ladoRAS(), &ladoRVS()),
                         [](const auto &i) { return nomeLado(i.param); });

// ---- the company's numbers ------------------------------------------------------------------

struct CasoNumero
{
    // Also gives the instantiated test its name.
    const char *nome;
    const char *referencia;
    bool enviaReferencia;
    const char *idExterno;
    QVariant aditivo;            // of the row's operation; null: not found
    const char *numeroInformado; // NUMOPEMPRESA of the row
    const char *registro;        // NumeroOperacaoEmpresa of the record's files
    const char *item;            // NumeroOperacaoEmpresa of a payment row
};

class NumeroOperacao : public testing::TestWithParam<CasoNumero>
{
};

// Builds a record identity and a payment row on operation 3, then checks the record files' number
// rule and the payment row's rule side by side.
TEST_P(NumeroOperacao, pelasDuasRegras)
{
    const CasoNumero &c = GetParam();
    IdentidadeRegistro id;
    id.id = QStringLiteral("RAS000123/14");
    id.referencia = QLatin1String(c.referencia);
    id.enviaReferencia = c.enviaReferencia;
    id.idExterno = QLatin1String(c.idExterno);
    ItemPagamentoArquivo item;
    item.operacao = 3;
    item.aditivo = c.aditivo;
    item.numeroOperacaoInformado = QLatin1String(c.numeroInformado);
    // In the table the record rule takes the trimmed external id if it is not blank, else the
    // reference's tail when it is sent ("CLIENTE-2026-000123" gives "026-000123", the shorter
    // "AB-12345" stays whole), else the operation number "3".
    EXPECT_EQ(numeroOperacaoEmpresa(id, 3), QLatin1String(c.registro));
    // In the table an amendment value of 1 or -1 gives "3" even with an external id, a non-blank
    // external id beats the informed number, and the trimmed informed number beats the reference.
    EXPECT_EQ(numeroOperacaoItem(id, item), QLatin1String(c.item));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Casos, NumeroOperacao, testing::Values(
    //         nome                referencia                  envia  externo  aditivo      numop   registro      item
    CasoNumero{"fimDaReferencia",  "CLIENTE-2026-000123",      true,  "",      0,           "",     "026-000123", "026-000123"},
    CasoNumero{"referenciaCurta",  "AB-12345",                 true,  "",      0,           "",     "AB-12345",   "AB-12345"},
    CasoNumero{"referenciaAparada"," CLIENTE-2026/000123  ",   true,  "",      QVariant(),  "",     "026/000123", "026/000123"},
    CasoNumero{"semReferencia",    "CLIENTE-2026-000123",      false, "",      0,           "",     "3",          "3"},
    CasoNumero{"externo",          "CLIENTE-2026-000123",      true,  " E-7 ", 0,           "N-1",  "E-7",        "E-7"},
    CasoNumero{"externoEmBranco",  "CLIENTE-2026-000123",      true,  "   ",   0,           "",     "026-000123", "026-000123"},
    CasoNumero{"aditivoVence",     "CLIENTE-2026-000123",      true,  "E-7",   1,           "N-1",  "E-7",        "3"},
    CasoNumero{"aditivoPendente",  "",                         false, "E-7",   -1,          "",     "E-7",        "3"},
    CasoNumero{"informado",        "CLIENTE-2026-000123",      true,  "",      0,           " N-1 ","026-000123", "N-1"},
    CasoNumero{"informadoSemRef",  "",                         false, "",      QVariant(),  "N-1",  "3",          "N-1"},
    CasoNumero{"semOperacao",      "",                         false, "E-7",   QVariant(),  "",     "E-7",        "E-7"}),
    [](const auto &i) { return i.param.nome; });
// clang-format on

TEST(NumerosEmpresa, registroEPagamento)
{
    // Without enviaReferencia the record's number is its own id; once the reference is sent, it is
    // the reference trimmed.
    IdentidadeRegistro id;
    id.id = QStringLiteral("RAS000123/14");
    id.referencia = QStringLiteral(" CLIENTE-2026-000123 ");
    EXPECT_EQ(numeroRegistroEmpresa(id), QStringLiteral("RAS000123/14"));
    id.enviaReferencia = true;
    EXPECT_EQ(numeroRegistroEmpresa(id), QStringLiteral("CLIENTE-2026-000123"));

    // A blank external id falls back to the payment's id; otherwise the external id is used
    // trimmed, as " PAG-1 " gives "PAG-1".
    PagamentoArquivo p;
    p.id = QStringLiteral("2612345");
    p.idExterno = QStringLiteral("  ");
    EXPECT_EQ(idPagamentoEmpresa(p), QStringLiteral("2612345"));
    p.idExterno = QStringLiteral(" PAG-1 ");
    EXPECT_EQ(idPagamentoEmpresa(p), QStringLiteral("PAG-1"));
}

} // namespace
