// The follow-up forms' core against one seeded database: what each of the ten forms lists,
// what "Excluir Lote" unlinks and deletes, the re-send and query requests, and the records of
// a batch (F2).

#include "base/dados/uDM.h"
#include "batches/nucleo/AcompanhamentoLote.h"
#include "db/dataset/DataSet.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '{' << l.join(QStringLiteral(" | ")).toStdString() << '}';
}
QT_END_NAMESPACE

namespace {

using M = MembroAcompanhamento;
using T = TipoArquivo;
using Valores = std::initializer_list<std::pair<const char *, QVariant>>;

// One row, every value bound.
void insere(QSqlDatabase db, const char *tabela, Valores valores)
{
    QStringList colunas;
    QStringList marcas;
    for (const auto &v : valores) {
        colunas << QString::fromLatin1(v.first);
        marcas << QStringLiteral("?");
    }
    const QString sql = QStringLiteral("INSERT INTO ") + QString::fromLatin1(tabela) +
                        QStringLiteral(" (") + colunas.join(QStringLiteral(", ")) +
                        QStringLiteral(") VALUES (") + marcas.join(QStringLiteral(", ")) +
                        QLatin1Char(')');
    QSqlQuery q(db);
    if (!q.prepare(sql)) {
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return;
    }
    for (const auto &v : valores)
        q.addBindValue(v.second);
    if (!q.exec())
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
}

// Four parties; a batch of every kind on both sides; the batch of an RP registration of a
// party whose name begins with R ("RPR...") and of an RVS rectification of a party beginning
// with D ("RVRD..."); two batches typed by hand (a protocol, no name) tied from a RAS and from
// an RP; batches without tied rows, in PS and closed.
//
//  RAS_LOTE  kind (name column)          protocol      status  tied rows
//   1        registration                -             -       RAS R1
//   2        registration                IR0000000002  EP      RAS R2, R7
//   3        rectification               RR0000000003  EP      RAS R1
//   4        amendment                   IA0000000004  EP      RAS_OPERACAO R1/1, R1/3, R6/1
//   5        amendment rectification     RA0000000005  NR      RAS_OPERACAO R1/2
//   6        RP registration (Ribeiro)   IP0000000006  EP      RAS_RP R3/P1
//   7        RP cancellation             CP0000000007  EP      RAS_RP R1/P1, R1/P2 (ID_LOTE too)
//   8        RP rectification            -             FA      RAS_RP R2/P1
//   9        typed by hand               IR0000000009  EP      RAS R4
//  10        typed by hand               IP0000000010  EP      RAS_RP R4/P1
//  11        RP registration             IP0000000011  EP      none
//  12        registration                IR0000000012  EP      none
//  13        registration                -             PS      RAS R5
//  14        rectification, closed       RR0000000014  EP      RAS R5
//  15        RP registration             -             -       RAS_RP R2/P2
//  16        amendment rectification     RA0000000016  EP      RAS_OPERACAO R8/1 (party missing)
//  RVS_LOTE
//  21        registration                IR0000000021  EP      RVS V1
//  22        rectification (Dias)        RR0000000022  EP      RVS V2
//  23        amendment                   -             -       RVS_OPERACAO V1/1
//  24        amendment rectification     RA0000000024  EP      RVS_OPERACAO V1/2
//  25        RF registration             IF0000000025  EP      RVS_RF V1/F1
//  26        RF cancellation             CF0000000026  NR      RVS_RF V2/F1
//  27        RF rectification            RF0000000027  EP      RVS_RF V2/F2
void semeia(QSqlDatabase db)
{
    // clang-format off
    insere(db, "ADQ_VEND", {{"ID_ADQ_VEND", 1}, {"NOME", "Zeta Importadora e Exportadora de Cereais Ltda"},
                            {"CNPJ_CPF", " 11111111000111 "}});
    insere(db, "ADQ_VEND", {{"ID_ADQ_VEND", 2}, {"NOME", "Ribeiro Comercial"}, {"CNPJ_CPF", "22222222000122"}});
    insere(db, "ADQ_VEND", {{"ID_ADQ_VEND", 3}, {"NOME", "Dias Exportadora"}, {"CNPJ_CPF", "33333333000133"}});
    insere(db, "ADQ_VEND", {{"ID_ADQ_VEND", 4}, {"NOME", "Alfa Comercio"}, {"CNPJ_CPF", "44444444000144"}});

    insere(db, "RAS", {{"ID_RAS", "R1"}, {"ID_ADQUIRENTE", 1}, {"REFERENCIA", "REF-R1"},
                       {"ID_LOTE", 1}, {"ARQ_XML", "RASR1.xml"}, {"ID_LOTE_RETIF", 3}, {"ARQ_XML_RETIF", "RASRETR1.xml"}});
    insere(db, "RAS", {{"ID_RAS", "R2"}, {"ID_ADQUIRENTE", 4}, {"ID_LOTE", 2}, {"ARQ_XML", "RASR2.xml"}});
    insere(db, "RAS", {{"ID_RAS", "R3"}, {"ID_ADQUIRENTE", 2}});
    insere(db, "RAS", {{"ID_RAS", "R4"}, {"ID_ADQUIRENTE", 4}, {"ID_LOTE", 9}});
    insere(db, "RAS", {{"ID_RAS", "R5"}, {"ID_ADQUIRENTE", 1}, {"ID_LOTE", 13}, {"ID_LOTE_RETIF", 14}});
    insere(db, "RAS", {{"ID_RAS", "R6"}, {"ID_ADQUIRENTE", 1}});
    insere(db, "RAS", {{"ID_RAS", "R8"}, {"ID_ADQUIRENTE", 99}});
    insere(db, "RAS", {{"ID_RAS", "R7"}, {"ID_ADQUIRENTE", 4}, {"ID_LOTE", 2}, {"ARQ_XML", "RASR7.xml"}});

    insere(db, "RAS_OPERACAO", {{"ID_RAS", "R1"}, {"ID_OPERACAO", 1}, {"ID_LOTE_ADITIVO", 4}, {"ARQ_XML_ADITIVO", "ADTR11.xml"}});
    insere(db, "RAS_OPERACAO", {{"ID_RAS", "R1"}, {"ID_OPERACAO", 2}, {"ID_LOTE_ADITIVO_RETIF", 5},
                                {"ARQ_XML_ADITIVO_RETIF", "ADTRTR12.xml"}});
    insere(db, "RAS_OPERACAO", {{"ID_RAS", "R1"}, {"ID_OPERACAO", 3}, {"ID_LOTE_ADITIVO", 4}, {"ARQ_XML_ADITIVO", "ADTR13.xml"}});
    insere(db, "RAS_OPERACAO", {{"ID_RAS", "R6"}, {"ID_OPERACAO", 1}, {"ID_LOTE_ADITIVO", 4}, {"ARQ_XML_ADITIVO", "ADTR61.xml"}});

    insere(db, "RAS_OPERACAO", {{"ID_RAS", "R8"}, {"ID_OPERACAO", 1}, {"ID_LOTE_ADITIVO_RETIF", 16}});

    insere(db, "RAS_RP", {{"ID_RAS", "R3"}, {"ID_RP", "P1"}, {"ID_LOTE", 6}, {"ARQ_XML", "RPR3P1.xml"}});
    insere(db, "RAS_RP", {{"ID_RAS", "R1"}, {"ID_RP", "P1"}, {"ID_LOTE_CANC", 7}, {"ARQ_XML_CANC", "RPCANR1P1.xml"}});
    insere(db, "RAS_RP", {{"ID_RAS", "R1"}, {"ID_RP", "P2"}, {"ID_LOTE", 7}, {"ARQ_XML", "RPR1P2.xml"},
                          {"ID_LOTE_CANC", 7}, {"ARQ_XML_CANC", "RPCANR1P2.xml"}});
    insere(db, "RAS_RP", {{"ID_RAS", "R2"}, {"ID_RP", "P1"}, {"ID_LOTE_RETIF", 8}, {"ARQ_XML_RETIF", "RPRETR2P1.xml"}});
    insere(db, "RAS_RP", {{"ID_RAS", "R2"}, {"ID_RP", "P2"}, {"ID_LOTE", 15}});
    insere(db, "RAS_RP", {{"ID_RAS", "R4"}, {"ID_RP", "P1"}, {"ID_LOTE", 10}});

    insere(db, "RAS_LOTE", {{"ID_LOTE", 1}, {"LOTE", "RASZeta01.zip"}});
    insere(db, "RAS_LOTE", {{"ID_LOTE", 2}, {"LOTE", "RASAlfa02.zip"}, {"PROTOCOLO", "IR0000000002"}, {"STATUS", "EP"},
                            {"DATA_PROCESSAMENTO", QDate(2026, 12, 10)}});
    insere(db, "RAS_LOTE", {{"ID_LOTE", 3}, {"LOTE_RETIF", "RARZeta03.zip"}, {"PROTOCOLO", "RR0000000003"}, {"STATUS", "EP"}});
    insere(db, "RAS_LOTE", {{"ID_LOTE", 4}, {"LOTE_ADITIVO", "RADZeta04.zip"}, {"PROTOCOLO", "IA0000000004"}, {"STATUS", "EP"}});
    insere(db, "RAS_LOTE", {{"ID_LOTE", 5}, {"LOTE_ADITIVO_RETIF", "RRDZeta05.zip"}, {"PROTOCOLO", "RA0000000005"},
                            {"STATUS", "NR"}});
    insere(db, "RAS_LOTE", {{"ID_LOTE", 6}, {"LOTE_RP", "RPRibeiro06.zip"}, {"PROTOCOLO", "IP0000000006"}, {"STATUS", "EP"}});
    insere(db, "RAS_LOTE", {{"ID_LOTE", 7}, {"LOTE_RP_CANC", "RP_CZeta07.zip"}, {"PROTOCOLO", "CP0000000007"}, {"STATUS", "EP"}});
    insere(db, "RAS_LOTE", {{"ID_LOTE", 8}, {"LOTE_RP_RETIF", "RPRAlfa08.zip"}, {"STATUS", "FA"}});
    insere(db, "RAS_LOTE", {{"ID_LOTE", 9}, {"PROTOCOLO", "IR0000000009"}, {"STATUS", "EP"}});
    insere(db, "RAS_LOTE", {{"ID_LOTE", 10}, {"PROTOCOLO", "IP0000000010"}, {"STATUS", "EP"}});
    insere(db, "RAS_LOTE", {{"ID_LOTE", 11}, {"LOTE_RP", "RPVazio11.zip"}, {"PROTOCOLO", "IP0000000011"}, {"STATUS", "EP"}});
    insere(db, "RAS_LOTE", {{"ID_LOTE", 12}, {"LOTE", "RASVazio12.zip"}, {"PROTOCOLO", "IR0000000012"}, {"STATUS", "EP"}});
    insere(db, "RAS_LOTE", {{"ID_LOTE", 13}, {"LOTE", "RASZeta13.zip"}, {"STATUS", "PS"}});
    insere(db, "RAS_LOTE", {{"ID_LOTE", 14}, {"LOTE_RETIF", "RARZeta14.zip"}, {"PROTOCOLO", "RR0000000014"}, {"STATUS", "EP"},
                            {"LOTE_OK", -1}});
    insere(db, "RAS_LOTE", {{"ID_LOTE", 15}, {"LOTE_RP", "RPAlfa15.zip"}});
    insere(db, "RAS_LOTE", {{"ID_LOTE", 16}, {"LOTE_ADITIVO_RETIF", " RRDSem16.zip "}, {"PROTOCOLO", "RA0000000016"},
                            {"STATUS", "EP"}});

    insere(db, "RVS", {{"ID_RVS", "V1"}, {"ID_VENDEDOR", 1}, {"ID_LOTE", 21}, {"ARQ_XML", "RVSV1.xml"}});
    insere(db, "RVS", {{"ID_RVS", "V2"}, {"ID_VENDEDOR", 3}, {"REFERENCIA", "REF-V2"}, {"ID_LOTE_RETIF", 22},
                       {"ARQ_XML_RETIF", "RVSRETV2.xml"}});
    insere(db, "RVS_OPERACAO", {{"ID_RVS", "V1"}, {"ID_OPERACAO", 1}, {"ID_LOTE_ADITIVO", 23}});
    insere(db, "RVS_OPERACAO", {{"ID_RVS", "V1"}, {"ID_OPERACAO", 2}, {"ID_LOTE_ADITIVO_RETIF", 24},
                                {"ARQ_XML_ADITIVO_RETIF", "ADTRTV12.xml"}});
    insere(db, "RVS_RF", {{"ID_RVS", "V1"}, {"ID_RF", "F1"}, {"ID_LOTE", 25}});
    insere(db, "RVS_RF", {{"ID_RVS", "V2"}, {"ID_RF", "F1"}, {"ID_LOTE_CANC", 26}, {"ARQ_XML_CANC", "RFCANV2F1.xml"}});
    insere(db, "RVS_RF", {{"ID_RVS", "V2"}, {"ID_RF", "F2"}, {"ID_LOTE_RETIF", 27}});

    insere(db, "RVS_LOTE", {{"ID_LOTE", 21}, {"LOTE", "RVSZeta21.zip"}, {"PROTOCOLO", "IR0000000021"}, {"STATUS", "EP"}});
    insere(db, "RVS_LOTE", {{"ID_LOTE", 22}, {"LOTE_RETIF", "RVRDias22.zip"}, {"PROTOCOLO", "RR0000000022"}, {"STATUS", "EP"}});
    insere(db, "RVS_LOTE", {{"ID_LOTE", 23}, {"LOTE_ADITIVO", "RVDZeta23.zip"}});
    insere(db, "RVS_LOTE", {{"ID_LOTE", 24}, {"LOTE_ADITIVO_RETIF", "RVRDZeta24.zip"}, {"PROTOCOLO", "RA0000000024"},
                            {"STATUS", "EP"}});
    insere(db, "RVS_LOTE", {{"ID_LOTE", 25}, {"LOTE_RF", "RFZeta25.zip"}, {"PROTOCOLO", "IF0000000025"}, {"STATUS", "EP"}});
    insere(db, "RVS_LOTE", {{"ID_LOTE", 26}, {"LOTE_RF_CANC", "RF_CDias26.zip"}, {"PROTOCOLO", "CF0000000026"}, {"STATUS", "NR"}});
    insere(db, "RVS_LOTE", {{"ID_LOTE", 27}, {"LOTE_RF_RETIF", "RFRDias27.zip"}, {"PROTOCOLO", "RF0000000027"}, {"STATUS", "EP"}});
    // clang-format on
}

const QString Zeta = QStringLiteral("Zeta Importadora e Exportadora"); // cut to 30
const QString Ribeiro = QStringLiteral("Ribeiro Comercial");
const QString Dias = QStringLiteral("Dias Exportadora");
const QString Alfa = QStringLiteral("Alfa Comercio");

class AcompanhamentoNoBanco : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        semeia(banco());
    }

    // The listed batch of the form; fails the test when it is not listed.
    std::optional<LinhaAcompanhamento> listado(M membro, int idLote)
    {
        for (const LinhaAcompanhamento &l :
             listaAcompanhamento(banco(), definicaoAcompanhamento(membro)))
            if (l.idLote == idLote)
                return l;
        ADD_FAILURE() << "lote " << idLote << " não listado";
        return std::nullopt;
    }

    // Every batch and file column of the tied tables, as "TABELA chave COLUNA" -> value.
    QMap<QString, QString> ligacoes() const
    {
        struct Tabela
        {
            const char *nome;
            const char *chave;
            QStringList colunas;
        };
        const QStringList registro{"ID_LOTE",
                                   "ARQ_XML",
                                   "ID_LOTE_RETIF",
                                   "ARQ_XML_RETIF",
                                   "ID_LOTE_ADITIVO",
                                   "ID_LOTE_ADITIVO_RETIF"};
        const QStringList aditivo{
            "ID_LOTE_ADITIVO", "ARQ_XML_ADITIVO", "ID_LOTE_ADITIVO_RETIF", "ARQ_XML_ADITIVO_RETIF"};
        const QStringList pagamento{
            "ID_LOTE", "ARQ_XML", "ID_LOTE_RETIF", "ARQ_XML_RETIF", "ID_LOTE_CANC", "ARQ_XML_CANC"};
        const Tabela tabelas[] = {
            {"RAS", "ID_RAS", registro},
            {"RVS", "ID_RVS", registro},
            {"RAS_OPERACAO", "ID_RAS || '/' || ID_OPERACAO", aditivo},
            {"RVS_OPERACAO", "ID_RVS || '/' || ID_OPERACAO", aditivo},
            {"RAS_RP", "ID_RAS || '/' || ID_RP", pagamento},
            {"RVS_RF", "ID_RVS || '/' || ID_RF", pagamento},
        };
        QMap<QString, QString> m;
        for (const Tabela &t : tabelas) {
            QSqlQuery q(banco());
            const QString sql = QStringLiteral("SELECT ") + QString::fromLatin1(t.chave) +
                                QStringLiteral(", ") + t.colunas.join(QStringLiteral(", ")) +
                                QStringLiteral(" FROM ") + QString::fromLatin1(t.nome);
            EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
            while (q.next())
                for (int i = 0; i < t.colunas.size(); ++i)
                    m.insert(QString::fromLatin1(t.nome) + QLatin1Char(' ') +
                                 q.value(0).toString().trimmed() + QLatin1Char(' ') +
                                 t.colunas.at(i),
                             q.value(i + 1).isNull() ? QStringLiteral("null")
                                                     : q.value(i + 1).toString());
        }
        return m;
    }

    // "TABELA chave COLUNA antes -> depois" for every value that differs.
    static QStringList diferencas(const QMap<QString, QString> &antes,
                                  const QMap<QString, QString> &depois)
    {
        QStringList d;
        for (auto it = antes.cbegin(); it != antes.cend(); ++it)
            if (depois.value(it.key()) != it.value())
                d << it.key() + QLatin1Char(' ') + it.value() + QStringLiteral(" -> ") +
                         depois.value(it.key(), QStringLiteral("(sem linha)"));
        return d;
    }

    // The LOG rows of batch deletions: "TIPO_PROC|ID_PROC|ACAO".
    QStringList logsDeLote() const
    {
        QSqlQuery q(banco());
        EXPECT_TRUE(q.exec(QStringLiteral(
            "SELECT TIPO_PROC, ID_PROC, ACAO FROM LOG WHERE TIPO_PROC = 'LOTE' ORDER BY ID_LOG")));
        QStringList l;
        while (q.next())
            l << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() +
                     QLatin1Char('|') + q.value(2).toString();
        return l;
    }

    int lotes(const QString &tabela, int idLote) const
    {
        return contaLinhas(tabela, QStringLiteral("ID_LOTE = ") + QString::number(idLote));
    }
};

// ---------------------------------------------------------------------------------------------
// What each form lists.

const char *nomeTipo(T t)
{
    static const char *const nomes[] = {
        "RegistroRAS",
        "RetificacaoRAS",
        "RegistroRVS",
        "RetificacaoRVS",
        "AditivoRAS",
        "RetifAditivoRAS",
        "AditivoRVS",
        "RetifAditivoRVS",
        "RegistroRP",
        "CancelamentoRP",
        "RetificacaoRP",
        "RegistroRF",
        "CancelamentoRF",
        "RetificacaoRF",
    };
    return nomes[int(t)];
}

struct Listado
{
    int idLote;
    QString parte;
    T tipo;
    Qt::GlobalColor cor;
    QString lote; // empty for a batch typed by hand

    bool operator==(const Listado &) const = default;
};

void PrintTo(const Listado &l, std::ostream *os)
{
    *os << l.idLote << " " << l.parte.toStdString() << " " << nomeTipo(l.tipo) << " cor "
        << int(l.cor) << " '" << l.lote.toStdString() << "'";
}

struct CasoLista
{
    M membro;
    QList<Listado> esperados;
};

void PrintTo(const CasoLista &c, std::ostream *os)
{
    *os << definicaoAcompanhamento(c.membro).titulo.toStdString();
}

class ListaDosMembros : public AcompanhamentoNoBanco, public testing::WithParamInterface<CasoLista>
{
};

TEST_P(ListaDosMembros, lotesParteTipoCorEOrdem)
{
    const CasoLista &c = GetParam();
    const DefinicaoAcompanhamento &d = definicaoAcompanhamento(c.membro);
    QList<Listado> lidos;
    for (const LinhaAcompanhamento &l : listaAcompanhamento(banco(), d)) {
        const LegendaLote *legenda = legendaDoTipo(d, l.tipo);
        ASSERT_NE(legenda, nullptr) << l.idLote;
        lidos.append({l.idLote, l.parte, l.tipo, legenda->cor, l.lote});
        // A batch typed by hand is the one without a name; its LOG row names its protocol.
        EXPECT_EQ(l.semNome, l.lote.isEmpty()) << l.idLote;
        EXPECT_EQ(l.nomeOuProtocolo(), l.semNome ? l.protocolo : l.lote) << l.idLote;
    }
    EXPECT_EQ(lidos, c.esperados);
}

// Re-send: not PS, not closed, named, with tied rows; registration < rectification <
// cancellation, then party name, then batch. Protocol forms: EP with a protocol, by protocol;
// the payment ones also list a batch without tied rows; the batch typed by hand as a
// registration, on the protocol form of its family only. A batch whose party row is missing is
// listed with no party.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Dez, ListaDosMembros,
    testing::Values(
        CasoLista{M::ReenvioRAS, {{2, Alfa, T::RegistroRAS, Qt::blue, "RASAlfa02.zip"},
                                  {1, Zeta, T::RegistroRAS, Qt::blue, "RASZeta01.zip"},
                                  {3, Zeta, T::RetificacaoRAS, Qt::red, "RARZeta03.zip"}}},
        CasoLista{M::ReenvioAditivoRAS, {{4, Zeta, T::AditivoRAS, Qt::blue, "RADZeta04.zip"},
                                         {16, "", T::RetifAditivoRAS, Qt::red, "RRDSem16.zip"},
                                         {5, Zeta, T::RetifAditivoRAS, Qt::red, "RRDZeta05.zip"}}},
        CasoLista{M::ReenvioRP, {{15, Alfa, T::RegistroRP, Qt::blue, "RPAlfa15.zip"},
                                 {6, Ribeiro, T::RegistroRP, Qt::blue, "RPRibeiro06.zip"},
                                 {8, Alfa, T::RetificacaoRP, Qt::red, "RPRAlfa08.zip"},
                                 {7, Zeta, T::CancelamentoRP, Qt::darkMagenta, "RP_CZeta07.zip"}}},
        CasoLista{M::ReenvioRVS, {{21, Zeta, T::RegistroRVS, Qt::blue, "RVSZeta21.zip"},
                                  {22, Dias, T::RetificacaoRVS, Qt::red, "RVRDias22.zip"}}},
        CasoLista{M::ReenvioAditivoRVS, {{23, Zeta, T::AditivoRVS, Qt::blue, "RVDZeta23.zip"},
                                         {24, Zeta, T::RetifAditivoRVS, Qt::red, "RVRDZeta24.zip"}}},
        CasoLista{M::ReenvioRF, {{25, Zeta, T::RegistroRF, Qt::blue, "RFZeta25.zip"},
                                 {27, Dias, T::RetificacaoRF, Qt::red, "RFRDias27.zip"},
                                 {26, Dias, T::CancelamentoRF, Qt::darkMagenta, "RF_CDias26.zip"}}},
        CasoLista{M::ProtocoloRAS, {{4, Zeta, T::AditivoRAS, Qt::darkGreen, "RADZeta04.zip"},
                                    {2, Alfa, T::RegistroRAS, Qt::blue, "RASAlfa02.zip"},
                                    {9, Alfa, T::RegistroRAS, Qt::blue, ""},
                                    {16, "", T::RetifAditivoRAS, Qt::darkMagenta, "RRDSem16.zip"},
                                    {3, Zeta, T::RetificacaoRAS, Qt::red, "RARZeta03.zip"}}},
        CasoLista{M::ProtocoloRVS, {{21, Zeta, T::RegistroRVS, Qt::blue, "RVSZeta21.zip"},
                                    {24, Zeta, T::RetifAditivoRVS, Qt::darkMagenta, "RVRDZeta24.zip"},
                                    {22, Dias, T::RetificacaoRVS, Qt::red, "RVRDias22.zip"}}},
        CasoLista{M::ProtocoloRP, {{7, Zeta, T::CancelamentoRP, Qt::red, "RP_CZeta07.zip"},
                                   {6, Ribeiro, T::RegistroRP, Qt::blue, "RPRibeiro06.zip"},
                                   {10, Alfa, T::RegistroRP, Qt::blue, ""},
                                   {11, "", T::RegistroRP, Qt::blue, "RPVazio11.zip"}}},
        CasoLista{M::ProtocoloRF, {{25, Zeta, T::RegistroRF, Qt::blue, "RFZeta25.zip"},
                                   {27, Dias, T::RetificacaoRF, Qt::darkMagenta, "RFRDias27.zip"}}}),
    [](const testing::TestParamInfo<CasoLista> &i) {
        return definicaoAcompanhamento(i.param.membro).unidade.toStdString();
    });
// clang-format on

TEST_F(AcompanhamentoNoBanco, linhaListadaComSeusValores)
{
    const auto l = listado(M::ProtocoloRAS, 2);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->protocolo, "IR0000000002");
    EXPECT_EQ(l->status, "EP");
    EXPECT_EQ(l->dataProcessamento, QDate(2026, 12, 10));
    EXPECT_EQ(l->cnpjCpf, "44444444000144");
    EXPECT_EQ(l->registro, "R2"); // the first tied record
    // The party's CNPJ/CPF trimmed; an amendment batch reaches it through its operations.
    const auto a = listado(M::ReenvioAditivoRAS, 4);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->cnpjCpf, "11111111000111");
    EXPECT_EQ(a->registro, "R1");
    // A batch without tied rows: no party, no record.
    const auto v = listado(M::ProtocoloRP, 11);
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->cnpjCpf.isEmpty());
    EXPECT_TRUE(v->registro.isEmpty());
}

// ---------------------------------------------------------------------------------------------
// "Excluir Lote".

struct CasoExclusao
{
    const char *nome;
    M membro;
    int idLote;
    QStringList mudancas; // "TABELA chave COLUNA antes -> depois", in key order
    QStringList status;
    QString idLog; // the batch name, or its protocol
};

void PrintTo(const CasoExclusao &c, std::ostream *os)
{
    *os << c.nome;
}

class Exclusao : public AcompanhamentoNoBanco, public testing::WithParamInterface<CasoExclusao>
{
};

TEST_P(Exclusao, desvinculaApagaERegistra)
{
    const CasoExclusao &c = GetParam();
    const DefinicaoAcompanhamento &d = definicaoAcompanhamento(c.membro);
    const auto linha = listado(c.membro, c.idLote);
    ASSERT_TRUE(linha);
    const auto antes = ligacoes();
    const int totalLotes = contaLinhas(d.tabelaLote());
    QStringList status;
    excluiLote(banco(), d, *linha, [&](const QString &s) { status << s; });

    // Only the batch column that held the batch is emptied; the XML file columns stay.
    EXPECT_EQ(diferencas(antes, ligacoes()), c.mudancas);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(lotes(d.tabelaLote(), c.idLote), 0);
    EXPECT_EQ(contaLinhas(d.tabelaLote()), totalLotes - 1);
    EXPECT_EQ(logsDeLote(), QStringList{"LOTE|" + c.idLog + "|Exclusão de Lote"});
}

const QString Desv = QStringLiteral("Aguarde, desvinculando processo ");
const QString DesvProt = QStringLiteral("Aguarde, desvinculando processo");
const QString DoLote = QStringLiteral(" do lote...");

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Familias, Exclusao,
    testing::Values(
        CasoExclusao{"registroRas", M::ReenvioRAS, 1, {"RAS R1 ID_LOTE 1 -> null"},
                     {Desv + "R1" + DoLote}, "RASZeta01.zip"},
        CasoExclusao{"registroRasDeDoisRegistros", M::ReenvioRAS, 2,
                     {"RAS R2 ID_LOTE 2 -> null", "RAS R7 ID_LOTE 2 -> null"},
                     {Desv + "R2" + DoLote, Desv + "R7" + DoLote}, "RASAlfa02.zip"},
        CasoExclusao{"retificacaoRas", M::ProtocoloRAS, 3, {"RAS R1 ID_LOTE_RETIF 3 -> null"},
                     {DesvProt + "R1" + DoLote}, "RARZeta03.zip"},
        CasoExclusao{"aditivoRas", M::ProtocoloRAS, 4,
                     {"RAS_OPERACAO R1/1 ID_LOTE_ADITIVO 4 -> null",
                      "RAS_OPERACAO R1/3 ID_LOTE_ADITIVO 4 -> null",
                      "RAS_OPERACAO R6/1 ID_LOTE_ADITIVO 4 -> null"},
                     {DesvProt + "R1" + DoLote, DesvProt + "R1" + DoLote, DesvProt + "R6" + DoLote},
                     "RADZeta04.zip"},
        CasoExclusao{"retifAditivoRas", M::ReenvioAditivoRAS, 5,
                     {"RAS_OPERACAO R1/2 ID_LOTE_ADITIVO_RETIF 5 -> null"},
                     {Desv + "R1" + DoLote}, "RRDZeta05.zip"},
        // "RPR..." of the party Ribeiro: a registration batch, its rows lose ID_LOTE.
        CasoExclusao{"registroRpDeParteComR", M::ReenvioRP, 6, {"RAS_RP R3/P1 ID_LOTE 6 -> null"},
                     {Desv + "R3" + DoLote}, "RPRibeiro06.zip"},
        // P2 holds the batch in ID_LOTE and ID_LOTE_CANC: it loses only ID_LOTE.
        CasoExclusao{"cancelamentoRp", M::ProtocoloRP, 7,
                     {"RAS_RP R1/P1 ID_LOTE_CANC 7 -> null", "RAS_RP R1/P2 ID_LOTE 7 -> null"},
                     {"Aguarde, desvinculando RP do processoR1" + DoLote,
                      "Aguarde, desvinculando RP do processoR1" + DoLote}, "RP_CZeta07.zip"},
        CasoExclusao{"retificacaoRp", M::ReenvioRP, 8, {"RAS_RP R2/P1 ID_LOTE_RETIF 8 -> null"},
                     {Desv + "R2" + DoLote}, "RPRAlfa08.zip"},
        CasoExclusao{"protocoloManualRas", M::ProtocoloRAS, 9, {"RAS R4 ID_LOTE 9 -> null"},
                     {DesvProt + "R4" + DoLote}, "IR0000000009"},
        CasoExclusao{"protocoloManualRp", M::ProtocoloRP, 10, {"RAS_RP R4/P1 ID_LOTE 10 -> null"},
                     {"Aguarde, desvinculando RP do processoR4" + DoLote}, "IP0000000010"},
        CasoExclusao{"loteSemLigados", M::ProtocoloRP, 11, {}, {}, "RPVazio11.zip"},
        CasoExclusao{"registroRvs", M::ProtocoloRVS, 21, {"RVS V1 ID_LOTE 21 -> null"},
                     {DesvProt + "V1" + DoLote}, "RVSZeta21.zip"},
        // "RVRD..." of the party Dias: a rectification of records, not of operations.
        CasoExclusao{"retificacaoRvsDeParteComD", M::ReenvioRVS, 22,
                     {"RVS V2 ID_LOTE_RETIF 22 -> null"}, {Desv + "V2" + DoLote}, "RVRDias22.zip"},
        CasoExclusao{"aditivoRvs", M::ReenvioAditivoRVS, 23,
                     {"RVS_OPERACAO V1/1 ID_LOTE_ADITIVO 23 -> null"}, {Desv + "V1" + DoLote},
                     "RVDZeta23.zip"},
        CasoExclusao{"retifAditivoRvs", M::ProtocoloRVS, 24,
                     {"RVS_OPERACAO V1/2 ID_LOTE_ADITIVO_RETIF 24 -> null"},
                     {DesvProt + "V1" + DoLote}, "RVRDZeta24.zip"},
        CasoExclusao{"registroRf", M::ProtocoloRF, 25, {"RVS_RF V1/F1 ID_LOTE 25 -> null"},
                     {"Aguarde, desvinculando RF do processoV1" + DoLote}, "RFZeta25.zip"},
        CasoExclusao{"cancelamentoRf", M::ReenvioRF, 26, {"RVS_RF V2/F1 ID_LOTE_CANC 26 -> null"},
                     {Desv + "V2" + DoLote}, "RF_CDias26.zip"},
        CasoExclusao{"retificacaoRf", M::ProtocoloRF, 27, {"RVS_RF V2/F2 ID_LOTE_RETIF 27 -> null"},
                     {"Aguarde, desvinculando RF do processoV2" + DoLote}, "RFRDias27.zip"}),
    [](const testing::TestParamInfo<CasoExclusao> &i) { return std::string(i.param.nome); });
// clang-format on

// A failure anywhere in the deletion leaves every link, the batch row and no LOG row.
TEST_F(AcompanhamentoNoBanco, falhaNoMeioDaExclusaoNaoDeixaMetade)
{
    executa(QStringLiteral("CREATE EXCEPTION E_FALHA_TESTE 'falha de teste'"));
    struct Caso
    {
        const char *nome;
        M membro;
        int idLote;
        int falhaNoStatus;   // throws at this status text (1-based); 0 none
        const char *gatilho; // a trigger created for the case; null none
    };
    // clang-format off
    const Caso casos[] = {
        // The second of the batch's three operations.
        {"statusDoSegundoLigado", M::ProtocoloRAS, 4, 2, nullptr},
        // The engine refuses the second payment row's change.
        {"gatilhoNoSegundoLigado", M::ProtocoloRP, 7, 0,
         "CREATE TRIGGER FALHA_TESTE FOR RAS_RP ACTIVE BEFORE UPDATE POSITION 10 AS "
         "BEGIN IF (OLD.ID_RP = 'P2') THEN EXCEPTION E_FALHA_TESTE; END"},
        // Every row unlinked and the batch row deleted, then the LOG row is refused.
        {"gatilhoNoLog", M::ReenvioRVS, 22, 0,
         "CREATE TRIGGER FALHA_TESTE FOR LOG ACTIVE BEFORE INSERT POSITION 10 AS "
         "BEGIN EXCEPTION E_FALHA_TESTE; END"},
    };
    // clang-format on
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.gatilho)
            executa(QString::fromLatin1(c.gatilho));
        const DefinicaoAcompanhamento &d = definicaoAcompanhamento(c.membro);
        const auto linha = listado(c.membro, c.idLote);
        ASSERT_TRUE(linha);
        const auto antes = ligacoes();
        int vistos = 0;
        const auto status = [&](const QString &) {
            if (++vistos == c.falhaNoStatus)
                throw std::runtime_error("interrompido");
        };
        EXPECT_ANY_THROW(excluiLote(banco(), d, *linha, status));
        EXPECT_EQ(diferencas(antes, ligacoes()), QStringList{});
        EXPECT_EQ(lotes(d.tabelaLote(), c.idLote), 1);
        EXPECT_EQ(logsDeLote(), QStringList{});
        if (c.gatilho)
            executa(QStringLiteral("DROP TRIGGER FALHA_TESTE"));
        // Nothing was left half done: the same deletion now goes through.
        excluiLote(banco(), d, *linha);
        EXPECT_EQ(lotes(d.tabelaLote(), c.idLote), 0);
        EXPECT_EQ(logsDeLote().size(), 1);
        executa(QStringLiteral("DELETE FROM LOG"));
    }
}

// The records core's unlinking: the movement's batch key emptied where it still holds the
// batch; the XML file and its moment stay.
TEST_F(AcompanhamentoNoBanco, desvinculaSoOndeAindaGuardaOLote)
{
    struct Caso
    {
        const char *nome;
        const LadoLote *lado;
        AlvoEstado alvo;
        ChaveEstado chave;
        Movimento movimento;
        int idLote;
        bool desvincula;
    };
    // clang-format off
    const Caso casos[] = {
        {"retificacaoRas", &ladoRAS(), AlvoEstado::Registro, {"R1"}, Movimento::Retificacao, 3, true},
        {"retifAditivoRvs", &ladoRVS(), AlvoEstado::Aditivo, {"V1", 2}, Movimento::Retificacao, 24, true},
        {"cancelamentoRp", &ladoRAS(), AlvoEstado::Pagamento, {"R1", "P2"}, Movimento::Cancelamento, 7, true},
        {"chaveComBrancos", &ladoRVS(), AlvoEstado::Pagamento, {" V2 ", "F1 "}, Movimento::Cancelamento, 26, true},
        {"outroLote", &ladoRAS(), AlvoEstado::Registro, {"R1"}, Movimento::Registro, 3, false},
        {"linhaAusente", &ladoRAS(), AlvoEstado::Registro, {"R99"}, Movimento::Registro, 1, false},
        {"semColunasDoMovimento", &ladoRVS(), AlvoEstado::Registro, {"V1"}, Movimento::Cancelamento, 21, false},
    };
    // clang-format on
    const QDateTime momento(QDate(2026, 12, 1), QTime(10, 30));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const ColunasLote &col = colunasLote(estadoLinha(*c.lado, c.alvo), c.movimento);
        if (c.desvincula) {
            ASSERT_TRUE(poeNoLote(banco(),
                                  *c.lado,
                                  c.alvo,
                                  c.chave,
                                  c.movimento,
                                  c.idLote,
                                  QStringLiteral("X.xml"),
                                  momento));
        }
        const auto antes = ligacoes();
        EXPECT_EQ(desvinculaDoLote(banco(), *c.lado, c.alvo, c.chave, c.movimento, c.idLote),
                  c.desvincula);
        if (!c.desvincula) {
            EXPECT_EQ(diferencas(antes, ligacoes()), QStringList{});
            continue;
        }
        const EstadoLinha &e = estadoLinha(*c.lado, c.alvo);
        QStringList onde;
        for (const QString &k : e.chaves)
            onde << k + QStringLiteral(" = ?");
        QSqlQuery q(banco());
        ASSERT_TRUE(q.prepare(QStringLiteral("SELECT ") + col.idLote + QStringLiteral(", ") +
                              col.arquivo + QStringLiteral(", ") + col.momento +
                              QStringLiteral(" FROM ") + e.tabela + QStringLiteral(" WHERE ") +
                              onde.join(QStringLiteral(" AND "))));
        for (const QVariant &v : c.chave)
            q.addBindValue(v.typeId() == QMetaType::QString ? QVariant(v.toString().trimmed()) : v);
        ASSERT_TRUE(q.exec() && q.next());
        EXPECT_TRUE(q.value(0).isNull());
        EXPECT_EQ(q.value(1).toString(), "X.xml");
        EXPECT_EQ(q.value(2).toDateTime(), momento);
        // Taken out once: a second call finds it no longer in the batch.
        EXPECT_FALSE(desvinculaDoLote(banco(), *c.lado, c.alvo, c.chave, c.movimento, c.idLote));
    }
}

// ---------------------------------------------------------------------------------------------
// Re-send requests.

class Reenvio : public AcompanhamentoNoBanco
{
protected:
    QString pastaLotes() const { return arquivo(QStringLiteral("RAS")); }
};

TEST_F(Reenvio, zipPresenteVaiComOTipoDaColunaDoNome)
{
    struct Caso
    {
        M membro;
        int idLote;
        int nTipoAcao;
        TipoLote tipoLote;
        QString cnpjCpf;
    };
    // clang-format off
    const Caso casos[] = {
        {M::ReenvioRAS, 1, 3, TipoLote::Nenhum, "11111111000111"},
        {M::ReenvioRAS, 3, 3, TipoLote::RetifRAS, "11111111000111"},
        {M::ReenvioAditivoRAS, 4, 3, TipoLote::AditivoRAS, "11111111000111"},
        {M::ReenvioAditivoRAS, 5, 3, TipoLote::RetifAditivoRAS, "11111111000111"},
        {M::ReenvioAditivoRAS, 16, 3, TipoLote::RetifAditivoRAS, ""}, // " RRDSem16.zip ", no party
        // "RPRibeiro06.zip" stays a registration: no rectification kind.
        {M::ReenvioRP, 6, 5, TipoLote::Nenhum, "22222222000122"},
        {M::ReenvioRP, 7, 5, TipoLote::CancRP, "11111111000111"},
        {M::ReenvioRP, 8, 5, TipoLote::RetifRP, "44444444000144"},
        // "RVRDias22.zip" stays a record rectification, not an amendment rectification.
        {M::ReenvioRVS, 22, 4, TipoLote::RetifRVS, "33333333000133"},
        {M::ReenvioAditivoRVS, 24, 4, TipoLote::RetifAditivoRVS, "11111111000111"},
        {M::ReenvioRF, 26, 7, TipoLote::CancRF, "33333333000133"},
        {M::ReenvioRF, 27, 7, TipoLote::RetifRF, "33333333000133"},
    };
    // clang-format on
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.idLote);
        const auto linha = listado(c.membro, c.idLote);
        ASSERT_TRUE(linha);
        const QString zip = escreve(QStringLiteral("RAS/") + linha->lote, "PK");
        // The folder with or without its final separator names the same file.
        for (const QString &pasta : {pastaLotes(), pastaLotes() + QLatin1Char('/')}) {
            QString recusa = QStringLiteral("antiga");
            const auto p = pedidoReenvio(definicaoAcompanhamento(c.membro), *linha, pasta, recusa);
            ASSERT_TRUE(p) << recusa.toStdString();
            EXPECT_TRUE(recusa.isEmpty());
            EXPECT_EQ(p->nTipoAcao, c.nTipoAcao);
            EXPECT_EQ(p->tipoLote, c.tipoLote);
            EXPECT_EQ(p->arquivo, zip);
            EXPECT_EQ(p->cnpjCpf, c.cnpjCpf);
            EXPECT_EQ(p->idLote, c.idLote);
        }
    }
}

TEST_F(Reenvio, zipAusenteOuNomeQueSaiDaPastaRecusados)
{
    const DefinicaoAcompanhamento &d = definicaoAcompanhamento(M::ReenvioRP);
    const auto linha = listado(M::ReenvioRP, 6);
    ASSERT_TRUE(linha);
    QString recusa;
    EXPECT_FALSE(pedidoReenvio(d, *linha, pastaLotes(), recusa));
    EXPECT_EQ(recusa,
              "O arquivo do lote RPRibeiro06.zip não foi encontrado na pasta " + pastaLotes() +
                  ".\rO lote não foi reenviado.");
    // A folder of that name is not the ZIP.
    ASSERT_TRUE(QDir().mkpath(pastaLotes() + "/RPRibeiro06.zip"));
    EXPECT_FALSE(pedidoReenvio(d, *linha, pastaLotes(), recusa));
    EXPECT_TRUE(recusa.startsWith("O arquivo do lote RPRibeiro06.zip não foi encontrado"));

    // Names that reach outside the batch folder are refused even when the file is there.
    escreve(QStringLiteral("fora.zip"), "PK");
    escreve(QStringLiteral("RAS/sub/dentro.zip"), "PK");
    const char *nomes[] = {"../fora.zip", "sub/dentro.zip", "..", ".", "sub\\dentro.zip", "  "};
    for (const char *nome : nomes) {
        SCOPED_TRACE(nome);
        LinhaAcompanhamento l = *linha;
        l.lote = QString::fromLatin1(nome);
        EXPECT_FALSE(pedidoReenvio(d, l, pastaLotes(), recusa));
        EXPECT_EQ(recusa,
                  "O nome do arquivo do lote " + l.nomeOuProtocolo() +
                      " não é válido.\rO lote não foi reenviado.");
    }
}

// ---------------------------------------------------------------------------------------------
// A batch whose rows were registered by hand (a number typed in a registration form) while
// they still point to it: all of them, the re-send forms no longer offer it; some, they are
// named before the batch goes again.

class ReenvioComRegistrados : public TesteBanco
{
protected:
    // One registration batch of the member's family with two tied rows (records A and B), the
    // first `registrados` of them carrying their registry number.
    LinhaAcompanhamento semeiaLote(const DefinicaoAcompanhamento &d, int registrados)
    {
        for (const char *t : {"RAS_RP",
                              "RAS_OPERACAO",
                              "RAS",
                              "RVS_RF",
                              "RVS_OPERACAO",
                              "RVS",
                              "RAS_LOTE",
                              "RVS_LOTE",
                              "ADQ_VEND"})
            executa(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        const LadoLote &lado = d.lado();
        const T tipo = d.tipos.at(0);
        const AlvoEstado alvo = definicaoArquivo(tipo).alvo;
        const EstadoLinha &e = estadoLinha(lado, alvo);
        const QString idLote = colunasLote(e, Movimento::Registro).idLote;
        executa(QStringLiteral("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, CNPJ_CPF) VALUES "
                               "(1, 'Zeta', '11111111000111')"));
        executa(QStringLiteral("INSERT INTO ") + lado.lote + QStringLiteral(" (ID_LOTE, ") +
                definicaoArquivo(tipo).colunaLote + QStringLiteral(") VALUES (7, 'LOTE7.zip')"));
        const QStringList registros{QStringLiteral("A"), QStringLiteral("B")};
        for (int i = 0; i < registros.size(); ++i) {
            const QString numero =
                i < registrados ? QStringLiteral("'123'") : QStringLiteral("NULL");
            const QString chave = QLatin1Char('\'') + registros.at(i) + QLatin1Char('\'');
            if (alvo == AlvoEstado::Registro) {
                executa(QStringLiteral("INSERT INTO ") + lado.registro + QStringLiteral(" (") +
                        lado.chave + QStringLiteral(", ") + lado.parte.coluna +
                        QStringLiteral(", ") + idLote + QStringLiteral(", ") + e.numero +
                        QStringLiteral(") VALUES (") + chave + QStringLiteral(", 1, 7, ") + numero +
                        QLatin1Char(')'));
                continue;
            }
            executa(QStringLiteral("INSERT INTO ") + lado.registro + QStringLiteral(" (") +
                    lado.chave + QStringLiteral(", ") + lado.parte.coluna +
                    QStringLiteral(") VALUES (") + chave + QStringLiteral(", 1)"));
            const QString filho =
                alvo == AlvoEstado::Aditivo ? QStringLiteral("1") : QStringLiteral("'P1'");
            executa(QStringLiteral("INSERT INTO ") + e.tabela + QStringLiteral(" (") +
                    e.chaves.join(QStringLiteral(", ")) + QStringLiteral(", ") + idLote +
                    QStringLiteral(", ") + e.numero + QStringLiteral(") VALUES (") + chave +
                    QStringLiteral(", ") + filho + QStringLiteral(", 7, ") + numero +
                    QLatin1Char(')'));
        }
        LinhaAcompanhamento l;
        l.idLote = 7;
        l.tipo = tipo;
        l.lote = QStringLiteral("LOTE7.zip");
        return l;
    }

    bool listado(const DefinicaoAcompanhamento &d)
    {
        const auto lista = listaAcompanhamento(banco(), d);
        return std::any_of(lista.cbegin(), lista.cend(), [](const LinhaAcompanhamento &l) {
            return l.idLote == 7;
        });
    }
};

TEST_F(ReenvioComRegistrados, nenhumAlgunsOuTodosPorMembro)
{
    struct Caso
    {
        M membro;
        QStringList nomes; // the two rows as the question names them
    };
    // clang-format off
    const Caso casos[] = {
        {M::ReenvioRAS, {"A", "B"}},
        {M::ReenvioAditivoRAS, {"A - Operação 1", "B - Operação 1"}},
        {M::ReenvioRP, {"A - RP P1", "B - RP P1"}},
        {M::ReenvioRVS, {"A", "B"}},
        {M::ReenvioAditivoRVS, {"A - Operação 1", "B - Operação 1"}},
        {M::ReenvioRF, {"A - RF P1", "B - RF P1"}},
    };
    // clang-format on
    for (const Caso &c : casos) {
        const DefinicaoAcompanhamento &d = definicaoAcompanhamento(c.membro);
        for (int registrados : {0, 1, 2}) {
            SCOPED_TRACE(d.unidade.toStdString() + " registrados " + std::to_string(registrados));
            const LinhaAcompanhamento linha = semeiaLote(d, registrados);
            const FeitosDoLote f = feitosDoLote(banco(), d, linha);
            EXPECT_EQ(f.ligados, 2);
            EXPECT_EQ(f.feitos, c.nomes.mid(0, registrados));
            EXPECT_EQ(f.alguns(), registrados > 0);
            EXPECT_EQ(f.todos(), registrados == 2);
            // Offered while something is left to register.
            EXPECT_EQ(listado(d), registrados < 2);
            // The question names the rows already registered.
            if (registrados == 1) {
                EXPECT_TRUE(perguntaReenvioFeitos(linha, f).contains(
                    "LOTE7.zip já possuem número de registro:\r" + c.nomes.at(0) + "\r"));
            }
        }
    }
}

// A rectification or cancellation batch: its rows are done when marked 1, not by their
// number (a rectified record always has one).
TEST_F(ReenvioComRegistrados, retificacaoECancelamentoFeitosPelaMarca)
{
    executa(QStringLiteral("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (1, 'Zeta')"));
    executa(QStringLiteral("INSERT INTO RVS (ID_RVS, ID_VENDEDOR, NR_RVS) VALUES ('V', 1, '1')"));
    executa(QStringLiteral("INSERT INTO RVS_RF (ID_RVS, ID_RF, NR_RF, ID_LOTE_RETIF, RETIFICACAO) "
                           "VALUES ('V', 'F1', '1', 8, -1)"));
    executa(QStringLiteral("INSERT INTO RVS_RF (ID_RVS, ID_RF, NR_RF, ID_LOTE_CANC, CANCELADO) "
                           "VALUES ('V', 'F2', '2', 9, 1)"));
    executa(QStringLiteral("INSERT INTO RVS_LOTE (ID_LOTE, LOTE_RF_RETIF) VALUES (8, 'RFR8.zip')"));
    executa(QStringLiteral("INSERT INTO RVS_LOTE (ID_LOTE, LOTE_RF_CANC) VALUES (9, 'RF_C9.zip')"));
    const DefinicaoAcompanhamento &d = definicaoAcompanhamento(M::ReenvioRF);
    QList<int> lotes;
    for (const LinhaAcompanhamento &l : listaAcompanhamento(banco(), d))
        lotes << l.idLote;
    EXPECT_EQ(lotes, QList<int>{8});
    LinhaAcompanhamento canc;
    canc.idLote = 9;
    canc.tipo = T::CancelamentoRF;
    canc.lote = QStringLiteral("RF_C9.zip");
    EXPECT_EQ(avisoReenvioFeito(canc),
              "Todos os processos do lote RF_C9.zip já foram cancelados.\rO lote não foi "
              "reenviado.");
}

// ---------------------------------------------------------------------------------------------
// Query requests: a named batch goes as the kind its protocol names; a batch typed by hand as
// a registration with its key.

TEST_F(AcompanhamentoNoBanco, pedidoDeConsulta)
{
    struct Caso
    {
        M membro;
        int idLote;
        const char *protocolo; // the listed row's protocol replaced; null: as stored
        TipoLote tipoLote;
    };
    // clang-format off
    const Caso casos[] = {
        {M::ProtocoloRAS, 2, nullptr, TipoLote::Nenhum},
        {M::ProtocoloRAS, 3, nullptr, TipoLote::RetifRAS},
        {M::ProtocoloRAS, 4, nullptr, TipoLote::AditivoRAS},
        {M::ProtocoloRAS, 16, nullptr, TipoLote::RetifAditivoRAS},
        {M::ProtocoloRAS, 2, " RA0000000002", TipoLote::RetifAditivoRAS},
        {M::ProtocoloRAS, 3, "XX0000000003", TipoLote::Nenhum},
        {M::ProtocoloRAS, 9, nullptr, TipoLote::Nenhum},
        {M::ProtocoloRAS, 9, "RR0000000009", TipoLote::Nenhum}, // typed by hand: its row's kind
        {M::ProtocoloRVS, 21, nullptr, TipoLote::Nenhum},
        {M::ProtocoloRVS, 22, nullptr, TipoLote::RetifRVS},
        {M::ProtocoloRVS, 24, nullptr, TipoLote::RetifAditivoRVS},
        {M::ProtocoloRVS, 21, "IA0000000021", TipoLote::AditivoRVS},
        {M::ProtocoloRP, 6, nullptr, TipoLote::Nenhum},  // "RPRibeiro06.zip", protocol IP
        {M::ProtocoloRP, 6, "RP0000000006", TipoLote::RetifRP}, // listed blue, queried as "RP"
        {M::ProtocoloRP, 7, nullptr, TipoLote::CancRP},
        {M::ProtocoloRP, 7, "RR0000000007", TipoLote::Nenhum},
        {M::ProtocoloRP, 10, nullptr, TipoLote::Nenhum},
        {M::ProtocoloRP, 11, nullptr, TipoLote::Nenhum},
        {M::ProtocoloRF, 25, nullptr, TipoLote::Nenhum},
        {M::ProtocoloRF, 27, nullptr, TipoLote::RetifRF},
        {M::ProtocoloRF, 25, "CF0000000025", TipoLote::CancRF},
        {M::ProtocoloRF, 27, "RP0000000027", TipoLote::Nenhum},
    };
    // clang-format on
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << c.idLote << " " << (c.protocolo ? c.protocolo : ""));
        const DefinicaoAcompanhamento &d = definicaoAcompanhamento(c.membro);
        auto linha = listado(c.membro, c.idLote);
        ASSERT_TRUE(linha);
        if (c.protocolo)
            linha->protocolo = QString::fromLatin1(c.protocolo);
        const PedidoConsulta p = pedidoConsulta(d, *linha);
        EXPECT_EQ(p.nTipoAcao, d.nTipoAcao);
        EXPECT_EQ(p.fatura, c.membro == M::ProtocoloRP || c.membro == M::ProtocoloRF);
        EXPECT_EQ(p.tipoLote, c.tipoLote);
        EXPECT_EQ(p.lote, linha->lote);
        EXPECT_EQ(p.protocolo, linha->protocolo);
        EXPECT_EQ(p.cnpjCpf, linha->cnpjCpf);
        EXPECT_EQ(p.idLote, linha->semNome ? c.idLote : 0);
    }
}

// ---------------------------------------------------------------------------------------------
// The records of a batch (F2), run as the processes window runs them.

TEST_F(AcompanhamentoNoBanco, processosDoLoteListaOsRegistrosDaFamilia)
{
    struct Caso
    {
        M membro;
        int idLote;
        QStringList colunas;
        QStringList linhas; // the first column, or the first two for payments
    };
    const QStringList comReferencia{"ID_RAS", "REFERENCIA", "NR_RAS", "DATA_REGISTRO_RAS"};
    const QStringList pagamentoRas{
        "ID_RAS", "ID_RP", "DATA_RP", "COD_RAS", "REFERENCIA", "NR_RAS", "DATA_REGISTRO_RAS"};
    // clang-format off
    const Caso casos[] = {
        {M::ReenvioRAS, 2, comReferencia, {"R2", "R7"}},
        {M::ReenvioRAS, 3, comReferencia, {"R1"}},
        // An amendment batch: the records of its operations, each once.
        {M::ReenvioAditivoRAS, 4, comReferencia, {"R1", "R6"}},
        {M::ProtocoloRAS, 4, {"ID_RAS", "NR_RAS", "DATA_REGISTRO_RAS"}, {"R1", "R6"}},
        {M::ProtocoloRAS, 9, {"ID_RAS", "NR_RAS", "DATA_REGISTRO_RAS"}, {"R4"}},
        // A cancellation batch: its payment rows, one line each.
        {M::ProtocoloRP, 7, pagamentoRas, {"R1 P1", "R1 P2"}},
        {M::ReenvioRP, 6, pagamentoRas, {"R3 P1"}},
        {M::ReenvioRVS, 22, {"ID_RVS", "REFERENCIA", "NR_RVS", "DATA_REGISTRO_RVS"}, {"V2"}},
        {M::ReenvioRF, 26,
         {"ID_RVS", "ID_RF", "DATA_RF", "COD_RVS", "REFERENCIA", "NR_RVS", "DATA_REGISTRO_RVS"},
         {"V2 F1"}},
    };
    // clang-format on
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message()
                     << definicaoAcompanhamento(c.membro).titulo.toStdString() << " " << c.idLote);
        const auto linha = listado(c.membro, c.idLote);
        ASSERT_TRUE(linha);
        const ProcessosDoLote p = processosDoLote(definicaoAcompanhamento(c.membro), *linha);
        SqlDataSet sql(banco().connectionName(), p.sql);
        for (auto it = p.parametros.cbegin(); it != p.parametros.cend(); ++it)
            sql.setParam(it.key(), it.value());
        ClientDataSet cds;
        cds.setProvider(&sql);
        ASSERT_NO_THROW(cds.open()) << p.sql.toStdString();
        EXPECT_EQ(cds.nomesCampos(), c.colunas);
        QStringList linhas;
        const bool pagamento = c.colunas.size() > 4;
        for (int i = 0; i < cds.recordCount(); ++i) {
            QString l = cds.valorEm(i, 0).toString().trimmed();
            if (pagamento)
                l += QLatin1Char(' ') + cds.valorEm(i, 1).toString().trimmed();
            linhas << l;
        }
        EXPECT_EQ(linhas, c.linhas);
        // Every titled and hidden column is one the statement returns.
        for (const auto &[coluna, titulo] : p.titulos)
            EXPECT_TRUE(cds.temCampo(coluna)) << coluna.toStdString();
        for (const QString &coluna : p.ocultos)
            EXPECT_TRUE(cds.temCampo(coluna)) << coluna.toStdString();
        EXPECT_EQ(p.colunaNumero, c.colunas.contains("NR_RAS") ? "NR_RAS" : "NR_RVS");
    }
}

} // namespace
