/*
 * Checks the batch follow-up definitions: which kind and name column a listed row gets in each
 * form, the fixed tables of names, columns and legends per member, the split into six re-send and
 * four protocol members, the link column cleared on unlinking, and the listing statement run
 * against the test schema. Parameterised suites feed CasoTipo and CasoMembro rows into TEST_P
 * bodies that compare them with definicaoAcompanhamento. The database fixture inserts batch rows
 * first, then checks the IDs each form's statement returns.
 */
#include "base/dados/uDM.h"
#include "batches/nucleo/AcompanhamentoLote.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QSet>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

using M = MembroAcompanhamento;
using T = TipoArquivo;

// ---------------------------------------------------------------------------------------------
// The kind of a listed batch comes from the name column that is filled, never from the ZIP
// name's prefix.

struct CasoTipo
{
    // Used both as the printed case and as the generated test name, so it must stay a valid gtest
    // name: letters, digits and underscores only.
    const char *nome;
    M membro;
    QVariantMap linha;
    // nullopt means loteListado must return no batch; coluna and lote are then not checked at all.
    std::optional<T> esperado;
    QString coluna; // the column that told it
    // Compared with the trimmed value: the cancelamentoRf row holds " RF_CDelta1.zip " and expects
    // "RF_CDelta1.zip". It is empty for rows known only by their protocol.
    QString lote;   // the list's LOTE
};

// gtest finds this overload by argument lookup and prints only the case name in failure output
// instead of the struct's bytes.
void PrintTo(const CasoTipo &c, std::ostream *os)
{
    *os << c.nome;
}

// Empty fixture; it exists only so TEST_P and INSTANTIATE_TEST_SUITE_P have a parameterised type
// to bind to.
class TipoDoLoteListado : public testing::TestWithParam<CasoTipo>
{
};

TEST_P(TipoDoLoteListado, vemDaColunaPreenchida)
{
    const CasoTipo &c = GetParam();
    // The row is a plain column-to-value map, so only the columns a case fills exist in it;
    // absent, null, empty and blank values are all exercised by the cases below.
    const auto lote = loteListado(definicaoAcompanhamento(c.membro), c.linha);
    // A fatal check here stops the test when presence differs, so the dereferences below run only
    // when both sides hold a kind.
    ASSERT_EQ(lote.has_value(), c.esperado.has_value());
    if (!lote)
        return;
    EXPECT_EQ(lote->tipo, *c.esperado);
    // The batch's own tipoLote must agree with the file definition of the expected kind, not only
    // with the kind itself.
    EXPECT_EQ(lote->tipoLote(), definicaoArquivo(*c.esperado).tipoLote);
    EXPECT_EQ(lote->coluna, c.coluna);
    EXPECT_EQ(lote->nome, c.lote);
}

// Builds a row from Latin-1 column names; QVariantMap::insert replaces on a repeated key, so the
// last value for a column wins.
QVariantMap linha(std::initializer_list<std::pair<const char *, QVariant>> valores)
{
    QVariantMap m;
    for (const auto &[coluna, valor] : valores)
        m.insert(QString::fromLatin1(coluna), valor);
    return m;
}

// Set as PROTOCOLO alongside a filled name column; registroRpDeParteComRNaConsulta shows the name
// column still decides, with coluna "LOTE_RP".
const QString Protocolo = QStringLiteral("IP0000000001");

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Casos, TipoDoLoteListado,
    testing::Values(
        // A party named "Ribeiro": its RP registration ZIP begins "RPR", like a rectification.
        CasoTipo{"registroRpDeParteComR", M::ReenvioRP,
                 linha({{"LOTE_RP", "RPRibeiro12122026101010.zip"}}),
                 T::RegistroRP, "LOTE_RP", "RPRibeiro12122026101010.zip"},
        CasoTipo{"registroRpDeParteComRNaConsulta", M::ProtocoloRP,
                 linha({{"LOTE_RP", "RPRibeiro12122026101010.zip"}, {"PROTOCOLO", Protocolo}}),
                 T::RegistroRP, "LOTE_RP", "RPRibeiro12122026101010.zip"},
        CasoTipo{"retificacaoRpNaColunaDeRetificacao", M::ReenvioRP,
                 linha({{"LOTE_RP_RETIF", "RPRAcme12122026101010.zip"}}),
                 T::RetificacaoRP, "LOTE_RP_RETIF", "RPRAcme12122026101010.zip"},
        CasoTipo{"cancelamentoRf", M::ReenvioRF,
                 linha({{"LOTE_RF", QVariant()}, {"LOTE_RF_CANC", " RF_CDelta1.zip "}}),
                 T::CancelamentoRF, "LOTE_RF_CANC", "RF_CDelta1.zip"},
        // A party named "Dias": an RVS rectification ZIP "RVRDias..." reads as an amendment
        // rectification ("RVRD") by its prefix.
        CasoTipo{"retificacaoRvsDeParteComD", M::ReenvioRVS,
                 linha({{"LOTE", ""}, {"LOTE_RETIF", "RVRDias12122026101010.zip"}}),
                 T::RetificacaoRVS, "LOTE_RETIF", "RVRDias12122026101010.zip"},
        CasoTipo{"retificacaoRvsDeParteComDNaConsulta", M::ProtocoloRVS,
                 linha({{"LOTE_RETIF", "RVRDias12122026101010.zip"}, {"PROTOCOLO", "RR1"}}),
                 T::RetificacaoRVS, "LOTE_RETIF", "RVRDias12122026101010.zip"},
        CasoTipo{"aditivoRetifRasNaConsulta", M::ProtocoloRAS,
                 linha({{"LOTE", "  "}, {"LOTE_ADITIVO_RETIF", "RRDX.zip"}, {"PROTOCOLO", "RA1"}}),
                 T::RetifAditivoRAS, "LOTE_ADITIVO_RETIF", "RRDX.zip"},
        CasoTipo{"aditivoRvsNoReenvio", M::ReenvioAditivoRVS,
                 linha({{"LOTE_ADITIVO", "RVDX.zip"}}),
                 T::AditivoRVS, "LOTE_ADITIVO", "RVDX.zip"},
        // Two columns filled: the form's order decides. The re-send form takes LOTE_RP first,
        // the protocol form the rectification column first.
        CasoTipo{"duasColunasNoReenvioRp", M::ReenvioRP,
                 linha({{"LOTE_RP", "A.zip"}, {"LOTE_RP_RETIF", "B.zip"}}),
                 T::RegistroRP, "LOTE_RP", "A.zip"},
        CasoTipo{"duasColunasNaConsultaRp", M::ProtocoloRP,
                 linha({{"LOTE_RP", "A.zip"}, {"LOTE_RP_CANC", "C.zip"},
                        {"LOTE_RP_RETIF", "B.zip"}}),
                 T::RetificacaoRP, "LOTE_RP_RETIF", "B.zip"},
        CasoTipo{"cancEantesDoRegistroNaConsultaRf", M::ProtocoloRF,
                 linha({{"LOTE_RF", "A.zip"}, {"LOTE_RF_CANC", "C.zip"}}),
                 T::CancelamentoRF, "LOTE_RF_CANC", "C.zip"},
        // A column of another form does not count.
        CasoTipo{"colunaDeOutroFormulario", M::ReenvioRAS,
                 linha({{"LOTE_ADITIVO", "RADX.zip"}}), std::nullopt, {}, {}},
        // The batch typed by hand in a registration form: a protocol, no name.
        CasoTipo{"protocoloManualRas", M::ProtocoloRAS,
                 linha({{"PROTOCOLO", " IR0000000007 "}}), T::RegistroRAS, {}, {}},
        CasoTipo{"protocoloManualRf", M::ProtocoloRF,
                 linha({{"PROTOCOLO", "IF0000000007"}, {"LOTE_RF", "  "}}),
                 T::RegistroRF, {}, {}},
        CasoTipo{"semNomeNemProtocolo", M::ProtocoloRP, linha({{"PROTOCOLO", " "}}),
                 std::nullopt, {}, {}},
        // The re-send forms have no ZIP to send for it.
        CasoTipo{"protocoloManualNoReenvio", M::ReenvioRAS,
                 linha({{"PROTOCOLO", "IR0000000007"}}), std::nullopt, {}, {}}),
    [](const testing::TestParamInfo<CasoTipo> &i) { return std::string(i.param.nome); });
// clang-format on

// ---------------------------------------------------------------------------------------------
// The member tables: the names each form reads, writes and shows.

struct CasoMembro
{
    M membro;
    // True for the four protocol members and false for the six re-send members, as the table below
    // lists them.
    bool protocolo;
    QString tabelaLote;
    // Order matters: it is the order the form checks its columns. ReenvioRP starts at LOTE_RP
    // while ProtocoloRP starts at LOTE_RP_RETIF, which is what the duasColunas cases rely on.
    QStringList colunasNome;
    QStringList tabelas;              // the families' tables, in order
    QList<QStringList> colunasIdLote; // per family, the unlinking order
    QString colunaParte;
    QString listaParte;
    int nTipoAcao;
    QString titulo;
    QString unidade;
    QString acaoExclusao;
    QString textoDesvinculo;
    QStringList legendas; // "text:colour"
    // The kind given to a row with a protocol but no name; nullopt for every re-send member,
    // matching protocoloManualNoReenvio.
    std::optional<T> tipoSemNome;
};

// Prints the member's title so a failing instance is named in the output.
void PrintTo(const CasoMembro &c, std::ostream *os)
{
    *os << c.titulo.toStdString();
}

class Membros : public testing::TestWithParam<CasoMembro>
{
};

// Maps the four colours the legends use to the short names in the expected "text:colour" strings;
// any other colour becomes "?" and so fails the comparison visibly.
QString nomeCor(Qt::GlobalColor c)
{
    switch (c) {
    case Qt::blue:
        return QStringLiteral("azul");
    case Qt::red:
        return QStringLiteral("vermelho");
    case Qt::darkGreen:
        return QStringLiteral("verde");
    case Qt::darkMagenta:
        return QStringLiteral("roxo");
    default:
        return QStringLiteral("?");
    }
}

TEST_P(Membros, nomesDaTabela)
{
    const CasoMembro &c = GetParam();
    const DefinicaoAcompanhamento &d = definicaoAcompanhamento(c.membro);
    EXPECT_EQ(d.protocolo, c.protocolo);
    EXPECT_EQ(d.tabelaLote(), c.tabelaLote);
    EXPECT_EQ(d.colunasNome(), c.colunasNome);
    QStringList tabelas;
    QList<QStringList> colunas;
    // Collects table and unlinking columns per family in definition order. Every family's record
    // key must be ID_RVS on the sale side and ID_RAS otherwise.
    for (const LigacaoLote &l : d.ligacoes()) {
        tabelas << l.tabela;
        colunas << l.colunasIdLote;
        EXPECT_EQ(l.chaveRegistro, d.venda ? QStringLiteral("ID_RVS") : QStringLiteral("ID_RAS"));
    }
    EXPECT_EQ(tabelas, c.tabelas);
    EXPECT_EQ(colunas, c.colunasIdLote);
    EXPECT_EQ(d.parte().coluna, c.colunaParte);
    EXPECT_EQ(d.parte().lista, c.listaParte);
    EXPECT_EQ(d.nTipoAcao, c.nTipoAcao);
    EXPECT_EQ(d.titulo, c.titulo);
    EXPECT_EQ(d.unidade, c.unidade);
    EXPECT_EQ(d.acaoExclusao, c.acaoExclusao);
    EXPECT_EQ(d.textoDesvinculo, c.textoDesvinculo);
    QStringList legendas;
    // Flattens each legend to "text:colour" so the whole list, order included, is compared in one
    // check.
    for (const LegendaLote &l : d.legendas)
        legendas << l.texto + QLatin1Char(':') + nomeCor(l.cor);
    EXPECT_EQ(legendas, c.legendas);
    EXPECT_EQ(d.tipoSemNome, c.tipoSemNome);
    // Every kind of the form has exactly one legend, on the form's own side.
    for (T t : d.tipos) {
        // Null when the form has no legend for this kind; the fatal check stops before the lookups
        // below.
        const LegendaLote *l = legendaDoTipo(d, t);
        ASSERT_NE(l, nullptr);
        // The kind's file definition must sit on the same side, sale or not, as the form that
        // follows it.
        EXPECT_EQ(definicaoArquivo(t).venda, d.venda);
        // The kind's link table must be one of the form's own family tables, collected in the loop
        // above.
        EXPECT_TRUE(tabelas.contains(ligacaoDoTipo(t).tabela));
    }
}

// Unlinking order of the registration family: the registration column before the rectification
// column.
const QStringList Registro{"ID_LOTE", "ID_LOTE_RETIF"};
const QStringList Aditivo{"ID_LOTE_ADITIVO", "ID_LOTE_ADITIVO_RETIF"};
// Payment families add the cancellation column, checked last.
const QStringList Pagamento{"ID_LOTE", "ID_LOTE_RETIF", "ID_LOTE_CANC"};
// Differs from ProtocoloDesv only by the trailing space; the comparison is exact, so that space
// must stay.
const QString ReenvioDesv = QStringLiteral("Aguarde, desvinculando processo ");
const QString ProtocoloDesv = QStringLiteral("Aguarde, desvinculando processo");
const QStringList LegReenvio{"Lote de Registro:azul", "Lote de Retificação:vermelho"};
const QStringList LegReenvioPag{
    "Lote de Registro:azul", "Lote de Retificação:vermelho", "Lote de Cancelamento:roxo"};
// Four entries because protocol forms of registration follow both the registration and the
// amendment families.
const QStringList LegProtocolo{"Protocolo de Registro:azul",
                               "Protocolo de Retificação:vermelho",
                               "Protocolo de Aditivo:verde",
                               "Protocolo de Retificação - Aditivo:roxo"};
// The colours are swapped from LegReenvioPag: rectification is purple and cancellation red here.
const QStringList LegProtocoloPag{"Protocolo de Registro:azul",
                                  "Protocolo de Retificação:roxo",
                                  "Protocolo de Cancelamento:vermelho"};

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Dez, Membros,
    testing::Values(
        CasoMembro{M::ReenvioRAS, false, "RAS_LOTE", {"LOTE", "LOTE_RETIF"},
                   {"RAS"}, {Registro}, "ID_ADQUIRENTE", "ADQUIRENTE", 3,
                   " Reenviar Lote - RAS", "uRAS_ReenvioLote", "EXCLUIR O LOTE - RAS",
                   ReenvioDesv, LegReenvio, std::nullopt},
        CasoMembro{M::ReenvioAditivoRAS, false, "RAS_LOTE", {"LOTE_ADITIVO", "LOTE_ADITIVO_RETIF"},
                   {"RAS_OPERACAO"}, {Aditivo}, "ID_ADQUIRENTE", "ADQUIRENTE", 3,
                   " Reenviar Lote - Aditivo RAS", "uRAS_Aditivo_ReenvioLote",
                   "EXCLUIR O LOTE - RAS", ReenvioDesv, LegReenvio, std::nullopt},
        CasoMembro{M::ReenvioRP, false, "RAS_LOTE", {"LOTE_RP", "LOTE_RP_CANC", "LOTE_RP_RETIF"},
                   {"RAS_RP"}, {Pagamento}, "ID_ADQUIRENTE", "ADQUIRENTE", 5,
                   " Reenviar Lote - RP", "uRAS_RP_ReenvioLote", "EXCLUIR O LOTE - RAS",
                   ReenvioDesv, LegReenvioPag, std::nullopt},
        CasoMembro{M::ReenvioRVS, false, "RVS_LOTE", {"LOTE", "LOTE_RETIF"},
                   {"RVS"}, {Registro}, "ID_VENDEDOR", "VENDEDOR", 4,
                   " Reenviar Lote - RVS", "uRVS_ReenvioLote", "EXCLUIR O LOTE - RVS",
                   ReenvioDesv, LegReenvio, std::nullopt},
        CasoMembro{M::ReenvioAditivoRVS, false, "RVS_LOTE", {"LOTE_ADITIVO", "LOTE_ADITIVO_RETIF"},
                   {"RVS_OPERACAO"}, {Aditivo}, "ID_VENDEDOR", "VENDEDOR", 4,
                   " Reenviar Lote - Aditivo RVS", "uRVS_Aditivo_ReenvioLote",
                   "EXCLUIR O LOTE - RVS", ReenvioDesv, LegReenvio, std::nullopt},
        CasoMembro{M::ReenvioRF, false, "RVS_LOTE", {"LOTE_RF", "LOTE_RF_CANC", "LOTE_RF_RETIF"},
                   {"RVS_RF"}, {Pagamento}, "ID_VENDEDOR", "VENDEDOR", 7,
                   " Reenviar Lote - RF", "uRVS_RF_ReenvioLote", "EXCLUIR O LOTE - RVS",
                   ReenvioDesv, LegReenvioPag, std::nullopt},
        CasoMembro{M::ProtocoloRAS, true, "RAS_LOTE",
                   {"LOTE", "LOTE_RETIF", "LOTE_ADITIVO", "LOTE_ADITIVO_RETIF"},
                   {"RAS", "RAS_OPERACAO"}, {Registro, Aditivo}, "ID_ADQUIRENTE", "ADQUIRENTE", 1,
                   " Consultar Protocolo - RAS", "uRAS_Protocolo", "EXCLUIR O LOTE - RAS",
                   ProtocoloDesv, LegProtocolo, T::RegistroRAS},
        CasoMembro{M::ProtocoloRVS, true, "RVS_LOTE",
                   {"LOTE", "LOTE_RETIF", "LOTE_ADITIVO", "LOTE_ADITIVO_RETIF"},
                   {"RVS", "RVS_OPERACAO"}, {Registro, Aditivo}, "ID_VENDEDOR", "VENDEDOR", 2,
                   " Consultar Protocolo - RVS", "uRVS_Protocolo", "EXCLUIR O LOTE - RVS",
                   ProtocoloDesv, LegProtocolo, T::RegistroRVS},
        CasoMembro{M::ProtocoloRP, true, "RAS_LOTE", {"LOTE_RP_RETIF", "LOTE_RP_CANC", "LOTE_RP"},
                   {"RAS_RP"}, {Pagamento}, "ID_ADQUIRENTE", "ADQUIRENTE", 6,
                   " Consultar Protocolo - RP", "uRAS_RP_Protocolo", "EXCLUIR O LOTE - RP",
                   "Aguarde, desvinculando RP do processo", LegProtocoloPag, T::RegistroRP},
        CasoMembro{M::ProtocoloRF, true, "RVS_LOTE", {"LOTE_RF_RETIF", "LOTE_RF_CANC", "LOTE_RF"},
                   {"RVS_RF"}, {Pagamento}, "ID_VENDEDOR", "VENDEDOR", 8,
                   " Consultar Protocolo - RF", "uRVS_RF_Protocolo", "EXCLUIR O LOTE - RF",
                   "Aguarde, desvinculando RF do processo", LegProtocoloPag, T::RegistroRF}));
// clang-format on

TEST(MembrosAcompanhamento, seisDeReenvioEQuatroDeProtocolo)
{
    // Ten members in all, and 10 = 6 + 4 with the two lists below.
    EXPECT_EQ(membrosAcompanhamento().size(), 10);
    EXPECT_EQ(membrosReenvio().size(), 6);
    EXPECT_EQ(membrosProtocolo().size(), 4);
    // Every batch kind is re-sent by one form and followed by one protocol form.
    QList<T> reenviados;
    QList<T> consultados;
    // Concatenates the kinds of every re-send form without removing duplicates, so a kind claimed
    // by two forms raises the total.
    for (const DefinicaoAcompanhamento *d : membrosReenvio())
        reenviados << d->tipos;
    for (const DefinicaoAcompanhamento *d : membrosProtocolo())
        consultados << d->tipos;
    // Equal totals together with a count of one per kind in the loop below prove that every kind
    // belongs to exactly one re-send and exactly one protocol form.
    EXPECT_EQ(reenviados.size(), tiposArquivo().size());
    EXPECT_EQ(consultados.size(), tiposArquivo().size());
    for (const DefinicaoArquivo &a : tiposArquivo()) {
        EXPECT_EQ(reenviados.count(a.tipo), 1);
        EXPECT_EQ(consultados.count(a.tipo), 1);
    }
}

// ---------------------------------------------------------------------------------------------
// Unlinking a tied row clears the first of its family's batch columns that holds the batch.

TEST(DesvinculoDoLote, primeiraColunaQueGuardaOLote)
{
    struct Caso
    {
        const char *nome;
        T tipo; // the batch's kind gives the family
        QVariantMap linha;
        // The batch searched for is 7. The kind only selects the family, and the first column in
        // family order holding 7 wins: with ID_LOTE and ID_LOTE_CANC both 7, ID_LOTE is chosen.
        // Text " 7 " still matches, while 70 matches nothing and gives nullopt.
        std::optional<QString> esperada;
    };
    // clang-format off
    const Caso casos[] = {
        {"registroRas", T::RegistroRAS, linha({{"ID_LOTE", 7}, {"ID_LOTE_RETIF", 8}}), "ID_LOTE"},
        {"retificacaoRas", T::RetificacaoRAS, linha({{"ID_LOTE", 6}, {"ID_LOTE_RETIF", 7}}),
         "ID_LOTE_RETIF"},
        {"aditivoRvs", T::RetifAditivoRVS,
         linha({{"ID_LOTE", 7}, {"ID_LOTE_ADITIVO", 3}, {"ID_LOTE_ADITIVO_RETIF", 7}}),
         "ID_LOTE_ADITIVO_RETIF"},
        {"cancelamentoRp", T::CancelamentoRP,
         linha({{"ID_LOTE", 2}, {"ID_LOTE_RETIF", QVariant()}, {"ID_LOTE_CANC", 7}}),
         "ID_LOTE_CANC"},
        {"rpComRegistroECancelamentoNoLote", T::CancelamentoRP,
         linha({{"ID_LOTE", 7}, {"ID_LOTE_CANC", 7}}), "ID_LOTE"},
        {"rfRetificacaoComoTexto", T::RetificacaoRF, linha({{"ID_LOTE_RETIF", " 7 "}}),
         "ID_LOTE_RETIF"},
        {"nenhuma", T::RegistroRVS, linha({{"ID_LOTE", 70}, {"ID_LOTE_RETIF", QVariant()}}),
         std::nullopt},
    };
    // clang-format on
    for (const Caso &c : casos)
        EXPECT_EQ(colunaADesvincular(ligacaoDoTipo(c.tipo), c.linha, 7), c.esperada) << c.nome;
}

// ---------------------------------------------------------------------------------------------
// The listing statement, against the schema: which batch rows each form considers.

class ConsultaDosLotes : public TesteBanco
{
protected:
    // Builds the form's listing statement, binds its values by position in the given order, runs
    // it and returns the ID_LOTE of each row in the statement's order.
    QList<int> lista(M membro)
    {
        const ConsultaLote c = consultaLotes(definicaoAcompanhamento(membro));
        QSqlQuery q(banco());
        // Non-fatal checks, because gtest's fatal assertions only work in functions returning
        // void; a failed prepare or exec is recorded and an empty or partial list is returned.
        EXPECT_TRUE(q.prepare(c.sql)) << c.sql.toStdString();
        for (const QVariant &v : c.valores)
            q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << c.sql.toStdString();
        QList<int> ids;
        // The expected lists below are ascending, so the statement's ordering is part of what is
        // checked.
        while (q.next())
            ids << q.value(QStringLiteral("ID_LOTE")).toInt();
        return ids;
    }
};

TEST_F(ConsultaDosLotes, cadaFormularioSeusLotes)
{
    // A RAS row tied to batch 9; together with the name-less row 9 below it makes ProtocoloRAS
    // list 9.
    executa(QStringLiteral("INSERT INTO RAS (ID_RAS, ID_LOTE) VALUES ('R1', 9)"));
    // Ties batch 10 to the RP family, so ProtocoloRP lists row 10 while ProtocoloRAS does not.
    executa(QStringLiteral("INSERT INTO RAS_RP (ID_RAS, ID_RP, ID_LOTE) VALUES ('R1', 'P1', 10)"));
    // clang-format off
    executa(QStringLiteral(
        "INSERT INTO RAS_LOTE (ID_LOTE, LOTE, LOTE_RETIF, LOTE_ADITIVO, LOTE_RP, LOTE_RP_CANC, "
        "PROTOCOLO, STATUS, LOTE_OK) VALUES (1, 'RASA.zip', NULL, NULL, NULL, NULL, NULL, NULL, NULL)"));
    // Rows 2 and 3 are retifications, one with STATUS 'PS', the other with 'EX' and LOTE_OK -1;
    // neither appears in any list below.
    executa(QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, LOTE_RETIF, STATUS) VALUES (2, 'RARA.zip', 'PS')"));
    executa(QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, LOTE_RETIF, STATUS, LOTE_OK) VALUES (3, 'RARB.zip', 'EX', -1)"));
    executa(QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, LOTE_ADITIVO, PROTOCOLO, STATUS) VALUES (4, 'RADA.zip', 'IA1', 'EP')"));
    executa(QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, LOTE_RP, PROTOCOLO, STATUS) VALUES (5, 'RPRibeiro.zip', 'IP1', 'EP')"));
    // Blank LOTE with a protocol: listed by neither ReenvioRAS nor ProtocoloRAS.
    executa(QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, LOTE, PROTOCOLO, STATUS) VALUES (6, '  ', 'IR1', 'EP')"));
    // Named but with an empty protocol: ReenvioRAS lists it and ProtocoloRAS does not.
    executa(QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, LOTE, PROTOCOLO, STATUS) VALUES (7, 'RASB.zip', '', 'EP')"));
    // A cancellation with STATUS 'NR': ReenvioRP lists it, ProtocoloRP does not.
    executa(QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, LOTE_RP_CANC, PROTOCOLO, STATUS) VALUES (8, 'RP_CX.zip', 'CP1', 'NR')"));
    // Typed by hand in the registration forms: a protocol, no name, tied by ID_LOTE.
    executa(QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, PROTOCOLO, STATUS) VALUES (9, 'IR9', 'EP')"));
    executa(QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, PROTOCOLO, STATUS) VALUES (10, 'IP10', 'EP')"));
    // The only RVS row, with a rectification name; both RVS forms list it, and the RF forms list
    // nothing because no RF row exists.
    executa(QStringLiteral("INSERT INTO RVS_LOTE (ID_LOTE, LOTE_RETIF, PROTOCOLO, STATUS) VALUES (1, 'RVRDias.zip', 'RR1', 'EP')"));
    // clang-format on

    EXPECT_EQ(lista(M::ReenvioRAS), (QList<int>{1, 7}));
    // Row 4 is the only RAS row with an amendment name, so it is the single batch here;
    // ProtocoloRAS lists it too.
    EXPECT_EQ(lista(M::ReenvioAditivoRAS), (QList<int>{4}));
    EXPECT_EQ(lista(M::ReenvioRP), (QList<int>{5, 8}));
    EXPECT_EQ(lista(M::ReenvioRVS), (QList<int>{1}));
    // No RF rows were inserted, so the statement must still prepare and run and simply return
    // none.
    EXPECT_EQ(lista(M::ReenvioRF), (QList<int>{}));
    EXPECT_EQ(lista(M::ProtocoloRAS), (QList<int>{4, 9}));
    EXPECT_EQ(lista(M::ProtocoloRP), (QList<int>{5, 10}));
    EXPECT_EQ(lista(M::ProtocoloRVS), (QList<int>{1}));
    EXPECT_EQ(lista(M::ProtocoloRF), (QList<int>{}));
}

} // namespace
