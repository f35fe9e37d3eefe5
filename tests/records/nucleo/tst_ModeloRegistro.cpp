// A record header and an operation are written by the record editor, the simplified editor, the
// amendment editor (operations) and the imports: the same value given to any of them, as a new
// row or over a stored one, is stored the same way. Each code column is trimmed and cut to its
// width, a blank one stores null, and the case is kept; the currency and the country are padded
// with zeros to their width, as the registers keep them.
// The columns only one of them writes are left as stored by the other.
#include "base/dados/uDM.h"
#include "platform/Erros.h"
#include "records/nucleo/Aditivo_Regras.h"
#include "records/nucleo/GravacaoImportacao.h"
#include "records/nucleo/GravacaoRegistro.h"
#include "records/nucleo/Simplificado_Regras.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// The four ways a value reaches a row.
enum class Caminho {
    // EditorNovo, ImportacaoNova and Aditivo start with no stored row (see novo()); the other
    // paths write over a row that grava() inserts first.
    EditorNovo,
    EditorAlterado,
    ImportacaoNova,
    ImportacaoSobrescrita,
    Simplificado, // the simplified editor, over the stored row
    Aditivo       // the amendment editor (operations only), a new one
};

// Gives the path's part of the test name; the empty string is reached only for a value outside the
// enum.
const char *nomeCaminho(Caminho c)
{
    switch (c) {
    case Caminho::EditorNovo:
        return "EditorNovo";
    case Caminho::EditorAlterado:
        return "EditorAlterado";
    case Caminho::ImportacaoNova:
        return "ImportacaoNova";
    case Caminho::ImportacaoSobrescrita:
        return "ImportacaoSobrescrita";
    case Caminho::Simplificado:
        return "Simplificado";
    case Caminho::Aditivo:
        return "Aditivo";
    }
    return "";
}

// Moeda is checked on the record header table and the other three on the operation table (see
// guardado()).
enum class Coluna { Moeda, Servico, Nbs, Pais };

struct Caso
{
    const char *nome;
    Coluna coluna;
    const char *dado;
    const char *guardado; // nullptr: null
};

// The third tuple element indexes this list. The cases show that the value is trimmed before it is
// cut: "  9781 " becomes "9781" and then "978", whereas cutting first would leave "  9". Only then
// is short text padded: " 5 " becomes "5" and then "005".
const QList<Caso> &casos()
{
    static const QList<Caso> c{
        {"moedaComEspacos", Coluna::Moeda, " 220 ", "220"},
        {"moedaMaiorQueAColuna", Coluna::Moeda, "2205", "220"},
        {"moedaComEspacosEMaior", Coluna::Moeda, "  9781 ", "978"},
        {"moedaMinusculaMantida", Coluna::Moeda, "usd", "usd"},
        {"moedaVazia", Coluna::Moeda, "", nullptr},
        {"moedaEmBranco", Coluna::Moeda, "   ", nullptr},
        {"servicoMaiorQueAColuna",
         Coluna::Servico,
         " S2345678901234567890X",
         "S2345678901234567890"},
        {"servicoEmBranco", Coluna::Servico, "  ", nullptr},
        {"nbsMaiorQueAColuna", Coluna::Nbs, "1234567890", "123456789"},
        {"paisComEspacos", Coluna::Pais, " 105 ", "105"},
        {"paisMaiorQueAColuna", Coluna::Pais, "1050", "105"},
        {"paisVazio", Coluna::Pais, "", nullptr},
        {"moedaCurtaComZeros", Coluna::Moeda, "23", "023"},
        {"moedaCurtaComEspacosComZeros", Coluna::Moeda, " 5 ", "005"},
        {"moedaJaComZeros", Coluna::Moeda, "023", "023"},
        {"paisCurtoComZeros", Coluna::Pais, "23", "023"},
        {"paisJaComZeros", Coluna::Pais, "023", "023"},
    };
    return c;
}

// This is the column guardado() reads back for the case.
const char *nomeColuna(Coluna c)
{
    switch (c) {
    case Coluna::Moeda:
        return "ID_MOEDA";
    case Coluna::Servico:
        return "ID_SERVICO";
    case Coluna::Nbs:
        return "ID_NBS";
    case Coluna::Pais:
        return "ID_PAIS";
    }
    return "";
}

class ModeloRegistro : public TesteBanco,
                       public testing::WithParamInterface<std::tuple<bool, Caminho, int>>
{
protected:
    // The tuple's bool picks the side: true for RVS, false for RAS.
    const LadoLote &lado() const { return std::get<0>(GetParam()) ? ladoRVS() : ladoRAS(); }
    Caminho caminho() const { return std::get<1>(GetParam()); }
    const Caso &caso() const { return casos()[std::get<2>(GetParam())]; }
    // These paths create the row themselves, so grava() must not insert a stored one.
    bool novo() const
    {
        return caminho() == Caminho::EditorNovo || caminho() == Caminho::ImportacaoNova ||
               caminho() == Caminho::Aditivo;
    }

    // Stores the case's value through the path, on a stored row holding '111' unless the path
    // inserts it.
    void grava()
    {
        const QString v = QString::fromUtf8(caso().dado);
        const QString id = QStringLiteral("R1");
        // When the path writes over a stored row, the header is seeded with moeda '111', so the
        // check shows that the new value replaced it.
        if (caso().coluna == Coluna::Moeda) {
            if (!novo())
                executa(QStringLiteral("INSERT INTO %1 (%2, ID_MOEDA) VALUES ('R1', '111')")
                            .arg(lado().registro, lado().chave));
            switch (caminho()) {
            case Caminho::EditorNovo:
                gravaRegistro(banco(), lado(), {.id = id, .moeda = v});
                break;
            // The stored row is read and passed back as the earlier state alongside the edited
            // copy.
            case Caminho::EditorAlterado: {
                const std::optional<RegistroDados> lido = leRegistro(banco(), lado(), id);
                ASSERT_TRUE(lido.has_value());
                RegistroDados d = *lido;
                d.moeda = v;
                gravaRegistro(banco(), lado(), d, lido);
                break;
            }
            case Caminho::ImportacaoNova:
            case Caminho::ImportacaoSobrescrita:
                // Both import paths take this call; the last argument is true only for the
                // overwrite path.
                gravaCabecalhoImportado(banco(), lado(), {.id = id, .moeda = v}, !novo());
                break;
            case Caminho::Simplificado: {
                const LeituraSimplificado l = leSimplificado(banco(), lado(), id);
                DadosSimplificado d = l.dados;
                d.moeda = v;
                // What was read is passed as the earlier state, with the record's operation flag.
                gravaSimplificado(banco(), lado(), d, SimplificadoLido{l.dados, l.temOperacao});
                break;
            }
            case Caminho::Aditivo:
                // combinacoes() never pairs Aditivo with a Moeda case, so this fails only if that
                // filter changes.
                FAIL() << "the amendment editor writes no header";
            }
            return;
        }
        // Every operation path needs the header row, so it is inserted whether the operation is
        // new or stored.
        executa(
            QStringLiteral("INSERT INTO %1 (%2) VALUES ('R1')").arg(lado().registro, lado().chave));
        // The stored operation 1 holds '111' in all three codes, so any of them overwritten by the
        // case is visible.
        if (!novo())
            executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, ID_SERVICO, ID_NBS, ID_PAIS, "
                                   "VALOR) VALUES ('R1', 1, '111', '111', '111', 5)")
                        .arg(lado().operacao, lado().chave));
        // Only the case's column gets the value; the other two keep what the path's data already
        // holds.
        const auto poe = [&](QString &servico, QString &nbs, QString &pais) {
            (caso().coluna == Coluna::Servico ? servico
             : caso().coluna == Coluna::Nbs   ? nbs
                                              : pais) = v;
        };
        switch (caminho()) {
        case Caminho::EditorNovo: {
            OperacaoDados d{.valor = 500};
            poe(d.servico, d.nbs, d.pais);
            gravaOperacao(banco(), lado(), id, d);
            break;
        }
        case Caminho::EditorAlterado: {
            const std::optional<OperacaoDados> lido = leOperacao(banco(), lado(), id, 1);
            ASSERT_TRUE(lido.has_value());
            OperacaoDados d = *lido;
            poe(d.servico, d.nbs, d.pais);
            gravaOperacao(banco(), lado(), id, d, lido);
            break;
        }
        case Caminho::ImportacaoNova:
        case Caminho::ImportacaoSobrescrita: {
            OperacaoImportada op{.numero = 1, .valor = 500, .operacaoNova = novo()};
            if (!novo()) {
                // On overwrite the two untouched codes are given the stored '111', so the import
                // writes back the values it found.
                op.servico = op.nbs = op.pais = QStringLiteral("111");
            }
            poe(op.servico, op.nbs, op.pais);
            gravaOperacaoImportada(banco(), lado(), id, op);
            break;
        }
        case Caminho::Simplificado: {
            const LeituraSimplificado l = leSimplificado(banco(), lado(), id);
            DadosSimplificado d = l.dados;
            d.valor = 500;
            poe(d.servico, d.nbs, d.pais);
            gravaSimplificado(banco(), lado(), d, SimplificadoLido{l.dados, l.temOperacao});
            break;
        }
        case Caminho::Aditivo: {
            OperacaoAditivo op;
            op.id = 1;
            op.modo = 1;
            op.valor = 500;
            poe(op.servico, op.nbs, op.pais);
            gravaOperacaoAditivo(banco(), lado(), id, op, true, false);
            break;
        }
        }
    }

    QVariant guardado() const
    {
        const QString tabela = caso().coluna == Coluna::Moeda ? lado().registro : lado().operacao;
        QSqlQuery q(banco());
        // COUNT(*) OVER () puts the table's row count on each row; expecting 1 fails a path that
        // added a second row instead of writing over the stored one.
        const QString texto = QStringLiteral("SELECT %1, COUNT(*) OVER () FROM %2")
                                  .arg(QLatin1String(nomeColuna(caso().coluna)), tabela);
        EXPECT_TRUE(q.exec(texto)) << texto.toStdString();
        EXPECT_TRUE(q.next()) << "no row written";
        EXPECT_EQ(q.value(1).toInt(), 1);
        return q.value(0);
    }
};

TEST_P(ModeloRegistro, mesmoValorGuardadoPelosDoisCaminhos)
{
    // An Erro thrown by the path becomes a test failure that shows its text, instead of an
    // uncaught exception.
    try {
        grava();
    } catch (const Erro &e) {
        FAIL() << e.texto().toStdString();
    }
    const QVariant v = guardado();
    if (!caso().guardado)
        EXPECT_TRUE(v.isNull()) << v.toString().toStdString();
    else
        EXPECT_EQ(v.toString(), QString::fromUtf8(caso().guardado));
}

// Every side, path and case, but the amendment editor only on the operation's columns.
std::vector<std::tuple<bool, Caminho, int>> combinacoes()
{
    // 17 cases, 9 of them Moeda: per side, 5 paths times 17 plus Aditivo's 8 gives 93, so 186 runs
    // in all.
    std::vector<std::tuple<bool, Caminho, int>> r;
    for (const bool rvs : {false, true})
        for (const Caminho c : {Caminho::EditorNovo,
                                Caminho::EditorAlterado,
                                Caminho::ImportacaoNova,
                                Caminho::ImportacaoSobrescrita,
                                Caminho::Simplificado,
                                Caminho::Aditivo})
            for (int i = 0; i < casos().size(); ++i)
                if (c != Caminho::Aditivo || casos()[i].coluna != Coluna::Moeda)
                    r.emplace_back(rvs, c, i);
    return r;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ModeloRegistro, testing::ValuesIn(combinacoes()), [](const auto &i) {
        // Names such as RAS_EditorNovo_moedaComEspacos stay unique because the case names are
        // distinct.
        return std::string(std::get<0>(i.param) ? "RVS_" : "RAS_") +
               nomeCaminho(std::get<1>(i.param)) + "_" + casos()[std::get<2>(i.param)].nome;
    });

// The columns one path writes and the other leaves alone: a stored row holding them, saved
// over by the other path, keeps them.
struct Mantida
{
    const char *nome;
    // This is the path that saves over the seeded row while changing some other column than the
    // one checked.
    std::function<void(QSqlDatabase, const LadoLote &)> grava;
    const char *tabela; // "R" header, "O" operation
    // "{N}" stands for the side's record number column, which is filled in from LadoLote::numero.
    const char *coluna;
    const char *valor;
};

const QList<Mantida> &mantidas()
{
    static const QList<Mantida> m{
        {"editorMantemONumeroDoRegistro",
         [](QSqlDatabase db, const LadoLote &l) {
             const std::optional<RegistroDados> lido = leRegistro(db, l, "R1");
             // value_or avoids throwing when the row cannot be read; the final SELECT then reports
             // the mismatch.
             RegistroDados d = lido.value_or(RegistroDados{});
             d.moeda = "978";
             gravaRegistro(db, l, d, lido);
         },
         "R",
         "{N}",
         "2400000001"},
        {"editorMantemAOrigem",
         [](QSqlDatabase db, const LadoLote &l) {
             const std::optional<RegistroDados> lido = leRegistro(db, l, "R1");
             RegistroDados d = lido.value_or(RegistroDados{});
             d.referencia = "NOVA";
             gravaRegistro(db, l, d, lido);
         },
         "R",
         "ID_EXTERNO",
         "EXT"},
        {"editorMantemOAditivo",
         [](QSqlDatabase db, const LadoLote &l) {
             const std::optional<OperacaoDados> lido = leOperacao(db, l, "R1", 1);
             OperacaoDados d = lido.value_or(OperacaoDados{});
             d.pais = "249";
             gravaOperacao(db, l, "R1", d, lido);
         },
         "O",
         "NR_ADITIVO",
         "2"},
        {"importacaoMantemOEmpregador",
         [](QSqlDatabase db, const LadoLote &l) {
             gravaOperacaoImportada(db, l, "R1", {.numero = 1, .pais = "249", .valor = 500});
         },
         "O",
         "CNPJ_EMPREGADOR",
         "12345678000199"},
        {"importacaoMantemAExclusaoDoEmpregador",
         [](QSqlDatabase db, const LadoLote &l) {
             gravaOperacaoImportada(db, l, "R1", {.numero = 1, .pais = "249", .valor = 500});
         },
         "O",
         "EXCL_EMPREGADOR",
         "-1"},
    };
    return m;
}

class ColunaDeUmCaminho : public TesteBanco,
                          public testing::WithParamInterface<std::tuple<bool, int>>
{
protected:
    const LadoLote &lado() const { return std::get<0>(GetParam()) ? ladoRVS() : ladoRAS(); }
    const Mantida &caso() const { return mantidas()[std::get<1>(GetParam())]; }
};

TEST_P(ColunaDeUmCaminho, mantidaPeloOutro)
{
    const LadoLote &l = lado();
    // The seeded header holds the number, ID_EXTERNO 'EXT' and moeda '220'; each header case
    // changes a different column and expects its own column unchanged.
    executa(QStringLiteral("INSERT INTO %1 (%2, %3, ID_EXTERNO, ID_MOEDA) "
                           "VALUES ('R1', '2400000001', 'EXT', '220')")
                .arg(l.registro, l.chave, l.numero));
    // The operation holds the amendment and employer columns that the cases expect to survive;
    // each save changes only the country.
    executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, ID_PAIS, VALOR, ADITIVO, NR_ADITIVO, "
                           "CNPJ_EMPREGADOR, EXCL_EMPREGADOR) "
                           "VALUES ('R1', 1, '105', 5, -1, '2', '12345678000199', -1)")
                .arg(l.operacao, l.chave));
    try {
        caso().grava(banco(), l);
    } catch (const Erro &e) {
        FAIL() << e.texto().toStdString();
    }
    // The record number column is named per side, so the placeholder is filled in before the
    // query.
    const QString coluna = QString::fromUtf8(caso().coluna).replace(QLatin1String("{N}"), l.numero);
    const QString tabela =
        QString::fromUtf8(caso().tabela) == QLatin1String("R") ? l.registro : l.operacao;
    QSqlQuery q(banco());
    // There is no WHERE, because the table holds the single R1 row seeded above.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT %1 FROM %2").arg(coluna, tabela)));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QString::fromUtf8(caso().valor));
}

// Both sides times the 5 entries of mantidas() give 10 runs.
INSTANTIATE_TEST_SUITE_P(Casos,
                         ColunaDeUmCaminho,
                         testing::Combine(testing::Bool(),
                                          testing::Range(0, int(mantidas().size()))),
                         [](const auto &i) {
                             return std::string(std::get<0>(i.param) ? "RVS_" : "RAS_") +
                                    mantidas()[std::get<1>(i.param)].nome;
                         });

} // namespace
