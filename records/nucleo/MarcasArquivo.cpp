#include "records/nucleo/MarcasArquivo.h"

#include "db/Transacao.h"
#include "db/dataset/DataSet.h"

#include <array>
#include <optional>

namespace {

QVariant valorChave(const QVariant &v)
{
    return v.typeId() == QMetaType::QString ? QVariant(v.toString().trimmed()) : v;
}

} // namespace

struct MarcasArquivo::Dados
{
    QSqlDatabase db;
    const LadoLote &lado;
    // By Anexo; a Consulta prepares itself again when the transaction changes.
    std::array<std::unique_ptr<Consulta>, 3> enviados;
    std::array<std::unique_ptr<Consulta>, 3> momentos; // by Movimento
    // GravadorEstado keeps its statements for one transaction only.
    std::optional<GravadorEstado> estado;
    quint64 transacaoEstado = 0;
};

MarcasArquivo::MarcasArquivo(QSqlDatabase db, const LadoLote &lado)
    : d(new Dados{std::move(db), lado, {}, {}, std::nullopt, 0})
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
        QString tabela = d->lado.enquadramento;
        QString coluna = QStringLiteral("ID_ENQUADRAMENTO");
        if (anexo == Anexo::DI) {
            tabela = d->lado.operacaoDI;
            coluna = QStringLiteral("NR_DI");
        } else if (anexo == Anexo::RE) {
            tabela = d->lado.operacaoRE;
            coluna = QStringLiteral("NR_RE");
        }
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
