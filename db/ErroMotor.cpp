#include "db/ErroMotor.h"

#include "db/Transacao.h"
#include "platform/LogArquivo.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QThread>

#include <algorithm>

QString textoAlteradoPorOutro()
{
    return QStringLiteral("Registro não encontrado ou alterado por outro usuário");
}

QString textoChaveDuplicada()
{
    return QStringLiteral("Houve violação de Chave. Registro já incluido.");
}

QString textoGraveNovamente()
{
    return QStringLiteral("Registro alterado por outro usuário. Grave novamente.");
}

std::optional<ErroMotor::Tipo> tipoErroMotor(const QSqlError &e)
{
    const QString t = e.text();
    const auto tem = [&t](const char *trecho) {
        return t.contains(QLatin1String(trecho), Qt::CaseInsensitive);
    };
    // The wordings of Firebird's status vector (SQLCODE -913 and -901 for the first group, -803
    // for the second), as the driver passes them on.
    if (tem("deadlock") || tem("update conflicts with concurrent update") || tem("lock conflict") ||
        tem("lock time-out"))
        return ErroMotor::Tipo::Conflito;
    if (tem("PRIMARY or UNIQUE KEY") || tem("attempt to store duplicate value"))
        return ErroMotor::Tipo::ChaveDuplicada;
    return std::nullopt;
}

void lancaErroBanco(const QSqlError &e, const QString &sql)
{
    const std::optional<ErroMotor::Tipo> tipo = tipoErroMotor(e);
    const QString motor = e.text().simplified();
    if (!tipo)
        throw ErroBanco(e.text(), sql);
    // Straight to the file: a transaction may be open, so no box may wait here, and a log that
    // cannot be written must not hide the refusal itself.
    try {
        gravaLinhaLog(QStringLiteral("ERRO.LOG"),
                      QStringLiteral("Banco de dados - ERRO: ") + motor);
    } catch (const std::exception &) {
    }
    throw ErroMotor(*tipo,
                    *tipo == ErroMotor::Tipo::Conflito ? textoAlteradoPorOutro()
                                                       : textoChaveDuplicada(),
                    motor,
                    sql);
}

bool conflitoConcorrente(const std::exception &e)
{
    const auto *m = dynamic_cast<const ErroMotor *>(&e);
    return m && m->tipo() == ErroMotor::Tipo::Conflito;
}

bool chaveDuplicada(const std::exception &e)
{
    const auto *m = dynamic_cast<const ErroMotor *>(&e);
    return m && m->tipo() == ErroMotor::Tipo::ChaveDuplicada;
}

void repeteEmConflito(QSqlDatabase db, const std::function<void()> &salva)
{
    if (Transacao::ativa(db.connectionName())) {
        salva();
        return;
    }
    for (int tentativa = 1;; ++tentativa) {
        try {
            salva();
            return;
        } catch (const ErroMotor &e) {
            if (e.tipo() != ErroMotor::Tipo::Conflito)
                throw;
            if (tentativa >= TentativasEmConflito)
                throw ErroMotor(
                    ErroMotor::Tipo::Conflito, textoGraveNovamente(), e.textoMotor(), e.sql());
        }
        // Random, so that saves that met do not meet again in step; longer after each meeting,
        // so that a crowd thins out (2 to 64 ms).
        const int teto = 2 << std::min(tentativa, 5);
        QThread::msleep(QRandomGenerator::global()->bounded(1, teto + 1));
    }
}

bool proximaLinha(QSqlQuery &q)
{
    if (q.next())
        return true;
    if (q.lastError().isValid())
        lancaErroBanco(q.lastError(), q.lastQuery());
    return false;
}
