/*
 * Reads the permission string of the user's profile fresh from the database and checks a list of
 * permission ids against it, with one query per check.
 */
#include "records/listas/PermissaoVigente.h"

#include "base/janelas/FuncoesForm.h"
#include "db/dataset/DataSet.h"

QString permissoesVigentes(QSqlDatabase db, const QString &usuario)
{
    Consulta c(db,
               QStringLiteral("SELECT P.DESCRICAO, P.PERMISSOES FROM USUARIO U "
                              "JOIN PERFIL P ON P.ID_PERFIL = U.ID_PERFIL "
                              "WHERE U.NOME = CAST(:nome AS VARCHAR(400))"));
    // The name is matched trimmed and upper-cased, so surrounding blanks and letter case of the
    // login name do not matter.
    c.bind(QStringLiteral("nome"), usuario.trimmed().toUpper());
    c.executa();
    if (!c.proximo())
        return {};
    // Exactly "ADMIN", as at login.
    if (c.valor(0).toString() == QLatin1String("ADMIN"))
        return QStringLiteral("TOTAL");
    return c.valor(1).toString();
}

bool permissaoVigente(QSqlDatabase db, const QString &usuario, const QList<int> &ids)
{
    if (ids.isEmpty())
        return true;
    const QString permissoes = permissoesVigentes(db, usuario);
    // One query serves all ids; the first id the string lacks ends the check with false.
    for (int id : ids)
        if (!TemPermissao(QString::number(id), permissoes))
            return false;
    return true;
}
