#include "records/nucleo/MarcasArquivo.h"

#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "records/nucleo/LinhasVivas.h"

#include <array>
#include <optional>

#include <QStringList>

namespace {

QVariant valorChave(const QVariant &v)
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
};

MarcasArquivo::MarcasArquivo(QSqlDatabase db, const LadoLote &lado)
    : d(new Dados{std::move(db), lado, {}, {}, {}, std::nullopt, 0})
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
    u->bind(QStringLiteral(":id"), valorChave(registro));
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
    u->bind(QStringLiteral(":id"), valorChave(registro));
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
        n.bind(QStringLiteral(":k%1").arg(i), valorChave(chave.value(i)));
    n.executa();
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
    u->bind(QStringLiteral(":id"), valorChave(registro));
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
