#include "records/nucleo/MarcasArquivo.h"

#include "db/ErroMotor.h"
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "db/dataset/ExecutaSql.h"
#include "platform/Erros.h"
#include "records/nucleo/LinhasVivas.h"

#include <algorithm>
#include <array>
#include <optional>

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

QVariant valorChaveMarca(const QVariant &v)
{
    return v.typeId() == QMetaType::QString ? QVariant(v.toString().trimmed()) : v;
}

// The table and the code column of an operation's classification, DI or RE rows.
QPair<QString, QString> tabelaAnexo(const LadoLote &lado, Anexo anexo)
{
    if (anexo == Anexo::DI)
        return {lado.operacaoDI, QStringLiteral("NR_DI")};
    if (anexo == Anexo::RE)
        return {lado.operacaoRE, QStringLiteral("NR_RE")};
    return {lado.enquadramento, QStringLiteral("ID_ENQUADRAMENTO")};
}

} // namespace

struct MarcasArquivo::Dados
{
    QSqlDatabase db;
    const LadoLote &lado;
    // By Anexo; a Consulta prepares itself again when the transaction changes.
    std::array<std::unique_ptr<Consulta>, 3> enviados;
    std::array<std::unique_ptr<Consulta>, 3> escritos; // by Anexo, rectification files
    std::array<std::unique_ptr<Consulta>, 3> momentos; // by Movimento
    // GravadorEstado keeps its statements for one transaction only.
    std::optional<GravadorEstado> estado;
    quint64 transacaoEstado = 0;
    // The block of marcaRegistrosGravados by its number of records, for one transaction.
    QHash<int, QSqlQuery> blocos;
    quint64 transacaoBlocos = 0;
    // The block of marcaPagamentosGravados by movement and number of payments.
    QHash<QPair<int, int>, QSqlQuery> blocosPagamento;
    std::unique_ptr<Consulta> historicoRegistro;     // UPDATE of gravaHistoricoRegistro
    std::unique_ptr<Consulta> novoHistoricoRegistro; // its INSERT
};

MarcasArquivo::MarcasArquivo(QSqlDatabase db, const LadoLote &lado)
    : d(new Dados{std::move(db), lado, {}, {}, {}, std::nullopt, 0, {}, 0, {}, {}, {}})
{
}

MarcasArquivo::~MarcasArquivo() = default;

void MarcasArquivo::marcaEnviado(Anexo anexo,
                                 const QVariant &registro,
                                 int operacao,
                                 const QString &codigo)
{
    std::unique_ptr<Consulta> &u = d->enviados.at(std::size_t(anexo));
    if (!u) {
        const auto [tabela, coluna] = tabelaAnexo(d->lado, anexo);
        u = std::make_unique<Consulta>(
            d->db,
            QStringLiteral("UPDATE %1 SET ENVIADO = -1 WHERE %2 = :id AND ID_OPERACAO = :op "
                           "AND %3 = :cod")
                .arg(tabela, d->lado.chave, coluna));
    }
    u->bind(QStringLiteral(":id"), valorChaveMarca(registro));
    u->bind(QStringLiteral(":op"), operacao);
    u->bind(QStringLiteral(":cod"), codigo);
    u->executa();
}

void MarcasArquivo::marcaEscritoNaRetificacao(Anexo anexo,
                                              const QVariant &registro,
                                              int operacao,
                                              const QString &codigo)
{
    std::unique_ptr<Consulta> &u = d->escritos.at(std::size_t(anexo));
    if (!u) {
        const auto [tabela, coluna] = tabelaAnexo(d->lado, anexo);
        // Both columns are set from the values before the statement: the exclusion is read as
        // it was written into the file.
        u = std::make_unique<Consulta>(
            d->db,
            QStringLiteral("UPDATE %1 SET ENVIADO = -1, "
                           "EXCLUSAO = CASE WHEN %2 THEN 1 ELSE EXCLUSAO END "
                           "WHERE %3 = :id AND ID_OPERACAO = :op AND %4 = :cod AND %5")
                .arg(tabela,
                     sqlExclusaoPendente(),
                     d->lado.chave,
                     coluna,
                     sqlLinhaPendenteRetificacao()));
    }
    u->bind(QStringLiteral(":id"), valorChaveMarca(registro));
    u->bind(QStringLiteral(":op"), operacao);
    u->bind(QStringLiteral(":cod"), codigo.trimmed());
    u->executa();
}

void MarcasArquivo::acrescentaHistoricoRetificacao(AlvoEstado alvo,
                                                   const ChaveEstado &chave,
                                                   const QDateTime &momento)
{
    const EstadoLinha &e = estadoLinha(d->lado, alvo);
    Q_ASSERT(chave.size() == e.chaves.size());
    QStringList parametros;
    for (int i = 0; i < e.chaves.size(); ++i)
        parametros << QStringLiteral(":k%1").arg(i);
    Consulta n(d->db,
               QStringLiteral("INSERT INTO %1 (%2, DH_RETIF) VALUES (%3, :dh)")
                   .arg(e.historico,
                        e.chaves.join(QStringLiteral(", ")),
                        parametros.join(QStringLiteral(", "))));
    n.bind(QStringLiteral(":dh"), momento);
    for (int i = 0; i < e.chaves.size(); ++i)
        n.bind(QStringLiteral(":k%1").arg(i), valorChaveMarca(chave.value(i)));
    n.executa();
}

void MarcasArquivo::gravaHistoricoRegistro(const ChaveEstado &chave, const QDateTime &momento)
{
    const EstadoLinha &e = d->lado.estadoPagamento;
    Q_ASSERT(chave.size() == e.chaves.size());
    QStringList onde;
    QStringList parametros;
    for (int i = 0; i < e.chaves.size(); ++i) {
        onde << QStringLiteral("%1 = :k%2").arg(e.chaves.at(i)).arg(i);
        parametros << QStringLiteral(":k%1").arg(i);
    }
    const auto executa = [&](std::unique_ptr<Consulta> &c, const QString &sql) -> Consulta & {
        if (!c)
            c = std::make_unique<Consulta>(d->db, sql);
        c->bind(QStringLiteral(":dh"), momento);
        for (int i = 0; i < e.chaves.size(); ++i)
            c->bind(QStringLiteral(":k%1").arg(i), valorChaveMarca(chave.value(i)));
        c->executa();
        return *c;
    };
    // Older databases may hold several rows of a payment: the first one found takes the moment.
    if (executa(d->historicoRegistro,
                QStringLiteral("UPDATE %1 SET DH_XML = :dh WHERE %2 ROWS 1")
                    .arg(e.historicoRegistro, onde.join(QStringLiteral(" AND "))))
            .linhasAfetadas() > 0)
        return;
    executa(d->novoHistoricoRegistro,
            QStringLiteral("INSERT INTO %1 (%2, DH_XML) VALUES (%3, :dh)")
                .arg(e.historicoRegistro,
                     e.chaves.join(QStringLiteral(", ")),
                     parametros.join(QStringLiteral(", "))));
}

void MarcasArquivo::marcaMomentoOperacoes(Movimento movimento,
                                          const QVariant &registro,
                                          const QDateTime &momento)
{
    std::unique_ptr<Consulta> &u = d->momentos.at(std::size_t(movimento));
    if (!u) {
        // The operations carry the record's moment column under the same name.
        const ColunasLote &l = colunasLote(d->lado.estadoRegistro, movimento);
        Q_ASSERT(l.existe());
        u = std::make_unique<Consulta>(d->db,
                                       QStringLiteral("UPDATE %1 SET %2 = :momento WHERE %3 = :id")
                                           .arg(d->lado.operacao, l.momento, d->lado.chave));
    }
    u->bind(QStringLiteral(":momento"), momento);
    u->bind(QStringLiteral(":id"), valorChaveMarca(registro));
    u->executa();
}

bool MarcasArquivo::poeNoLote(AlvoEstado alvo,
                              const ChaveEstado &chave,
                              Movimento movimento,
                              int idLote,
                              const QString &arquivo,
                              const QDateTime &momento)
{
    const quint64 transacao = Transacao::atual(d->db.connectionName());
    if (!d->estado || transacao != d->transacaoEstado || transacao == 0) {
        d->estado.reset();
        d->estado.emplace(d->db);
        d->transacaoEstado = transacao;
    }
    MudancaEstado m;
    m.entraNoLote = MudancaEstado::EntradaLote{movimento, idLote, arquivo, momento};
    return d->estado->aplica(estadoLinha(d->lado, alvo), chave, m) > 0;
}

namespace {

// Records per EXECUTE BLOCK of marcaRegistrosGravados: its parameters (a key, a file name, a
// moment and a batch per record) stay well inside the engine's message size, its updates (and
// their triggers) inside its 256 contexts.
constexpr int RegistrosPorBloco = 25;

// One EXECUTE BLOCK for n records: for each, the parameters K (key), L (batch), A (file) and M
// (moment), its classification, RE and DI rows sent, the moment on its operations, its batch
// stamps, and a row out (FALTA) when the record itself is gone. Each statement finds its rows by
// the key's index alone (an IN list of keys would be tested again on every row it finds). The
// statement's own names are fixed; every table and column comes from the side descriptor.
QString sqlBloco(const LadoLote &lado, int n)
{
    const ColunasLote &l = colunasLote(lado.estadoRegistro, Movimento::Registro);
    const QString chave = QStringLiteral("TYPE OF COLUMN %1.%2").arg(lado.registro, lado.chave);
    QStringList parametros;
    QString corpo;
    for (int i = 0; i < n; ++i) {
        const QString k = QString::number(i);
        parametros << QStringLiteral("K%1 %2 = ?, L%1 INTEGER = ?, A%1 TYPE OF COLUMN %3.%4 = ?, "
                                     "M%1 TIMESTAMP = ?")
                          .arg(k, chave, lado.registro, l.arquivo);
        for (int a = 0; a < 3; ++a)
            corpo += QStringLiteral("UPDATE %1 SET ENVIADO = -1 WHERE %2 = :K%3; ")
                         .arg(tabelaAnexo(lado, Anexo(a)).first, lado.chave, k);
        corpo += QStringLiteral("UPDATE %1 SET %2 = :M%3 WHERE %4 = :K%3; ")
                     .arg(lado.operacao, l.momento, k, lado.chave);
        corpo += QStringLiteral("UPDATE %1 SET %2 = :L%3, %4 = :A%3, %5 = :M%3 WHERE %6 = :K%3; "
                                "IF (ROW_COUNT = 0) THEN BEGIN FALTA = :K%3; SUSPEND; END ")
                     .arg(lado.registro, l.idLote, k, l.arquivo, l.momento, lado.chave);
    }
    return QStringLiteral("EXECUTE BLOCK (%1) RETURNS (FALTA %2) AS BEGIN %3END")
        .arg(parametros.join(QStringLiteral(", ")), chave, corpo);
}

// One EXECUTE BLOCK for n payments of a movement: for each, the parameters K and P (its keys),
// L (batch), A (file) and M (moment), its batch stamps, a row out (FALTA, FALTA_PAGAMENTO) when
// the payment is gone and, on registration, its history row moved to the moment or added.
QString sqlBlocoPagamento(const LadoLote &lado, Movimento movimento, int n)
{
    const EstadoLinha &e = lado.estadoPagamento;
    Q_ASSERT(e.chaves.size() == 2);
    const ColunasLote &l = colunasLote(e, movimento);
    const QString &k = e.chaves.at(0);
    const QString &p = e.chaves.at(1);
    const QString tipoK = QStringLiteral("TYPE OF COLUMN %1.%2").arg(e.tabela, k);
    const QString tipoP = QStringLiteral("TYPE OF COLUMN %1.%2").arg(e.tabela, p);
    QStringList parametros;
    QString corpo;
    for (int i = 0; i < n; ++i) {
        const QString c = QString::number(i);
        parametros << QStringLiteral("K%1 %2 = ?, P%1 %3 = ?, L%1 INTEGER = ?, "
                                     "A%1 TYPE OF COLUMN %4.%5 = ?, M%1 TIMESTAMP = ?")
                          .arg(c, tipoK, tipoP, e.tabela, l.arquivo);
        corpo += QStringLiteral("UPDATE %1 SET %2 = :L%3, %4 = :A%3, %5 = :M%3 "
                                "WHERE %6 = :K%3 AND %7 = :P%3; "
                                "IF (ROW_COUNT = 0) THEN BEGIN FALTA = :K%3; "
                                "FALTA_PAGAMENTO = :P%3; SUSPEND; END ")
                     .arg(e.tabela, l.idLote, c, l.arquivo, l.momento, k, p);
        if (movimento == Movimento::Registro)
            // Older databases may hold several rows of a payment: the first one found takes
            // the moment.
            corpo += QStringLiteral("ELSE BEGIN UPDATE %1 SET DH_XML = :M%2 WHERE %3 = :K%2 AND "
                                    "%4 = :P%2 ROWS 1; IF (ROW_COUNT = 0) THEN INSERT INTO %1 "
                                    "(%3, %4, DH_XML) VALUES (:K%2, :P%2, :M%2); END ")
                         .arg(e.historicoRegistro, c, k, p);
    }
    return QStringLiteral(
               "EXECUTE BLOCK (%1) RETURNS (FALTA %2, FALTA_PAGAMENTO %3) AS BEGIN %4END")
        .arg(parametros.join(QStringLiteral(", ")), tipoK, tipoP, corpo);
}

} // namespace

QList<ChaveEstado> MarcasArquivo::marcaPagamentosGravados(Movimento movimento,
                                                          const QList<PagamentoGravado> &pagamentos)
{
    Transacao guarda(d->db);
    const quint64 transacao = Transacao::atual(d->db.connectionName());
    if (transacao != d->transacaoBlocos || transacao == 0) {
        d->blocos.clear();
        d->blocosPagamento.clear();
        d->transacaoBlocos = transacao;
    }
    QList<ChaveEstado> faltam;
    for (qsizetype inicio = 0; inicio < pagamentos.size(); inicio += RegistrosPorBloco) {
        const int n = int(std::min<qsizetype>(RegistrosPorBloco, pagamentos.size() - inicio));
        const QPair<int, int> tipo{int(movimento), n};
        auto q = d->blocosPagamento.find(tipo);
        if (q == d->blocosPagamento.end()) {
            q = d->blocosPagamento.insert(tipo, QSqlQuery(d->db));
            q->setForwardOnly(true);
            preparaSql(*q, sqlBlocoPagamento(d->lado, movimento, n));
        }
        for (int i = 0; i < n; ++i) {
            const PagamentoGravado &g = pagamentos.at(inicio + i);
            Q_ASSERT(g.chave.size() == 2);
            q->bindValue(5 * i, valorChaveMarca(g.chave.value(0)));
            q->bindValue(5 * i + 1, valorChaveMarca(g.chave.value(1)));
            q->bindValue(5 * i + 2, g.idLote);
            q->bindValue(5 * i + 3, g.arquivo);
            q->bindValue(5 * i + 4, g.momento);
        }
        executaSql(*q);
        while (proximaLinha(*q))
            faltam.append({valorChaveMarca(q->value(0)), valorChaveMarca(q->value(1))});
    }
    guarda.commit();
    return faltam;
}

QVariantList MarcasArquivo::marcaRegistrosGravados(const QList<RegistroGravado> &registros)
{
    // The caller's transaction when one is open; its own otherwise.
    Transacao guarda(d->db);
    const quint64 transacao = Transacao::atual(d->db.connectionName());
    if (transacao != d->transacaoBlocos || transacao == 0) {
        d->blocos.clear();
        d->transacaoBlocos = transacao;
    }

    QVariantList faltam;
    for (qsizetype inicio = 0; inicio < registros.size(); inicio += RegistrosPorBloco) {
        const int n = int(std::min<qsizetype>(RegistrosPorBloco, registros.size() - inicio));
        auto q = d->blocos.find(n);
        if (q == d->blocos.end()) {
            q = d->blocos.insert(n, QSqlQuery(d->db));
            q->setForwardOnly(true);
            preparaSql(*q, sqlBloco(d->lado, n));
        }
        for (int i = 0; i < n; ++i) {
            const RegistroGravado &r = registros.at(inicio + i);
            q->bindValue(4 * i, valorChaveMarca(r.registro));
            q->bindValue(4 * i + 1, r.idLote);
            q->bindValue(4 * i + 2, r.arquivo);
            q->bindValue(4 * i + 3, r.momento);
        }
        executaSql(*q);
        // The block runs as its rows are fetched: a failure shows there.
        while (proximaLinha(*q))
            faltam << valorChaveMarca(q->value(0));
    }
    guarda.commit();
    return faltam;
}
