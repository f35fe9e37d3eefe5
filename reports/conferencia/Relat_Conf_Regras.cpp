#include "reports/conferencia/Relat_Conf_Regras.h"

#include "base/dados/LadoLote.h"
#include "base/funcoes/CodigosTabela.h"
#include "batches/nucleo/EstadoLote.h"
#include "records/nucleo/LinhasVivas.h"
#include "reports/base/ExecucaoRelatorio.h"

#include <QPair>

namespace {

struct Filtro
{
    QString texto;
    QVariantList valores;
};

QString colunaData(const LadoLote &lado, DataConferencia d)
{
    switch (d) {
    case DataConferencia::Cadastro:
        // INCLUSAO holds the time of day on the acquisition side: compared as a date, a record
        // included at any time of the final day belongs to the period.
        return QStringLiteral("CAST(R.INCLUSAO AS DATE)");
    case DataConferencia::InicioOperacao:
        return QStringLiteral("O.DATA_INICIO");
    case DataConferencia::Registro:
        break;
    }
    return QStringLiteral("R.") + lado.dataRegistro;
}

// The party code wins over the reference; the period joins either with AND.
Filtro filtro(const LadoLote &lado, const FiltrosConferencia &f)
{
    QStringList condicoes;
    Filtro r;
    if (!f.filtros.parte.isEmpty()) {
        condicoes << QStringLiteral("R.%1 = ?").arg(lado.parte.coluna);
        // The form runs nothing for a code that is not a whole number.
        r.valores << QVariant::fromValue(codigoParte(f.filtros.parte).value_or(0));
    } else if (!f.filtros.referencia.isEmpty()) {
        condicoes << QStringLiteral("R.%1 = ?").arg(lado.chave);
        r.valores << f.filtros.referencia;
    }
    if (f.filtros.temPeriodo()) {
        condicoes << colunaData(lado, f.data) + QStringLiteral(" BETWEEN ? AND ?");
        r.valores << f.filtros.inicial << f.filtros.final;
    }
    r.texto = condicoes.join(QStringLiteral(" AND "));
    return r;
}

QString onde(const QStringList &condicoes)
{
    QStringList c;
    for (const QString &t : condicoes)
        if (!t.isEmpty())
            c << t;
    return c.isEmpty() ? QString() : QStringLiteral(" WHERE ") + c.join(QStringLiteral(" AND "));
}

// "ADQ_" of ADQ_NOME: the prefix of a party's columns.
QString prefixo(const ParteLote &p)
{
    return p.colunaNome.chopped(4);
}

using Coluna = QPair<QString, QString>; // expression, alias (empty: its own name)

QList<Coluna> colunasParte(const ParteLote &p, bool comEndereco)
{
    const QString a = p.apelido + QLatin1Char('.');
    const QString x = prefixo(p);
    QList<Coluna> c{{a + QStringLiteral("ID_ADQ_VEND"), x + QStringLiteral("ID")},
                    {a + QStringLiteral("PESSOA"), x + QStringLiteral("PESSOA")},
                    {a + QStringLiteral("NOME"), x + QStringLiteral("NOME")},
                    {a + QStringLiteral("CNPJ_CPF"), x + QStringLiteral("CNPJ_CPF")}};
    if (comEndereco) {
        for (const char *n : {"ENDERECO",
                              "TIPO_EMPRESA",
                              "NUMERO",
                              "COMPLEMENTO",
                              "UF",
                              "CIDADE",
                              "NIF",
                              "MOTIVO_NIF"})
            c << Coluna{a + QLatin1String(n), x + QLatin1String(n)};
        c << Coluna{a + QStringLiteral("ID_PAIS"), x + QStringLiteral("PAIS")};
    }
    return c;
}

// The field a detail of a code table and its master are linked by: the code padded.
QString campoCodigo(const QString &coluna)
{
    return coluna + QStringLiteral("_LIGACAO");
}

// "T.*" and the code padded as campoCodigo, for a row set linked by that code.
QString comCodigo(const QString &coluna)
{
    return QStringLiteral("T.*, ") + sqlCodigoTabela(coluna, QStringLiteral("T.") + coluna) +
           QStringLiteral(" AS ") + campoCodigo(coluna);
}

QString consultaRegistros(const LadoLote &lado, const Filtro &filtro)
{
    QList<Coluna> colunas;
    for (const QString &n : {lado.chave,
                             QStringLiteral("REFERENCIA"),
                             QStringLiteral("DOCUMENTO"),
                             lado.parte.coluna,
                             lado.contraparte.coluna,
                             QStringLiteral("ID_MOEDA"),
                             QStringLiteral("VR_TOTAL"),
                             lado.valorPagamentos,
                             QStringLiteral("OBSERVACOES"),
                             lado.numero,
                             lado.dataRegistro,
                             QStringLiteral("RETIFICACAO"),
                             lado.simplificado,
                             QStringLiteral("ID_LOTE"),
                             QStringLiteral("ID_LOTE_RETIF"),
                             QStringLiteral("INCLUSAO"),
                             QStringLiteral("DATA_RETIFICACAO")})
        colunas << Coluna{QStringLiteral("R.") + n, {}};
    // The client's party with four columns, the other one with its address.
    colunas << colunasParte(lado.parte, false) << colunasParte(lado.contraparte, true);
    colunas << Coluna{QStringLiteral("M.ID_MOEDA"), QStringLiteral("MOEDA_ID")}
            << Coluna{QStringLiteral("M.DESCRICAO"), QStringLiteral("MOEDA_DESCRICAO")}
            << Coluna{QStringLiteral("P.ID_PAIS"), QStringLiteral("PAIS_ID")}
            << Coluna{QStringLiteral("P.DESCRICAO"), QStringLiteral("PAIS_DESCRICAO")}
            << Coluna{QStringLiteral("L.ID_LOTE"), QStringLiteral("LOTE_ID_LOTE")}
            << Coluna{QStringLiteral("L.LOTE"), QStringLiteral("LOTE")}
            << Coluna{QStringLiteral("L.LOTE_RETIF"), QStringLiteral("LOTE_RETIF")}
            << Coluna{QStringLiteral("L.STATUS"), QStringLiteral("STATUS")};

    QStringList selecao, grupo;
    for (const Coluna &c : std::as_const(colunas)) {
        selecao << (c.second.isEmpty() ? c.first : c.first + QStringLiteral(" AS ") + c.second);
        grupo << c.first;
    }
    selecao << QStringLiteral("MIN(O.DATA_INICIO) AS MIN_DATA_INICIO");

    return QStringLiteral("SELECT %1 FROM %2 R %3 "
                          "LEFT JOIN MOEDA M ON %4 "
                          "LEFT JOIN PAIS P ON %5 "
                          "LEFT JOIN %6 L ON L.ID_LOTE = R.ID_LOTE "
                          "INNER JOIN %7 O ON O.%8 = R.%8%9 GROUP BY %10 ORDER BY R.%8")
        .arg(selecao.join(QStringLiteral(", ")),
             lado.registro,
             juncaoPartes(lado, QStringLiteral("R")),
             // A record or party kept unpadded ("23") still finds its name ("023").
             sqlMesmoCodigo(QStringLiteral("ID_MOEDA"), QStringLiteral("M"), QStringLiteral("R")),
             sqlMesmoCodigo(
                 QStringLiteral("ID_PAIS"), QStringLiteral("P"), lado.contraparte.apelido),
             sqlTabelaLoteMostrado(lado),
             lado.operacao,
             lado.chave,
             onde({filtro.texto}),
             grupo.join(QStringLiteral(", ")));
}

// The keys of the records the filter selects.
QString chavesSelecionadas(const LadoLote &lado, const Filtro &filtro)
{
    return QStringLiteral("%1 IN (SELECT R.%1 FROM %2 R INNER JOIN %3 O ON O.%1 = R.%1%4)")
        .arg(lado.chave, lado.registro, lado.operacao, onde({filtro.texto}));
}

} // namespace

QList<ConsultaConferencia> consultasConferencia(const LadoLote &lado, const FiltrosConferencia &f)
{
    const Filtro fil = filtro(lado, f);
    const QString chaves = chavesSelecionadas(lado, fil);
    const QString &k = lado.chave;
    const QString op = QStringLiteral("ID_OPERACAO");
    const QString viva = sqlLinhaViva();

    // Detail of the records' rows: restricted to the selected keys, with the filter's values;
    // `selecao` other than "*" adds the padded code of a code table linked to these rows.
    const auto deRegistro = [&](int ponte,
                                const QString &tabela,
                                const QString &condicao,
                                const QStringList &ordem,
                                int mestre,
                                const QStringList &campos,
                                const QString &selecao = QStringLiteral("*")) {
        return ConsultaConferencia{
            DadosRelatorio::ponte(ponte),
            QStringLiteral("SELECT %1 FROM %2 T%3 ORDER BY %4")
                .arg(selecao, tabela, onde({condicao, chaves}), ordem.join(QStringLiteral(", "))),
            fil.valores,
            DadosRelatorio::ponte(mestre),
            campos,
            campos,
        };
    };
    // A code table, read whole. A fixed-width code links by its padded form, so a record row
    // kept unpadded still shows its name.
    const auto codigos = [&](int ponte, const QString &tabela, const QString &campo, int mestre) {
        const bool comLargura = larguraCodigo(campo) > 0;
        const QString ligacao = comLargura ? campoCodigo(campo) : campo;
        return ConsultaConferencia{
            DadosRelatorio::ponte(ponte),
            QStringLiteral("SELECT %1 FROM %2 T ORDER BY %3")
                .arg(comLargura ? comCodigo(campo) : QStringLiteral("*"), tabela, campo),
            {},
            DadosRelatorio::ponte(mestre),
            {ligacao},
            {ligacao}};
    };
    const QString &pag = lado.chavePagamento;
    const QString lote = QStringLiteral("ID_LOTE");
    return {
        {DadosRelatorio::ponte(1), consultaRegistros(lado, fil), fil.valores, {}, {}, {}},
        deRegistro(2, lado.operacao, {}, {k, op}, 1, {k}, comCodigo(QStringLiteral("ID_PAIS"))),
        codigos(3, QStringLiteral("NBS"), QStringLiteral("ID_NBS"), 2),
        codigos(4, QStringLiteral("PAIS"), QStringLiteral("ID_PAIS"), 2),
        deRegistro(5, lado.aditivoRetificacao, {}, {k, op, QStringLiteral("DH_RETIF")}, 2, {k, op}),
        deRegistro(6,
                   lado.enquadramento,
                   viva,
                   {k, op, QStringLiteral("ID_ENQUADRAMENTO")},
                   2,
                   {k, op},
                   comCodigo(QStringLiteral("ID_ENQUADRAMENTO"))),
        codigos(7, QStringLiteral("ENQUADRAMENTO"), QStringLiteral("ID_ENQUADRAMENTO"), 6),
        deRegistro(8, lado.pagamento, {}, {k, pag}, 1, {k}),
        deRegistro(9, lado.dadosPagamento, {}, {k, pag, op, lado.chaveLinhaPagamento}, 8, {k, pag}),
        deRegistro(10, lado.operacaoDI, viva, {k, op, QStringLiteral("NR_DI")}, 2, {k, op}),
        deRegistro(11, lado.operacaoRE, viva, {k, op, QStringLiteral("NR_RE")}, 2, {k, op}),
        // The batches of the selected records' payments, each in the state it shows.
        ConsultaConferencia{DadosRelatorio::ponte(13),
                            QStringLiteral("SELECT * FROM %1 L WHERE ID_LOTE IN "
                                           "(SELECT ID_LOTE FROM %2%3) ORDER BY ID_LOTE")
                                .arg(sqlTabelaLoteMostrado(lado), lado.pagamento, onde({chaves})),
                            fil.valores,
                            DadosRelatorio::ponte(8),
                            {lote},
                            {lote}},
    };
}

QString nomeArquivoConferencia(const FiltrosRelatorio &f)
{
    return nomeArquivoDePecas({semPontuacaoArquivo(f.parte.isEmpty() ? f.referencia : f.parte),
                               digitosPeriodo(f.inicial, f.final)});
}
