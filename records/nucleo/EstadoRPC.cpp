/*
 * Reads and saves an RPC record. leRPC maps one RPC row into RegistroRPC, turning nulls into empty
 * text, the company type into a combo index and the amounts into fixed decimals. gravaRegistroRPC
 * writes only the registration number and date; when a loaded copy is given, it updates only if
 * the stored values still equal that copy.
 */
#include "records/nucleo/EstadoRPC.h"

#include "records/nucleo/ConferenciaDigitada.h"

#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "platform/Decimal.h"
#include "platform/Erros.h"

namespace {

QString textoDe(const QVariant &v)
{
    // NULL becomes an empty string.
    return v.isNull() ? QString() : v.toString();
}

// ADQ_VEND keys are integers; a code that is no number names no party.
QVariant codigoOuNulo(const QString &t)
{
    bool ok = false;
    // Example: " 42 " gives 42; "4a" or "" gives null, so nomeParteRPC returns nullopt without
    // querying.
    const int n = t.trimmed().toInt(&ok);
    return ok ? QVariant(n) : QVariant();
}

} // namespace

bool gravaRegistroRPC(QSqlDatabase db,
                      const QString &idRpc,
                      const QString &numero,
                      const QDate &data,
                      const RegistroRPC *carregado)
{
    // A number typed (not the one loaded) must fill its mask.
    if (!carregado || numero.trimmed() != carregado->nrRpc.trimmed())
        if (const QString r = recusaNumeroDigitado(
                QStringLiteral("Nº de Registro do RPC"), numero, DigitosNumeroPagamento);
            !r.isEmpty())
            throw Erro(r);
    Transacao t(db);
    // With a loaded copy, the row is updated only if its stored number and date still equal the
    // copy's. If they differ, no row changes and false is returned.
    Consulta u(db,
               QStringLiteral("UPDATE RPC SET NR_RPC = :nr, DATA_RPC = :data WHERE ID_RPC = :id%1")
                   .arg(carregado ? QStringLiteral(" AND COALESCE(TRIM(NR_RPC), '') = "
                                                   "COALESCE(CAST(:nrAntes AS VARCHAR(40)), '') "
                                                   "AND COALESCE(DATA_RPC, DATE '1900-01-01') = "
                                                   ":dataAntes")
                                  : QString()));
    const QString nr = numero.trimmed();
    // An empty number is bound as a typed null QString, so the column is set to NULL.
    u.bind(QStringLiteral("nr"),
           nr.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(nr));
    u.bind(QStringLiteral("data"),
           data.isValid() ? QVariant(data) : QVariant(QMetaType(QMetaType::QDate)));
    u.bind(QStringLiteral("id"), idRpc.trimmed());
    if (carregado) {
        u.bind(QStringLiteral("nrAntes"), carregado->nrRpc.trimmed());
        // No date reads as the first day of 1900, which no registration has.
        u.bind(QStringLiteral("dataAntes"),
               carregado->dataRpc.isValid() ? carregado->dataRpc : QDate(1900, 1, 1));
    }
    u.executa();
    // Also false when no RPC has this id.
    const bool gravou = u.linhasAfetadas() > 0;
    t.commit();
    return gravou;
}

bool rpcRegistrado(const QString &nrRpc)
{
    return !nrRpc.trimmed().isEmpty();
}

QStringList itensTipoEmpresaRPC()
{
    return {QString(),
            QStringLiteral("Filial"),
            QStringLiteral("Sucursal"),
            QStringLiteral("Controlada")};
}

int indiceTipoEmpresaRPC(const QVariant &tipoEmpresa)
{
    if (tipoEmpresa.isNull())
        return -1;
    const int i = tipoEmpresa.toInt();
    // Example: 2 gives "Sucursal"; 4 or a negative value gives -1; 0 selects the empty item.
    return i >= 0 && i < itensTipoEmpresaRPC().size() ? i : -1;
}

QString textoAnoApuracao(const QVariant &anoApuracao)
{
    // NULL, 0, a negative value, or text toInt cannot read (which reads as 0) all give an empty
    // text.
    if (anoApuracao.isNull() || anoApuracao.toInt() <= 0)
        return {};
    return QString::number(anoApuracao.toInt());
}

std::optional<RegistroRPC> leRPC(QSqlDatabase db, const QString &id)
{
    Consulta q(
        db,
        QStringLiteral("SELECT ID_RPC, ID_VENDEDOR, ID_PRESENCA, TIPO_EMPRESA, ANO_APURACAO, "
                       "VR_TOTAL, PARTICIPACAO, NR_RPC, DATA_RPC, OBSERVACOES, CANCELADO "
                       "FROM RPC WHERE ID_RPC = :id"));
    q.bind(QStringLiteral("id"), id);
    q.executa();
    if (!q.proximo())
        return std::nullopt;
    RegistroRPC r;
    r.id = q.valor(0).toString();
    r.idVendedor = textoDe(q.valor(1));
    r.idPresenca = textoDe(q.valor(2));
    r.tipoEmpresa = indiceTipoEmpresaRPC(q.valor(3));
    r.anoApuracao = textoAnoApuracao(q.valor(4));
    // VR_TOTAL is read with 2 decimal places and PARTICIPACAO with 4; a NULL leaves the field at
    // its default.
    if (!q.valor(5).isNull())
        r.vrTotal = decimalDoValor(q.valor(5), 2);
    if (!q.valor(6).isNull())
        r.participacao = decimalDoValor(q.valor(6), 4);
    r.nrRpc = textoDe(q.valor(7));
    // A NULL date gives an invalid QDate, which gravaRegistroRPC compares as 1900-01-01.
    r.dataRpc = q.valor(8).toDate();
    r.observacoes = textoDe(q.valor(9));
    r.cancelado = q.valor(10);
    return r;
}

std::optional<QString> nomeParteRPC(QSqlDatabase db, const QString &codigo)
{
    const QVariant c = codigoOuNulo(codigo);
    if (c.isNull())
        return std::nullopt;
    Consulta q(db, QStringLiteral("SELECT NOME FROM ADQ_VEND WHERE ID_ADQ_VEND = :c"));
    q.bind(QStringLiteral("c"), c);
    q.executa();
    if (!q.proximo())
        return std::nullopt;
    return textoDe(q.valor(0));
}
