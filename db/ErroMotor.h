#pragma once

#include "platform/Erros.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <functional>
#include <optional>

class QSqlError;

// The engine's refusals that a user meets in normal work, put in the program's words: another
// workstation changed or holds the row (update conflict, deadlock, lock conflict or time-out),
// or a key is already taken. texto() is what a box may show; the engine's own text stays in
// textoMotor() and goes to ERRO.LOG when the error is raised, never into a box.
class ErroMotor : public ErroBanco
{
public:
    enum class Tipo { Conflito, ChaveDuplicada };

    ErroMotor(Tipo tipo, const QString &texto, const QString &textoMotor, const QString &sql = {})
        : ErroBanco(texto, sql)
        , m_tipo(tipo)
        , m_textoMotor(textoMotor)
    {
    }
    Tipo tipo() const { return m_tipo; }
    QString textoMotor() const { return m_textoMotor; }

private:
    Tipo m_tipo;
    QString m_textoMotor;
};

// What a user sees when the row they edited is gone or was changed since they read it: the
// same whether the statement found no row or the engine refused it for a concurrent change.
QString textoAlteradoPorOutro();
// A key another workstation took first.
QString textoChaveDuplicada();
// A save that kept meeting other workstations' changes and gave up.
QString textoGraveNovamente();

// Which of the refusals above the engine's error is; nullopt for any other failure.
std::optional<ErroMotor::Tipo> tipoErroMotor(const QSqlError &e);

// The one translation of a failed statement, for every statement of the program: a conflict,
// lock or key violation becomes an ErroMotor in the program's words, its engine text written to
// ERRO.LOG; any other failure an ErroBanco with the engine's text. Never returns.
[[noreturn]] void lancaErroBanco(const QSqlError &e, const QString &sql);

// The next row of an executed statement. A fetch the engine refused (a row another transaction
// locks, a conflict met while a block runs) is no end of the rows: it throws as lancaErroBanco.
bool proximaLinha(QSqlQuery &q);

// True for an error that says another transaction changed or holds the row.
bool conflitoConcorrente(const std::exception &e);
// True for a key (primary or unique) already taken.
bool chaveDuplicada(const std::exception &e);

// Runs a save that opens its own transaction. The values it writes are derived from stored rows
// (a record's totals), so a conflict with another workstation's save says nothing about the
// user's own data: it is tried again, a few times with a short random pause, before it gives up
// with textoGraveNovamente(). Inside a caller's transaction it runs once: that transaction's
// snapshot would meet the same conflict again, so the caller decides.
void repeteEmConflito(QSqlDatabase db, const std::function<void()> &salva);
// How many times repeteEmConflito tries a save.
constexpr int TentativasEmConflito = 12;
