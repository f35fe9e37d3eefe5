#include "batches/nucleo/DadosArquivo.h"
#include "batches/nucleo/ValoresLote.h"

#include "db/dataset/DataSet.h"
#include "db/dataset/ValoresCampo.h"
#include "platform/Decimal.h"
#include "platform/Erros.h"
#include "records/nucleo/LinhasVivas.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <functional>

namespace {

QString texto(const QVariant &v)
{
    return textoDoValor(v).trimmed();
}

// Cents of a NUMERIC column read as the engine's text of it (valorExatoSql). Null stays empty,
// never 0.
std::optional<qint64> centavos(const QVariant &v, const QString &coluna)
{
    try {
        return centavosDaColuna(v);
    } catch (const Erro &e) {
        throw Erro(QStringLiteral("Valor inválido em %1: %2").arg(coluna, e.texto()));
    }
}

bool enviaReferencia(const QVariant &envRefCli)
{
    return !envRefCli.isNull() && envRefCli.toInt() == -1;
}

QString filtroLinhas(LinhasDoArquivo linhas)
{
    switch (linhas) {
    case LinhasDoArquivo::Todas:
        break;
    case LinhasDoArquivo::PendentesRetificacao:
        return QStringLiteral(" AND ") + sqlLinhaPendenteRetificacao();
    case LinhasDoArquivo::SemExclusaoEnviada:
        return QStringLiteral(" AND ") + sqlLinhaSemExclusaoEnviada();
    }
    return {};
}

// The statements of a record's file, for the records that `onde` picks (a condition on the key
// column, R.ID_RAS of the record table, ID_RAS of the others): the record with its two parties,
// its operations, and the rows of one child table of its operations. Each row ends with the
// record's key.
QString sqlRegistro(const LadoLote &lado, const QString &onde)
{
    return QStringLiteral(
               "SELECT R.%1, R.REFERENCIA, R.ENV_REFCLI, R.ID_EXTERNO, R.VINCULO_EMPRESA, "
               "R.OBSERVACOES, R.ID_MOEDA, R.%2, R.%3, C.ID_ADQ_VEND, C.NOME, C.ENDERECO, "
               "C.NUMERO, C.COMPLEMENTO, C.BAIRRO, C.CIDADE, C.UF, C.ID_PAIS, C.NIF, "
               "C.MOTIVO_NIF, P.CNPJ_CPF, P.PESSOA FROM %4 R "
               "LEFT JOIN ADQ_VEND C ON C.ID_ADQ_VEND = R.%3 "
               "LEFT JOIN ADQ_VEND P ON P.ID_ADQ_VEND = R.%2 WHERE R.")
               .arg(lado.chave, lado.parte.coluna, lado.contraparte.coluna, lado.registro) +
           onde;
}

QString sqlOperacoes(const LadoLote &lado, const QString &onde, const QString &ordem)
{
    return QStringLiteral("SELECT ID_OPERACAO, ID_NBS, ID_PAIS, MODO_PRESTACAO, DATA_INICIO, "
                          "DATA_CONCLUSAO, %1, CNPJ_EMPREGADOR, EXCL_EMPREGADOR, ADITIVO, "
                          "NR_ADITIVO, RETIF_ADITIVO, %2 FROM %3 WHERE ")
               .arg(valorExatoSql(QStringLiteral("VALOR")), lado.chave, lado.operacao) +
           onde + QStringLiteral(" ORDER BY ") + ordem;
}

QString sqlLinhas(const LadoLote &lado,
                  const QString &tabela,
                  const QString &coluna,
                  const QString &colunaRc,
                  const QString &onde,
                  const QString &ordem,
                  LinhasDoArquivo linhas)
{
    const QString rc = colunaRc.isEmpty() ? QStringLiteral("CAST(NULL AS VARCHAR(8))") : colunaRc;
    return QStringLiteral("SELECT ID_OPERACAO, %1, %2, EXCLUSAO, ENVIADO, %3 FROM %4 WHERE ")
               .arg(coluna, rc, lado.chave, tabela) +
           onde + filtroLinhas(linhas) + QStringLiteral(" ORDER BY ") + ordem +
           QStringLiteral(", ") + coluna;
}

struct TabelaLinhas
{
    QString tabela;
    QString coluna;
    QString colunaRc;
    QList<LinhaOperacao> OperacaoArquivo::*destino;
};

// Classifications, REs and DIs: the child tables a record's file carries.
QList<TabelaLinhas> tabelasLinhas(const LadoLote &lado)
{
    return {{lado.enquadramento,
             QStringLiteral("ID_ENQUADRAMENTO"),
             lado.rcEnquadramento,
             &OperacaoArquivo::enquadramentos},
            {lado.operacaoRE, QStringLiteral("NR_RE"), {}, &OperacaoArquivo::res},
            {lado.operacaoDI, QStringLiteral("NR_DI"), {}, &OperacaoArquivo::dis}};
}

RegistroArquivo registroDaLinha(const Consulta &c)
{
    RegistroArquivo r;
    r.identidade.id = texto(c.valor(0));
    r.identidade.referencia = texto(c.valor(1));
    r.identidade.enviaReferencia = enviaReferencia(c.valor(2));
    r.identidade.idExterno = texto(c.valor(3));
    r.vinculo = c.valor(4);
    r.observacoes = textoDoValor(c.valor(5));
    r.moeda = texto(c.valor(6));
    r.parte = c.valor(7);
    r.contraparte = c.valor(8);
    ContraparteArquivo &p = r.dadosContraparte;
    p.encontrada = !c.valor(9).isNull();
    p.nome = texto(c.valor(10));
    p.endereco = texto(c.valor(11));
    p.numero = texto(c.valor(12));
    p.complemento = texto(c.valor(13));
    p.bairro = texto(c.valor(14));
    p.cidade = texto(c.valor(15));
    p.uf = texto(c.valor(16));
    p.pais = texto(c.valor(17));
    p.nif = texto(c.valor(18));
    p.motivoNif = c.valor(19);
    r.cnpjCpfParte = texto(c.valor(20));
    r.pessoaParte = c.valor(21);
    return r;
}

OperacaoArquivo operacaoDaLinha(const Consulta &o)
{
    OperacaoArquivo op;
    op.id = o.valor(0).toInt();
    op.nbs = texto(o.valor(1));
    op.pais = texto(o.valor(2));
    op.modo = o.valor(3);
    op.inicio = o.valor(4).toDate();
    op.conclusao = o.valor(5).toDate();
    op.valor = centavos(o.valor(6), QStringLiteral("VALOR"));
    op.cnpjEmpregador = texto(o.valor(7));
    op.exclEmpregador = o.valor(8);
    op.aditivo = o.valor(9);
    op.nrAditivo = texto(o.valor(10));
    op.retifAditivo = o.valor(11);
    return op;
}

LinhaOperacao linhaDaLinha(const Consulta &c)
{
    return LinhaOperacao{texto(c.valor(1)), texto(c.valor(2)), c.valor(3), c.valor(4)};
}

// The rows of one child table, walked: each with its operation number and record key.
void poeLinhas(Consulta &c,
               const std::function<OperacaoArquivo *(const QString &registro, int operacao)> &op,
               QList<LinhaOperacao> OperacaoArquivo::*destino)
{
    while (c.proximo())
        if (OperacaoArquivo *o = op(texto(c.valor(5)), c.valor(0).toInt()))
            (o->*destino).append(linhaDaLinha(c));
}

} // namespace

bool operacaoAditivo(const QVariant &aditivo)
{
    return !aditivo.isNull() && (aditivo.toInt() == -1 || aditivo.toInt() == 1);
}

struct LeituraRegistro::Dados
{
    const LadoLote &lado;
    bool umaOperacao;
    std::unique_ptr<Consulta> registro;
    std::unique_ptr<Consulta> operacoes;
    std::array<std::unique_ptr<Consulta>, 3> linhas; // by tabelasLinhas
};

LeituraRegistro::LeituraRegistro(QSqlDatabase db,
                                 const LadoLote &lado,
                                 LinhasDoArquivo linhas,
                                 bool umaOperacao)
    : d(new Dados{lado, umaOperacao, {}, {}, {}})
{
    d->registro =
        std::make_unique<Consulta>(db, sqlRegistro(lado, lado.chave + QStringLiteral(" = :id")));
    const QString onde = lado.chave + QStringLiteral(" = :id") +
                         (umaOperacao ? QStringLiteral(" AND ID_OPERACAO = :op") : QString());
    const QString ordem = QStringLiteral("ID_OPERACAO");
    d->operacoes = std::make_unique<Consulta>(db, sqlOperacoes(lado, onde, ordem));
    const QList<TabelaLinhas> tabelas = tabelasLinhas(lado);
    for (int i = 0; i < 3; ++i) {
        const TabelaLinhas &t = tabelas.at(i);
        d->linhas.at(std::size_t(i)) = std::make_unique<Consulta>(
            db, sqlLinhas(lado, t.tabela, t.coluna, t.colunaRc, onde, ordem, linhas));
    }
}

LeituraRegistro::~LeituraRegistro() = default;

std::optional<RegistroArquivo> LeituraRegistro::le(const QString &idRegistro,
                                                   std::optional<int> operacao)
{
    Q_ASSERT(operacao.has_value() == d->umaOperacao);
    const QString id = idRegistro.trimmed();
    Consulta &c = *d->registro;
    c.bind(QStringLiteral("id"), id);
    c.executa();
    if (!c.proximo())
        return std::nullopt;
    RegistroArquivo r = registroDaLinha(c);
    while (c.proximo()) {
        // walked to its end (one row by the key): the statement serves the next record
    }

    const auto executa = [&](Consulta &q) {
        q.bind(QStringLiteral("id"), id);
        if (operacao)
            q.bind(QStringLiteral("op"), *operacao);
        q.executa();
    };
    executa(*d->operacoes);
    while (d->operacoes->proximo())
        r.operacoes.append(operacaoDaLinha(*d->operacoes));
    if (r.operacoes.isEmpty())
        return r;

    const auto daOperacao = [&r](const QString &, int numero) -> OperacaoArquivo * {
        for (OperacaoArquivo &op : r.operacoes)
            if (op.id == numero)
                return &op;
        return nullptr;
    };
    const QList<TabelaLinhas> tabelas = tabelasLinhas(d->lado);
    for (int i = 0; i < 3; ++i) {
        Consulta &l = *d->linhas.at(std::size_t(i));
        executa(l);
        poeLinhas(l, daOperacao, tabelas.at(i).destino);
    }
    return r;
}

std::optional<RegistroArquivo> leRegistroArquivo(QSqlDatabase db,
                                                 const LadoLote &lado,
                                                 const QString &idRegistro,
                                                 LinhasDoArquivo linhas,
                                                 std::optional<int> operacao)
{
    return LeituraRegistro(db, lado, linhas, operacao.has_value()).le(idRegistro, operacao);
}

// Keys go in lots of a fixed size, the last one filled up with its last key, so that one
// statement of each kind serves every lot.
constexpr int ChavesPorLeitura = 100;

struct LeituraRegistros::Dados
{
    const LadoLote &lado;
    std::unique_ptr<Consulta> registros;
    std::unique_ptr<Consulta> operacoes;
    std::array<std::unique_ptr<Consulta>, 3> linhas; // by tabelasLinhas
};

LeituraRegistros::LeituraRegistros(QSqlDatabase db, const LadoLote &lado, LinhasDoArquivo linhas)
    : d(new Dados{lado, {}, {}, {}})
{
    QStringList marcadores;
    for (int i = 0; i < ChavesPorLeitura; ++i)
        marcadores << QStringLiteral(":k%1").arg(i);
    const QString onde = lado.chave + QStringLiteral(" IN (") +
                         marcadores.join(QStringLiteral(", ")) + QLatin1Char(')');
    // Not by the key first: the engine would walk the whole key index in its order instead of
    // looking the lot's keys up. Each record's rows keep their order.
    const QString ordem = QStringLiteral("ID_OPERACAO");
    d->registros = std::make_unique<Consulta>(db, sqlRegistro(lado, onde));
    d->operacoes = std::make_unique<Consulta>(db, sqlOperacoes(lado, onde, ordem));
    const QList<TabelaLinhas> tabelas = tabelasLinhas(lado);
    for (int i = 0; i < 3; ++i)
        d->linhas.at(std::size_t(i)) = std::make_unique<Consulta>(db,
                                                                  sqlLinhas(lado,
                                                                            tabelas.at(i).tabela,
                                                                            tabelas.at(i).coluna,
                                                                            tabelas.at(i).colunaRc,
                                                                            onde,
                                                                            ordem,
                                                                            linhas));
}

LeituraRegistros::~LeituraRegistros() = default;

QHash<QString, RegistroArquivo> LeituraRegistros::le(const QStringList &ids)
{
    QHash<QString, RegistroArquivo> r;
    const QList<TabelaLinhas> tabelas = tabelasLinhas(d->lado);
    for (qsizetype inicio = 0; inicio < ids.size(); inicio += ChavesPorLeitura) {
        const auto executa = [&](Consulta &c) {
            for (int i = 0; i < ChavesPorLeitura; ++i)
                c.bind(QStringLiteral("k%1").arg(i),
                       ids.at(std::min(inicio + i, ids.size() - 1)).trimmed());
            c.executa();
        };
        executa(*d->registros);
        while (d->registros->proximo()) {
            RegistroArquivo registro = registroDaLinha(*d->registros);
            const QString chave = registro.identidade.id;
            r.insert(chave, std::move(registro));
        }
        executa(*d->operacoes);
        while (d->operacoes->proximo()) {
            const auto i = r.find(texto(d->operacoes->valor(12)));
            if (i != r.end())
                i->operacoes.append(operacaoDaLinha(*d->operacoes));
        }
        const auto daOperacao = [&r](const QString &registro, int numero) -> OperacaoArquivo * {
            const auto i = r.find(registro);
            if (i == r.end())
                return nullptr;
            for (OperacaoArquivo &op : i->operacoes)
                if (op.id == numero)
                    return &op;
            return nullptr;
        };
        for (int i = 0; i < 3; ++i) {
            Consulta &c = *d->linhas.at(std::size_t(i));
            executa(c);
            poeLinhas(c, daOperacao, tabelas.at(i).destino);
        }
    }
    return r;
}

struct LeituraPagamentos::Dados
{
    QSqlDatabase db;
    const LadoLote &lado;
    std::unique_ptr<Consulta> pagamento;
    std::unique_ptr<Consulta> itens;
};

LeituraPagamentos::LeituraPagamentos(QSqlDatabase db, const LadoLote &lado)
    : d(new Dados{std::move(db), lado, nullptr, nullptr})
{
}

LeituraPagamentos::~LeituraPagamentos() = default;

std::optional<PagamentoArquivo> lePagamentoArquivo(QSqlDatabase db,
                                                   const LadoLote &lado,
                                                   const QString &idRegistro,
                                                   const QString &idPagamento,
                                                   bool comItens)
{
    return LeituraPagamentos(std::move(db), lado).le(idRegistro, idPagamento, comItens);
}

std::optional<PagamentoArquivo>
LeituraPagamentos::le(const QString &idRegistro, const QString &idPagamento, bool comItens)
{
    const LadoLote &lado = d->lado;
    const QString id = idRegistro.trimmed();
    const QString pag = idPagamento.trimmed();
    if (!d->pagamento)
        d->pagamento = std::make_unique<Consulta>(
            d->db,
            QStringLiteral("SELECT G.%1, G.%2, G.ID_EXTERNO, G.DOCUMENTO, G.%3, G.%4, "
                           "G.CANCELADO, G.RETIFICACAO, R.REFERENCIA, R.ENV_REFCLI, "
                           "R.ID_EXTERNO, R.%5, R.%6, P.CNPJ_CPF, R.%1 FROM %7 G "
                           "LEFT JOIN %8 R ON R.%1 = G.%1 "
                           "LEFT JOIN ADQ_VEND P ON P.ID_ADQ_VEND = R.%5 "
                           "WHERE G.%1 = :id AND G.%2 = :pag")
                .arg(lado.chave,
                     lado.chavePagamento,
                     lado.dataPagamento,
                     lado.numeroPagamento,
                     lado.parte.coluna,
                     lado.contraparte.coluna,
                     lado.pagamento,
                     lado.registro));
    Consulta &c = *d->pagamento;
    c.bind(QStringLiteral("id"), id);
    c.bind(QStringLiteral("pag"), pag);
    c.executa();
    if (!c.proximo())
        return std::nullopt;
    PagamentoArquivo p;
    p.registro.id = texto(c.valor(0));
    p.id = texto(c.valor(1));
    p.idExterno = texto(c.valor(2));
    p.documento = texto(c.valor(3));
    p.data = c.valor(4).toDate();
    p.numero = texto(c.valor(5));
    p.cancelado = c.valor(6);
    p.retificacao = c.valor(7);
    p.registro.referencia = texto(c.valor(8));
    p.registro.enviaReferencia = enviaReferencia(c.valor(9));
    p.registro.idExterno = texto(c.valor(10));
    p.parte = c.valor(11);
    p.contraparte = c.valor(12);
    p.cnpjCpfParte = texto(c.valor(13));
    p.registroEncontrado = !c.valor(14).isNull();
    if (!comItens)
        return p;

    // The amounts as the engine's text (valorExatoSql), never through a double.
    if (!d->itens)
        d->itens = std::make_unique<Consulta>(
            d->db,
            QStringLiteral("SELECT D.ID_OPERACAO, D.%1, %2, %3, D.NUMOPEMPRESA, "
                           "O.ID_OPERACAO, O.ADITIVO FROM %4 D "
                           "LEFT JOIN %5 O ON O.%6 = D.%6 AND O.ID_OPERACAO = D.ID_OPERACAO "
                           "WHERE D.%6 = :id AND D.%7 = :pag ORDER BY D.ID_OPERACAO, D.%1")
                .arg(lado.chaveLinhaPagamento,
                     valorExatoSql(QStringLiteral("D.") + lado.valorLinhaPagamento),
                     valorExatoSql(QStringLiteral("D.") + lado.valorLinhaExterior),
                     lado.dadosPagamento,
                     lado.operacao,
                     lado.chave,
                     lado.chavePagamento));
    Consulta &linhas = *d->itens;
    linhas.bind(QStringLiteral("id"), id);
    linhas.bind(QStringLiteral("pag"), pag);
    linhas.executa();
    while (linhas.proximo()) {
        ItemPagamentoArquivo i;
        i.operacao = linhas.valor(0).toInt();
        i.numero = linhas.valor(1).toInt();
        i.valor = centavos(linhas.valor(2), lado.valorLinhaPagamento);
        i.exterior = centavos(linhas.valor(3), lado.valorLinhaExterior);
        i.numeroOperacaoInformado = texto(linhas.valor(4));
        i.operacaoEncontrada = !linhas.valor(5).isNull();
        i.aditivo = linhas.valor(6);
        p.itens.append(i);
    }
    return p;
}

// ---- the company's numbers ------------------------------------------------------------------

QString numeroRegistroEmpresa(const IdentidadeRegistro &registro)
{
    return registro.enviaReferencia ? registro.referencia.trimmed() : registro.id.trimmed();
}

QString idPagamentoEmpresa(const PagamentoArquivo &pagamento)
{
    const QString externo = pagamento.idExterno.trimmed();
    return externo.isEmpty() ? pagamento.id.trimmed() : externo;
}

QString finalReferencia(const QString &referencia)
{
    return referencia.trimmed().right(10);
}

QString numeroOperacaoEmpresa(const IdentidadeRegistro &registro, int idOperacao)
{
    const QString externo = registro.idExterno.trimmed();
    if (!externo.isEmpty())
        return externo;
    if (registro.enviaReferencia)
        return finalReferencia(registro.referencia);
    return QString::number(idOperacao);
}

QString numeroOperacaoArquivo(const IdentidadeRegistro &registro, const OperacaoArquivo &op)
{
    if (op.ehAditivo())
        return QString::number(op.id);
    return numeroOperacaoEmpresa(registro, op.id);
}

void semAditivosPendentes(RegistroArquivo &registro)
{
    registro.operacoes.removeIf([](const OperacaoArquivo &op) {
        return op.ehAditivo() && op.nrAditivo.trimmed().isEmpty();
    });
}

QString numeroOperacaoItem(const IdentidadeRegistro &registro, const ItemPagamentoArquivo &item)
{
    if (item.ehAditivo())
        return QString::number(item.operacao);
    const QString externo = registro.idExterno.trimmed();
    if (!externo.isEmpty())
        return externo;
    const QString informado = item.numeroOperacaoInformado.trimmed();
    if (!informado.isEmpty())
        return informado;
    if (registro.enviaReferencia)
        return finalReferencia(registro.referencia);
    return QString::number(item.operacao);
}
