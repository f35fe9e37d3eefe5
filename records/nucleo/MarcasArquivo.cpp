#include "records/nucleo/MarcasArquivo.h"

#include "db/dataset/DataSet.h"
#include "records/nucleo/LinhasVivas.h"

#include <QStringList>

namespace {

QVariant valorChave(const QVariant &v)
{
    return v.typeId() == QMetaType::QString ? QVariant(v.toString().trimmed()) : v;
}

} // namespace

void marcaEscritoNaRetificacao(QSqlDatabase db,
                               const LadoLote &lado,
                               Anexo anexo,
                               const QVariant &registro,
                               int operacao,
                               const QString &codigo)
{
    QString tabela = lado.enquadramento;
    QString coluna = QStringLiteral("ID_ENQUADRAMENTO");
    if (anexo == Anexo::DI) {
        tabela = lado.operacaoDI;
        coluna = QStringLiteral("NR_DI");
    } else if (anexo == Anexo::RE) {
        tabela = lado.operacaoRE;
        coluna = QStringLiteral("NR_RE");
    }
    // Both columns are set from the values before the statement: the exclusion is read as it
    // was written into the file.
    Consulta u(
        db,
        QStringLiteral("UPDATE %1 SET ENVIADO = -1, "
                       "EXCLUSAO = CASE WHEN %2 THEN 1 ELSE EXCLUSAO END "
                       "WHERE %3 = :id AND ID_OPERACAO = :op AND %4 = :cod AND %5")
            .arg(tabela, sqlExclusaoPendente(), lado.chave, coluna, sqlLinhaPendenteRetificacao()));
    u.bind(QStringLiteral(":id"), valorChave(registro));
    u.bind(QStringLiteral(":op"), operacao);
    u.bind(QStringLiteral(":cod"), codigo.trimmed());
    u.executa();
}

void carimbaOperacoes(QSqlDatabase db,
                      const LadoLote &lado,
                      Movimento movimento,
                      const QVariant &registro,
                      const QDateTime &momento)
{
    const ColunasLote &l = colunasLote(lado.estadoRegistro, movimento);
    Q_ASSERT(l.existe());
    Consulta u(db,
               QStringLiteral("UPDATE %1 SET %2 = :dh WHERE %3 = :id")
                   .arg(lado.operacao, l.momento, lado.chave));
    u.bind(QStringLiteral(":dh"), momento);
    u.bind(QStringLiteral(":id"), valorChave(registro));
    u.executa();
}

void acrescentaHistoricoRetificacao(QSqlDatabase db,
                                    const LadoLote &lado,
                                    AlvoEstado alvo,
                                    const ChaveEstado &chave,
                                    const QDateTime &momento)
{
    const EstadoLinha &e = estadoLinha(lado, alvo);
    Q_ASSERT(chave.size() == e.chaves.size());
    QStringList parametros;
    for (int i = 0; i < e.chaves.size(); ++i)
        parametros << QStringLiteral(":k%1").arg(i);
    Consulta n(db,
               QStringLiteral("INSERT INTO %1 (%2, DH_RETIF) VALUES (%3, :dh)")
                   .arg(e.historico,
                        e.chaves.join(QStringLiteral(", ")),
                        parametros.join(QStringLiteral(", "))));
    n.bind(QStringLiteral(":dh"), momento);
    for (int i = 0; i < e.chaves.size(); ++i)
        n.bind(QStringLiteral(":k%1").arg(i), valorChave(chave.value(i)));
    n.executa();
}
