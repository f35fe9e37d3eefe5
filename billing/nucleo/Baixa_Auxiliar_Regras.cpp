/*
 * Keeps one invoice of one client as a three-state machine (Vazia, Nova, Gravada) over the NF
 * table and speaks to the user only through ConversaNotaFiscal. localiza and inclui move between
 * the states, while defineNumero and defineData record edits in m_alterada. salva inserts or
 * updates the row inside one transaction together with its value and LOG row. exclui checks the
 * linking tables twice: before the question, and again inside the deleting transaction.
 * m_numeroGravado holds the number last read or stored, and numeroAoFechar hands it back only in
 * the Gravada state.
 */
#include "billing/nucleo/Baixa_Auxiliar_Regras.h"

#include "base/funcoes/Chaves.h"
#include "base/funcoes/Logs.h"
#include "billing/nucleo/ValorNF.h"
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "platform/Ambiente.h"
#include "platform/Erros.h"

#include <utility>

namespace {

// Writes to the status panel only when a handler is set; otherwise nothing happens.
void status(const QString &texto)
{
    if (ambiente().painelStatus)
        ambiente().painelStatus(texto);
}

struct Vinculo
{
    const char *tabela; // fixed list: never from input
    const char *nome;
};

// The table names are pasted into the SQL in vinculosDaNF. This order is the order of the names in
// the refusal message.
const Vinculo vinculos[] = {
    {"RAS", "RAS"},
    {"RAS_RP", "RP"},
    {"RVS", "RVS"},
    {"RVS_RF", "RF"},
    {"LANCAMENTO", "Lançamentos"},
};

// \r breaks the line in the message box. For example, number 123 with RAS and RP gives "A Nota
// Fiscal 123 não pode ser excluída.\rEla está vinculada a: RAS, RP.".
QString textoRecusa(const QString &numero, const QStringList &tipos)
{
    return QStringLiteral("A Nota Fiscal ") + numero +
           QStringLiteral(" não pode ser excluída.\rEla está vinculada a: ") +
           tipos.join(QStringLiteral(", ")) + QLatin1Char('.');
}

} // namespace

QStringList vinculosDaNF(QSqlDatabase db, qint64 idNF)
{
    QStringList tipos;
    for (const Vinculo &v : vinculos) {
        // One existence query per table; a non-null scalar means at least one row has this ID_NF.
        // For example, rows only in RAS_RP and LANCAMENTO give RP and Lançamentos.
        Consulta c(db,
                   QStringLiteral("SELECT FIRST 1 1 FROM %1 WHERE ID_NF = :nf")
                       .arg(QLatin1String(v.tabela)));
        c.bind(QStringLiteral("nf"), idNF);
        if (!c.escalar().isNull())
            tipos << QString::fromUtf8(v.nome);
    }
    return tipos;
}

ControleNotaFiscal::ControleNotaFiscal(QSqlDatabase db,
                                       QVariant cliente,
                                       ConversaNotaFiscal conversa)
    : m_db(std::move(db))
    , m_cliente(std::move(cliente))
    , m_conversa(std::move(conversa))
{
}

void ControleNotaFiscal::limpa()
{
    // Vazia with key 0 and no numbers; the data setters then ignore input until localiza or
    // inclui.
    m_estado = EstadoNotaFiscal::Vazia;
    m_chave = 0;
    m_numero.clear();
    m_numeroGravado.clear();
    m_data = QDate();
    m_alterada = false;
}

void ControleNotaFiscal::carrega(qint64 chave)
{
    Consulta c(m_db, QStringLiteral("SELECT ID_NF, NR_NF, DATA_NF FROM NF WHERE ID_NF = :nf"));
    c.bind(QStringLiteral("nf"), chave);
    c.executa();
    // A key with no row leaves the screen empty.
    if (!c.proximo()) {
        limpa();
        return;
    }
    m_estado = EstadoNotaFiscal::Gravada;
    m_chave = c.valor(0).toLongLong();
    m_numero = c.valor(1).toString().trimmed();
    // The read number also counts as stored, so numeroAoFechar hands it back.
    m_numeroGravado = m_numero;
    m_data = c.valor(2).toDate();
    m_alterada = false;
}

EstadoNotaFiscal ControleNotaFiscal::localiza(const QString &numero)
{
    const QString nr = numero.trimmed();
    if (nr.isEmpty())
        return m_estado;
    // Only the caller's client: another client's invoice with the same number is never shown
    // (and so never moved to this client by a save).
    Consulta c(m_db,
               m_cliente.isNull()
                   ? QStringLiteral("SELECT ID_NF FROM NF WHERE NR_NF = :nr AND ID_CLIENTE IS NULL "
                                    "ORDER BY ID_NF")
                   : QStringLiteral("SELECT ID_NF FROM NF WHERE NR_NF = :nr AND ID_CLIENTE = :cli "
                                    "ORDER BY ID_NF"));
    c.bind(QStringLiteral("nr"), nr);
    // With no client the query tests ID_CLIENTE IS NULL, because = :cli with a null value never
    // matches; :cli is bound only in the other form.
    if (!m_cliente.isNull())
        c.bind(QStringLiteral("cli"), m_cliente);
    // ORDER BY ID_NF means that when the client has the number twice, the lowest key is shown.
    const QVariant achada = c.escalar();
    if (!achada.isNull()) {
        carrega(achada.toLongLong());
        return m_estado;
    }
    // Any new invoice not yet stored, whether from inclui or from an earlier Yes, takes the typed
    // number without a question and keeps the key it already drew.
    if (m_estado == EstadoNotaFiscal::Nova && m_numeroGravado.isEmpty()) {
        // "&Incluir" asked for a new invoice already: the number typed is its number.
        m_numero = nr;
        m_alterada = true;
        return m_estado;
    }
    // Cleared before asking, so a No leaves nothing on screen and any unsaved edits of the invoice
    // shown before are dropped.
    limpa();
    if (!m_conversa.pergunta(QStringLiteral("NF ") + nr +
                             QStringLiteral(" não encontrada!\rDeseja incluir?")))
        return m_estado;
    m_estado = EstadoNotaFiscal::Nova;
    // The key is drawn at Yes; salva replaces it with the key the insert reports.
    m_chave = GeraCod(m_db, QStringLiteral("NF"), QStringLiteral("ID_NF"));
    m_numero = nr;
    m_alterada = true;
    return m_estado;
}

void ControleNotaFiscal::inclui()
{
    limpa();
    m_estado = EstadoNotaFiscal::Nova;
    m_chave = GeraCod(m_db, QStringLiteral("NF"), QStringLiteral("ID_NF"));
    m_alterada = true;
}

void ControleNotaFiscal::defineNumero(const QString &numero)
{
    // Edits are ignored while nothing is on screen; the same trimmed number does not mark a
    // change.
    if (m_estado == EstadoNotaFiscal::Vazia || numero.trimmed() == m_numero)
        return;
    m_numero = numero.trimmed();
    m_alterada = true;
}

void ControleNotaFiscal::defineData(const QDate &data)
{
    if (m_estado == EstadoNotaFiscal::Vazia || data == m_data)
        return;
    m_data = data;
    m_alterada = true;
}

bool ControleNotaFiscal::salva()
{
    // Refused when empty, when no key was drawn, or when there is no number.
    if (m_estado == EstadoNotaFiscal::Vazia || m_chave <= 0 || m_numero.isEmpty()) {
        m_conversa.aviso(QStringLiteral("Informe o número da NF"));
        return false;
    }
    const bool nova = m_estado == EstadoNotaFiscal::Nova;
    // Works on a copy, so a failed save leaves m_chave as it was; it is copied back only after the
    // guard succeeds.
    qint64 chave = m_chave;
    const bool ok = m_conversa.guarda(QStringLiteral("GRAVAR O REGISTRO NA TABELA"), [&] {
        Transacao t(m_db);
        // An invalid date is stored as a typed null date.
        const QVariant data =
            m_data.isValid() ? QVariant(m_data) : QVariant(QMetaType(QMetaType::QDate));
        if (nova) {
            // InsereComNovoCod hands the key k to the insert, and the key it returns replaces the
            // drawn one.
            chave = InsereComNovoCod(
                m_db, QStringLiteral("NF"), QStringLiteral("ID_NF"), {}, [&](int k) {
                    Consulta i(m_db,
                               QStringLiteral("INSERT INTO NF (ID_NF, NR_NF, DATA_NF, ID_CLIENTE, "
                                              "VALOR) VALUES (:nf, :nr, :data, :cli, 0.01)"));
                    i.bind(QStringLiteral("nf"), k);
                    i.bind(QStringLiteral("nr"), m_numero);
                    i.bind(QStringLiteral("data"), data);
                    i.bind(QStringLiteral("cli"),
                           m_cliente.isNull() ? QVariant(QMetaType(QMetaType::LongLong))
                                              : m_cliente);
                    i.executa();
                });
        } else {
            Consulta u(
                m_db,
                m_cliente.isNull()
                    ? QStringLiteral("UPDATE NF SET NR_NF = :nr, DATA_NF = :data WHERE ID_NF = :nf")
                    : QStringLiteral("UPDATE NF SET NR_NF = :nr, DATA_NF = :data, "
                                     "ID_CLIENTE = :cli WHERE ID_NF = :nf"));
            u.bind(QStringLiteral("nr"), m_numero);
            u.bind(QStringLiteral("data"), data);
            if (!m_cliente.isNull())
                u.bind(QStringLiteral("cli"), m_cliente);
            u.bind(QStringLiteral("nf"), chave);
            u.executa();
            // Zero rows updated throws before the commit; the guard shows the message and the
            // state stays as it was.
            if (u.linhasAfetadas() == 0)
                throw Erro(QStringLiteral("A Nota Fiscal foi excluída por outro usuário."));
            // The value is recomputed only for an update; a new invoice keeps the 0.01 it was
            // inserted with.
            CalcVrNF(m_db, chave);
        }
        const QString id = QString::number(chave);
        // The wording depends on whether any LOG row exists for this key, not on the state: a key
        // with no earlier NF log row is logged as an inclusion.
        Consulta log(m_db,
                     QStringLiteral("SELECT FIRST 1 1 FROM LOG WHERE TIPO_PROC = 'NF' AND ID_PROC "
                                    "= :id"));
        log.bind(QStringLiteral("id"), id);
        gravaLogTabela(QStringLiteral("NF"),
                       id,
                       log.escalar().isNull() ? QStringLiteral("Inclusão de NF")
                                              : QStringLiteral("Alteração de NF"));
        // The commit comes after the log row, so the row, its value and the log are written by the
        // same transaction.
        t.commit();
    });
    if (!ok)
        return false;
    m_chave = chave;
    m_estado = EstadoNotaFiscal::Gravada;
    m_numeroGravado = m_numero;
    m_alterada = false;
    status(QStringLiteral("Nota Fiscal gravada com êxito!"));
    return true;
}

bool ControleNotaFiscal::exclui()
{
    // A copy of the number, because limpa clears m_numero before the messages use it.
    const QString nr = m_numero;
    if (m_estado == EstadoNotaFiscal::Vazia || nr.isEmpty())
        return false;
    // A new invoice has no row yet, so it is simply cleared.
    if (m_estado == EstadoNotaFiscal::Nova) {
        limpa();
        return true;
    }
    QStringList tipos;
    // The first check runs before the question, so the user is not asked about an invoice that
    // cannot be deleted. A failing query returns false.
    if (!m_conversa.guarda(QStringLiteral("EXCLUIR O REGISTRO DA TABELA"),
                           [&] { tipos = vinculosDaNF(m_db, m_chave); }))
        return false;
    if (!tipos.isEmpty()) {
        m_conversa.aviso(textoRecusa(nr, tipos));
        return false;
    }
    if (!m_conversa.confirmaExclusao(QStringLiteral("Excluir a Nota Fiscal ") + nr +
                                     QStringLiteral("\rConfirma Exclusão?")))
        return false;
    if (!m_conversa.guarda(QStringLiteral("EXCLUIR O REGISTRO DA TABELA"), [&] {
            Transacao t(m_db);
            // A row may have been tied to the invoice while the question was on screen.
            if (const QStringList agora = vinculosDaNF(m_db, m_chave); !agora.isEmpty())
                throw Erro(textoRecusa(nr, agora));
            Consulta d(m_db, QStringLiteral("DELETE FROM NF WHERE ID_NF = :nf"));
            d.bind(QStringLiteral("nf"), m_chave);
            d.executa();
            t.commit();
        }))
        return false;
    // The logs carry the number, since the key is gone after the deletion.
    GravaLogArquivo(QStringLiteral("EXCLUSAO.LOG"), QStringLiteral("Exclusão de NF: ") + nr);
    GravaLogTabela(QStringLiteral("NF"), nr, QStringLiteral("Exclusão de NF"));
    limpa();
    status(QStringLiteral("Nota Fiscal ") + nr + QStringLiteral(" excluída com êxito!"));
    return true;
}

QString ControleNotaFiscal::numeroAoFechar() const
{
    // Only a stored invoice is handed back; Nova and Vazia give empty text.
    return m_estado == EstadoNotaFiscal::Gravada ? m_numeroGravado : QString();
}
