/*
 * Reads every row an invoice covers and prices it. linhasDaNF walks the record and payment queries
 * in the fixed order RAS, RP, RVS, RF, then the entries. ValorNF hands those rows and the
 * database's fee table to cobrancas and adds up what it returns. CalcVrNF stores that sum in
 * NF.VALOR.
 */
#include "billing/nucleo/ValorNF.h"

#include "db/dataset/DataSet.h"
#include "platform/Decimal.h"
#include "platform/Progresso.h"

#include <QVariant>

namespace {

// A NUMERIC value (exact text with the high-precision policy) in cents; what is not a number
// counts as nothing, as an empty column does.
qint64 centavosNF(const QVariant &v)
{
    return decimalDoValor(v, 2).value_or(0);
}

QString textoNF(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// One kind of row billed on an invoice. Every query returns three columns, so one loop reads them
// all.
struct PassoNF
{
    const char *sql;    // key, second key (or record again), client
    const char *titulo; // progress title
    const char *prefixo;
    TipoLinhaCobranca tipo;
};

// The record queries select their key twice to keep the three-column shape; only the payment steps
// use the second column.
const PassoNF passos[] = {
    {"SELECT ID_RAS, ID_RAS, ID_ADQUIRENTE FROM RAS WHERE ID_NF = :nf",
     "Filtrando processos de RAS, aguarde...",
     "RAS",
     TipoLinhaCobranca::Registro},
    {"SELECT P.ID_RAS, P.ID_RP, R.ID_ADQUIRENTE FROM RAS_RP P "
     "LEFT JOIN RAS R ON R.ID_RAS = P.ID_RAS WHERE P.ID_NF = :nf",
     "Filtrando processos de RP, aguarde...",
     "RP",
     TipoLinhaCobranca::Pagamento},
    {"SELECT ID_RVS, ID_RVS, ID_VENDEDOR FROM RVS WHERE ID_NF = :nf",
     "Filtrando processos de RVS, aguarde...",
     "RVS",
     TipoLinhaCobranca::Registro},
    {"SELECT P.ID_RVS, P.ID_RF, R.ID_VENDEDOR FROM RVS_RF P "
     "LEFT JOIN RVS R ON R.ID_RVS = P.ID_RVS WHERE P.ID_NF = :nf",
     "Filtrando processos de RF, aguarde...",
     "RF",
     TipoLinhaCobranca::Pagamento},
};

} // namespace

QList<LinhaCobranca> linhasDaNF(QSqlDatabase db, qint64 idNF)
{
    QList<LinhaCobranca> todas;
    for (const PassoNF &p : passos) {
        QList<LinhaCobranca> linhas;
        {
            Consulta c(db, QString::fromLatin1(p.sql));
            c.bind(QStringLiteral("nf"), idNF);
            c.executa();
            while (c.proximo()) {
                LinhaCobranca l;
                l.tipo = p.tipo;
                l.nf = idNF;
                const QString chave = textoNF(c.valor(0));
                // Keys look like "RAS|5" for records and "RP|5|9" for payments (record, then
                // payment).
                l.registro = QLatin1String(p.prefixo) + QLatin1Char('|') + chave;
                if (p.tipo == TipoLinhaCobranca::Pagamento)
                    l.registro += QLatin1Char('|') + textoNF(c.valor(1));
                l.cliente = textoNF(c.valor(2));
                linhas << l;
            }
        }
        EtapaProgresso etapa(int(linhas.size()), QString::fromUtf8(p.titulo));
        for (int i = 0; i < linhas.size(); ++i)
            etapa.avanca(i + 1,
                         QStringLiteral("Filtrando processo ") +
                             linhas[i].registro.section(QLatin1Char('|'), 1, 1));
        todas << linhas;
    }

    // Entries carry their own value in cents and no client.
    QList<LinhaCobranca> lctos;
    {
        Consulta c(db, QStringLiteral("SELECT ID_LCTO, VALOR FROM LANCAMENTO WHERE ID_NF = :nf"));
        c.bind(QStringLiteral("nf"), idNF);
        c.executa();
        while (c.proximo()) {
            LinhaCobranca l;
            l.tipo = TipoLinhaCobranca::Lancamento;
            l.nf = idNF;
            l.registro = QStringLiteral("LANCAMENTO|") + textoNF(c.valor(0));
            l.valor = centavosNF(c.valor(1));
            lctos << l;
        }
    }
    EtapaProgresso etapa(int(lctos.size()), QStringLiteral("Filtrando Lançamentos, aguarde..."));
    for (int i = 0; i < lctos.size(); ++i)
        etapa.avanca(i + 1,
                     QStringLiteral("Filtrando Lançamento ") +
                         lctos[i].registro.section(QLatin1Char('|'), 1, 1));
    todas << lctos;
    return todas;
}

// Sum of cobrancas over the invoice's rows; an invoice with no row comes to 0.
qint64 ValorNF(QSqlDatabase db, qint64 idNF)
{
    qint64 total = 0;
    for (qint64 v : cobrancas(linhasDaNF(db, idNF), taxasDoBanco(db)))
        total += v;
    return total;
}

void CalcVrNF(QSqlDatabase db, qint64 idNF)
{
    const qint64 total = ValorNF(db, idNF);
    Consulta u(db, QStringLiteral("UPDATE NF SET VALOR = :valor WHERE ID_NF = :nf"));
    // The driver scales the bound number to the column exactly (cents are whole here).
    u.bind(QStringLiteral("valor"), double(total) / 100.0);
    u.bind(QStringLiteral("nf"), idNF);
    u.executa();
}
