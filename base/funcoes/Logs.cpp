/*
 * Writes one audit row to LOG through a statement of its own on the connected database. The user,
 * computer name and time are filled in here, not by the caller. The wrapper catches any
 * std::exception, shows it in a box and appends it to ERRO.LOG, so the caller carries on as if the
 * row had been written.
 */
#include "base/funcoes/Logs.h"

#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/funcoes/FuncoesSistema.h"
#include "db/dataset/DataSet.h"
#include "platform/Ambiente.h"
#include "platform/Aviso.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"

void gravaLogTabela(const QString &tipo, const QString &chave, const QString &acao)
{
    TDM *dm = TDM::instancia();
    // Checked before the statement is built, so a missing connection gives this ErroBanco message.
    if (!dm || !dm->sqlCon.conectado())
        throw ErroBanco(QStringLiteral("Sem conexão com o banco de dados"));
    // A private statement: the LOG dataset may be open in a form (the process export).
    Consulta c(
        bancoConectado(),
        QStringLiteral("INSERT INTO LOG (TIPO_PROC, ID_PROC, ACAO, USUARIO, TERMINAL, DH_LOG) "
                       "VALUES (:tipo, :id, :acao, :usuario, :terminal, :momento)"));
    // Every text is trimmed before it is stored, so " X " is stored as "X".
    c.bind(QStringLiteral("tipo"), tipo.trimmed());
    c.bind(QStringLiteral("id"), chave.trimmed());
    c.bind(QStringLiteral("acao"), acao.trimmed());
    c.bind(QStringLiteral("usuario"), sessao().sUsuario.trimmed());
    c.bind(QStringLiteral("terminal"), NomeComputador().trimmed());
    c.bind(QStringLiteral("momento"), agora());
    c.executa();
}

void GravaLogTabela(const QString &tipo, const QString &chave, const QString &acao)
{
    try {
        gravaLogTabela(tipo, chave, acao);
    } catch (const std::exception &e) {
        // Its own box and ERRO.LOG wording, not a handler's.
        const QString erro = textoErro(e);
        // The box uses the log's own failure title, and the same error text also goes to ERRO.LOG
        // below.
        mensagens().erro(textoSuporte(QStringLiteral("NA GRAVAÇÃO DA TABELA DE LOG"), erro),
                         TituloFalhaLog);
        GravaLogArquivo(QStringLiteral("ERRO.LOG"),
                        QStringLiteral("Erro na gravação da tabela de LOG - Erro: ") + erro);
    }
}
