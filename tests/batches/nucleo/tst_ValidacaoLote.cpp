#include "batches/nucleo/ArquivoRegistro.h"
#include "batches/nucleo/ArquivoRetificacao.h"
#include "batches/nucleo/ExecucaoLote.h"
#include "tests/batches/apoio/ValidadorLote.h"
#include "tests/batches/nucleo/ApoioArquivo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A file the registry's rules refuse is not zipped: its record is skipped with a message naming
// the record, the element and the rule, nothing is written for it, and the run goes on. Each
// case breaks one rule on the record of ApoioArquivo (or changes nothing: accepted), in the
// registration and in the rectification file of both sides.
struct CasoRegra
{
    const char *nome;
    Movimento movimento;
    std::vector<const char *> alteracoes; // with the side's {tokens}
    bool soVenda = false;
    // The element and rule the message names ({R}: the root, {T}: the counterpart's word);
    // empty: the file is written and the registry's rules accept it.
    const char *elemento = "";
    const char *regra = "";
};

class RegrasDoArquivo : public TesteArquivo,
                        public testing::WithParamInterface<std::tuple<const LadoLote *, CasoRegra>>
{
protected:
    const LadoLote &lado() const { return *std::get<0>(GetParam()); }
};

TEST_P(RegrasDoArquivo, recusaOuAceita)
{
    const CasoRegra &c = std::get<1>(GetParam());
    if (c.soVenda && !lado().venda)
        GTEST_SKIP() << "the sale side's rule";
    criaRegistro(lado());
    // A second record of the same party with a counterpart of its own, always accepted: the run
    // goes on past a refusal.
    executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, NOME, ENDERECO, ID_PAIS, NIF) "
            "VALUES (3, 1, 'BETA', 'Elm St', '249', 'N9')");
    executaNoLado("INSERT INTO {reg} ({chave}, REFERENCIA, ENV_REFCLI, {parte}, {contra}, "
                  "ID_MOEDA) VALUES ('X2', 'X2', 0, 1, 3, '220')",
                  lado());
    executaNoLado("INSERT INTO {op} ({chave}, ID_OPERACAO, ID_NBS, ID_PAIS, MODO_PRESTACAO, "
                  "DATA_INICIO, DATA_CONCLUSAO, VALOR) "
                  "VALUES ('X2', 1, '111111111', '249', 1, '2026-01-05', '2026-02-05', 100)",
                  lado());
    for (const char *sql : c.alteracoes)
        executaNoLado(QLatin1String(sql), lado());

    QList<LinhaExecucao> linhas;
    for (const char *id : {"X1", "X2"}) {
        LinhaExecucao l;
        l.chaveParte = 1;
        l.nomeParte = QStringLiteral("CLIENTE BR");
        l.marcada = true;
        l.chave = {QString::fromLatin1(id)};
        linhas << l;
    }
    const bool registro = c.movimento == Movimento::Registro;
    const ResultadoExecucao r = registro ? geraArquivosRegistro(banco(), lado(), linhas)
                                         : geraLotes(banco(),
                                                     lado().venda ? TipoArquivo::RetificacaoRVS
                                                                  : TipoArquivo::RetificacaoRAS,
                                                     linhas,
                                                     geradorArquivoRetificacao(lado()));
    ASSERT_TRUE(r.concluida);
    ASSERT_EQ(r.lotes.size(), 1);
    const QString raiz =
        QString(registro ? "Incluir" : "Retificar") + (lado().venda ? "RVS" : "RAS");
    const QString cnpjCpf =
        consultaNoLado("SELECT TRIM(CNPJ_CPF) FROM ADQ_VEND WHERE ID_ADQ_VEND = 1", lado())
            .value(0)
            .toString();
    EXPECT_TRUE(zipLoteAceito(r.lotes.at(0).pasta + r.lotes.at(0).zip, {cnpjCpf, raiz}));
    const QString stamps = doLado(registro ? "SELECT {chave} FROM {reg} WHERE ID_LOTE IS NOT NULL "
                                             "ORDER BY {chave}"
                                           : "SELECT {chave} FROM {reg} WHERE ID_LOTE_RETIF IS "
                                             "NOT NULL ORDER BY {chave}",
                                  lado());
    QStringList carimbados;
    for (const QVariant &v : consultaNoLado(stamps, lado()))
        carimbados << v.toString().trimmed();

    if (QByteArray(c.elemento).isEmpty()) {
        EXPECT_EQ(r.gravados, 2);
        EXPECT_TRUE(r.recusas.isEmpty()) << r.recusas.join("\n").toStdString();
        EXPECT_EQ(carimbados, QStringList({"X1", "X2"}));
        return;
    }
    EXPECT_EQ(r.gravados, 1);
    EXPECT_EQ(r.recusados, 1);
    EXPECT_EQ(r.lotes.at(0).arquivos.size(), 1);
    EXPECT_EQ(carimbados, QStringList({"X2"}));
    ASSERT_EQ(r.recusas.size(), 1);
    const QString texto = r.recusas.at(0);
    const QString cabeca =
        doLado("{S} X1: arquivo fora das regras do registro, não gerado\r", lado());
    EXPECT_TRUE(texto.startsWith(cabeca)) << texto.toStdString();
    QString elemento = doLado(QString::fromUtf8(c.elemento), lado());
    elemento.replace("{R}", raiz);
    EXPECT_TRUE(texto.contains("\r" + elemento + ": " + QString::fromLatin1(c.regra) + " - "))
        << texto.toStdString();
    // What the generator wrote for the record went back with it.
    EXPECT_EQ(consultaNoLado("SELECT COUNT(*) FROM {op} WHERE {chave} = 'X1' AND (DH_XML IS NOT "
                             "NULL OR DH_XML_RETIF IS NOT NULL)",
                             lado())
                  .value(0)
                  .toInt(),
              0);
}

constexpr auto Inc = Movimento::Registro;
constexpr auto Ret = Movimento::Retificacao;

// clang-format off
const std::vector<CasoRegra> casos{
    {"aceito", Inc, {}},
    {"aceitoRetificacao", Ret, {}},
    {"nomeVazio", Inc, {"UPDATE ADQ_VEND SET NOME = '  ' WHERE ID_ADQ_VEND = 2"}, false, "{R}/Nome{T}", "Tamanho"},
    {"nomeVazioRetificacao", Ret, {"UPDATE ADQ_VEND SET NOME = NULL WHERE ID_ADQ_VEND = 2"}, false, "{R}/Nome{T}", "Tamanho"},
    {"enderecoVazio", Inc, {"UPDATE ADQ_VEND SET ENDERECO = NULL, NUMERO = NULL, COMPLEMENTO = NULL, BAIRRO = NULL, CIDADE = NULL, UF = NULL WHERE ID_ADQ_VEND = 2"}, false, "{R}/Endereco{T}", "Tamanho"},
    {"nbsVazio", Inc, {"UPDATE {op} SET ID_NBS = NULL WHERE {chave} = 'X1' AND ID_OPERACAO = 2"}, false, "{R}/Operacao[2]/CodigoNbs", "Formato"},
    {"nbsVazioRetificacao", Ret, {"UPDATE {op} SET ID_NBS = '' WHERE {chave} = 'X1' AND ID_OPERACAO = 1"}, false, "{R}/Operacao[1]/CodigoNbs", "Formato"},
    {"paisDestinoVazio", Inc, {"UPDATE {op} SET ID_PAIS = '' WHERE {chave} = 'X1' AND ID_OPERACAO = 1"}, false, "{R}/Operacao[1]/CodigoPaisDestino", "Tamanho"},
    {"valorDe16Digitos", Inc, {"UPDATE {op} SET VALOR = 12345678901234.56 WHERE {chave} = 'X1' AND ID_OPERACAO = 2"}, false, "{R}/Operacao[2]/Valor", "Formato"},
    {"valorDe15Digitos", Inc, {"UPDATE {op} SET VALOR = 1234567890123.56 WHERE {chave} = 'X1' AND ID_OPERACAO = 2"}},
    {"rcCurto", Inc, {"INSERT INTO {enq} ({chave}, ID_OPERACAO, ID_ENQUADRAMENTO, NR_RC) VALUES ('X1', 1, '3', '1234')"}, true, "{R}/Operacao[1]/Enquadramento[1]/NumeroRc", "Formato"},
    {"rcDe8Digitos", Inc, {"INSERT INTO {enq} ({chave}, ID_OPERACAO, ID_ENQUADRAMENTO, NR_RC) VALUES ('X1', 1, '3', '12345678')"}, true},
    // A natural person's rectification carries no link, whatever the record says.
    {"pessoaFisicaRetificacao", Ret, {"UPDATE ADQ_VEND SET CNPJ_CPF = '12345678909', PESSOA = 0 WHERE ID_ADQ_VEND = 1", "UPDATE {reg} SET VINCULO_EMPRESA = 2 WHERE {chave} = 'X1'"}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Regras,
                         RegrasDoArquivo,
                         testing::Combine(testing::Values(&ladoRAS(), &ladoRVS()),
                                          testing::ValuesIn(casos)),
                         [](const auto &i) {
                             return std::string(nomeLado(std::get<0>(i.param))) + '_' +
                                    std::get<1>(i.param).nome;
                         });

} // namespace
