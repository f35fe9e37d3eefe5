#include "base/funcoes/Chaves.h"

#include "base/dados/uDM.h"
#include "db/Catalogo.h"
#include "db/ErroMotor.h"
#include "db/Transacao.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"

#include <QHash>
#include <QPointer>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>

int GeraCod(const QString &sTabela, const QString &sChave, const CondicaoChave &condicao)
{
    return GeraCod(bancoConectado(), sTabela, sChave, condicao);
}

int GeraCod(QSqlDatabase db,
            const QString &sTabela,
            const QString &sChave,
            const CondicaoChave &condicao)
{
    const QString tabela = nomeSeguro(sTabela);
    const QString chave = nomeSeguro(sChave);
    QStringList colunas{chave};
    for (const auto &par : condicao)
        colunas << par.first;
    // Names go into the text, so each one must exist; a typo fails here, not as odd SQL.
    confereTabela(db, tabela, colunas);

    QString sql = QStringLiteral("SELECT MAX(%1) FROM %2").arg(chave, tabela);
    QStringList partes;
    for (int i = 0; i < condicao.size(); ++i) {
        const QString col = nomeSeguro(condicao[i].first);
        partes << (condicao[i].second.isNull() ? QStringLiteral("%1 IS NULL").arg(col)
                                               : QStringLiteral("%1 = :c%2").arg(col).arg(i));
    }
    if (!partes.isEmpty())
        sql += QStringLiteral(" WHERE ") + partes.join(QStringLiteral(" AND "));
    Consulta c(db, sql);
    for (int i = 0; i < condicao.size(); ++i)
        if (!condicao[i].second.isNull())
            c.bind(QStringLiteral("c%1").arg(i), condicao[i].second);
    const QVariant maior = c.escalar();
    return (maior.isNull() ? 0 : maior.toInt()) + 1;
}

namespace {

// The engine's words: an ErroMotor keeps them beside the program's.
QString textoDoMotor(const ErroBanco &e)
{
    const auto *m = dynamic_cast<const ErroMotor *>(&e);
    return m ? m->textoMotor() : e.texto();
}

} // namespace

bool violacaoDeChave(const ErroBanco &e)
{
    if (chaveDuplicada(e))
        return true;
    const QString t = e.texto();
    return t.contains(QLatin1String("PRIMARY or UNIQUE KEY"), Qt::CaseInsensitive) ||
           t.contains(QLatin1String("duplicate value"), Qt::CaseInsensitive);
}

namespace {

using Relogio = std::chrono::steady_clock;

bool conflitoDeAtualizacao(const ErroBanco &e)
{
    if (conflitoConcorrente(e))
        return true;
    const QString t = e.texto();
    return t.contains(QLatin1String("update conflicts"), Qt::CaseInsensitive) ||
           t.contains(QLatin1String("deadlock"), Qt::CaseInsensitive) ||
           t.contains(QLatin1String("lock conflict"), Qt::CaseInsensitive) ||
           t.contains(QLatin1String("lock time-out"), Qt::CaseInsensitive);
}

// Only a collision on the drawn key is worth another draw: a unique value elsewhere in the row
// (a registry number typed twice) stays taken however often the key changes.
bool chaveTomada(const ErroBanco &e, const QString &chave)
{
    if (!violacaoDeChave(e))
        return false;
    const QString t = textoDoMotor(e);
    const int detalhe = t.indexOf(QLatin1String("Problematic key value"), 0, Qt::CaseInsensitive);
    if (detalhe < 0)
        return true; // no detail to tell by: the drawn key is the likely one
    return t.indexOf(
               QLatin1Char('"') + chave + QLatin1String("\" ="), detalhe, Qt::CaseInsensitive) >= 0;
}

// A few milliseconds, random so that workstations that collided do not meet again in step, and
// longer after each collision so that a crowd thins out.
void pausaAleatoria(int tentativa)
{
    const int teto = 2 << std::min(tentativa, 5); // 4 to 64 ms
    QThread::msleep(QRandomGenerator::global()->bounded(1, teto + 1));
}

} // namespace

int InsereComNovoCod(QSqlDatabase db,
                     const QString &sTabela,
                     const QString &sChave,
                     const CondicaoChave &condicao,
                     const std::function<void(int)> &insere,
                     std::chrono::milliseconds limite)
{
    const auto prazo = Relogio::now() + limite;
    const QString chave = nomeSeguro(sChave);
    // Inside the caller's transaction the snapshot stays: a conflict would only repeat, and
    // GeraCod keeps missing the rows committed since it began, so a taken key is passed over
    // by counting on from it, at once (waiting would not show those rows either).
    const bool propria = !Transacao::ativa(db.connectionName());
    int tomada = 0;
    for (int tentativa = 1;; ++tentativa) {
        const int cod = tomada && !propria
                            ? tomada + 1
                            : std::max(GeraCod(db, sTabela, sChave, condicao), tomada + 1);
        try {
            insere(cod);
            return cod;
        } catch (const ErroBanco &e) {
            const bool tomou = chaveTomada(e, chave);
            if (!(tomou || (propria && conflitoDeAtualizacao(e))) || Relogio::now() >= prazo)
                throw;
            if (tomou)
                tomada = cod;
        }
        if (propria)
            pausaAleatoria(tentativa);
    }
}

QString referenciaAutomatica(const QString &tipo, qint64 contador, const QDate &data)
{
    return tipo.trimmed().toUpper() + QString::number(contador).rightJustified(6, '0') + '/' +
           QString::number(data.year() % 100).rightJustified(2, '0');
}

namespace {

struct ColunasContador
{
    const char *refAuto;
    const char *ultReg;
};

// The only kinds with automatic references, and the CONFIG columns that serve them.
const QHash<QString, ColunasContador> &contadores()
{
    static const QHash<QString, ColunasContador> c{
        {QStringLiteral("RAS"), {"RAS_REFAUTO", "RAS_ULTREG"}},
        {QStringLiteral("RVS"), {"RVS_REFAUTO", "RVS_ULTREG"}},
    };
    return c;
}

} // namespace

QString NovoID(const QString &sTipoProc)
{
    return NovoID(bancoConectado(), sTipoProc);
}

QString NovoID(QSqlDatabase db, const QString &sTipoProc, const QDate &hoje)
{
    const QString tipo = sTipoProc.trimmed().toUpper();
    const auto it = contadores().constFind(tipo);
    if (it == contadores().constEnd())
        return {};
    // Raise and read in one statement: the row lock taken by the update makes a second
    // workstation wait for this one and then see the raised value, never the same one.
    const QString sql = QStringLiteral("UPDATE CONFIG SET %1 = COALESCE(%1, 0) + 1 "
                                       "WHERE %2 = -1 RETURNING %1")
                            .arg(QLatin1String(it->ultReg), QLatin1String(it->refAuto));
    // Inside a caller's transaction a conflict cannot be retried (its snapshot stays); on its
    // own, each try is a fresh transaction.
    const bool propria = !Transacao::ativa(db.connectionName());
    const auto prazo = Relogio::now() + limiteDisputaDeChave;
    for (int tentativa = 1;; ++tentativa) {
        try {
            Transacao t(db);
            Consulta c(db, sql);
            const QVariant contador = c.escalar();
            // Also when nothing was raised: a guard left uncommitted would undo the caller's
            // transaction that it joined.
            t.commit();
            if (!contador.isNull())
                return referenciaAutomatica(tipo, contador.toLongLong(), hoje);
        } catch (const ErroBanco &e) {
            if (!propria || !conflitoDeAtualizacao(e) || Relogio::now() >= prazo)
                throw;
            pausaAleatoria(tentativa);
            continue;
        }
        // Nothing raised: the switch is off, or, while other workstations raise the counter,
        // the engine hid the row from that transaction altogether (seen with sixteen at once).
        // Asked again, a row that shows and is off is the answer.
        Consulta ligada(db,
                        QStringLiteral("SELECT %1 FROM CONFIG").arg(QLatin1String(it->refAuto)));
        ligada.executa();
        if (ligada.proximo() && ligada.valor(0).toInt() != -1)
            return {};
        if (!propria || Relogio::now() >= prazo)
            throw ErroBanco(QStringLiteral("Não foi possível obter o contador de referências de %1 "
                                           "em CONFIG")
                                .arg(tipo),
                            sql);
        pausaAleatoria(tentativa);
    }
}

// ---------------------------------------------------------------------------------------------

namespace {

struct RegraRegistro
{
    const char *tabela;        // where the number is looked up
    const char *numero;        // number column
    const char *data;          // registration date column
    const char *chave;         // the record's key (same record when equal)
    const char *processo;      // the process the number is reported against (ID_RAS / ID_RVS)
    const char *rotulo;        // "RAS" / "RVS" in the message
    const char *linhas;        // payment or invoice lines, for the operation named in the message
    const char *filhos;        // rows that must exist for the number to stay
    int digitos;               // characters after the first two in the shown number
    bool pulaSoComAmbosVazios; // RAS and RP skip only when number and date are both empty
    bool avisaSemFilhos;
};

const QHash<QString, RegraRegistro> &regras()
{
    static const QHash<QString, RegraRegistro> r{
        {QStringLiteral("RAS"),
         {"RAS",
          "NR_RAS",
          "DATA_REGISTRO_RAS",
          "ID_RAS",
          "ID_RAS",
          "RAS",
          nullptr,
          "SELECT COUNT(*) FROM RAS_OPERACAO WHERE ID_RAS = :id AND (ADITIVO IS NULL OR ADITIVO <> "
          "-1)",
          8,
          true,
          true}},
        {QStringLiteral("RP"),
         {"RAS_RP",
          "NR_RP",
          "DATA_RP",
          "ID_RP",
          "ID_RAS",
          "RAS",
          "SELECT FIRST 1 ID_OPERACAO FROM RAS_RP_DADOS WHERE ID_RP = :k",
          "SELECT COUNT(*) FROM RAS_RP_DADOS WHERE ID_RP = :id",
          10,
          true,
          false}},
        {QStringLiteral("RVS"),
         {"RVS",
          "NR_RVS",
          "DATA_REGISTRO_RVS",
          "ID_RVS",
          "ID_RVS",
          "RVS",
          nullptr,
          "SELECT COUNT(*) FROM RVS_OPERACAO WHERE ID_RVS = :id AND (ADITIVO IS NULL OR ADITIVO <> "
          "-1)",
          8,
          false,
          true}},
        {QStringLiteral("RF"),
         {"RVS_RF",
          "NR_RF",
          "DATA_RF",
          "ID_RF",
          "ID_RVS",
          "RVS",
          "SELECT FIRST 1 ID_OPERACAO FROM RVS_RF_DADOS WHERE ID_RF = :k",
          "SELECT COUNT(*) FROM RVS_RF_DADOS WHERE ID_RF = :id",
          10,
          false,
          false}},
    };
    return r;
}

QHash<QString, QPointer<ClientDataSet>> &dataSetsValidaReg()
{
    static QHash<QString, QPointer<ClientDataSet>> d;
    return d;
}

QString textoDe(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().isValid() ? v.toDate().toString(Qt::ISODate) : QString();
    return v.toString().trimmed();
}

void emEdicao(ClientDataSet &ds)
{
    if (ds.estado() == ClientDataSet::Estado::Navegando)
        ds.edit();
}

} // namespace

bool ValidaReg(ClientDataSet &atual,
               const QString &sTipoReg,
               const QString &sID_Proc,
               const QDate &dDataReg)
{
    Q_UNUSED(dDataReg) // the date that counts is the one in the record
    const auto it = regras().constFind(sTipoReg.trimmed().toUpper());
    if (it == regras().constEnd())
        return true;
    const RegraRegistro &r = *it;
    const QString numero = textoDe(atual.valor(QLatin1String(r.numero)));
    const QString data = textoDe(atual.valor(QLatin1String(r.data)));
    if (r.pulaSoComAmbosVazios ? (numero.isEmpty() && data.isEmpty())
                               : (numero.isEmpty() || data.isEmpty()))
        return true;

    QSqlDatabase db = atual.provider() ? atual.provider()->banco() : bancoConectado();
    const QString idProc = sID_Proc.trimmed();

    if (!numero.isEmpty()) {
        // Any other record holding the number refuses it, not only the first row found.
        const QVariant chaveAtual = atual.valor(QLatin1String(r.chave));
        const bool temChave = !textoDe(chaveAtual).isEmpty();
        QString sql = QStringLiteral("SELECT FIRST 1 %1, %2 FROM %3 WHERE %4 = :nr")
                          .arg(QLatin1String(r.processo),
                               QLatin1String(r.chave),
                               QLatin1String(r.tabela),
                               QLatin1String(r.numero));
        if (temChave)
            sql += QStringLiteral(" AND %1 <> :atual").arg(QLatin1String(r.chave));
        Consulta outro(db, sql);
        outro.bind(QStringLiteral("nr"), numero);
        if (temChave)
            outro.bind(QStringLiteral("atual"), chaveAtual);
        outro.executa();
        if (outro.proximo()) {
            const QString processo = outro.valor(0).toString().trimmed();
            const QString chaveOutro = outro.valor(1).toString().trimmed();
            QString operacao;
            if (r.linhas) {
                Consulta linhas(db, QLatin1String(r.linhas));
                linhas.bind(QStringLiteral("k"), chaveOutro);
                operacao = linhas.escalar().toString();
            }
            const QString mostrado = numero.left(2) + '/' + numero.mid(2, r.digitos);
            emEdicao(atual);
            atual.setValor(QLatin1String(r.numero), QVariant());
            QString texto = QStringLiteral("Número de Registro ") + mostrado + '\r' +
                            QStringLiteral("já utilizado no ") + QLatin1String(r.rotulo) + ' ' +
                            processo;
            if (r.linhas)
                texto += QStringLiteral("\rref. Operação ") + operacao;
            mensagens().aviso(texto, QStringLiteral("Praventum"));
            return false;
        }
    }

    Consulta filhos(db, QLatin1String(r.filhos));
    filhos.bind(QStringLiteral("id"), idProc);
    if (filhos.escalar().toInt() > 0)
        return true;
    if (r.avisaSemFilhos)
        mensagens().erro(QLatin1String(r.rotulo) + ' ' + idProc +
                             QStringLiteral("não possui Operações cadastradas!"),
                         QStringLiteral("Praventum"));
    emEdicao(atual);
    atual.setValor(QLatin1String(r.numero), QVariant());
    atual.setValor(QLatin1String(r.data), QVariant());
    return false;
}

void registraDataSetValidaReg(const QString &sTipoReg, ClientDataSet *ds)
{
    dataSetsValidaReg().insert(sTipoReg.trimmed().toUpper(), ds);
}

bool ValidaReg(const QString &sTipoReg, const QString &sID_Proc, const QDate &dDataReg)
{
    const QString tipo = sTipoReg.trimmed().toUpper();
    if (!regras().contains(tipo))
        return true;
    ClientDataSet *ds = dataSetsValidaReg().value(tipo);
    if (!ds)
        throw Erro(
            QStringLiteral("ValidaReg: nenhum conjunto de dados registrado para %1").arg(tipo));
    return ValidaReg(*ds, tipo, sID_Proc, dDataReg);
}

// ---------------------------------------------------------------------------------------------

QStringList textosModoPrestacao()
{
    return {QStringLiteral("Transfronteiriço"),
            QStringLiteral("Consumo no Exterior"),
            QStringLiteral("Presença Comercial no Brasil"),
            QStringLiteral("Movimento Temporário de Pessoas Físicas")};
}

QString RetTxtModoPrestacao(int nIndex)
{
    const QStringList t = textosModoPrestacao();
    return nIndex >= 1 && nIndex <= t.size() ? t[nIndex - 1] : QString();
}
