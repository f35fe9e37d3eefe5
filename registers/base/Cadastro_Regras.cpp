/*
 * Drives a register window's data: ControleCadastro reads one row of a table by key, and keeps a
 * second query pair used only for export. processaCodigo turns a typed code into a loaded row, a
 * new row (after asking) or a cleared screen. altera records edits; salva and salvaEmTransacao pad
 * the fixed-width codes, post, log and remember the saved key. exclui checks refusal rules, asks,
 * deletes and logs. The state Vazio, Novo or Carregado decides what alterado and codigo report.
 */
#include "registers/base/Cadastro_Regras.h"

#include "base/dados/uDM.h"
#include "base/funcoes/Chaves.h"
#include "base/funcoes/CodigosTabela.h"
#include "base/funcoes/Logs.h"
#include "base/funcoes/uFunctionsX.h"
#include "base/janelas/FuncoesForm.h"
#include "base/pesquisa/Pesquisa_Regras.h"
#include "base/pesquisa/PlanTab.h"
#include "db/Transacao.h"
#include "platform/Aviso.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"

namespace {

// Name of the bound parameter in the select built by the constructor and set by abre.
const QString parametroCodigo = QStringLiteral("CODIGO");

QString conexaoPrograma()
{
    return DM().sqlCon.nome();
}

} // namespace

// Null when the trimmed text is not a whole number. For example, " 42 " gives 42, while "4a" or ""
// give null.
QVariant chaveInteira(const QString &texto)
{
    bool ok = false;
    const qint64 v = texto.trimmed().toLongLong(&ok);
    return ok ? QVariant(v) : QVariant();
}

// True only for an integer value of -1; null, invalid, non-numeric or any other number, 1
// included, give false.
bool flagSim(const QVariant &valor)
{
    if (valor.isNull() || !valor.isValid())
        return false;
    bool ok = false;
    const int v = valor.toInt(&ok);
    return ok && v == -1;
}

// The main dataset is named "cds" plus the table, so PAIS gives cdsPAIS.
ControleCadastro::ControleCadastro(DefinicaoCadastro definicao)
    : m_def(std::move(definicao))
    , m_sql(conexaoPrograma())
    , m_cds(QStringLiteral("cds") + m_def.tabela)
    , m_sqlTemp(conexaoPrograma())
    , m_cdsTemp(QStringLiteral("cdsTemp"))
{
    // Table and key come from the register's own definition, never from input; the code is
    // always a bound value.
    m_sql.setCommandText(QStringLiteral("SELECT * FROM %1 WHERE %2 = :%3")
                             .arg(m_def.tabela, m_def.campoChave, parametroCodigo));
    m_cds.setProvider(&m_sql);
    m_cdsTemp.setProvider(&m_sqlTemp);
    // The codes of the row as read, taken when an edit starts (what the update compares with).
    m_cds.eventos().beforeEdit = [this](ClientDataSet &cds) {
        m_codigosLidos.clear();
        for (const CampoStrZero &c : camposLarguraFixa())
            if (cds.temCampo(c.campo))
                m_codigosLidos.insert(c.campo, cds.valor(c.campo));
    };
}

ControleCadastro::~ControleCadastro()
{
    // Pending changes are dropped with the window.
    if (m_cds.estado() == ClientDataSet::Estado::Editando ||
        m_cds.estado() == ClientDataSet::Estado::Inserindo)
        m_cds.cancel();
}

// A Novo row counts as changed even when untouched, a Carregado row only after altera, and Vazio
// never.
bool ControleCadastro::alterado() const
{
    return m_estado == EstadoCadastro::Novo ||
           (m_estado == EstadoCadastro::Carregado && m_alterado);
}

QVariant ControleCadastro::chave(const QString &texto) const
{
    return m_def.chaveDoTexto ? m_def.chaveDoTexto(texto) : QVariant(texto.trimmed());
}

// A null key matches no row, since "= NULL" is never true in SQL, so reinicia gets an empty
// dataset to insert into.
void ControleCadastro::abre(const QVariant &chave)
{
    FechaTabela(m_cds, m_sql);
    m_sql.setParam(parametroCodigo, chave);
    AbreTabela(m_cds, m_sql);
}

void ControleCadastro::reinicia()
{
    abre(QVariant());
    m_cds.insert();
    m_estado = EstadoCadastro::Vazio;
    m_alterado = false;
}

// Empty text, or a key that converts to null or empty text, clears the form back to Vazio.
EstadoCadastro ControleCadastro::processaCodigo(const QString &texto, bool incluindo)
{
    const QString t = texto.trimmed();
    const QVariant k = t.isEmpty() ? QVariant() : chave(t);
    if (k.isNull() || k.toString().isEmpty()) {
        reinicia();
        return m_estado;
    }
    abre(k);
    // Example: with an integer conversion, "007" becomes 7. If there is no row 7, the row "007" is
    // tried; if that fails too, the query reopens on 7 so a new row starts from the converted key.
    if (m_cds.isEmpty() && m_def.achaComoDigitado && t != k.toString()) {
        abre(t);
        if (m_cds.isEmpty())
            abre(k);
    }
    m_alterado = false;
    // editaAoCarregar puts the row in edit at once, so the beforeEdit snapshot captures the codes
    // as read.
    if (!m_cds.isEmpty()) {
        if (m_def.editaAoCarregar)
            m_cds.edit();
        m_estado = EstadoCadastro::Carregado;
        return m_estado;
    }
    // During an inclusion the question is skipped; answering anything but Sim resets the form to
    // Vazio.
    if (!incluindo && mensagens().pergunta(m_def.perguntaInclusao, Mensagens::Resposta::Sim) !=
                          Mensagens::Resposta::Sim) {
        reinicia();
        return m_estado;
    }
    // The dataset is still open on the key with no rows, so the new row is inserted there carrying
    // that key.
    m_cds.insert();
    m_cds.setValor(m_def.campoChave, k);
    m_estado = EstadoCadastro::Novo;
    return m_estado;
}

// Works like the inclusion path of processaCodigo, but without asking or converting: the key is
// used as given.
void ControleCadastro::novo(const QVariant &chave)
{
    abre(chave);
    m_cds.insert();
    m_cds.setValor(m_def.campoChave, chave);
    m_estado = EstadoCadastro::Novo;
    m_alterado = false;
}

// A browsing row is put into edit first, which also takes the code snapshot; a row already
// inserting or editing takes the value directly.
void ControleCadastro::altera(const QString &coluna, const QVariant &valor)
{
    if (m_cds.estado() == ClientDataSet::Estado::Navegando)
        m_cds.edit();
    m_cds.setValor(coluna, valor);
    m_alterado = true;
}

// Null when the dataset is closed or lacks the column, so callers can ask for columns that some
// tables do not have.
QVariant ControleCadastro::valor(const QString &coluna) const
{
    if (!m_cds.ativo() || !m_cds.temCampo(coluna))
        return {};
    return m_cds.valor(coluna);
}

// Empty while Vazio even though reinicia left an inserted row, so exclui sees nothing to delete.
QString ControleCadastro::codigo() const
{
    if (m_estado == EstadoCadastro::Vazio)
        return {};
    return valor(m_def.campoChave).toString().trimmed();
}

// Whether LOG already has an entry for this code decides between the change action and the
// inclusion action when saving.
bool ControleCadastro::temLog(const QString &codigo) const
{
    Consulta c(
        m_sql.banco(),
        QStringLiteral("SELECT COUNT(*) FROM LOG WHERE TIPO_PROC = :tipo AND ID_PROC = :id"));
    c.bind(QStringLiteral("tipo"), m_def.tipoLog);
    c.bind(QStringLiteral("id"), codigo.trimmed());
    return c.escalar().toInt() > 0;
}

// Rewrites each non-null fixed-width code into its stored form through codigoTabela. On an edited
// row the key is left alone, and a code that normalises like the one read is put back as read.
// Example: a row read with "12" and typed as "012", if both normalise alike, keeps "12".
void ControleCadastro::ajustaCodigos()
{
    for (const CampoStrZero &c : camposLarguraFixa()) {
        if (!m_cds.temCampo(c.campo))
            continue;
        const QVariant v = m_cds.valor(c.campo);
        if (v.isNull())
            continue;
        if (m_cds.estado() == ClientDataSet::Estado::Editando) {
            // The key of a stored row is where the row is found: it stays as stored.
            if (c.campo == m_def.campoChave)
                continue;
            // A code that differs from the one loaded only by its padding is no change: the
            // stored row keeps it (an older row, unpadded) and is not compared on it.
            const QVariant lido = m_codigosLidos.value(c.campo);
            if (!lido.isNull() &&
                codigoTabela(c.campo, lido.toString()) == codigoTabela(c.campo, v.toString())) {
                if (lido != v)
                    m_cds.setValor(c.campo, lido);
                continue;
            }
        }
        const QString gravado = codigoTabela(c.campo, v.toString());
        if (gravado != v.toString())
            m_cds.setValor(c.campo, gravado);
    }
}

// Only new rows of tables with chaveSorteada are rechecked. If the drawn key is already taken,
// GeraCod draws another before the post.
void ControleCadastro::aplica()
{
    ajustaCodigos();
    const bool nova = m_cds.estado() == ClientDataSet::Estado::Inserindo;
    if (nova && m_def.chaveSorteada) {
        // Another workstation may have stored the number proposed since it was drawn.
        Consulta c(
            m_sql.banco(),
            QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :k").arg(m_def.tabela, m_def.campoChave));
        c.bind(QStringLiteral("k"), m_cds.valor(m_def.campoChave));
        if (!c.escalar().isNull())
            m_cds.setValor(m_def.campoChave,
                           GeraCod(m_sql.banco(), m_def.tabela, m_def.campoChave));
    }
    // Only a key violation on an insert is reworded; other database errors, and any error on an
    // edit, pass through unchanged.
    try {
        m_cds.post();
    } catch (const ErroBanco &e) {
        // Taken between the check and the insert, or typed by two users at once: said plainly,
        // not in the engine's words. A drawn number is drawn again at the next save.
        if (!nova || !violacaoDeChave(e))
            throw;
        throw Erro(QStringLiteral("Código ") + m_cds.valor(m_def.campoChave).toString().trimmed() +
                   QStringLiteral(" já foi incluído por outro usuário!\rGrave novamente."));
    }
}

// antes runs after the row is put in edit, and before the codes are padded, so it can still change
// values. If executaComAviso returns false, UltimaChaveGravada is left null so no stale key
// survives.
bool ControleCadastro::salva(const std::function<void(ClientDataSet &)> &antes)
{
    const bool ok =
        executaComAviso(QStringLiteral("GRAVAR O REGISTRO NA TABELA"), m_def.unidade, [&] {
            if (m_cds.estado() == ClientDataSet::Estado::Navegando)
                m_cds.edit();
            if (antes)
                antes(m_cds);
            aplica();
            // Saving the blank row that reinicia inserted keeps the state Vazio.
            if (m_estado != EstadoCadastro::Vazio)
                m_estado = EstadoCadastro::Carregado;
            m_alterado = false;
            const QString cod = valor(m_def.campoChave).toString().trimmed();
            MostraStatus(m_def.textoGravadoDe ? m_def.textoGravadoDe(cod) : m_def.textoGravado);
            UltimaChaveGravada = valor(m_def.campoChave);
            GravaLogTabela(
                m_def.tipoLog, cod, temLog(cod) ? m_def.acaoAlteracao : m_def.acaoInclusao);
        });
    if (!ok)
        UltimaChaveGravada = QVariant();
    return ok;
}

// Works like salva, but the post, the log row and depois share one transaction. The row's values
// are copied first so that a failure can put them back.
bool ControleCadastro::salvaEmTransacao(const std::function<void(ClientDataSet &)> &antes,
                                        const std::function<void(const QString &codigo)> &depois)
{
    QVariantList tela;
    bool inserindo = false;
    const bool ok =
        executaComAviso(QStringLiteral("GRAVAR O REGISTRO NA TABELA"), m_def.unidade, [&] {
            if (m_cds.estado() == ClientDataSet::Estado::Navegando)
                m_cds.edit();
            if (antes)
                antes(m_cds);
            inserindo = m_cds.estado() == ClientDataSet::Estado::Inserindo;
            for (int i = 0; i < m_cds.fieldCount(); ++i)
                tela << m_cds.campo(i).valor();
            // depois runs before the commit with the saved code, so its writes commit or fail
            // together with the row.
            Transacao t(m_sql.banco());
            aplica();
            const QString cod = valor(m_def.campoChave).toString().trimmed();
            gravaLogTabela(
                m_def.tipoLog, cod, temLog(cod) ? m_def.acaoAlteracao : m_def.acaoInclusao);
            if (depois)
                depois(cod);
            t.commit();
            if (m_estado != EstadoCadastro::Vazio)
                m_estado = EstadoCadastro::Carregado;
            m_alterado = false;
            MostraStatus(m_def.textoGravado);
            UltimaChaveGravada = valor(m_def.campoChave);
        });
    if (ok)
        return true;
    UltimaChaveGravada = QVariant();
    // The undone transaction reloaded the rows from the database: the user's values come back
    // as a pending change, unless the row never left its edit.
    if (!tela.isEmpty() && m_cds.ativo() && m_cds.estado() == ClientDataSet::Estado::Navegando) {
        // A row that was inserting, or an empty dataset, gets a fresh insert; otherwise the
        // reloaded row goes back to edit. Values are copied by field position, up to the shorter
        // count.
        if (inserindo || m_cds.isEmpty())
            m_cds.insert();
        else
            m_cds.edit();
        for (int i = 0; i < m_cds.fieldCount() && i < tela.size(); ++i)
            m_cds.campo(i).setValor(tela[i]);
    }
    return false;
}

// Returns true when the row is gone or was never stored; returns false on an empty code, a
// refusal, an answer other than Sim, or a failure.
bool ControleCadastro::exclui()
{
    const QString cod = codigo();
    if (cod.isEmpty())
        return false;
    if (m_estado == EstadoCadastro::Novo) {
        // Nothing stored under this code: there is nothing to delete or to log.
        reinicia();
        return true;
    }
    const QString acao = QStringLiteral("EXCLUIR O REGISTRO DA TABELA");
    QString recusa;
    // A non-empty text from recusaExclusao blocks the deletion and is shown as a warning; a
    // failure while checking returns false here.
    if (m_def.recusaExclusao && !executaComAviso(acao, m_def.unidade, [&] {
            recusa = m_def.recusaExclusao(m_sql.banco(), valor(m_def.campoChave));
        }))
        return false;
    if (!recusa.isEmpty()) {
        mensagens().aviso(recusa);
        return false;
    }
    if (mensagens().perguntaComIcone(m_def.prefixoPergunta + cod +
                                         QStringLiteral("\rConfirma Exclusão?"),
                                     Mensagens::Icone::Aviso,
                                     Mensagens::Resposta::Sim) != Mensagens::Resposta::Sim)
        return false;
    if (!executaComAviso(acao, m_def.unidade, [&] {
            // Without dependants or refusal rules, the row is removed outside any transaction.
            if (!m_def.excluiDependentes && !m_def.recusaExclusao) {
                m_cds.remove();
                return;
            }
            Transacao t(m_sql.banco());
            // Another user may have put the row to use while the question was on screen.
            if (m_def.recusaExclusao) {
                // Thrown as Erro so the transaction is left uncommitted and executaComAviso
                // returns false.
                if (const QString r = m_def.recusaExclusao(m_sql.banco(), valor(m_def.campoChave));
                    !r.isEmpty())
                    throw Erro(r);
            }
            if (m_def.excluiDependentes)
                m_def.excluiDependentes(m_sql.banco(), valor(m_def.campoChave));
            m_cds.remove();
            t.commit();
        }))
        return false;
    // Logged only after a successful delete: a line in EXCLUSAO.LOG and a table log entry with
    // acaoExclusao; then the form goes back to Vazio.
    GravaLogArquivo(QStringLiteral("EXCLUSAO.LOG"), m_def.prefixoExclusaoLog + cod);
    GravaLogTabela(m_def.tipoLog, cod, m_def.acaoExclusao);
    reinicia();
    MostraStatus(m_def.prefixoExcluido + cod + m_def.sufixoExcluido);
    return true;
}

// Uses the separate cdsTemp pair, so the export leaves the row being edited untouched.
void ControleCadastro::exporta()
{
    GeraPlanTab(m_def.tabela, m_cdsTemp, m_sqlTemp);
}
